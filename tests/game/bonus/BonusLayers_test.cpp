// The bonus screens on the scene-test driver, over a small stage that listens for
// "BONUS_END" as the slot scene does: taps through the real touch path on virtual time, the
// moves each screen must refuse, the level tables shown for a total bet, the win stored in
// the data center and the hand-over posted once with the layer as object, the coins untouched.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/FileUtils.h"
#include "engine/core/base/NotificationCenter.h"
#include "engine/core/scene/Scene.h"
#include "engine/core/ui/layout/LayoutReader.h"
#include "engine/core/ui/widgets/Helper.h"
#include "engine/core/ui/widgets/ImageView.h"
#include "engine/core/ui/widgets/Layout.h"
#include "engine/testing/SceneDriver.h"
#include "game/app/AppDelegate.h"
#include "game/app/PopupTable.h"
#include "game/bonus/BonusChoice.h"
#include "game/bonus/LayerBonusFindTwoKind.h"
#include "game/bonus/LayerBonusGuessAnimal.h"
#include "game/bonus/LayerBonusGuessPoker.h"
#include "game/bonus/LayerBonusPharaoh.h"
#include "game/bonus/LayerBonusPickGrape.h"
#include "game/bonus/LayerBonusSleepingTreasure.h"
#include "game/data/DataCenter.h"
#include "game/ui/AudioManager.h"
#include "game/ui/Tools.h"
#include "game/ui/WidgetBinding.h"
#include "support/ResourceKeysScope.h"

namespace {

using engine::testing::SceneDriver;

// Stands in for the slot scene: hears "BONUS_END" and keeps who sent it and what was stored.
class BonusStage : public engine::Scene {
  public:
    // The observer is registered inside the factory, so the stage already listens for the
    // hand-over before a test opens its first layer.
    static BonusStage* create() {
        return engine::createWith<BonusStage>([](BonusStage& stage) {
            if (!stage.init()) {
                return false;
            }
            // The stage registers itself as the target of this observer, and the destructor uses
            // that same address to take it away again.
            engine::NotificationCenter::getInstance()->addObserver(
                &stage,
                [&stage](engine::Ref* sender) {
                    // Both lists grow together, so wins[i] belongs to senders[i]. The win is read
                    // while the notification is being delivered, which proves that a layer stores
                    // its win before it posts; a win stored afterwards would show here as the old
                    // value.
                    stage.senders.push_back(sender);
                    stage.wins.push_back(DataCenter::getInstance()->getBonusWinNum());
                },
                "BONUS_END");
            return true;
        });
    }
    // The callback holds a plain reference to the stage, so the notification center must forget it
    // before the stage's memory goes. Otherwise a later "BONUS_END" would write into a dead
    // object.
    ~BonusStage() override { engine::NotificationCenter::getInstance()->removeAllObservers(this); }

    // Plain pointers that keep nothing alive; the tests only count them and compare their
    // addresses with the layer they opened.
    std::vector<engine::Ref*> senders;
    std::vector<int> wins;
};

// Builds the options for the fixture's driver. The start time is fixed, so virtual time begins at
// the same moment in each test, whatever the real clock says.
SceneDriver::Options driverOptions() {
    SceneDriver::Options options;
    options.searchPaths = AppDelegate::searchPathsFor(SLOTS_RESOURCES_DIR);
    options.backend.startTime = 1700000000.0;
    return options;
}

class BonusLayersTest : public ::testing::Test {
  protected:
    // Before anything else: the file layer goes back to what it was after the test.
    std::optional<ResourceKeysScope> resourceKeys;

    // Gives each test new singletons, a new stage and a coin count to compare with. Two tests also
    // call it by hand at the top of each loop pass, on top of the framework's own call, so it has
    // to work when run repeatedly.
    void SetUp() override {
        resourceKeys.emplace();
        DataCenter::Destory();
        AudioManager::destroyInstance();
        // Taken only after the old data center is gone; a pointer fetched earlier would be left
        // dangling by the call that destroys it.
        data = DataCenter::getInstance();
        // Remembered before any game runs, so that expectEnded can show that a bonus layer leaves
        // the coins alone.
        coins = data->globalData().coinNum;
        stage = BonusStage::create();
        driver.runScene(stage);
    }
    // Drops the singletons so that nothing a test stored reaches the next one. After this the data
    // pointer is stale until SetUp runs again. The looping tests call it by hand and the framework
    // then calls it once more, so it must cope with singletons that are already gone.
    void TearDown() override {
        AudioManager::destroyInstance();
        // Declared ahead of the next call so that it is in scope while the data center is taken
        // down.
        engine::LogCapture quiet;
        DataCenter::Destory();
    }

    // Opens the layer as the slot scene does, with the machine's sounds and a total bet.
    template <typename T>
    T* open(const std::string& layer, int totalBet, int soundSet) {
        // The bet goes in before the layer is built, because the prizes and tips that the tests
        // check are derived from it.
        data->globalData().totalBetNum = totalBet;
        AudioManager::getInstance()->loadSceneAudioRes(soundSet);
        engine::Node* node = PopupTable::create(layer);
        // This has to be EXPECT and not ASSERT, since the fatal form returns without a value and
        // cannot be used in a function that returns a pointer.
        EXPECT_NE(node, nullptr) << layer;
        if (node) {
            // Order 5 places the layer above whatever a test adds to the stage at order 0, as the
            // modal test does.
            stage->addChild(node, 5);
        }
        driver.stepFrames(1);
        // Gives null both when nothing was built and when the layer is of another type than T, so
        // callers check the result before they use it.
        return dynamic_cast<T*>(node);
    }

    // The missing camel at that total bet, opened and waited for until its rocks can be
    // lifted (the last swaps arrived).
    LayerBonusGuessPoker* openCamelForPicks(int totalBet) {
        // Sound set 8 is loaded here, as in the other missing camel test. A null layer is passed
        // on, and the caller's own ASSERT stops the test.
        auto* layer = open<LayerBonusGuessPoker>(bonus_choice::kGuessPoker, totalBet, 8);
        if (!layer) {
            return nullptr;
        }
        const GuessPokerGame& game = layer->game();
        // The game reports CHOOSING before the last rocks have come to rest, so the state alone is
        // not enough for a tap to land; the three seconds after it cover the rest of the movement.
        EXPECT_TRUE(driver.runUntil([&game] { return game.state() == GuessPokerGame::CHOOSING; }, 12.0));
        driver.advance(3.0);
        return layer;
    }

    // Looks a sound up by its name in the table loaded for the machine, then searches the files
    // the driver has played for one that ends in that path. It tells that the sound was played at
    // some point, not when or how often. A name that is missing from the table counts as not
    // played.
    bool played(const std::string& name) const {
        const auto& table = AudioManager::getInstance()->getEffectTable();
        const auto it = table.find(name);
        if (it == table.end()) {
            return false;
        }
        for (const std::string& file : driver.playedEffects()) {
            // The length test must come first: the sizes are unsigned, so subtracting a longer
            // table path from a shorter file name would wrap round to a huge position and
            // compare() would throw.
            if (file.size() >= it->second.size() &&
                file.compare(file.size() - it->second.size(), it->second.size(), it->second) == 0) {
                return true;
            }
        }
        return false;
    }

    // The hand-over happened once, from this layer, with this win, and the coins are as before.
    void expectEnded(engine::Node* layer, int win) {
        // The ASSERT guards the [0] accesses below. It leaves only this helper, not the test that
        // called it.
        ASSERT_EQ(stage->senders.size(), 1u);
        EXPECT_EQ(stage->senders[0], layer);
        // wins[0] is the value at the moment of the hand-over, and the next line reads the value
        // now. Checking both shows that the win was stored in time and not changed afterwards.
        EXPECT_EQ(stage->wins[0], win);
        EXPECT_EQ(data->getBonusWinNum(), win);
        EXPECT_EQ(data->globalData().coinNum, coins);
        // The cast is used without a null check, so the helper may be given only layers derived
        // from BonusLayer.
        EXPECT_TRUE(dynamic_cast<BonusLayer*>(layer)->hasEnded());
    }
    // Returns as soon as one hand-over has been heard, and at once if an earlier one is still in
    // the list. A test that plays two games on one stage must therefore clear the list in between.
    bool waitForEnd(double seconds) {
        return driver.runUntil([this] { return !stage->senders.empty(); }, seconds);
    }

    // Turns values into how often each occurs, for example 0, 500, 0 into {0: 2, 500: 1}. This
    // lets a test check what is on the table without depending on where each card lies.
    static std::map<int, int> countsOf(const std::vector<int>& values) {
        std::map<int, int> counts;
        for (int v : values) {
            ++counts[v];
        }
        return counts;
    }

    // Built with the fixture, before SetUp runs. It is declared after resourceKeys and so is
    // destroyed before it, which means the file layer is put back only once the driver is gone.
    SceneDriver driver{driverOptions()};
    BonusStage* stage = nullptr;
    DataCenter* data = nullptr;
    uint32_t coins = 0;
};

// --- find two of a kind ---

std::vector<int> indicesOf(const std::vector<int>& values, int value) {
    // Positions come out in ascending order: for the values 150, 1, 150 and the value 150 the
    // result is 0, 2. A value that does not occur gives an empty list, so callers that use front()
    // or [0] rely on the value being on the table.
    std::vector<int> out;
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (values[i] == value) {
            out.push_back(static_cast<int>(i));
        }
    }
    return out;
}

// Levels count from 1 and cards from 0, so the last of the 15 cards on level 2 is
// "Panel_level_2/card_14".
std::string card(int level, int index) {
    return "Panel_level_" + std::to_string(level) + "/card_" + std::to_string(index);
}

// Plays one layer through all three levels: a pair of 1s on levels 1 and 2 leads upwards, and a
// pair of 800s on level 3 ends the game. Each level also tries two touches that must be refused.
TEST_F(BonusLayersTest, FindTwoKindPlaysItsThreeLevelsForATotalBetOf100) {
    auto* layer = open<LayerBonusFindTwoKind>(bonus_choice::kFindTwoKind, 100, 7);
    ASSERT_NE(layer, nullptr);
    const FindTwoKindGame& game = layer->game();
    struct Level {
        const char* tips;
        std::map<int, int> counts;
    };
    // The counts add up to the cards of each level: 4+2+2+4 = 12, 7+2+3+3 = 15 and 10+4+4 = 18.
    // The value 1 is no prize; it marks the cards whose pair opens the next level, and level 3 has
    // none.
    const Level levels[] = {
        {"Level 1: Win 150 to 300 Credits!", {{150, 4}, {250, 2}, {300, 2}, {1, 4}}},
        {"Level 2: Win 400 to 600 Credits!", {{400, 7}, {500, 2}, {600, 3}, {1, 3}}},
        {"Level 3: Win 800 to 1,000 Credits!", {{800, 10}, {900, 4}, {1000, 4}}},
    };
    for (int level = 1; level <= 3; ++level) {
        const Level& expected = levels[level - 1];
        ASSERT_EQ(game.level(), level);
        EXPECT_EQ(driver.text("Panel_title/Text_tips"), expected.tips);
        EXPECT_TRUE(driver.isShown("Panel_level_" + std::to_string(level)));
        EXPECT_EQ(countsOf(game.values()), expected.counts) << level;
        // Level 1 and 2: a pair of higher cards; level 3: a pair of its lowest prize.
        const std::vector<int> pair = indicesOf(game.values(), level < 3 ? 1 : 800);
        // The formula gives the lowest prize of the level: 150 * 1 + 0 = 150 on level 1 and 150 *
        // 2 + 100 = 400 on level 2.
        const std::vector<int> other =
            indicesOf(game.values(), level < 3 ? 150 * level + 100 * (level - 1) : 900);
        ASSERT_GE(pair.size(), 2u);
        ASSERT_TRUE(driver.tap(card(level, pair[0])));
        // A card touched while another turns stays face down.
        ASSERT_TRUE(driver.tap(card(level, pair[1])));
        // Half a second lets the first card finish turning. The same second card is then tapped
        // again and accepted, which shows that the earlier touch was dropped and not queued.
        driver.advance(0.5);
        EXPECT_EQ(game.turnedCount(), 1);
        EXPECT_FALSE(game.isTurned(pair[1]));
        ASSERT_TRUE(driver.tap(card(level, pair[1])));
        // Long enough for the second card to turn and the pair to be decided, yet before the level
        // changes, so the extra touch below arrives in between.
        driver.advance(0.42);
        ASSERT_TRUE(game.decided());
        // A touch once the pair is found does nothing (the rest turn by themselves).
        const int free = level < 3 ? other.front() : indicesOf(game.values(), 1000).front();
        driver.tap(card(level, free));
        driver.advance(0.5);
        EXPECT_EQ(game.turnedCount(), 2);
        EXPECT_EQ(game.level(), level);
        if (level < 3) {
            // A pair of 1s stores the 1 itself as the win; the prize pair on level 3 later
            // replaces it with 800.
            EXPECT_EQ(data->getBonusWinNum(), 1);
            driver.advance(3.5);  // the pulses, then the next level
            EXPECT_TRUE(played("luckywheel_change"));
        }
    }
    ASSERT_TRUE(waitForEnd(4.0));
    expectEnded(layer, 800);
    EXPECT_TRUE(played("morva_turnover_high"));
    EXPECT_TRUE(played("morva_turnover_simple"));
    EXPECT_TRUE(driver.logContains("Game Over"));
    // The layer stays until the slot scene removes it.
    EXPECT_EQ(layer->getParent(), stage);
}

// Runs the same game class under both layer names and checks that a prize pair on level 1 ends the
// game there, without the later levels.
TEST_F(BonusLayersTest, BothTwoOfAKindScreensPayTheirFirstPrizePair) {
    struct Case {
        const char* layer;
        const char* layout;
    };
    for (const Case& c : {Case{bonus_choice::kFindTwoKind, "bonus_2_of_kind.json"},
                          Case{bonus_choice::kTwoSame, "bonus_two_same.json"}}) {
        // Each pass needs its own stage and data center, because expectEnded accepts exactly one
        // hand-over.
        SetUp();
        auto* layer = open<LayerBonusFindTwoKind>(c.layer, 1000, 7);
        ASSERT_NE(layer, nullptr) << c.layer;
        // Card numbers start at 0, so a level of 12 ends at card_11 and card_12 must not exist; in
        // the same way 15 cards end at 14 and 18 at 17.
        EXPECT_NE(driver.find("Panel_level_1/card_11"), nullptr);
        EXPECT_EQ(driver.find("Panel_level_1/card_12"), nullptr);
        EXPECT_NE(driver.find("Panel_level_2/card_14"), nullptr);
        EXPECT_NE(driver.find("Panel_level_3/card_17"), nullptr);
        // Level 1 pays up to three times the total bet, 300 for 100 and so 3000 for 1000. Only two
        // cards carry that prize, so this list is exactly the pair.
        const std::vector<int> pair = indicesOf(layer->game().values(), 3000);
        driver.tap(card(1, pair[0]));
        // Without this pause the second tap would be refused, as a card cannot be turned while
        // another is still turning.
        driver.advance(0.5);
        driver.tap(card(1, pair[1]));
        ASSERT_TRUE(waitForEnd(5.0)) << c.layer;
        expectEnded(layer, 3000);
        TearDown();
    }
}

// --- pharaoh ---

int armatures(engine::Node* layer) {
    // Counts the box animations that are direct children of the layer, one for each box being
    // opened. A count of 1 after three quick taps shows that two of them were ignored.
    int n = 0;
    for (engine::Node* child : layer->getChildren()) {
        n += child->getName() == "OpenBoxAnim" ? 1 : 0;
    }
    return n;
}

// The first box must lead to level 2, so the lowest result is 200 for a bet of 100. After that the
// test opens boxes until the snake ends the game.
TEST_F(BonusLayersTest, PharaohAlwaysPaysAtLeastTwiceTheTotalBet) {
    auto* layer = open<LayerBonusPharaoh>(bonus_choice::kPharaoh, 100, 1);
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(driver.text("Panel_title/BitmapLabel_win_num"), "100");
    ASSERT_TRUE(driver.tap("Panel_level/box_1"));
    // Other boxes while one opens do nothing.
    driver.tap("Panel_level/box_0");
    driver.tap("Panel_level/box_2");
    EXPECT_EQ(armatures(layer), 1);
    EXPECT_TRUE(layer->isOpening());
    driver.advance(1.5);
    EXPECT_EQ(layer->game().level(), 2);
    EXPECT_FALSE(layer->isOpening());
    EXPECT_EQ(driver.text("Panel_title/BitmapLabel_win_num"), "200");
    EXPECT_TRUE(played("open_box"));
    EXPECT_TRUE(played("coin_drop"));
    // Open on until the snake.
    for (int i = 0; i < 40 && stage->senders.empty(); ++i) {
        // i % 3 goes round boxes 0, 1 and 2. The 1.6 seconds outlast one opening, so the next tap
        // is not refused. The limit of 40 keeps a game that never ends from hanging the test; the
        // ASSERT below then reports it.
        driver.tap("Panel_level/box_" + std::to_string(i % 3));
        driver.advance(1.6);
    }
    ASSERT_FALSE(stage->senders.empty());
    const int win = layer->game().win();
    EXPECT_GE(win, 200);
    // The win doubles with each level: level 1 is the bet of 100, level 2 gives 100 << 1 = 200 and
    // level 4 gives 100 << 3 = 800.
    EXPECT_EQ(win, 100 << (layer->game().level() - 1));
    expectEnded(layer, win);
    EXPECT_TRUE(played("snake_failed"));
}

// --- missing camel ---

TEST_F(BonusLayersTest, MissingCamelTakesTwoPicksAfterTheShuffle) {
    // Follows a game through two rounds: a camel and a rabbit in the first, which opens the
    // second, then two empty boards, which end it with the first round's win kept.
    auto* layer = open<LayerBonusGuessPoker>(bonus_choice::kGuessPoker, 1000, 8);
    ASSERT_NE(layer, nullptr);
    const GuessPokerGame& game = layer->game();
    EXPECT_EQ(driver.text("remind"), "Find the Missing Carmel!");
    EXPECT_EQ(driver.text("round"), "Round:1/3");
    EXPECT_EQ(driver.text("wincoin"), "0");
    EXPECT_FALSE(driver.isShown("rock_0"));
    driver.advance(4.6);  // shown for 3 s, covered, the shuffle under way
    ASSERT_EQ(game.state(), GuessPokerGame::SHUFFLING);
    EXPECT_TRUE(driver.isShown("rock_0"));
    // Picks count only in the CHOOSING state, so a rock touched during the shuffle must leave the
    // count at 0.
    driver.tap("rock_0");
    EXPECT_EQ(game.picks(), 0);
    ASSERT_TRUE(driver.runUntil([&game] { return game.state() == GuessPokerGame::CHOOSING; }, 10.0));
    EXPECT_EQ(driver.text("remind"), "2 Choices to Find 1 Camel for Next Level!");
    driver.advance(3.0);  // the last rocks arrive
    int camel = -1;
    int rabbit = -1;
    // A card's index in cards() is also the number in its rock's name, even after the shuffle, so
    // the test can find the pieces through the game and tap them by name.
    for (std::size_t i = 0; i < game.cards().size(); ++i) {
        if (game.cards()[i].kind == GuessPokerGame::CAMEL) {
            camel = static_cast<int>(i);
        } else if (game.cards()[i].kind == GuessPokerGame::RABBIT) {
            rabbit = static_cast<int>(i);
        }
    }
    ASSERT_GE(camel, 0);
    ASSERT_GE(rabbit, 0);
    ASSERT_TRUE(driver.tap("rock_" + std::to_string(camel)));
    ASSERT_TRUE(driver.tap("rock_" + std::to_string(rabbit)));
    EXPECT_EQ(game.picks(), 2);
    // Finds the lowest rock from 0 to 2 that has not been picked. Camel 0 and rabbit 1 give 2,
    // camel 0 and rabbit 5 give 1, camel 4 and rabbit 7 give 0.
    const int other = camel == 0 || rabbit == 0 ? (camel == 1 || rabbit == 1 ? 2 : 1) : 0;
    driver.tap("rock_" + std::to_string(other));  // a third tap
    EXPECT_EQ(game.picks(), 2);
    // The win is complete in the game at the moment of the second pick, while the label on screen
    // still rolls towards it. That is why the text is read only after two more seconds.
    EXPECT_EQ(game.win(), 1800);
    driver.advance(2.0);
    EXPECT_EQ(driver.text("wincoin"), "1,800");
    EXPECT_TRUE(played("bonus_leo_rock"));
    EXPECT_TRUE(played("bonus_leo_rock_overturn"));
    // A camel: the next round.
    ASSERT_TRUE(driver.runUntil([this] { return driver.text("round") == std::string("Round:2/3"); }, 6.0));
    EXPECT_EQ(game.level(), 2);
    EXPECT_EQ(driver.find("Panel_level_1/rock_0"), nullptr);  // the first round's cards are gone
    ASSERT_TRUE(driver.runUntil([&game] { return game.state() == GuessPokerGame::CHOOSING; }, 15.0));
    driver.advance(3.0);
    // Two empty boards: no camel, the game ends.
    int picked = 0;
    // Boards pay nothing, so these two picks leave the win at 1800. Should fewer than two be
    // found, the wait for the closing message below would time out and fail the test.
    for (std::size_t i = 0; i < game.cards().size() && picked < 2; ++i) {
        if (game.cards()[i].kind == GuessPokerGame::BOARD) {
            ASSERT_TRUE(driver.tap("rock_" + std::to_string(i)));
            ++picked;
        }
    }
    ASSERT_TRUE(driver.runUntil(
        [this] { return driver.text("remind") == std::string("You didn't Find a Camel!"); }, 4.0));
    ASSERT_TRUE(waitForEnd(4.0));
    EXPECT_EQ(driver.text("remind"), "GAME OVER !");
    // A failed second round does not take back what the first one earned.
    expectEnded(layer, 1800);
}

// --- pick grape ---

TEST_F(BonusLayersTest, PickGrapeSecondInsectEndsTheGame) {
    // The game starts with half the total bet, 500 for 1000, as its win. Two insects picked at
    // once add nothing, so that is also what it pays.
    auto* layer = open<LayerBonusPickGrape>(bonus_choice::kPickGrape, 1000, 6);
    ASSERT_NE(layer, nullptr);
    const PickGrapeGame* game = layer->game();
    EXPECT_EQ(driver.text("Panel_board/wincoin"), "500");
    EXPECT_EQ(driver.text("Panel_board/round"), "Round:1/3");
    std::vector<int> values;
    for (int i = 0; i < game->bunchCount(); ++i) {
        values.push_back(game->value(i));
    }
    // A value of 0 is an insect. The 4 + 6 + 2 bunches make up the 12 cards of level 1, and the
    // prizes are half the bet and the whole bet.
    EXPECT_EQ(countsOf(values), (std::map<int, int>{{0, 4}, {500, 6}, {1000, 2}}));
    const std::vector<int> insects = indicesOf(values, 0);
    // No time passes between the two taps: unlike the cards of the two of a kind game, a bunch can
    // be picked while another is still being shown.
    ASSERT_TRUE(driver.tap(card(1, insects[0])));
    ASSERT_TRUE(driver.tap(card(1, insects[1])));
    EXPECT_TRUE(game->over());
    // Taps after the second insect do nothing.
    driver.tap(card(1, indicesOf(values, 1000)[0]));
    EXPECT_EQ(game->picks(), 2);
    ASSERT_TRUE(waitForEnd(5.0));
    expectEnded(layer, 500);
    EXPECT_TRUE(played("taurus_turnover_nothing"));
}

TEST_F(BonusLayersTest, PickGrapeFivePicksOpenTheNextRound) {
    auto* layer = open<LayerBonusPickGrape>(bonus_choice::kPickGrape, 1000, 6);
    ASSERT_NE(layer, nullptr);
    const PickGrapeGame* game = layer->game();
    // Collects the bunches that hold a prize. There are eight of them, enough for the five picks
    // and for the sixth that must be refused.
    std::vector<int> prizes;
    for (int i = 0; i < game->bunchCount(); ++i) {
        if (game->value(i) > 0) {
            prizes.push_back(i);
        }
    }
    // Counting starts from the half bet the player already has. Since the bunches lie in no fixed
    // place the sum is built up as they are picked; it ends between 500 + 5 * 500 = 3000 and 500 +
    // 3 * 500 + 2 * 1000 = 4000.
    int won = 500;
    for (int k = 0; k < 5; ++k) {
        ASSERT_TRUE(driver.tap(card(1, prizes[static_cast<std::size_t>(k)])));
        won += game->value(prizes[static_cast<std::size_t>(k)]);
    }
    driver.tap(card(1, prizes[5]));  // a sixth pick
    EXPECT_EQ(game->picks(), 5);
    EXPECT_EQ(game->win(), won);
    driver.advance(1.0);
    EXPECT_EQ(driver.text("Panel_board/wincoin"), Tools::numberFormat(static_cast<unsigned long>(won)));
    // Both conditions are needed, as the new level has to be ready for picking and not merely
    // counted up.
    ASSERT_TRUE(driver.runUntil(
        [game] { return game->level() == 2 && game->state() == PickGrapeGame::PICKING; }, 8.0));
    EXPECT_EQ(driver.text("Panel_board/round"), "Round:2/3");
    EXPECT_NE(driver.find("Panel_level_2/card_14"), nullptr);
    EXPECT_TRUE(driver.isShown("Panel_level_2"));
    EXPECT_FALSE(driver.isShown("Panel_level_1"));
    EXPECT_TRUE(stage->senders.empty());
}

// --- sleeping treasure and guess the animal ---

TEST_F(BonusLayersTest, SleepingTreasurePaysHalfTheBetAfterAWrongFirstKey) {
    // One right key and then a wrong one: the right key reaches the first row of the table, and
    // the wrong key ends the game with that row's 4000.
    auto* layer = open<LayerBonusSleepingTreasure>(bonus_choice::kSleepingTreasure, 1000, 2);
    ASSERT_NE(layer, nullptr);
    const SleepingTreasureGame* game = layer->game();
    // For a bet of 1000 the eight rows run from 4,000 to 11,000 in steps of 1,000, so Image_n
    // shows 4000 + n * 1000.
    EXPECT_EQ(driver.text("Panel_winTable/Image_0/BitmapLabel_credits"), "4,000");
    EXPECT_EQ(driver.text("Panel_winTable/Image_7/BitmapLabel_credits"), "11,000");
    const char* sides[] = {"Button_select_left", "Button_select_right"};
    driver.tap(sides[0]);  // the keys are not ready yet
    EXPECT_EQ(game->status(), TREASURE_PREPARING);
    driver.advance(1.0);
    ASSERT_EQ(game->status(), TREASURE_WAITING);
    // A right key first: a row climbed, the door closes and new keys come.
    ASSERT_TRUE(driver.tap(sides[game->winningSide()]));
    EXPECT_EQ(game->status(), TREASURE_OPENING);
    // This tap must be ignored. If it counted as a further choice, the game could end here or pass
    // the single right key expected next.
    driver.tap(sides[0]);  // while the door opens
    ASSERT_TRUE(driver.runUntil([game] { return game->rightKeys() == 1; }, 3.0));
    EXPECT_TRUE(played("gemini_open_door"));
    ASSERT_TRUE(driver.runUntil([game] { return game->status() == TREASURE_WAITING; }, 6.0));
    EXPECT_TRUE(played("gemini_close_door"));
    EXPECT_NE(game->leftKey().id, game->rightKey().id);
    ASSERT_TRUE(driver.tap(sides[1 - game->winningSide()]));
    ASSERT_TRUE(waitForEnd(3.0));
    expectEnded(layer, 4000);
    EXPECT_TRUE(played("gemini_ghost"));
}

TEST_F(BonusLayersTest, SleepingTreasureWrongFirstKeyPaysHalfTheTotalBet) {
    auto* layer = open<LayerBonusSleepingTreasure>(bonus_choice::kSleepingTreasure, 1000, 2);
    ASSERT_NE(layer, nullptr);
    driver.advance(1.1);
    // With no row reached yet, a wrong key pays half the bet of 1000, which is 500.
    ASSERT_TRUE(driver.tap(layer->game()->winningSide() == 0 ? "Button_select_right" : "Button_select_left"));
    ASSERT_TRUE(waitForEnd(3.0));
    expectEnded(layer, 500);
}

// With no right guess before it, a wrong guess pays the whole bet, not the half that the key game
// pays.
TEST_F(BonusLayersTest, GuessAnimalWrongFirstGuessPaysTheTotalBet) {
    auto* layer = open<LayerBonusGuessAnimal>(bonus_choice::kGuessAnimal, 1000, 4);
    ASSERT_NE(layer, nullptr);
    const GuessAnimalGame* game = layer->game();
    EXPECT_EQ(driver.text("Panel_winTable/Image_3/BitmapLabel_credits"), "7,000");
    const char* sides[] = {"Button_select_left", "Button_select_right"};
    driver.tap(sides[0]);  // the fog is still coming in
    EXPECT_EQ(game->status(), ANIMAL_NEW_PAIR);
    driver.advance(0.6);
    ASSERT_EQ(game->status(), ANIMAL_WAITING);
    // A copy, so that the answer and its sound can still be checked after the guess, whatever the
    // game does with its current pair.
    const Current_Guess_Animal pair = game->current();
    EXPECT_NE(pair.left.id, pair.right.id);
    // If the answer is the left animal the wrong side is 1, otherwise it is 0.
    const int wrong = pair.answer.id == pair.left.id ? 1 : 0;
    ASSERT_TRUE(driver.tap(sides[wrong]));
    EXPECT_EQ(game->status(), ANIMAL_CLEARING);
    EXPECT_TRUE(played("point_light"));
    // This is the right answer, given too late. The payout of 1000 below shows that the first
    // guess stands.
    driver.tap(sides[1 - wrong]);  // while the fog clears
    ASSERT_TRUE(waitForEnd(3.0));
    expectEnded(layer, 1000);
    EXPECT_TRUE(played("cancer_bigwind"));
    EXPECT_TRUE(played(pair.answer.effect));
    EXPECT_TRUE(driver.isShown("Image_book"));
}

// Two right guesses reach the second row, 4000 + 1000 = 5000, and the wrong third guess pays that
// row instead of taking it away.
TEST_F(BonusLayersTest, GuessAnimalRightGuessesClimbTheTable) {
    auto* layer = open<LayerBonusGuessAnimal>(bonus_choice::kGuessAnimal, 1000, 4);
    ASSERT_NE(layer, nullptr);
    const GuessAnimalGame* game = layer->game();
    const char* sides[] = {"Button_select_left", "Button_select_right"};
    for (int right = 0; right < 2; ++right) {
        ASSERT_TRUE(driver.runUntil([game] { return game->status() == ANIMAL_WAITING; }, 3.0));
        const Current_Guess_Animal pair = game->current();
        ASSERT_TRUE(driver.tap(sides[pair.answer.id == pair.left.id ? 0 : 1]));
        // Waiting for the count, and not just for the next WAITING state, makes sure this guess
        // was settled before a new pair is read.
        ASSERT_TRUE(driver.runUntil([game, right] { return game->rightGuesses() == right + 1; }, 3.0));
    }
    ASSERT_TRUE(driver.runUntil([game] { return game->status() == ANIMAL_WAITING; }, 3.0));
    const Current_Guess_Animal pair = game->current();
    ASSERT_TRUE(driver.tap(sides[pair.answer.id == pair.left.id ? 1 : 0]));
    ASSERT_TRUE(waitForEnd(3.0));
    expectEnded(layer, 5000);
}

TEST_F(BonusLayersTest, CasinoSizedPrizesStayInsideTheirCards) {
    // The casino plays at a total bet of 500,000 and more: ten-digit prizes on a card.
    auto* layer = open<LayerBonusFindTwoKind>(bonus_choice::kFindTwoKind, 50000000, 7);
    ASSERT_NE(layer, nullptr);
    // The lowest prize on level 1 is one and a half times the bet: 50,000,000 gives 75,000,000.
    const int prize = indicesOf(layer->game().values(), 75000000).front();
    ASSERT_TRUE(driver.tap(card(1, prize)));
    driver.advance(0.5);
    engine::Node* face = driver.find("face_" + std::to_string(prize));
    ASSERT_NE(face, nullptr);
    ASSERT_FALSE(face->getChildren().empty());
    // A bounding box is given in the parent's coordinates. The label's parent is the card face, so
    // its edges can be compared directly with 0 and the width of the face.
    const engine::Rect label = face->getChildren().front()->getBoundingBox();
    EXPECT_GE(label.getMinX(), 0.0f);
    EXPECT_LE(label.getMaxX(), face->getContentSize().width);
    EXPECT_EQ(driver.text("Panel_layout/Panel_title/Text_tips"),
              "Level 1: Win 75,000,000 to 150,000,000 Credits!");
    const engine::Rect tips = driver.find("Panel_title/Text_tips")->getBoundingBox();
    // 1136 is the width the modal test uses for a background that covers the screen; the tip must
    // not be wider than that.
    EXPECT_LE(tips.size.width, 1136.0f);
}

}  // namespace

namespace {

// The layouts hold exactly the pieces the games count: a level's cards are its panel's
// children, the pharaoh's boxes the children of its level panel.
TEST_F(BonusLayersTest, LayoutsHoldTheCountsTheGamesPlayWith) {
    struct Case {
        const char* file;
        const char* panel;
        std::size_t children;
    };
    // A level with more children than the game deals would show cards without a value, and one
    // with fewer would leave values without a card, so a layout edit has to keep these numbers.
    const Case cases[] = {
        {"bonus_2_of_kind.json", "Panel_level_1", 12},
        {"bonus_2_of_kind.json", "Panel_level_2", 15},
        {"bonus_2_of_kind.json", "Panel_level_3", 18},
        {"bonus_two_same.json", "Panel_level_1", 12},
        {"bonus_two_same.json", "Panel_level_2", 15},
        {"bonus_two_same.json", "Panel_level_3", 18},
        {"bonus_pharaoh_treasure.json", "Panel_level", 3},
        {"bonus_missing_camel.json", "Panel_level_1", 12},
        {"bonus_missing_camel.json", "Panel_level_2", 15},
        {"bonus_missing_camel.json", "Panel_level_3", 18},
        {"bonus_pick_grape.json", "Panel_level_1", 12},
        {"bonus_pick_grape.json", "Panel_level_2", 15},
        {"bonus_pick_grape.json", "Panel_level_3", 18},
        {"bonus_sleeping_treasure.json", "Panel_winTable", 8},
        {"bonus_guess_animal.json", "Panel_winTable", 8},
    };
    for (const Case& c : cases) {
        engine::ui::Widget* root = engine::ui::LayoutReader::getInstance()->widgetFromJsonFile(c.file);
        ASSERT_NE(root, nullptr) << c.file;
        // Holds a reference for this pass of the loop, so the widget tree stays alive during the
        // checks and is let go at the end.
        engine::RefPtr<engine::ui::Widget> keep(root);
        engine::Node* panel = engine::ui::Helper::seekWidgetByName(root, c.panel);
        ASSERT_NE(panel, nullptr) << c.file << " " << c.panel;
        EXPECT_EQ(panel->getChildren().size(), c.children) << c.file << " " << c.panel;
    }
    // These two games are played with the same pair of buttons, which the tests above tap by these
    // names.
    for (const char* file : {"bonus_sleeping_treasure.json", "bonus_guess_animal.json"}) {
        engine::ui::Widget* root = engine::ui::LayoutReader::getInstance()->widgetFromJsonFile(file);
        ASSERT_NE(root, nullptr);
        engine::RefPtr<engine::ui::Widget> keep(root);
        EXPECT_NE(engine::ui::Helper::seekWidgetByName(root, "Button_select_left"), nullptr) << file;
        EXPECT_NE(engine::ui::Helper::seekWidgetByName(root, "Button_select_right"), nullptr) << file;
    }
}

// The slot scene below hears nothing while a game is up: a touch beside the game's widgets
// lands on its background.
TEST_F(BonusLayersTest, EveryGameIsModal) {
    int heard = 0;
    auto* below = engine::ui::Layout::create();
    below->setContentSize(engine::Size(1136, 640));
    widget_binding::onTouchEnded(below, [&heard] { ++heard; });
    stage->addChild(below, 0);
    // Without a layer on top the tap must reach the background. This proves that the spot and the
    // listener work, so the unchanged count in the loop really comes from the layer above.
    driver.tapAt(engine::Vec2(20, 20));
    ASSERT_EQ(heard, 1);
    for (const std::string& layer : bonus_choice::allLayers()) {
        engine::Node* node = open<engine::Node>(layer, 1000, 3);
        ASSERT_NE(node, nullptr) << layer;
        driver.tapAt(engine::Vec2(20, 20));
        EXPECT_EQ(heard, 1) << layer;
        // Taken off before the next pass, so that each layer has to stop the touch on its own.
        node->removeFromParent();
    }
}

// A damaged save's total bet is played within bounds, with a line in the log.
TEST_F(BonusLayersTest, TotalBetOutOfRangeIsPlayedWithinBounds) {
    struct Case {
        int saved;
        const char* tips;
        const char* line;
    };
    // Bets are held between 0 and 100,000,000. At the upper bound level 1 runs from 1.5 to 3 times
    // the bet, 150,000,000 to 300,000,000. With 2,000,000,000 unbounded, even the lowest prize
    // would be 3,000,000,000, more than a 32-bit int can hold.
    const Case cases[] = {
        {-100, "Level 1: Win 0 to 0 Credits!", "total bet -100 is out of range, 0 is played"},
        {2000000000, "Level 1: Win 150,000,000 to 300,000,000 Credits!",
         "total bet 2000000000 is out of range, 100000000 is played"},
    };
    for (const Case& c : cases) {
        SetUp();
        auto* layer = open<LayerBonusFindTwoKind>(bonus_choice::kFindTwoKind, c.saved, 7);
        ASSERT_NE(layer, nullptr);
        EXPECT_EQ(driver.text("Panel_title/Text_tips"), c.tips);
        EXPECT_TRUE(driver.logContains(c.line)) << driver.logText();
        TearDown();
    }
}

// Eight right choices climb the whole table and end the game without a ninth try.
TEST_F(BonusLayersTest, EightRightChoicesPayTheTopRow) {
    // Plays the key game and then the animal game on the same stage, each to the top row of 4000 +
    // 7 * 1000 = 11000.
    const char* sides[] = {"Button_select_left", "Button_select_right"};
    {
        auto* layer = open<LayerBonusSleepingTreasure>(bonus_choice::kSleepingTreasure, 1000, 2);
        ASSERT_NE(layer, nullptr);
        const SleepingTreasureGame* game = layer->game();
        for (int right = 1; right <= 8; ++right) {
            ASSERT_TRUE(driver.runUntil([game] { return game->status() == TREASURE_WAITING; }, 8.0)) << right;
            ASSERT_TRUE(driver.tap(sides[game->winningSide()]));
            ASSERT_TRUE(driver.runUntil([game, right] { return game->rightKeys() == right; }, 3.0)) << right;
            // The rows count from 0, so the first right key marks Image_0 and the eighth marks
            // Image_7.
            EXPECT_EQ(driver.find<engine::ui::ImageView>("Panel_winTable/Image_" + std::to_string(right - 1))
                          ->getTextureFile(),
                      LayerBonusSleepingTreasure::kRowChosen);
        }
        // The wait is short because the eighth right key ends the game directly, with no door
        // closing and no new keys in between.
        ASSERT_TRUE(waitForEnd(1.0));
        expectEnded(layer, 11000);
        driver.advance(5.0);  // no ninth pair of keys
        EXPECT_EQ(game->status(), TREASURE_OVER);
        layer->removeFromParent();
    }
    // The first game's hand-over is still in the lists. Left there, it would satisfy the second
    // wait at once, and expectEnded would find two senders instead of one.
    stage->senders.clear();
    stage->wins.clear();
    {
        auto* layer = open<LayerBonusGuessAnimal>(bonus_choice::kGuessAnimal, 1000, 4);
        ASSERT_NE(layer, nullptr);
        const GuessAnimalGame* game = layer->game();
        for (int right = 1; right <= 8; ++right) {
            ASSERT_TRUE(driver.runUntil([game] { return game->status() == ANIMAL_WAITING; }, 3.0)) << right;
            const Current_Guess_Animal pair = game->current();
            ASSERT_TRUE(driver.tap(sides[pair.answer.id == pair.left.id ? 0 : 1]));
            ASSERT_TRUE(driver.runUntil([game, right] { return game->rightGuesses() == right; }, 3.0))
                << right;
        }
        ASSERT_TRUE(waitForEnd(1.0));
        expectEnded(layer, 11000);
        EXPECT_EQ(game->status(), ANIMAL_OVER);
    }
}

// Without its layout a game cannot be played: create() gives nothing, the popup table says so
// and the scene goes on.
TEST_F(BonusLayersTest, AGameWithoutItsLayoutIsNotBuilt) {
    engine::FileUtils* files = engine::FileUtils::getInstance();
    // The search paths belong to a shared object, so they are kept here and put back before the
    // scene runs on.
    const std::vector<std::string> paths = files->getSearchPaths();
    files->setSearchPaths({"/nonexistent-resources"});
    for (const std::string& layer : bonus_choice::allLayers()) {
        // The checks in this loop are the non-fatal kind, so a failure cannot leave the test
        // before the search paths are restored.
        EXPECT_EQ(PopupTable::create(layer), nullptr) << layer;
        EXPECT_TRUE(driver.logContains("PopupTable: " + layer + " could not be built")) << layer;
    }
    files->setSearchPaths(paths);
    driver.stepFrames(2);
    EXPECT_TRUE(stage->senders.empty());
}

// An empty board picked while the first prize still rolls: the label still arrives at the
// win, within 50 frames of the last pick.
TEST_F(BonusLayersTest, MissingCamelLabelArrivesWhenTheSecondPickIsAnEmptyBoard) {
    // The prize has to be large for this test: a fiftieth of 640,000 is 12,800 a frame, so three
    // frames after the pick the label is still far from the win.
    auto* layer = openCamelForPicks(640000);
    ASSERT_NE(layer, nullptr);
    const GuessPokerGame& game = layer->game();
    int camel = -1;
    int board = -1;
    for (std::size_t i = 0; i < game.cards().size(); ++i) {
        const int kind = game.cards()[i].kind;
        // The checks for a negative index keep the first camel and the first board found; later
        // ones are passed over.
        if (kind == GuessPokerGame::CAMEL && camel < 0) {
            camel = static_cast<int>(i);
        } else if (kind == GuessPokerGame::BOARD && board < 0) {
            board = static_cast<int>(i);
        }
    }
    ASSERT_GE(camel, 0);
    ASSERT_GE(board, 0);
    ASSERT_TRUE(driver.tap("rock_" + std::to_string(camel)));
    driver.stepFrames(3);
    ASSERT_LT(layer->shownWin(), game.win());  // the camel's prize is still rolling
    ASSERT_TRUE(driver.tap("rock_" + std::to_string(board)));
    // A camel pays the total bet on this level and a board adds nothing, so the second pick leaves
    // the target of the rolling label where it was.
    EXPECT_EQ(game.win(), 640000);
    // The 50 frames a full roll may take, plus two to spare.
    driver.stepFrames(52);
    EXPECT_EQ(layer->shownWin(), game.win());
    EXPECT_EQ(driver.text("wincoin"), "640,000");
}

// At a small bet a prize is below 50 coins, so a fiftieth of it is 0; the win label still
// arrives at the win.
TEST_F(BonusLayersTest, MissingCamelSmallPrizesStillReachTheLabel) {
    // With a bet of 10 the camel's prize is 10, and 10 / 50 is 0 in whole numbers. A label that
    // moved by that step alone would stay at 0.
    auto* layer = openCamelForPicks(10);
    ASSERT_NE(layer, nullptr);
    const GuessPokerGame& game = layer->game();
    int picked = 0;
    // Takes the first two pieces that are not boards, camels or rabbits alike, since both pay
    // something.
    for (std::size_t i = 0; i < game.cards().size() && picked < 2; ++i) {
        if (game.cards()[i].kind != GuessPokerGame::BOARD) {
            ASSERT_TRUE(driver.tap("rock_" + std::to_string(i)));
            ++picked;
        }
    }
    // Needed for the check below to mean anything: with a win of 0 a label that never moved would
    // pass as well.
    ASSERT_GT(game.win(), 0);
    driver.advance(1.0);
    EXPECT_EQ(layer->shownWin(), game.win());
    // Plain digits are enough here, as the win is too small for a thousands separator.
    EXPECT_EQ(driver.text("wincoin"), std::to_string(game.win()));
}

}  // namespace
