// The themed machine scenes through the whole game on virtual time: every machine opened from
// the lobby on the class of the scene table, the bonus choice by class (one layer per second),
// the casino's bet scale, its opening bet, its buttons and its flag, morva's butterflies on
// the edge counter, leo's clouds and music, cancer's music around the bonus and the themes'
// background particles.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>

#include "SlotSceneFixture.h"
#include "engine/core/Clock.h"
#include "engine/core/ui/particles/ParticleSystem.h"
#include "engine/core/ui/widgets/ImageView.h"
#include "engine/core/ui/widgets/ScrollView.h"
#include "game/data/LevelManager.h"
#include "game/machine/SlotUIScene_cancer.h"
#include "game/machine/SlotUIScene_casino.h"
#include "game/machine/SlotUIScene_gemini.h"
#include "game/machine/SlotUIScene_leo.h"
#include "game/machine/SlotUIScene_morva.h"
#include "game/machine/SlotUIScene_pelora.h"
#include "game/machine/SlotUIScene_taurus.h"
#include "game/machine/SlotUIScene_virgo.h"
#include "game/ui/Tools.h"

namespace {

using engine::Vec2;

constexpr const char* kSpin = "Panel_right/Button_spin";
constexpr const char* kAdd = "Panel_center/Button_add";
constexpr const char* kMinus = "Panel_center/Button_minus";
constexpr const char* kTotalBet = "Panel_center/BitmapLabel_totalbet_num";

// The class a scene is, by the names the scene table uses.
std::string classOf(SlotUIScene* scene) {
    if (dynamic_cast<SlotUIScene_pelora*>(scene)) {
        return "SlotUIScene_pelora";
    }
    if (dynamic_cast<SlotUIScene_virgo*>(scene)) {
        return "SlotUIScene_virgo";
    }
    if (dynamic_cast<SlotUIScene_gemini*>(scene)) {
        return "SlotUIScene_gemini";
    }
    if (dynamic_cast<SlotUIScene_cancer*>(scene)) {
        return "SlotUIScene_cancer";
    }
    if (dynamic_cast<SlotUIScene_taurus*>(scene)) {
        return "SlotUIScene_taurus";
    }
    if (dynamic_cast<SlotUIScene_morva*>(scene)) {
        return "SlotUIScene_morva";
    }
    if (dynamic_cast<SlotUIScene_leo*>(scene)) {
        return "SlotUIScene_leo";
    }
    if (dynamic_cast<SlotUIScene_casino*>(scene)) {
        return "SlotUIScene_casino";
    }
    if (dynamic_cast<SlotUISceneLevels*>(scene)) {
        return "SlotUISceneLevels";
    }
    return "?";
}

struct SceneCase {
    int id;
    const char* sceneClass;
    const char* listener;
};
const SceneCase kScenes[] = {
    {0, "SlotUIScene_pelora", "SLOTS_PELORA"}, {1, "SlotUIScene_virgo", "SLOTS_VIRGO"},
    {2, "SlotUIScene_gemini", "SLOTS_GEMINI"}, {3, "SlotUISceneLevels", "SLOTS_LEVEL"},
    {4, "SlotUIScene_cancer", "SLOTS_CANCER"}, {5, "SlotUISceneLevels", "SLOTS_LEVEL"},
    {6, "SlotUIScene_taurus", "SLOTS_TAURUS"}, {7, "SlotUIScene_morva", "SLOTS_MORVA"},
    {8, "SlotUIScene_leo", "SLOTS_LEO"},       {9, "SlotUISceneLevels", "SLOTS_LEVEL"},
    {10, "SlotUISceneLevels", "SLOTS_LEVEL"},  {11, "SlotUISceneLevels", "SLOTS_LEVEL"},
    {2001, "SlotUIScene_casino", "SLOTS"},
};

class ThemeScenes : public SlotSceneFixture {
  protected:
    engine::ui::Widget* background() const { return driver->widget("Image_bg"); }

    template <class T>
    std::vector<T*> backgroundChildren() const {
        std::vector<T*> found;
        for (engine::Node* child : background()->getChildren()) {
            if (auto* node = dynamic_cast<T*>(child)) {
                found.push_back(node);
            }
        }
        return found;
    }

    // A node that flies across the background: where it was first seen, where last, and
    // when it appeared and went.
    struct Flight {
        engine::RefPtr<engine::Node> node;
        Vec2 start, last;
        double born = 0, gone = -1;
    };
    // Watches the background's children of type T for `seconds`, frame by frame.
    template <class T>
    std::vector<Flight> watch(double seconds) {
        std::vector<Flight> flights;
        const double until = driver->now() + seconds;
        while (driver->now() < until) {
            driver->stepFrames(1);
            for (T* node : backgroundChildren<T>()) {
                bool known = false;
                for (const Flight& f : flights) {
                    known = known || f.node.get() == node;
                }
                if (!known) {
                    flights.push_back({engine::RefPtr<engine::Node>(node), node->getPosition(),
                                       node->getPosition(), driver->now()});
                }
            }
            for (Flight& f : flights) {
                if (f.gone < 0 && f.node->getParent()) {
                    f.last = f.node->getPosition();
                } else if (f.gone < 0) {
                    f.gone = driver->now();
                }
            }
        }
        return flights;
    }
};

// Where a point lies outside the 1136 x 640 screen: the strips of the butterflies' table.
bool inStrip(const Vec2& p, int strip, float slack = 0.0f) {
    const float w = 1136, h = 640;
    struct Box {
        float x0, x1, y0, y1;
    };
    const Box boxes[] = {{-50, w + 50, h, h + 50}, {-50, w + 50, -50, 0}, {-50, 0, 0, h}, {w, w + 50, 0, h}};
    const Box& b = boxes[strip];
    return p.x >= b.x0 - slack && p.x <= b.x1 + slack && p.y >= b.y0 - slack && p.y <= b.y1 + slack;
}
constexpr int kTop = 0, kBottom = 1, kLeft = 2, kRight = 3;

TEST_F(ThemeScenes, EveryMachineOpensFromTheLobbyOnTheClassOfItsTableAndSpins) {
    openMachine(0, 160, [](DataCenter& d) { d.globalData().coinNum = 4000000000u; });
    // A spin may win a bonus game; it ends by itself (the machine stays until it has).
    installTestBonus(1000, 1.0);
    const std::map<int, SceneCase> byId = [] {
        std::map<int, SceneCase> table;
        for (const SceneCase& c : kScenes) {
            table[c.id] = c;
        }
        return table;
    }();
    ASSERT_EQ(byId.size(), data()->getResourceMap().size());
    // The lobby's pages hold four machines each; the casino has its button.
    for (int page = 0; page < 3; ++page) {
        for (int j = 0; j < 4; ++j) {
            const int id = page * 4 + j;
            SCOPED_TRACE("machine " + std::to_string(id));
            openPage(SceneTable::kLobbyPageOne + page);
            map()->jumpToPercentHorizontal(100.0f * static_cast<float>(j) / 3.0f);
            driver->stepFrames(1);
            ASSERT_TRUE(driver->tap("Panel_level_" + std::to_string(j))) << driver->lastError();
            ASSERT_TRUE(driver->runUntil([&] { return scene() && scene()->getPopupAnim(); }, 2.0))
                << driver->logText();
            EXPECT_EQ(classOf(scene()), byId.at(id).sceneClass);
            EXPECT_EQ(scene()->getPurchageListerName(), byId.at(id).listener);
            EXPECT_EQ(data()->getLevelID(), id);
            ASSERT_TRUE(driver->tap(kSpin));
            EXPECT_TRUE(reels()->getIsSpinning());
            ASSERT_TRUE(waitIdle());
            SceneManager::getInstance()->showSelect();
        }
    }
    openPage(SceneTable::kLobbyPageOne);
    ASSERT_TRUE(driver->tap("Button_casino"));
    ASSERT_TRUE(driver->runUntil([&] { return scene() && scene()->getPopupAnim(); }, 2.0));
    EXPECT_EQ(classOf(scene()), "SlotUIScene_casino");
    EXPECT_EQ(scene()->getPurchageListerName(), "SLOTS");
    ASSERT_TRUE(driver->tap(kSpin));
    ASSERT_TRUE(waitIdle());
}

TEST_F(ThemeScenes, TwoBonusGamesOfOneSecondAreTheSameLayerAndEachClassKeepsToItsList) {
    std::vector<std::string> opened;
    openMachine(0, 160);
    for (const std::string& name : bonus_choice::allLayers()) {
        PopupTable::setFactory(name, [name, &opened] {
            opened.push_back(name);
            return engine::Layer::create();
        });
    }
    for (const SceneCase& c : kScenes) {
        SCOPED_TRACE(c.sceneClass);
        open(c.id);
        const std::vector<std::string>& list = bonus_choice::layersOf(c.sceneClass);
        ASSERT_FALSE(list.empty());
        std::set<std::string> seen;
        // Twenty seconds, two bonus games within each.
        for (int second = 0; second < 20; ++second) {
            opened.clear();
            // Just after a whole second of the game's clock.
            const double clock = engine::clock().now();
            driver->advance(std::ceil(clock) - clock + 0.05);
            scene()->launchBonusGame();
            driver->advance(0.4);
            scene()->launchBonusGame();
            ASSERT_EQ(opened.size(), 2u);
            EXPECT_EQ(opened[0], opened[1]);
            EXPECT_NE(std::find(list.begin(), list.end(), opened[0]), list.end()) << opened[0];
            seen.insert(opened[0]);
        }
        // Over twenty seconds every layer of the list came up (the draws are fixed by the clock).
        EXPECT_EQ(seen.size(), list.size());
    }
}

TEST_F(ThemeScenes, TheCasinoPlaysAHundredTimesTheBetAndOpensAtTheTopUsableBet) {
    openMachine(2001, 1, [](DataCenter& d) { d.globalData().coinNum = 10000000; });
    auto* casino = dynamic_cast<SlotUIScene_casino*>(scene());
    ASSERT_NE(casino, nullptr);
    EXPECT_TRUE(data()->getIsCasinoGame());
    EXPECT_EQ(casino->getShownBet(), 5000);
    EXPECT_EQ(data()->globalData().totalBetNum, 500000);
    EXPECT_EQ(driver->text(kTotalBet), "500,000");
    // At level 1 the ladder has one value: a press changes nothing (and ends).
    ASSERT_TRUE(driver->tap(kAdd));
    EXPECT_EQ(data()->globalData().totalBetNum, 500000);
    ASSERT_TRUE(driver->tap(kSpin));
    EXPECT_EQ(eventTotal(SlotSceneEvent::Stake), 500000);
    EXPECT_EQ(flowTotal(7), 500000u);
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(data()->globalData().coinNum,
              10000000u - 500000u + static_cast<uint32_t>(eventTotal(SlotSceneEvent::SpinSettled)));

    // The interstitial is preloaded on opening a machine, in the casino only from level 2.
    // A spin earns the same experience as on a normal machine at the same ladder value.
    const float casinoExp = LevelManager::getInstance()->getExpRatio(0);
    const std::size_t preloads = hostCalls("readyToShowAd");
    open(3);
    EXPECT_EQ(hostCalls("readyToShowAd"), preloads + 1);
    EXPECT_GT(casinoExp, 0.0f);
    EXPECT_FLOAT_EQ(LevelManager::getInstance()->getExpRatio(0), casinoExp);
    open(2001);
    EXPECT_EQ(hostCalls("readyToShowAd"), preloads + 1);

    // Level 12, last played at the bottom of the ladder elsewhere: the casino opens at the
    // top (800 x 10,000); "Button_add" raises, "Button_minus" lowers, both wrap, equal
    // neighbours are skipped.
    restartAs([](DataCenter& d) {
        atLevel(d, 12);
        d.globalData().curBetIndex = 0;
    });
    const std::size_t preloadsAt12 = hostCalls("readyToShowAd");
    open(2001);
    EXPECT_EQ(hostCalls("readyToShowAd"), preloadsAt12 + 1);
    casino = dynamic_cast<SlotUIScene_casino*>(scene());
    ASSERT_NE(casino, nullptr);
    EXPECT_EQ(data()->globalData().curBetIndex, 11);
    EXPECT_EQ(casino->getShownBet(), 80000);
    EXPECT_EQ(driver->text(kTotalBet), "8,000,000");
    const std::pair<const char*, int> presses[] = {
        {kAdd, 500000}, {kAdd, 1000000}, {kMinus, 500000}, {kMinus, 8000000}, {kMinus, 5000000}};
    for (const auto& [button, total] : presses) {
        SCOPED_TRACE(std::string(button) + " " + std::to_string(total));
        ASSERT_TRUE(driver->tap(button));
        EXPECT_EQ(data()->globalData().totalBetNum, total);
        EXPECT_EQ(casino->getShownBet(), total / 100);
        EXPECT_EQ(driver->text(kTotalBet), Tools::numberFormat(total));
    }
    EXPECT_EQ(driver->playedEffects().back(), "decrease_bet.mp3");
}

// Sees the casino flag while the scene's leave handling runs (a child leaves with it).
class FlagProbe : public engine::Node {
  public:
    ENGINE_CREATE_FUNC(FlagProbe)
    void onExit() override {
        engine::Node::onExit();
        seen.push_back(DataCenter::getInstance()->getIsCasinoGame());
    }
    static inline std::vector<bool> seen;
};

TEST_F(ThemeScenes, LeavingTheCasinoClearsItsFlagBeforeTheSceneIsTakenDown) {
    openMachine(2001, 3);
    ASSERT_TRUE(data()->getIsCasinoGame());
    FlagProbe::seen.clear();
    scene()->addChild(FlagProbe::create());
    SceneManager::getInstance()->showSelect();
    ASSERT_TRUE(showsPage(SceneTable::kLobbyPageOne));
    EXPECT_EQ(FlagProbe::seen, std::vector<bool>{false});
    EXPECT_FALSE(data()->getIsCasinoGame());
    // A normal machine after it plays at the normal scale again.
    open(3);
    EXPECT_EQ(data()->globalData().totalBetNum, data()->getBetNum(data()->globalData().curBetIndex) * 100);
}

TEST_F(ThemeScenes, ButterfliesAlternateBottomToLeftAndRightToTopAcrossMorvaScenes) {
    openMachine(7, 5);
    // Each butterfly takes two edge choices, so the counter is even between butterflies; the
    // first of this test starts below the screen when it is a multiple of 4.
    int counter = SlotUIScene_morva::edgeChoices();
    ASSERT_EQ(counter % 2, 0);
    for (int visit = 0; visit < 2; ++visit) {
        SCOPED_TRACE("visit " + std::to_string(visit));
        // Two butterflies (at 3 and 6 s) and time for both to finish (13 s at most).
        const std::vector<Flight> flights = watch<engine::Armature>(22.0);
        ASSERT_GE(flights.size(), 2u);
        for (int k = 0; k < 2; ++k) {
            const Flight& f = flights[static_cast<size_t>(k)];
            const bool fromBelow = (counter % 4) == 0;
            SCOPED_TRACE(fromBelow ? "bottom to left" : "right to top");
            EXPECT_TRUE(inStrip(f.start, fromBelow ? kBottom : kRight)) << f.start.x << "," << f.start.y;
            EXPECT_TRUE(inStrip(f.last, fromBelow ? kLeft : kTop, 2.0f)) << f.last.x << "," << f.last.y;
            // Whole points: low + lrand48() % (width + 1).
            EXPECT_EQ(f.start.x, std::floor(f.start.x));
            EXPECT_EQ(f.start.y, std::floor(f.start.y));
            ASSERT_GT(f.gone, 0.0) << "still flying";
            // 100 points a second, then it removes itself.
            const float distance = (f.last - f.start).length();
            EXPECT_NEAR(f.gone - f.born, distance / 100.0, 0.05);
            EXPECT_NEAR(f.born, (k + 1) * 3.0 + flights[0].born - 3.0, 0.05);
            auto* armature = static_cast<engine::Armature*>(f.node.get());
            EXPECT_FLOAT_EQ(armature->getScaleX(), f.last.x > f.start.x ? -0.5f : 0.5f);
            // Its head (up in the picture) points where it flies: the clockwise rotation and
            // the half turn of a negative scale take (0, 1) along its way.
            const float turn = armature->getRotation() * static_cast<float>(M_PI) / 180.0f;
            const float sign = armature->getScaleX() < 0 ? -1.0f : 1.0f;
            const Vec2 head(sign * std::sin(turn), sign * std::cos(turn));
            const Vec2 way = f.last - f.start;
            EXPECT_NEAR(head.x * way.x + head.y * way.y, distance, distance * 0.01f);
            const std::string movement = armature->getAnimation()->getCurrentMovementID();
            EXPECT_TRUE(movement == "fast" || movement == "slow") << movement;
            counter += 2;
        }
        EXPECT_GE(SlotUIScene_morva::edgeChoices(), counter);
        counter = SlotUIScene_morva::edgeChoices();
        // Another morva scene goes on from the same counter.
        SceneManager::getInstance()->showSelect();
        ASSERT_TRUE(showsPage(SceneTable::kLobbyPageOne));
        EXPECT_EQ(SlotUIScene_morva::edgeChoices(), counter);
        open(7);
    }
}

TEST_F(ThemeScenes, LeoCloudsCrossTheUpperHalfInTenToTwentyNineSecondsToTheDesertMusic) {
    openMachine(8, 5);
    EXPECT_NE(driver->currentMusic().find("leo_music/desert.mp3"), std::string::npos)
        << driver->currentMusic();
    // A cloud every 3 s; those of the first 30 s have all left after 60 s.
    const double start = driver->now();
    std::vector<Flight> clouds = watch<engine::ui::ImageView>(60.0);
    std::vector<Flight> done;
    for (const Flight& f : clouds) {
        if (f.born - start < 31.0) {
            done.push_back(f);
        }
    }
    ASSERT_GE(done.size(), 9u);
    std::set<int> durations;
    for (const Flight& f : done) {
        EXPECT_FLOAT_EQ(f.start.x, -400.0f);
        EXPECT_GE(f.start.y, 320.0f);
        EXPECT_LT(f.start.y, 640.0f);
        EXPECT_FLOAT_EQ(f.last.y, f.start.y);
        ASSERT_GT(f.gone, 0.0);
        const double seconds = f.gone - f.born;
        EXPECT_GE(seconds, 10.0 - 0.05);
        EXPECT_LE(seconds, 29.0 + 0.05);
        // Seen last on the frame before its removal: at most one frame of its way short.
        EXPECT_NEAR(f.last.x, 1136.0f + 400.0f, 1936.0f / 10.0f / 60.0f + 0.5f);
        durations.insert(static_cast<int>(std::lround(seconds)));
    }
    EXPECT_GT(durations.size(), 1u);
}

TEST_F(ThemeScenes, CancerPlaysTheForestDuringTheBonusAndTheRainTwoSecondsAfterIt) {
    openMachine(4, 5);
    PopupTable::setFactory(bonus_choice::kGuessAnimal, [] { return TestBonusLayer::create(700, 1.0); });
    // Three bonus symbols: the announcement, then the bonus layer with the forest.
    SlotController::compute(outcome(4, 3, 0, 3));
    ASSERT_TRUE(waitFor([&] { return scene()->getBonusLayer() != nullptr; }));
    EXPECT_NE(driver->currentMusic().find("cancer_music/forest.mp3"), std::string::npos)
        << driver->currentMusic();
    // The layer ends its game after 1 s: the music stops at once ...
    ASSERT_TRUE(waitFor([&] { return driver->currentMusic().empty(); }, 2.0));
    const double stopped = driver->now();
    // ... and the rain is asked for 2 s later.
    ASSERT_TRUE(waitFor([&] { return !driver->currentMusic().empty(); }, 3.0));
    EXPECT_NEAR(driver->now() - stopped, 2.0, 0.05);
    EXPECT_NE(driver->currentMusic().find("cancer_music/rainning.mp3"), std::string::npos);
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(eventTotal(SlotSceneEvent::BonusPaid), 700);

    // A bonus game that cannot open: the forest does not stay; the rain comes back.
    PopupTable::setFactory(bonus_choice::kGuessAnimal, {});
    scene()->launchBonusGame();
    EXPECT_TRUE(driver->currentMusic().empty());
    driver->advance(2.1);
    EXPECT_NE(driver->currentMusic().find("cancer_music/rainning.mp3"), std::string::npos);
}

TEST_F(ThemeScenes, ThemesDecorateTheirBackgroundWithTheirParticles) {
    struct Case {
        int id;
        std::vector<std::pair<std::string, std::optional<Vec2>>> particles;  // file, position
    };
    const Case cases[] = {
        {7, {{SlotUIScene_morva::kParticle, Vec2(0, 0)}}},
        {4,
         {{SlotUIScene_cancer::kRainCircle, Vec2(0, 0)},
          {SlotUIScene_cancer::kRain, Vec2(500, 700)},
          {SlotUIScene_cancer::kRainCircleBlack, Vec2(0, 0)}}},
        {2, {{SlotUIScene_gemini::kParticle, Vec2(0, 1136 * 0.5f)}}},
        {6, {{SlotUIScene_taurus::kParticle, Vec2(0, 0)}}},
        {0, {}},
        {1, {}},
        {8, {}},
        {3, {}},
        {2001, {}},
    };
    openMachine(0, 160);
    for (const Case& c : cases) {
        SCOPED_TRACE("machine " + std::to_string(c.id));
        open(c.id);
        std::vector<std::pair<std::string, std::optional<Vec2>>> found;
        for (engine::ParticleSystem* p : backgroundChildren<engine::ParticleSystem>()) {
            found.emplace_back(p->getResourceFile(), p->getPosition());
            // The files are real: each emits.
            EXPECT_GT(p->getTotalParticles(), 0) << p->getResourceFile();
        }
        EXPECT_EQ(found, c.particles);
    }
}

}  // namespace
