// The big-win popup drawn by the software renderer a second into its count-up: the figure on
// its board between nothing and the win, the flash gone, coins of the fountain in the air.
// With SLOTS_SHOT_DIR set the frame is also written there ("big_win_count_up.png").
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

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

class WinPopupWindowTest : public sdltest::SdlWindowTest {
  protected:
    void SetUp() override {
        SdlWindowTest::SetUp();
        engine::setUserDefault(&store);
        engine::FileUtils::getInstance()->setSearchPaths(AppDelegate::searchPathsFor(SLOTS_RESOURCES_DIR));
        reset();
        DataCenter::getInstance()->loadResources();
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
    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            director()->mainLoop(1.0f / 60.0f);
        }
    }
    engine::MemoryKeyValueStore store;
};

TEST_F(WinPopupWindowTest, ABigWinCountsUpOnItsBoard) {
    DataCenter* data = DataCenter::getInstance();
    data->setLevelID(0);
    AudioManager::getInstance()->loadSceneAudioRes(0);
    auto* scene = dynamic_cast<SlotUIScene*>(SceneTable::build(0));
    ASSERT_NE(scene, nullptr);
    show(scene);
    frames(60);
    // Symbol 6 five times on one line pays 7 x the total bet: a big win and five of a kind.
    SpinResult result;
    result.lineResults.push_back({1, 6, 5, 0});
    result.isFiveOfKind = true;
    SlotController::compute(result);
    const auto win = static_cast<uint32_t>(data->getSpinResult().totalWin);
    frames(60);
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

TEST_F(WinPopupWindowTest, FreeSpinsComeWithTheirBanner) {
    DataCenter* data = DataCenter::getInstance();
    data->setLevelID(0);
    AudioManager::getInstance()->loadSceneAudioRes(0);
    auto* scene = dynamic_cast<SlotUIScene*>(SceneTable::build(0));
    ASSERT_NE(scene, nullptr);
    show(scene);
    frames(60);
    SpinResult result;
    for (int k = 0; k < 3; ++k) {
        result.freeSpinPos.push_back({k, 2});
    }
    result.freeSpinCount = 3;
    SlotController::compute(result);
    frames(40);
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
