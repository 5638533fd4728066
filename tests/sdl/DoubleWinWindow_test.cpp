// The double-up layer drawn in the window on SDL's offscreen driver, as a player sees it:
// the face-down card, the suit faces of the history, the colour buttons and, after a lost
// guess, the recovery offer on top. With SLOTS_SHOT_DIR set the frames are also written
// there ("doublewin_open.png", "doublewin_slide.png", "doublewin_lost.png") for a person to look at.
#include <cstdlib>
#include <optional>
#include <string>

#include "engine/backends/sdl/SdlImage.h"
#include "engine/core/Clock.h"
#include "engine/core/FileUtils.h"
#include "engine/core/KeyValueStore.h"
#include "engine/core/base/Director.h"
#include "engine/core/scene/Scene.h"
#include "engine/core/ui/widgets/Helper.h"
#include "game/app/AppDelegate.h"
#include "game/data/DataCenter.h"
#include "game/gamble/LayerDoubleWin.h"
#include "game/slot/SlotController.h"
#include "game/ui/AudioManager.h"
#include "sdl/SdlTestSupport.h"
#include "support/ResourceKeysScope.h"

namespace {

using engine::Vec2;

class DoubleWinWindowTest : public sdltest::SdlWindowTest {
  protected:
    // Before anything else: the file layer goes back to what it was after the test.
    std::optional<ResourceKeysScope> resourceKeys;

    void SetUp() override {
        SdlWindowTest::SetUp();
        savedPaths_ = engine::FileUtils::getInstance()->getSearchPaths();
        resourceKeys.emplace();
        engine::FileUtils::getInstance()->setSearchPaths(AppDelegate::searchPathsFor(SLOTS_RESOURCES_DIR));
        engine::setClock(&clock_);
        engine::setUserDefault(&store_);
        DataCenter::Destory();
        data_ = DataCenter::getInstance();
        AudioManager::getInstance()->loadSceneAudioRes(0);
    }
    void TearDown() override {
        SdlWindowTest::TearDown();
        AudioManager::destroyInstance();
        DataCenter::Destory();
        engine::setUserDefault(nullptr);
        engine::setClock(nullptr);
        engine::FileUtils::getInstance()->setSearchPaths(savedPaths_);
    }

    void frames(int count) {
        for (int i = 0; i < count; ++i) {
            clock_.advance(1.0 / 60);
            director()->mainLoop(1.0f / 60);
        }
    }
    // Writes the last frame where a person asked for it.
    void keep(const std::string& name) {
        if (const char* dir = std::getenv("SLOTS_SHOT_DIR")) {
            EXPECT_TRUE(engine::sdl::savePng(pixels(), std::string(dir) + "/" + name));
        }
    }
    Vec2 centreOf(const char* name) const {
        engine::Node* node = engine::ui::Helper::seekNodeByName(director()->getRunningScene(), name);
        EXPECT_NE(node, nullptr) << name;
        if (!node) {
            return {};
        }
        const engine::Size size = node->getContentSize();
        return node->convertToWorldSpace(Vec2(size.width / 2, size.height / 2));
    }

    engine::ManualClock clock_{1700000000.2};
    engine::MemoryKeyValueStore store_;
    DataCenter* data_ = nullptr;
    std::vector<std::string> savedPaths_;
};

}  // namespace

TEST_F(DoubleWinWindowTest, TheGambleShowsItsCardsButtonsAndTheOfferReadably) {
    data_->globalData().curWinNum = 12500;
    engine::Scene* scene = engine::Scene::create();
    LayerDoubleWin* layer = LayerDoubleWin::create();
    ASSERT_NE(layer, nullptr);
    scene->addChild(layer, 3);
    show(scene);
    frames(2);
    pixels();
    keep("doublewin_open.png");

    // The face-down card shows its blue back, the red button is red, the felt is green.
    const sdltest::Pixel back = at(centreOf("card") + Vec2(0, 60));
    EXPECT_GT(back.b, back.r + 60) << int(back.r) << "," << int(back.g) << "," << int(back.b);
    const sdltest::Pixel red = at(centreOf("redbutton") + Vec2(-45, 0));
    EXPECT_GT(red.r, red.g + 80);
    const sdltest::Pixel felt = at(Vec2(40, 600));
    EXPECT_GT(felt.g, felt.r + 30);
    // A history card is a white face.
    const sdltest::Pixel face = at(layer->getHistorySprites()[2]->convertToWorldSpace(Vec2(20, 20)));
    EXPECT_GT(face.r, 200);
    EXPECT_GT(face.g, 200);

    // A won colour guess: the face turns, then slides into the history while a new back
    // comes in from the deck.
    for (int i = 0; i < 100; ++i) {
        if (SlotController::getPokerDoubleWin(CHOOSE_COLOR, RED, DIAMOND, 5).color == RED) {
            break;
        }
        clock_.advance(1.0);
    }
    layer->cardColorButtonCallback(nullptr, engine::ui::TouchEventType::ENDED, RED);
    frames(30 + 40);
    pixels();
    keep("doublewin_slide.png");
    ASSERT_EQ(layer->getGame().getWinNum(), 25000);
    frames(60);
    ASSERT_EQ(layer->getGameStatus(), DOUBLE_WIN_WAITING);
    clock_.advance(1.0);

    // A lost suit guess brings up the offer over everything.
    for (int i = 0; i < 100; ++i) {
        const POKER_CARD card = SlotController::getPokerDoubleWin(CHOOSE_FIGURE, RED, CLUBS, 4);
        if (card.figure != CLUBS) {
            break;
        }
        clock_.advance(1.0);
    }
    layer->cardFigureButtonCallback(nullptr, engine::ui::TouchEventType::ENDED, CLUBS);
    frames(40);
    pixels();
    keep("doublewin_lost.png");
    ASSERT_TRUE(layer->getGame().phase() == DoubleWinGame::Phase::Lost);
    // The dimmed backdrop darkens the felt; the board is drawn on top of the buttons.
    const sdltest::Pixel dimmed = at(Vec2(40, 600));
    EXPECT_LT(dimmed.g, felt.g);
    const sdltest::Pixel yes = at(centreOf("yesbutton"));
    const sdltest::Pixel board = at(centreOf("Panel_lost_board") + Vec2(-300, 0));
    EXPECT_NE(yes.r + yes.g + yes.b, board.r + board.g + board.b);
}
