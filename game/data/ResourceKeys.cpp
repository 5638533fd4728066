/*
 * Connects the file layer to the global cipher instance: install() sets both key words, then
 * registers the hooks, after which reads pass through unscramble(), which picks files by
 * extension.
 */
#include "game/data/ResourceKeys.h"

#include <array>
#include <string_view>

#include "engine/core/FileUtils.h"
#include "game/data/CDes32.h"

namespace {

// Scrambling and unscrambling are the same operation over the whole byte block.
void scrambleInPlace(std::string& bytes) {
    // Input and output are the same buffer, so the length stays unchanged.
    auto* data = reinterpret_cast<unsigned char*>(bytes.data());
    sun::CDes32::getInstanceGlobal()->Encrypt(data, data, static_cast<unsigned long>(bytes.size()));
}

}  // namespace

unsigned long ResourceKeys::globalKeyWord() {
    // Keeps 32 bits where unsigned long has 64: a setting of -1 gives 0xFFFFFFFF, not a
    // sign-extended value.
    return static_cast<unsigned long>(SLOTS_RES_KEY_GLOBAL) & 0xFFFFFFFFul;
}

unsigned long ResourceKeys::deviceKeyWord() {
    return static_cast<unsigned long>(SLOTS_RES_KEY_DEVICE) & 0xFFFFFFFFul;
}

void ResourceKeys::install() {
    // Keys go in before the hooks, so no hooked read runs without them.
    sun::CDes32::setKeyGlobal(globalKeyWord());
    sun::CDes32::setKeyDevice(deviceKeyWord());
    engine::FileUtils* files = engine::FileUtils::getInstance();
    files->setReadHook(&ResourceKeys::unscramble);
    files->setScrambler(&scrambleInPlace);
}

bool ResourceKeys::isScrambled(const std::string& filename) {
    const size_t dot = filename.rfind('.');
    if (dot == std::string::npos) {
        return false;
    }
    const std::string_view extension = std::string_view(filename).substr(dot);
    static constexpr std::array<std::string_view, 4> kScrambled{".png", ".jpg", ".jpeg", ".txt"};
    for (std::string_view candidate : kScrambled) {
        // Case counts: ".PNG" does not match and is read unchanged.
        if (extension == candidate) {
            return true;
        }
    }
    return false;
}

std::string ResourceKeys::unscramble(const std::string& filename, std::string bytes) {
    if (isScrambled(filename)) {
        scrambleInPlace(bytes);
    }
    return bytes;
}

bool ResourceKeys::encryptFile(const std::string& path) {
    // Uses the scrambler registered by install(), which must run first.
    return engine::FileUtils::getInstance()->encryptFile(path);
}
