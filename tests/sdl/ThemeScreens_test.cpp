// The nine machine screen classes drawn by the software renderer after seven seconds of play
// (particles running, the first butterfly and cloud on their way): each covers the window and
// no two look alike. With SLOTS_SHOT_DIR set the screens are also written there as PNG files
// ("screen_<id>.png") to look at side by side. Then the first machine's celebrations: a big
// win counting up, the free spins' banner.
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
#include "engine/core/ui/widgets/TextBMFont.h"
#include "game/app/AppDelegate.h"
#include "game/app/SceneTable.h"
#include "game/data/DataCenter.h"
#include "game/data/LevelManager.h"
#include "game/machine/SlotUIScene.h"
#include "game/slot/RTPManager.h"
#include "game/slot/SlotController.h"
#include "game/ui/AudioManager.h"
#include "game/ui/Tools.h"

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

    // The first machine's scene on view, a second after it opened.
    SlotUIScene* openFlowerFairy() {
        DataCenter::getInstance()->setLevelID(0);
        AudioManager::getInstance()->loadSceneAudioRes(0);
        auto* scene = dynamic_cast<SlotUIScene*>(SceneTable::build(0));
        if (scene) {
            show(scene);
            run(60);
        }
        return scene;
    }
    void run(int frames) {
        for (int i = 0; i < frames; ++i) {
            director()->mainLoop(1.0f / 60.0f);
        }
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

// The big-win popup a second into its count-up: the figure on its board between nothing and
// the win ("big_win_count_up.png" in SLOTS_SHOT_DIR).
TEST_F(ThemeScreensTest, ABigWinCountsUpOnItsBoard) {
    SlotUIScene* scene = openFlowerFairy();
    ASSERT_NE(scene, nullptr);
    // Symbol 6 five times on one line pays 7 x the total bet: a big win and five of a kind.
    SpinResult result;
    result.lineResults.push_back({1, 6, 5, 0});
    result.isFiveOfKind = true;
    SlotController::compute(result);
    const auto win = static_cast<uint32_t>(DataCenter::getInstance()->getSpinResult().totalWin);
    run(60);
    engine::ui::TextBMFont* label = scene->getPopupWinLabel();
    ASSERT_NE(label, nullptr);
    ASSERT_TRUE(label->isVisible());
    EXPECT_NE(label->getString(), "0");
    EXPECT_NE(label->getString(), Tools::numberFormat(win));
    SDL_Surface* shot = pixels();
    ASSERT_NE(shot, nullptr);
    if (const char* dir = std::getenv("SLOTS_SHOT_DIR")) {
        EXPECT_TRUE(engine::sdl::savePng(shot, std::string(dir) + "/big_win_count_up.png"));
    }
    // The figure is drawn: its box is not one flat colour.
    const engine::Vec2 centre = label->convertToWorldSpace(
        engine::Vec2(label->getContentSize().width * 0.5f, label->getContentSize().height * 0.5f));
    int differing = 0;
    const sdltest::Pixel middle = at(centre);
    for (int dx = -60; dx <= 60; dx += 6) {
        const sdltest::Pixel p = at(centre + engine::Vec2(static_cast<float>(dx), 0.0f));
        differing +=
            std::abs(p.r - middle.r) + std::abs(p.g - middle.g) + std::abs(p.b - middle.b) > 60 ? 1 : 0;
    }
    EXPECT_GT(differing, 2);
}

// The free-spin announcement with its banner across the top ("free_spins_banner.png").
TEST_F(ThemeScreensTest, FreeSpinsComeWithTheirBanner) {
    SlotUIScene* scene = openFlowerFairy();
    ASSERT_NE(scene, nullptr);
    SpinResult result;
    for (int k = 0; k < 3; ++k) {
        result.freeSpinPos.push_back({k, 2});
    }
    result.freeSpinCount = 3;
    SlotController::compute(result);
    run(40);
    engine::Node* banner = scene->getChildByName("Panel_banner");
    ASSERT_NE(banner, nullptr);
    SDL_Surface* shot = pixels();
    ASSERT_NE(shot, nullptr);
    if (const char* dir = std::getenv("SLOTS_SHOT_DIR")) {
        EXPECT_TRUE(engine::sdl::savePng(shot, std::string(dir) + "/free_spins_banner.png"));
    }
    // The band has come in across the whole width.
    const engine::Vec2 left = banner->convertToWorldSpace(engine::Vec2(10.0f, 10.0f));
    EXPECT_NEAR(left.x, 10.0f, 1.0f);
}

}  // namespace
