// The content check: the built resource folder holds every file that the code or a layout
// names, and every layout holds the widgets the code looks up in it. What the code names is
// declared beside it (screenContents(), the sound sets, the catalogue), so a new screen only
// adds its declaration.
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "Pcm.h"
#include "engine/backends/headless/HeadlessBackend.h"
#include "engine/core/FileUtils.h"
#include "engine/core/KeyValueStore.h"
#include "engine/core/Log.h"
#include "engine/core/ui/layout/LayoutReader.h"
#include "engine/core/ui/sprites/SpriteFrameCache.h"
#include "engine/core/ui/widgets/Helper.h"
#include "game/app/AppDelegate.h"
#include "game/app/SceneTable.h"
#include "game/content/ScreenContent.h"
#include "game/data/DataCenter.h"
#include "game/ui/AudioManager.h"
#include "support/ResourceKeysScope.h"

namespace {

namespace fs = std::filesystem;

// Gives each content test the app's own search paths over the built resources, with a headless
// backend and settings held in memory. The file utilities, sprite cache, audio manager and data
// centre are shared singletons, so whatever a test changes or loads is undone at its end.
class ContentCheck : public ::testing::Test {
  protected:
    // Before anything else: the file layer goes back to what it was after the test.
    std::optional<ResourceKeysScope> resourceKeys;

    void SetUp() override {
        // Has to be read before the resource paths are set below, or TearDown() would restore the
        // test's own paths.
        savedPaths = engine::FileUtils::getInstance()->getSearchPaths();
        // Settings go to the store in memory, so a test neither reads nor changes saved ones.
        engine::setUserDefault(&store);
        resourceKeys.emplace();
        engine::FileUtils::getInstance()->setSearchPaths(AppDelegate::searchPathsFor(SLOTS_RESOURCES_DIR));
    }
    // Runs before the members are destroyed, so the singletons go while the backend and the store
    // still exist. The pointer to the store is withdrawn for the same reason: the store is a
    // member and dies with the fixture.
    void TearDown() override {
        engine::ui::LayoutReader::destroyInstance();
        engine::SpriteFrameCache::destroyInstance();
        AudioManager::destroyInstance();
        DataCenter::Destory();
        engine::setUserDefault(nullptr);
        engine::FileUtils::getInstance()->setSearchPaths(savedPaths);
    }

    static bool exists(const std::string& name) {
        return engine::FileUtils::getInstance()->isFileExist(name);
    }

    // Loads a sprite sheet into the frame cache; false when it is missing or unreadable.
    static bool loadSheet(const std::string& sheet) {
        // The file is looked for first, so a missing sheet gives false without the cache being
        // asked to load it.
        return exists(sheet) && engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(sheet);
    }

    engine::LogCapture logs;  // what the loaders say stays out of the test output
    engine::HeadlessBackend backend;
    engine::MemoryKeyValueStore store;
    std::vector<std::string> savedPaths;
};

TEST_F(ContentCheck, EveryScreenFindsItsLayoutsWidgetsAndFiles) {
    for (const ScreenContent& screen : screenContents()) {
        SCOPED_TRACE(screen.screen);
        for (const ScreenContent::Layout& layout : screen.layouts) {
            // A missing layout ends the test at once, as there is no tree to search in. Missing
            // plain files further down only add a failure each, so one run reports them all.
            ASSERT_TRUE(exists(layout.file)) << layout.file << " is not in the resource folder";
            engine::ui::LayoutReader* reader = engine::ui::LayoutReader::getInstance();
            engine::RefPtr<engine::ui::Widget> root(reader->widgetFromJsonFile(layout.file));
            ASSERT_NE(root.get(), nullptr) << layout.file;
            // A layout can give a root widget and still have had problems while loading, so the
            // count is checked on its own.
            EXPECT_EQ(reader->lastProblemCount(), 0u) << layout.file << " loads with problems:\n"
                                                      << logs.text();
            for (const WidgetLookup& lookup : layout.widgets) {
                engine::ui::Widget* widget = engine::ui::Helper::seekWidgetByPath(root.get(), lookup.path);
                // Has to stop the test on null, because the widget is used in the type check that
                // follows.
                ASSERT_NE(widget, nullptr) << layout.file << " has no widget " << lookup.path;
                // An empty type means that the code needs the widget to exist but does not depend
                // on its kind.
                if (!lookup.type.empty()) {
                    EXPECT_EQ(widget->getDescription(), lookup.type) << layout.file << ": " << lookup.path;
                }
            }
        }
        for (const std::string& file : screen.files) {
            EXPECT_TRUE(exists(file)) << file << " is not in the resource folder";
        }
    }
}

// The file names inside a layout's widgets: pictures, fonts and sprite sheets.
void collectLayoutFiles(const rapidjson::Value& widget, std::vector<std::pair<std::string, bool>>& files) {
    // FindMember() may only be called on an object, so anything else among the children is passed
    // over.
    if (!widget.IsObject()) {
        return;
    }
    // The keys whose values name a picture or a font. A new key of this sort in the layout format
    // must be added here, or its files go unchecked.
    static const char* const kFileKeys[] = {"image",        "backgroundImage",
                                            "normal",       "pressed",
                                            "disabled",     "font",
                                            "background",   "backgroundSelected",
                                            "cross",        "backgroundDisabled",
                                            "crossDisabled"};
    const auto type = widget.FindMember("resourceType");
    // Without a resourceType, or with one that is not the text "frame", the pictures count as
    // plain files.
    const bool frames = type != widget.MemberEnd() && type->value.IsString() &&
                        std::string(type->value.GetString()) == "frame";
    for (const char* key : kFileKeys) {
        const auto member = widget.FindMember(key);
        if (member != widget.MemberEnd() && member->value.IsString() && member->value.GetStringLength() > 0) {
            // A font is a file; a picture is a frame of a sheet when the widget says so.
            files.emplace_back(member->value.GetString(), frames && std::string(key) != "font");
        }
    }
    const auto children = widget.FindMember("children");
    if (children != widget.MemberEnd() && children->value.IsArray()) {
        // Each child is judged by its own resourceType; the setting of the parent is not handed
        // down.
        for (const auto& child : children->value.GetArray()) {
            collectLayoutFiles(child, files);
        }
    }
}

TEST_F(ContentCheck, EveryFileALayoutNamesIsInTheResourceFolder) {
    int layouts = 0;
    for (const auto& entry : fs::recursive_directory_iterator(SLOTS_RESOURCES_DIR)) {
        if (!entry.is_regular_file() || entry.path().extension() != ".json") {
            continue;
        }
        const std::string text = engine::FileUtils::getInstance()->getStringFromFile(entry.path().string());
        rapidjson::Document doc;
        doc.Parse(text.c_str());
        // The order of the tests matters: HasMember() needs an object, so it is asked last. JSON
        // files without a "root", such as other data, are skipped here.
        if (doc.HasParseError() || !doc.IsObject() || !doc.HasMember("root")) {
            continue;  // not a layout
        }
        ++layouts;
        SCOPED_TRACE(entry.path().string());
        // The sheets must be in the cache before the frames are looked up by name further down.
        if (doc.HasMember("spriteSheets") && doc["spriteSheets"].IsArray()) {
            for (const auto& sheet : doc["spriteSheets"].GetArray()) {
                // GetString() needs a string value, so another type ends the test here.
                ASSERT_TRUE(sheet.IsString());
                EXPECT_TRUE(loadSheet(sheet.GetString())) << "sprite sheet " << sheet.GetString();
            }
        }
        std::vector<std::pair<std::string, bool>> files;
        collectLayoutFiles(doc["root"], files);
        for (const auto& [name, isFrame] : files) {
            if (isFrame) {
                EXPECT_NE(engine::SpriteFrameCache::getInstance()->getSpriteFrameByName(name), nullptr)
                    << "no sprite frame " << name;
            } else {
                EXPECT_TRUE(exists(name)) << name << " is not in the resource folder";
            }
        }
    }
    // Without this count the test would also pass on a folder in which it found no layout at all.
    EXPECT_GE(layouts, 1);
}

TEST_F(ContentCheck, EverySoundOfEverySceneIsInTheResourceFolder) {
    std::vector<int> ids = SceneTable::knownIds();
    ids.push_back(12);  // a machine id beyond the lobby's, with the generic set
    // Collects all missing sounds instead of stopping at the first. The set sorts them, and each
    // entry names the sound and the scene that asks for it.
    std::set<std::string> missing;
    for (int id : ids) {
        // Has to come before the tables are read, since they are filled for the scene with this
        // id.
        AudioManager::getInstance()->loadSceneAudioRes(id);
        for (const auto* table : {&AudioManager::getInstance()->getMusicTable(),
                                  &AudioManager::getInstance()->getEffectTable()}) {
            for (const auto& [name, file] : *table) {
                if (!exists(file)) {
                    missing.insert(file + " (\"" + name + "\", scene " + std::to_string(id) + ")");
                }
            }
        }
    }
    // The message is built only when the check fails, so the list costs nothing on a good run.
    EXPECT_TRUE(missing.empty()) << [&] {
        std::string list;
        for (const std::string& m : missing) {
            list += "  " + m + "\n";
        }
        return "sounds not in the resource folder:\n" + list;
    }();
}

// Every sound file of the folder decodes, is heard, does not clip, and a sound the game
// repeats (every music, and the effects played in a loop) ends where it starts.
TEST_F(ContentCheck, EverySoundDecodesIsHeardDoesNotClipAndItsLoopJoins) {
    const fs::path music = fs::path(SLOTS_RESOURCES_DIR) / "common" / "music";
    // The effects that are played in a loop. The music tables do not tell of them, so a newly
    // looped effect has to be added by hand, with its path below the music folder.
    std::set<std::string> loops = {"coin_add.mp3", "gem_add.mp3", "luckywheel_roll.mp3"};
    std::vector<int> ids = SceneTable::knownIds();
    for (int id : ids) {
        AudioManager::getInstance()->loadSceneAudioRes(id);
        for (const auto& [name, file] : AudioManager::getInstance()->getMusicTable()) {
            loops.insert(file);
        }
    }
    int checked = 0;
    for (const auto& entry : fs::recursive_directory_iterator(music)) {
        if (!entry.is_regular_file()) {
            continue;
        }
        // The path relative to the music folder, with forward slashes on every platform, so that
        // it can match the names in loops.
        const std::string name = fs::relative(entry.path(), music).generic_string();
        SCOPED_TRACE(name);
        std::ifstream in(entry.path(), std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        std::string error;
        const std::optional<sounds::Pcm> pcm = sounds::decodeSound(bytes.str(), error);
        ASSERT_TRUE(pcm) << error;
        ASSERT_GT(pcm->frames(), 0u);
        const sounds::Levels levels = sounds::levelsOf(*pcm);
        EXPECT_GT(levels.peak, 0.05) << "all but silent";
        // The mean level is checked besides the peak: a file with one loud click in silence would
        // pass on its peak alone.
        EXPECT_GT(levels.rms, 0.003) << "all but silent";
        // Two or more samples in a row at full scale count as clipping. The peak limit below is
        // stricter and also refuses a single one.
        EXPECT_LE(levels.fullScaleRun, 1u)
            << "clips: " << levels.fullScaleRun << " samples in a row at full scale";
        EXPECT_LT(levels.peak, 0.999) << "touches full scale";
        if (loops.count(name) > 0) {
            const sounds::Seam seam = sounds::seamOf(*pcm);
            EXPECT_TRUE(sounds::seamJoins(seam)) << "the loop clicks: a step of " << seam.joinStep
                                                 << " where its steps are " << seam.typicalStep;
            // Crossed off once checked. What is left after the walk are looped sounds for which no
            // file was found.
            loops.erase(name);
        }
        ++checked;
    }
    // A lower bound, so that an empty or half-built folder does not pass for lack of files.
    EXPECT_GE(checked, 60);
    // The first element is read only when the check fails, and then the set is not empty.
    EXPECT_TRUE(loops.empty()) << "a looped sound is not in the folder: " << *loops.begin();
}

TEST_F(ContentCheck, EveryCatalogueFileIsInTheResourceFolder) {
    DataCenter* data = DataCenter::getInstance();
    data->loadResources();
    // The number of machines is fixed here, so adding one to the catalogue means changing it. It
    // also keeps the loop from passing on an empty map.
    ASSERT_EQ(data->getResourceMap().size(), 13u);
    for (const auto& [id, machine] : data->getResourceMap()) {
        SCOPED_TRACE("machine " + std::to_string(id));
        for (const std::string& picture : {machine.getSlotThumb(), machine.getSlotBonusThumb()}) {
            EXPECT_TRUE(exists(picture)) << picture;
        }
        // An empty name means that the machine has no paytable picture, which is allowed.
        if (!machine.getPaytableImage().empty()) {
            EXPECT_TRUE(exists(machine.getPaytableImage())) << machine.getPaytableImage();
        }
        if (machine.getSymbolFileType() == SYMBOL_FILE_SHEET) {
            // Must be loaded before the symbols are looked up. Without the sheet they would all
            // fail, so the test stops here with the one cause.
            ASSERT_TRUE(loadSheet(machine.getSymbolFileName())) << machine.getSymbolFileName();
        }
        for (const auto& [symbolId, symbol] : machine.getSymbols()) {
            // What img means depends on the machine's file type: the name of a frame in its sheet,
            // or a file of its own.
            if (machine.getSymbolFileType() == SYMBOL_FILE_SHEET) {
                EXPECT_NE(engine::SpriteFrameCache::getInstance()->getSpriteFrameByName(symbol.img), nullptr)
                    << "no frame " << symbol.img << " in " << machine.getSymbolFileName();
            } else {
                EXPECT_TRUE(exists(symbol.img)) << symbol.img;
            }
        }
        if (machine.getWinFrameType() == WIN_FRAME_IMAGE) {
            EXPECT_TRUE(exists(machine.getWinFrame())) << machine.getWinFrame();
        }
        // The scene's layout and armatures come with the machine's screen.
        if (SceneTable::factoryFor(id)) {
            // Checked only for machines that have a scene factory. A machine may stand in the
            // catalogue without a screen, and then its layout and armature files are not required.
            EXPECT_TRUE(exists(machine.getUiName())) << machine.getUiName();
            if (machine.getWinFrameType() == WIN_FRAME_ARMATURE) {
                EXPECT_TRUE(exists(machine.getWinFrame())) << machine.getWinFrame();
            }
            // An empty name stands for no symbol animation file, so there is nothing to look for.
            if (!machine.getSymbolAnimatFileName().empty()) {
                EXPECT_TRUE(exists(machine.getSymbolAnimatFileName())) << machine.getSymbolAnimatFileName();
            }
        }
    }
}

}  // namespace
