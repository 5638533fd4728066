// The byte scramblers: the saved-data cipher, the resource scrambler with its CRC table,
// the file layer's unscrambling hook and the shipped resource folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/FileUtils.h"
#include "engine/core/Log.h"
#include "game/data/CDes32.h"
#include "game/data/EncryptUtil.h"
#include "game/data/ResourceKeys.h"
#include "support/ResourceKeysScope.h"
#include "support/TempDir.h"

namespace {

// The key words are in place before any test can build an instance, as at launch.
const bool keysInstalled = [] {
    // Runs while static objects are initialised, before the first test. An instance keeps the word
    // it was built with, so setting the words any later could come too late.
    sun::CDes32::setKeyGlobal(ResourceKeys::globalKeyWord());
    sun::CDes32::setKeyDevice(ResourceKeys::deviceKeyWord());
    return true;
}();

// Reads the bytes as they lie on disk, past the file layer and its unscrambling. Binary mode
// prevents line-end conversion on Windows. A file that cannot be opened gives an empty string.
std::string readRaw(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void writeRaw(const std::filesystem::path& path, const std::string& bytes) {
    // The temporary stream closes at the end of this statement, so the bytes are in the file
    // before the caller reads it.
    std::ofstream(path, std::ios::binary) << bytes;
}

std::string scrambled(const std::string& plain) {
    // Encrypt writes into a buffer supplied by the caller, so the output gets its full size first.
    std::string out(plain.size(), '\0');
    sun::CDes32::getInstanceGlobal()->Encrypt(reinterpret_cast<const unsigned char*>(plain.data()),
                                              reinterpret_cast<unsigned char*>(out.data()),
                                              static_cast<unsigned long>(plain.size()));
    return out;
}

// A text whose length makes the combining byte non-zero, so scrambling changes every byte.
std::string samplePlain() {
    std::string text = "PNG\x89 sample picture bytes";
    // The combining byte is the low byte of the key XOR the low byte of the length. The text
    // starts at 25 bytes, so a low key byte of 0x19 would give 0 and leave the text unchanged; one
    // added character makes it 26 and the result 3.
    while (static_cast<unsigned char>((ResourceKeys::globalKeyWord() & 0xFF) ^ (text.size() & 0xFF)) == 0) {
        text += '!';
    }
    return text;
}

class ResourceHookTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(keysInstalled);
        // Built here and not with the fixture, so the check for the key words comes first. The
        // optional releases it when the fixture is destroyed.
        resourceKeys.emplace();
    }
    // The file layer goes back to what it was after the test.
    std::optional<ResourceKeysScope> resourceKeys;
    engine::FileUtils* files = engine::FileUtils::getInstance();
    TempDir dir;
};

}  // namespace

TEST(EncryptUtil, RangesOutsideTheTextAreRefused) {
    struct Case {
        std::string text;
        int start;
        int end;
    };
    // The end index is inclusive: for "abc" the last valid one is 2, so 0..3 is refused. An empty
    // text has no valid range, which is why encryptString refuses it as well.
    const Case cases[] = {{"", 0, -1}, {"abc", 2, 1}, {"abc", 0, 3}, {"abc", -1, 1}, {"abc", 0, -1}};
    for (const Case& c : cases) {
        std::string text = c.text;
        EXPECT_EQ(EncryptUtil::encrypt(text, c.start, c.end, 'k'), -1) << c.start << ".." << c.end;
        // encrypt works in place, so a refusal must come before the first byte is changed.
        EXPECT_EQ(text, c.text);
    }
    std::string empty;
    EXPECT_EQ(EncryptUtil::encryptString(empty, 'k'), -1);
    EXPECT_EQ(empty, "");
    std::string part = "abcd";
    // A space is 0x20, and XOR with it flips the case of a letter: b, 0x62, becomes B, 0x42. Only
    // positions 1 and 2 change.
    EXPECT_EQ(EncryptUtil::encrypt(part, 1, 2, ' '), 0);
    EXPECT_EQ(part, "aBCd");
}

TEST(EncryptUtil, RoundTripKeepsBytesThatTurnZeroOnTheWay) {
    // Every byte equal to the key becomes 0 in between; the whole length is still processed.
    const std::string original = "k{k\"coinNum\":1k}";
    std::string text = original;
    EXPECT_EQ(EncryptUtil::encryptString(text, 'k'), 0);
    EXPECT_EQ(text[0], '\0');
    EXPECT_EQ(text.size(), original.size());
    EXPECT_EQ(EncryptUtil::decryptString(text, 'k'), 0);
    EXPECT_EQ(text, original);
}

TEST(CDes32, TheTableIsTheCrc16OfItsIndex) {
    const sun::CDes32 des(0x12345678);
    const auto& table = des.crcTable();
    EXPECT_EQ(table[0], 0x0000);
    // Entry 1 is the polynomial itself, and entry 2 is the same value shifted left by one bit.
    EXPECT_EQ(table[1], 0x1021);
    EXPECT_EQ(table[2], 0x2042);
    EXPECT_EQ(table[255], 0x1EF0);
    // The table drives the standard CRC: "123456789" checks to 0x31C3.
    uint16_t crc = 0;
    for (char c : std::string("123456789")) {
        crc = des.UpdateCRC(crc, static_cast<uint8_t>(c));
    }
    EXPECT_EQ(crc, 0x31C3);
    EXPECT_EQ(sun::CDes32::CalcTable(1, 0x1021, 0), 0x1021);
}

TEST(CDes32, KeyWordsAreTheKeyShiftedByFourBitSteps) {
    const sun::CDes32 des(0x12345678);
    // The words are the low 16 bits of the key after shifts of 0, 4, 8 and 12 bits, so neighbours
    // overlap by twelve bits. The top digit 1 appears in none of them.
    EXPECT_EQ(des.keyWords(), (std::array<uint16_t, 4>{0x5678, 0x4567, 0x3456, 0x2345}));
}

TEST(CDes32, EncryptCombinesWithTheKeyAndTheLength) {
    const sun::CDes32 des(0xA5);
    const unsigned char src[4] = {0x00, 0x01, 0xA5, 0xFF};
    unsigned char three[4] = {};
    unsigned char four[4] = {};
    // The length is part of the combination: the zero byte becomes 0xA6 with length 3 and 0xA1
    // with length 4. A file cut short or extended can therefore not be unscrambled.
    des.Encrypt(src, three, 3);
    des.Encrypt(src, four, 4);
    EXPECT_EQ(three[0], 0xA5 ^ 3);
    EXPECT_EQ(four[0], 0xA5 ^ 4);
    EXPECT_EQ(three[3], 0);  // beyond the length: untouched
    // Twice with the same length gives the input back.
    unsigned char back[4] = {};
    des.Encrypt(four, back, 4);
    EXPECT_EQ(std::vector<unsigned char>(back, back + 4), std::vector<unsigned char>(src, src + 4));
}

TEST(CDes32, InstancesKeepTheKeyWordTheyWereBuiltWith) {
    ASSERT_TRUE(keysInstalled);
    sun::CDes32* global = sun::CDes32::getInstanceGlobal();
    EXPECT_EQ(global->keyWords()[0], ResourceKeys::globalKeyWord() & 0xFFFF);
    EXPECT_EQ(sun::CDes32::getInstanceDevice()->keyWords()[0], ResourceKeys::deviceKeyWord() & 0xFFFF);
    // Changing the word after the instance exists affects neither the pointer nor its words. The
    // original is put back at the end so that later tests see the installed one.
    sun::CDes32::setKeyGlobal(0x1111);
    EXPECT_EQ(sun::CDes32::getInstanceGlobal(), global);
    EXPECT_EQ(global->keyWords()[0], ResourceKeys::globalKeyWord() & 0xFFFF);
    sun::CDes32::setKeyGlobal(ResourceKeys::globalKeyWord());
}

TEST(ResourceKeys, BuildKeysAreThirtyTwoBitWords) {
    // unsigned long has 64 bits on some platforms, so the type alone does not guarantee this
    // limit.
    EXPECT_LE(ResourceKeys::globalKeyWord(), 0xFFFFFFFFul);
    EXPECT_NE(ResourceKeys::globalKeyWord(), ResourceKeys::deviceKeyWord());
}

TEST_F(ResourceHookTest, OnlyTheFourExtensionsAreUnscrambled) {
    const std::string plain = samplePlain();
    const std::string stored = scrambled(plain);
    // If both texts were equal, the cases below could not tell an unscrambled file from an
    // untouched one.
    ASSERT_NE(stored, plain);
    struct Case {
        const char* name;
        bool unscrambled;
    };
    // Only the text from the last dot counts, and case matters: b.x.png is unscrambled, a.png.bak
    // and a.PNG are not. A name that is nothing but .png qualifies, while atxt lacks the dot.
    const Case cases[] = {
        {"a.png", true},   {"a.jpg", true},      {"a.jpeg", true},   {"a.txt", true},
        {"b.x.png", true}, {".png", true},       {"a.PNG", false},   {"a.Jpg", false},
        {"a.json", false}, {"a.png.bak", false}, {"a", false},       {"a.tx", false},
        {"atxt", false},   {"a.pngx", false},    {"a.plist", false}, {"a.mp3", false},
    };
    files->setSearchPaths({dir.path().string()});
    for (const Case& c : cases) {
        writeRaw(dir.path() / c.name, stored);
        const std::string expected = c.unscrambled ? plain : stored;
        // The data reader gets a bare name found through the search path and the string reader a
        // full path, so both ways into the file layer are checked.
        EXPECT_EQ(files->getDataFromFile(c.name), expected) << c.name;
        EXPECT_EQ(files->getStringFromFile((dir.path() / c.name).string()), expected) << c.name;
        EXPECT_EQ(ResourceKeys::isScrambled(c.name), c.unscrambled) << c.name;
    }
    // A dot in a folder name is no extension.
    std::filesystem::create_directories(dir.path() / "art.png");
    writeRaw(dir.path() / "art.png" / "frame", stored);
    EXPECT_EQ(files->getDataFromFile("art.png/frame"), stored);
}

TEST_F(ResourceHookTest, EncryptFileThenReadGivesTheBytesBack) {
    const std::string plain = samplePlain();
    for (const char* name : {"pic.png", "notes.txt", "layout.json"}) {
        const std::filesystem::path path = dir.path() / name;
        writeRaw(path, plain);
        EXPECT_TRUE(ResourceKeys::encryptFile(path.string()));
        EXPECT_EQ(readRaw(path), scrambled(plain)) << name;  // any file is scrambled on request
        // layout.json is scrambled on disk, but the file layer does not undo that for its
        // extension, so only the other two are read back.
        if (ResourceKeys::isScrambled(name)) {
            EXPECT_EQ(files->getDataFromFile(path.string()), plain) << name;
        }
    }
    engine::LogCapture log;
    EXPECT_FALSE(ResourceKeys::encryptFile("missing.png"));
    EXPECT_EQ(log.text(), "Get data from file(missing.png) failed!\n");
}

TEST_F(ResourceHookTest, TheShippedResourceFolderReadsBackAsTheContent) {
#if defined(SLOTS_CONTENT_DIR) && defined(SLOTS_RESOURCES_DIR)
    namespace fs = std::filesystem;
    const fs::path content = SLOTS_CONTENT_DIR;
    const fs::path resources = SLOTS_RESOURCES_DIR;
    if (!fs::is_directory(content)) {
        GTEST_SKIP() << "no content folder";
    }
    // Every authored file that ships reads back as authored; the build may leave out
    // its own inputs and add generated files, but the level catalogue always ships.
    int checked = 0;
    bool catalogueShipped = false;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(content)) {
        const fs::path relative = fs::relative(entry.path(), content);
        const fs::path shipped = resources / relative;
        // Skips folders and authored files that have no shipped counterpart.
        if (!entry.is_regular_file() || !fs::is_regular_file(shipped)) {
            continue;
        }
        const std::string plain = readRaw(entry.path());
        EXPECT_EQ(files->getDataFromFile(shipped.string()), plain) << relative;
        const bool scramble = ResourceKeys::isScrambled(relative.filename().string());
        // Scrambling leaves a file unchanged when the low byte of its length equals the low key
        // byte, or when it is empty. A 300-byte file, for example, has the low byte 44 and stays
        // the same under a key ending in 0x2C.
        const bool changes =
            (ResourceKeys::globalKeyWord() & 0xFF) != (plain.size() & 0xFF) && !plain.empty();
        // Works in both directions: a file with one of the four extensions must differ on disk,
        // and any other must be stored as it is.
        EXPECT_EQ(readRaw(shipped) != plain, scramble && changes) << relative;
        catalogueShipped = catalogueShipped || relative == "resources.txt";
        ++checked;
    }
    // With nothing compared the test would pass without having shown anything, so it is reported
    // as skipped.
    if (checked == 0) {
        GTEST_SKIP() << "the content folder is empty";
    }
    // Demands the catalogue only if the content folder has one.
    EXPECT_TRUE(!fs::exists(content / "resources.txt") || catalogueShipped);
#else
    GTEST_SKIP() << "built without the content and resource folders";
#endif
}
