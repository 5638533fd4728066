/*
 * Loads pictures on first request and keeps one texture per name in a shared map, handing out
 * plain pointers that the cache's own references keep alive. A request goes from the map to the
 * double-scale file if preferred, then to the plain file, where a decoder supplies size and pixels
 * or the header parsers supply the size alone. The decoder and the scale preference must be set
 * before a picture is first loaded to affect it.
 */
#include "engine/core/renderer/TextureCache.h"

#include "engine/core/FileUtils.h"
#include "engine/core/Log.h"

namespace engine {

namespace {
// The caller guarantees four readable bytes from `at`. Going through uint8_t matters where char is
// signed: 0x89 would otherwise widen to 0xFFFFFF89 and spoil the higher bytes. Bytes 00 00 01 00
// give 256.
uint32_t bigEndian32(const std::string& b, std::size_t at) {
    return (static_cast<uint32_t>(static_cast<uint8_t>(b[at])) << 24) |
           (static_cast<uint32_t>(static_cast<uint8_t>(b[at + 1])) << 16) |
           (static_cast<uint32_t>(static_cast<uint8_t>(b[at + 2])) << 8) |
           static_cast<uint32_t>(static_cast<uint8_t>(b[at + 3]));
}

uint16_t bigEndian16(const std::string& b, std::size_t at) {
    return static_cast<uint16_t>((static_cast<uint8_t>(b[at]) << 8) | static_cast<uint8_t>(b[at + 1]));
}

std::optional<ImageSize> pngSize(const std::string& b) {
    static const char kSignature[] = "\x89PNG\r\n\x1a\n";
    // 24 bytes cover the signature (8), chunk length (4), chunk type (4), width (4) and height
    // (4), so testing the size first keeps the later reads at 16 and 20 in bounds.
    if (b.size() < 24 || b.compare(0, 8, kSignature, 8) != 0 || b.compare(12, 4, "IHDR") != 0) {
        return std::nullopt;
    }
    const uint32_t w = bigEndian32(b, 16);
    const uint32_t h = bigEndian32(b, 20);
    // The upper limit is the largest 32-bit int, so the casts below cannot turn a size negative.
    if (w == 0 || h == 0 || w > 0x7fffffff || h > 0x7fffffff) {
        return std::nullopt;
    }
    return ImageSize{static_cast<int>(w), static_cast<int>(h)};
}

// Hops from segment to segment by their stored lengths until a frame header gives the size.
std::optional<ImageSize> jpegSize(const std::string& b) {
    if (b.size() < 4 || static_cast<uint8_t>(b[0]) != 0xFF || static_cast<uint8_t>(b[1]) != 0xD8) {
        return std::nullopt;
    }
    std::size_t at = 2;
    // Four bytes are the marker and the length that follows it.
    while (at + 4 <= b.size()) {
        if (static_cast<uint8_t>(b[at]) != 0xFF) {
            return std::nullopt;
        }
        const uint8_t marker = static_cast<uint8_t>(b[at + 1]);
        if (marker == 0xFF) {
            ++at;  // fill byte
            continue;
        }
        if (marker == 0xD8 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {
            at += 2;  // markers without a length
            continue;
        }
        if (marker == 0xD9 || marker == 0xDA) {
            return std::nullopt;  // end of image or scan data before any frame header
        }
        const uint16_t length = bigEndian16(b, at + 2);
        // The length counts its own two bytes, so a smaller value is malformed.
        if (length < 2) {
            return std::nullopt;
        }
        // The three excluded markers lie in the same range but hold tables or are reserved, not
        // frame sizes.
        const bool startOfFrame =
            marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (startOfFrame) {
            // Height sits at +5, after marker, length and a precision byte, and width at +7, so
            // nine bytes are needed.
            if (at + 9 > b.size()) {
                return std::nullopt;
            }
            const uint16_t h = bigEndian16(b, at + 5);
            const uint16_t w = bigEndian16(b, at + 7);
            if (w == 0 || h == 0) {
                return std::nullopt;
            }
            return ImageSize{w, h};
        }
        // The extra 2 skips the marker, which the length leaves out: a segment at 2 with length 16
        // leads to 20.
        at += 2 + static_cast<std::size_t>(length);
    }
    return std::nullopt;
}
}  // namespace

std::optional<ImageSize> readImageSize(const std::string& bytes) {
    if (auto size = pngSize(bytes)) {
        return size;
    }
    return jpegSize(bytes);
}

Texture2D::Texture2D(std::string name, int width, int height)
    : name_(std::move(name)), width_(width), height_(height) {}

TextureCache* TextureCache::getInstance() {
    static TextureCache* instance = new TextureCache();
    return instance;
}

// Failures are not cached: each later call tries the file again, and only the log line is held
// back.
Texture2D* TextureCache::addImage(const std::string& filename) {
    if (Texture2D* cached = getTextureForKey(filename)) {
        return cached;
    }
    if (filename.empty()) {
        return nullptr;
    }
    if (preferDouble_ && decoder_) {
        const std::string big = doubleScaleName(filename);
        if (FileUtils::getInstance()->isFileExist(big)) {
            const std::optional<std::string> bigBytes = FileUtils::getInstance()->getDataFromFile(big);
            DecodedImage decoded;
            // Odd sizes are refused because halving loses a pixel: 101 would become 50, and the
            // stored width would then read 100, out of step with the rows.
            if (bigBytes && decoder_(big, *bigBytes, decoded) && decoded.width > 0 && decoded.height > 0 &&
                decoded.width % 2 == 0 && decoded.height % 2 == 0 &&
                decoded.rgba.size() ==
                    static_cast<std::size_t>(decoded.width) * static_cast<std::size_t>(decoded.height) * 4) {
                RefPtr<Texture2D> texture(new Texture2D(filename, decoded.width / 2, decoded.height / 2));
                texture->release();  // the RefPtr holds the only reference
                texture->setStoredScale(2);
                texture->setPixels(std::move(decoded.rgba));
                // Forgetting the earlier failure lets a later one be logged again.
                reportedMissing_.erase(filename);
                textures_[filename] = texture;
                return texture.get();
            }
            log("TextureCache: \"%s\" is no picture of twice a whole size; drawing \"%s\"", big.c_str(),
                filename.c_str());
        }
    }
    const std::optional<std::string> bytes = FileUtils::getInstance()->getDataFromFile(filename);
    if (!bytes) {
        if (reportedMissing_.insert(filename).second) {
            log("TextureCache: picture \"%s\" not found", filename.c_str());
        }
        return nullptr;
    }
    DecodedImage decoded;
    bool haveSize = false;
    if (decoder_ && decoder_(filename, *bytes, decoded) && decoded.width > 0 && decoded.height > 0) {
        haveSize = true;
    } else if (const std::optional<ImageSize> size = readImageSize(*bytes)) {
        decoded.width = size->width;
        decoded.height = size->height;
        // A decoder that failed may have left partial pixels, which would not belong to the
        // header's size.
        decoded.rgba.clear();
        haveSize = true;
    }
    if (!haveSize) {
        if (reportedMissing_.insert(filename).second) {
            log("TextureCache: \"%s\" is not a PNG or JPEG picture", filename.c_str());
        }
        return nullptr;
    }
    return addTexture(filename, decoded.width, decoded.height, std::move(decoded.rgba));
}

std::string TextureCache::doubleScaleName(const std::string& filename) {
    const std::size_t slash = filename.find_last_of('/');
    const std::size_t dot = filename.find_last_of('.');
    // A dot before the last slash belongs to a folder: "a.b/c" becomes "a.b/c@2x".
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) {
        return filename + "@2x";
    }
    return filename.substr(0, dot) + "@2x" + filename.substr(dot);
}

Texture2D* TextureCache::addTexture(const std::string& name, int width, int height,
                                    std::vector<uint8_t> rgba) {
    // Zero sizes pass; negative ones must stop here, before the casts to size_t below make them
    // huge.
    if (width < 0 || height < 0) {
        log("TextureCache: texture \"%s\" with a negative size refused", name.c_str());
        return nullptr;
    }
    RefPtr<Texture2D> texture(new Texture2D(name, width, height));
    texture->release();  // the RefPtr holds the only reference
    if (!rgba.empty()) {
        if (rgba.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4) {
            log("TextureCache: pixels of \"%s\" do not match its size; kept without pixels", name.c_str());
        } else {
            texture->setPixels(std::move(rgba));
        }
    }
    reportedMissing_.erase(name);
    // An existing texture of this name is replaced and loses the cache's reference, so pointers to
    // it may dangle unless their holder retained it.
    textures_[name] = texture;
    return texture.get();
}

Texture2D* TextureCache::getTextureForKey(const std::string& name) const {
    auto it = textures_.find(name);
    return it == textures_.end() ? nullptr : it->second.get();
}

// The next addImage for this name loads afresh, picking up the current decoder and scale
// preference.
void TextureCache::removeTextureForKey(const std::string& name) {
    textures_.erase(name);
}

void TextureCache::removeAllTextures() {
    textures_.clear();
    reportedMissing_.clear();
}

}  // namespace engine
