/*
 * Checks the shared file layer against real files in a temporary folder: relative names found
 * through the search paths, absolute names read directly, a read hook that replaces the bytes, and
 * a scrambler that rewrites a file in place. FileUtils is a single instance for the whole process,
 * so whatever a test sets on it would reach the next test if the fixture did not undo it. The last
 * test needs no instance; it changes environment variables and puts them back itself.
 */
#include "engine/core/FileUtils.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "engine/core/Log.h"
#include "support/TempDir.h"

using engine::FileUtils;

namespace {

// The stream is a temporary, so it is flushed and closed at the end of the statement and the file
// is complete when this returns.
void writeFile(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// Reads without going through FileUtils, so neither the search paths nor a read hook can change
// what the test sees on disk.
std::string readRaw(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The shared file layer with its search paths, hook and scrambler restored afterwards.
class FileUtilsTest : public ::testing::Test {
  protected:
    // Only the search paths are remembered. The two callbacks are not saved but cleared in
    // TearDown.
    void SetUp() override { saved = files->getSearchPaths(); }
    void TearDown() override {
        files->setSearchPaths(saved);
        // The hook and one of the scramblers capture locals of a test body by reference, so they
        // must not stay set once that body has returned.
        files->setReadHook(nullptr);
        files->setScrambler(nullptr);
    }
    FileUtils* files = FileUtils::getInstance();
    std::vector<std::string> saved;
    TempDir dir;
};

}  // namespace

TEST_F(FileUtilsTest, TheHookSeesEveryWholeFileRead) {
    // The length is given because a string built from the literal alone would end at the zero byte
    // and lose the c.
    writeFile(dir.file("a.bin"), std::string("ab\0c", 4));
    std::vector<std::string> seen;
    files->setReadHook([&](const std::string& name, const std::string& bytes) {
        seen.push_back(name);
        // What the hook returns replaces the file's bytes for the caller, so the angle brackets
        // show up in both kinds of read.
        return "<" + bytes + ">";
    });
    files->setSearchPaths({dir.path().string()});

    EXPECT_EQ(files->getDataFromFile("a.bin"), "<" + std::string("ab\0c", 4) + ">");  // search path
    EXPECT_EQ(files->getStringFromFile(dir.file("a.bin")), "<" + std::string("ab\0c", 4) + ">");  // absolute
    // The hook is given the name as the caller wrote it, not the path found through the search
    // paths.
    EXPECT_EQ(seen, (std::vector<std::string>{"a.bin", dir.file("a.bin")}));
    // Text keeps every byte and still ends in a zero byte for C readers.
    const std::string text = files->getStringFromFile("a.bin");
    EXPECT_EQ(text.c_str()[text.size()], '\0');
    // A missing file never reaches the hook.
    EXPECT_FALSE(files->getDataFromFile("missing.bin"));
    EXPECT_EQ(files->getStringFromFile("missing.bin"), "");
    // Two reads above and the text read make three; the two missing files add nothing.
    EXPECT_EQ(seen.size(), 3u);
}

TEST_F(FileUtilsTest, EmptyFilesReadAsEmpty) {
    writeFile(dir.file("empty.txt"), "");
    // An empty file is a successful read with no bytes, while a missing file gives a result that
    // tests false.
    EXPECT_EQ(files->getDataFromFile(dir.file("empty.txt")), std::string());
}

TEST_F(FileUtilsTest, EncryptFileRewritesTheFileThroughTheScrambler) {
    writeFile(dir.file("pic.png"), "abc");
    files->setSearchPaths({dir.path().string()});
    files->setScrambler([](std::string& bytes) {
        for (char& c : bytes) {
            // Flipping bit 0x20 switches the case of an ASCII letter, 'a' (0x61) to 'A' (0x41),
            // and flipping it again switches it back. That is why the second call below restores
            // the text.
            c = static_cast<char>(c ^ 0x20);
        }
    });
    EXPECT_TRUE(files->encryptFile("pic.png"));
    EXPECT_EQ(readRaw(dir.file("pic.png")), "ABC");
    EXPECT_TRUE(files->encryptFile(dir.file("pic.png")));
    EXPECT_EQ(readRaw(dir.file("pic.png")), "abc");
    // No temporary file is left beside it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}

TEST_F(FileUtilsTest, EncryptFileOfAMissingFileLogsAndChangesNothing) {
    int runs = 0;
    files->setScrambler([&](std::string&) { ++runs; });
    files->setSearchPaths({dir.path().string()});
    {
        // Each capture lives in its own block, so the second one starts empty and can be compared
        // as a whole.
        engine::LogCapture log;
        EXPECT_FALSE(files->encryptFile("nothing/here.png"));
        EXPECT_EQ(log.text(), "Get data from file(nothing/here.png) failed!\n");
    }
    {
        engine::LogCapture log;
        EXPECT_FALSE(files->encryptFile(""));  // does nothing, says nothing
        EXPECT_EQ(log.text(), "");
    }
    EXPECT_EQ(runs, 0);
}

TEST_F(FileUtilsTest, EncryptFileWithoutAScramblerLeavesTheFile) {
    writeFile(dir.file("pic.png"), "abc");
    engine::LogCapture log;
    // No scrambler is set at this point, because TearDown clears it after each test of this
    // fixture.
    EXPECT_FALSE(files->encryptFile(dir.file("pic.png")));
    EXPECT_TRUE(log.contains("no scrambler"));
    EXPECT_EQ(readRaw(dir.file("pic.png")), "abc");
}

TEST(FileUtilsWritablePath, DefaultFollowsTheEnvironment) {
    struct Saved {
        const char* name;
        // Optional, so that a variable that was unset can be told from one set to an empty string.
        std::optional<std::string> value;
    };
    Saved saved[] = {{"SLOTS_DATA_DIR", {}}, {"XDG_DATA_HOME", {}}, {"HOME", {}}};
    for (Saved& s : saved) {
        if (const char* v = std::getenv(s.name)) {
            // Copies the text, since the pointer from getenv may stop being valid once setenv
            // changes the variable.
            s.value = v;
        }
    }
    struct Case {
        const char* dataDir;
        const char* xdg;
        const char* home;
        const char* expected;
    };
    // In order of precedence: the named variable is used as it is, XDG_DATA_HOME gets the app name
    // appended, HOME gets .local/share and the app name, and with none of them a relative folder
    // is left.
    const Case cases[] = {
        {"/srv/slots", "/x", "/h", "/srv/slots"},
        {nullptr, "/x", "/h", "/x/app"},
        {nullptr, nullptr, "/h", "/h/.local/share/app"},
        {nullptr, nullptr, nullptr, "app-data"},
    };
    auto put = [](const char* name, const char* value) {
        if (value) {
            setenv(name, value, 1);
        } else {
            unsetenv(name);
        }
    };
    for (const Case& c : cases) {
        put("SLOTS_DATA_DIR", c.dataDir);
        put("XDG_DATA_HOME", c.xdg);
        put("HOME", c.home);
        EXPECT_EQ(FileUtils::defaultWritablePath("app", "SLOTS_DATA_DIR"), c.expected);
    }
    // Without a variable to look at, only the user's data directory counts.
    put("SLOTS_DATA_DIR", "/srv/slots");
    // HOME is still unset from the last case, so the expected path can only come from this
    // variable.
    put("XDG_DATA_HOME", "/x");
    EXPECT_EQ(FileUtils::defaultWritablePath("app"), "/x/app");
    for (const Saved& s : saved) {
        put(s.name, s.value ? s.value->c_str() : nullptr);
    }
}
