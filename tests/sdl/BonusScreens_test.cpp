// Every bonus game drawn by the SDL renderer over a plain scene, at its start and after a few
// player moves: the background, the game's widgets and its labels land on screen. With
// BONUS_SCREENSHOT_DIR set, each frame is also written there ("<layer>_<step>.png") so the
// screens can be looked at.
#include <SDL_image.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/core/Clock.h"
#include "engine/core/FileUtils.h"
#include "engine/core/base/Director.h"
#include "engine/core/scene/Scene.h"
#include "engine/core/ui/touch/TouchDispatcher.h"
#include "engine/core/ui/widgets/Helper.h"
#include "engine/core/ui/widgets/Widget.h"
#include "game/app/AppDelegate.h"
#include "game/app/PopupTable.h"
#include "game/bonus/BonusChoice.h"
#include "game/data/DataCenter.h"
#include "sdl/SdlTestSupport.h"
#include "support/TempDir.h"

namespace {

class BonusScreensTest : public sdltest::SdlWindowTest {
  protected:
    void SetUp() override {
        SdlWindowTest::SetUp();
        engine::setClock(&clock);
        engine::FileUtils::getInstance()->setSearchPaths(AppDelegate::searchPathsFor(SLOTS_RESOURCES_DIR));
        DataCenter::Destory();
        // BONUS_TOTAL_BET shows the screens at another bet (the casino plays at 500,000 and more).
        const char* bet = std::getenv("BONUS_TOTAL_BET");
        DataCenter::getInstance()->globalData().totalBetNum = bet ? std::atoi(bet) : 1000;
    }
    void TearDown() override {
        DataCenter::Destory();
        SdlWindowTest::TearDown();
        engine::setClock(nullptr);
    }

    void run(double seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
            clock.advance(1.0 / 60);
            director()->mainLoop(1.0f / 60);
        }
    }
    void tap(engine::Node* scene, const std::string& path) {
        engine::Node* node = engine::ui::Helper::seekNodeByPath(scene, path);
        ASSERT_NE(node, nullptr) << path;
        const engine::Vec2 at = node->convertToWorldSpaceAR(engine::Vec2());
        engine::TouchDispatcher::getInstance()->touchBegan(1, at);
        run(0.05);
        engine::TouchDispatcher::getInstance()->touchEnded(1, at);
        run(0.05);
    }
    // The frame: written when asked, and checked for more than one colour in its middle.
    void shoot(const std::string& name) {
        director()->mainLoop(0.0f);
        SDL_Surface* frame = pixels();
        ASSERT_NE(frame, nullptr);
        if (const char* dir = std::getenv("BONUS_SCREENSHOT_DIR")) {
            IMG_SavePNG(frame, (std::string(dir) + "/" + name + ".png").c_str());
        }
        int differing = 0;
        const sdltest::Pixel first = at(engine::Vec2(568, 320));
        for (float x = 100; x < 1036; x += 17) {
            for (float y = 80; y < 560; y += 13) {
                const sdltest::Pixel p = at(engine::Vec2(x, y));
                differing += (p.r != first.r || p.g != first.g || p.b != first.b) ? 1 : 0;
            }
        }
        EXPECT_GT(differing, 50) << name << " looks empty";
    }

    engine::ManualClock clock{1700000000.0};
};

struct Moves {
    const char* layer;
    std::vector<std::string> taps;  // after the opening, one shot after each
    double settle;                  // seconds before the first shot
};

TEST_F(BonusScreensTest, EveryGameIsDrawnAtItsStartAndAfterMoves) {
    const Moves games[] = {
        {bonus_choice::kFindTwoKind, {"Panel_level_1/card_0", "Panel_level_1/card_5"}, 0.5},
        {bonus_choice::kTwoSame, {"Panel_level_1/card_3"}, 0.5},
        {bonus_choice::kPharaoh, {"Panel_level/box_1"}, 0.5},
        {bonus_choice::kGuessPoker, {}, 1.0},
        {bonus_choice::kPickGrape, {"Panel_level_1/card_2", "Panel_level_1/card_7"}, 0.5},
        {bonus_choice::kSleepingTreasure, {"Button_select_left"}, 1.5},
        {bonus_choice::kGuessAnimal, {"Button_select_right"}, 1.5},
    };
    for (const Moves& game : games) {
        engine::Scene* scene = engine::Scene::create();
        show(scene);
        engine::Node* layer = PopupTable::create(game.layer);
        ASSERT_NE(layer, nullptr) << game.layer;
        scene->addChild(layer, 5);
        run(game.settle);
        shoot(std::string(game.layer) + "_0");
        int step = 1;
        for (const std::string& path : game.taps) {
            tap(scene, path);
            run(0.5);  // a card turning, a box or a door opening
            shoot(std::string(game.layer) + "_" + std::to_string(step) + "_moving");
            run(1.0);
            shoot(std::string(game.layer) + "_" + std::to_string(step++));
        }
        if (std::string(game.layer) == bonus_choice::kGuessPoker) {
            run(8.0);  // covered and shuffling
            shoot(std::string(game.layer) + "_shuffle");
        }
    }
}

}  // namespace
