// The nine machine screen classes drawn by the software renderer after seven seconds of play
// (particles running, the first butterfly and cloud on their way): each covers the window and
// no two look alike. With SLOTS_SHOT_DIR set the screens are also written there as PNG files
// ("screen_<id>.png") to look at side by side.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "SdlTestSupport.h"
#include "engine/backends/sdl/SdlImage.h"
#include "engine/core/FileUtils.h"
#include "engine/core/KeyValueStore.h"
#include "engine/core/ui/armature/ArmatureDataManager.h"
#include "engine/core/ui/sprites/SpriteFrameCache.h"
#include "game/app/AppDelegate.h"
#include "game/app/SceneTable.h"
#include "game/data/DataCenter.h"
#include "game/data/LevelManager.h"
#include "game/slot/RTPManager.h"
#include "game/ui/AudioManager.h"

namespace {

// A coarse picture of a frame: the mean colour of each cell of a 16 x 9 grid.
using Signature = std::vector<int>;

class ThemeScreensTest : public sdltest::SdlWindowTest {
  protected:
    void SetUp() override {
        SdlWindowTest::SetUp();
        engine::setUserDefault(&store);
        engine::FileUtils::getInstance()->setSearchPaths(AppDelegate::searchPathsFor(SLOTS_RESOURCES_DIR));
        reset();
        DataCenter* data = DataCenter::getInstance();
        data->loadResources();
        data->globalData().starNum = 160;
        data->refreshDataValue();
        data->globalData().coinNum = 100000000;
    }
    void TearDown() override {
        director()->reset();
        SdlWindowTest::TearDown();
        reset();
        SceneTable::reset();
        engine::setUserDefault(nullptr);
    }
    static void reset() {
        engine::LogCapture quiet;
        AudioManager::destroyInstance();
        LevelManager::destroyInstance();
        RTPManager::destroyInstance();
        DataCenter::Destory();
        engine::ArmatureDataManager::destroyInstance();
        engine::SpriteFrameCache::destroyInstance();
    }

    static Signature signature(SDL_Surface* s) {
        Signature sig;
        for (int gy = 0; gy < 9; ++gy) {
            for (int gx = 0; gx < 16; ++gx) {
                long sum[3] = {0, 0, 0};
                int n = 0;
                for (int y = gy * s->h / 9; y < (gy + 1) * s->h / 9; y += 4) {
                    for (int x = gx * s->w / 16; x < (gx + 1) * s->w / 16; x += 4) {
                        const sdltest::Pixel p = sdltest::pixelOf(s, x, y);
                        sum[0] += p.r, sum[1] += p.g, sum[2] += p.b;
                        ++n;
                    }
                }
                for (long v : sum) {
                    sig.push_back(static_cast<int>(v / std::max(n, 1)));
                }
            }
        }
        return sig;
    }
    static double distance(const Signature& a, const Signature& b) {
        double d = 0;
        for (size_t i = 0; i < a.size(); ++i) {
            d += std::abs(a[i] - b[i]);
        }
        return d / static_cast<double>(a.size());
    }

    engine::MemoryKeyValueStore store;
};

TEST_F(ThemeScreensTest, TheNineScreenClassesCoverTheWindowAndLookApart) {
    // pelora, virgo, gemini, the levels scene, cancer, taurus, morva, leo, the casino.
    const int ids[] = {0, 1, 2, 3, 4, 6, 7, 8, 2001};
    std::vector<Signature> screens;
    for (int id : ids) {
        SCOPED_TRACE("machine " + std::to_string(id));
        DataCenter::getInstance()->setLevelID(id);
        AudioManager::getInstance()->loadSceneAudioRes(id);
        engine::Scene* scene = SceneTable::build(id);
        ASSERT_NE(scene, nullptr);
        show(scene);
        for (int frame = 0; frame < 7 * 60; ++frame) {
            director()->mainLoop(1.0f / 60.0f);
        }
        SDL_Surface* shot = pixels();
        ASSERT_NE(shot, nullptr);
        if (const char* dir = std::getenv("SLOTS_SHOT_DIR")) {
            EXPECT_TRUE(
                engine::sdl::savePng(shot, std::string(dir) + "/screen_" + std::to_string(id) + ".png"));
        }
        // Nothing of the clear colour shows through: the background covers the window.
        for (const engine::Vec2 p :
             {engine::Vec2(20, 320), engine::Vec2(1116, 320), engine::Vec2(568, 110)}) {
            const sdltest::Pixel c = at(p);
            EXPECT_GT(c.r + c.g + c.b, 30) << p.x << "," << p.y;
        }
        screens.push_back(signature(shot));
    }
    // Every two screens differ clearly (a mean of more than 12 levels a channel and cell).
    for (size_t i = 0; i < screens.size(); ++i) {
        for (size_t j = i + 1; j < screens.size(); ++j) {
            EXPECT_GT(distance(screens[i], screens[j]), 12.0) << ids[i] << " and " << ids[j];
        }
    }
}

}  // namespace
