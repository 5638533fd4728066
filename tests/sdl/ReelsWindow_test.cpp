// The reel layer drawn by the software renderer: symbols inside the reel window only (the
// clip), reels running mid-spin, and the settled window with a winning line in its colour.
// With SLOTS_SHOT_DIR set the frames are also written there as PNG files to look at.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "SdlTestSupport.h"
#include "engine/backends/sdl/SdlImage.h"
#include "engine/core/FileUtils.h"
#include "engine/core/KeyValueStore.h"
#include "engine/core/ui/armature/ArmatureDataManager.h"
#include "engine/core/ui/sprites/SpriteFrameCache.h"
#include "game/app/AppDelegate.h"
#include "game/data/DataCenter.h"
#include "game/data/LevelManager.h"
#include "game/machine/MachineHost.h"
#include "game/slot/RTPManager.h"
#include "game/ui/AudioManager.h"

namespace {

class ReelsWindowTest : public sdltest::SdlWindowTest {
  protected:
    void SetUp() override {
        SdlWindowTest::SetUp();
        engine::setUserDefault(&store);
        engine::FileUtils::getInstance()->setSearchPaths(AppDelegate::searchPathsFor(SLOTS_RESOURCES_DIR));
        reset();
        DataCenter::getInstance()->loadResources();
    }
    void TearDown() override {
        SdlWindowTest::TearDown();
        reset();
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

    MachineHost* open(int id) {
        DataCenter* data = DataCenter::getInstance();
        data->setLevelID(id);
        data->globalData().totalBetNum = 10000;
        data->globalData().lineNum = data->getResource().getLevelLineCount();
        MachineHost* host = MachineHost::create();
        show(host);
        return host;
    }

    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            director()->mainLoop(1.0f / 60.0f);
        }
    }

    // Reads the frame, and writes it when SLOTS_SHOT_DIR names a folder.
    void shot(const std::string& name) {
        SDL_Surface* s = pixels();
        if (const char* dir = std::getenv("SLOTS_SHOT_DIR")) {
            EXPECT_TRUE(engine::sdl::savePng(s, std::string(dir) + "/" + name + ".png"));
        }
    }

    // The design point of a point in the reel layer's space.
    static engine::Vec2 design(MachineHost* host, const engine::Vec2& p) {
        return host->machine->convertToWorldSpace(p);
    }

    engine::MemoryKeyValueStore store;
};

TEST_F(ReelsWindowTest, SpinningAndStoppedReelsDrawInsideTheirWindow) {
    MachineHost* host = open(2);  // 5 x 4, symbols from a sheet, armature win frames
    host->presentWins = false;
    // Free-spin symbols on reels 1 and 2 (drum mode from reel 2), symbol 4 across the top row.
    host->machine->queued = {
        revertVector({{2, 5, 6, 7}, {4, 2, 8, 9}, {4, 10, 11, 12}, {4, 5, 6, 7}, {8, 9, 10, 11}})};
    frames(2);
    shot("reels_idle");
    const engine::Color3B backdrop(24, 16, 40);
    const engine::Rect window = host->window;
    // Outside the window (just above it) only the backdrop shows.
    EXPECT_TRUE(sdltest::near(at(design(host, {window.getMidX(), window.getMaxY() + 12})), backdrop));
    // Inside, a symbol covers the centre of every cell.
    for (int i = 0; i < 5; ++i) {
        for (int r = 0; r < 4; ++r) {
            EXPECT_FALSE(sdltest::near(at(design(host, host->machine->getSpritePos(i, r))), backdrop, 4))
                << "cell " << i << "," << r;
        }
    }

    host->machine->spin();
    frames(40);  // every reel is in its body move
    EXPECT_EQ(host->machine->getMovingReels(), 5);
    shot("reels_spinning");
    EXPECT_TRUE(sdltest::near(at(design(host, {window.getMidX(), window.getMaxY() + 12})), backdrop));

    for (int i = 0; i < 600 && host->settledAt.empty(); ++i) {
        frames(1);
        if (host->machine->getMovingReels() == 2 && !host->machine->getDrumEffects().empty()) {
            shot("reels_drum_mode");
        }
    }
    ASSERT_FALSE(host->settledAt.empty());
    frames(2);
    host->machine->showWinFrame(LineResult{1, 4, 4, 5000});  // line 1: the top row
    frames(2);
    shot("reels_stopped_line");
    // Between reels 1 and 2 on the top row the line shows in its colour.
    const engine::Vec2 middle =
        (host->machine->getSpritePos(0, 0) + host->machine->getSpritePos(1, 0)) * 0.5f;
    const engine::Color4B colour = SlotMachine::LINE_COLORS[1];
    EXPECT_TRUE(sdltest::near(at(design(host, middle)), engine::Color3B(colour.r, colour.g, colour.b), 20));
}

TEST_F(ReelsWindowTest, PictureWinFramesAndGemLabelsOnAThreeRowMachine) {
    MachineHost* host = open(0);  // 5 x 3, picture win frames
    host->presentWins = false;
    // Symbol 4 across the top row of reels 1 to 3 (lines 2, 26 and 28) and a gem on reel 5.
    host->machine->queued = {revertVector({{4, 5, 6}, {4, 7, 8}, {4, 9, 10}, {11, 12, 11}, {12, 3, 12}})};
    host->machine->spin();
    for (int i = 0; i < 600 && host->settledAt.empty(); ++i) {
        frames(1);
    }
    ASSERT_FALSE(host->settledAt.empty());
    host->machine->showWinFrame(LineResult{2, 4, 3, 5000});
    frames(8);
    shot("reels_5x3_line");
    // The frame's border is drawn on the framed cell's edge, not on the reel 4 cell.
    SlotLine* first = host->machine->getReels()[0];
    EXPECT_TRUE(first->getImageFrame()->isVisible());
    EXPECT_FALSE(host->machine->getReels()[3]->getImageFrame()->isVisible());
}

}  // namespace
