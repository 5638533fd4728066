// A machine scene opened from the whole game on the scene-test driver: the player saved
// first, the game launched to the lobby, the machine opened through the scene manager, and
// the scene waited for until its reels and popup armatures are in place. Settlements can be
// played through the real spin (tap the spin button) or handed to SlotController::compute
// directly with a chosen outcome, which then runs the scene's listener as a spin would.
#pragma once

#include <vector>

#include "../lobby/LobbyFixture.h"
#include "engine/core/base/NotificationCenter.h"
#include "engine/core/scene/Layer.h"
#include "engine/core/ui/armature/Armature.h"
#include "engine/core/ui/armature/ArmatureAnimation.h"
#include "engine/core/ui/particles/ParticleSystem.h"
#include "game/bonus/BonusChoice.h"
#include "game/machine/SlotMachine.h"
#include "game/machine/SlotUIScene.h"
#include "game/machine/SlotUISceneLevels.h"
#include "game/slot/RTPManager.h"
#include "game/slot/SlotController.h"

// A bonus layer that keeps the bonus-layer contract: after `seconds` it sets the bonus win
// and posts "BONUS_END" with itself; it never touches coins.
class TestBonusLayer : public engine::Layer {
  public:
    static TestBonusLayer* create(int win, double seconds) {
        return engine::createWith<TestBonusLayer>([&](TestBonusLayer& layer) {
            layer.win = win;
            layer.seconds = static_cast<float>(seconds);
            return layer.init();
        });
    }
    void onEnter() override {
        engine::Layer::onEnter();
        scheduleOnce(
            [this](float) {
                DataCenter::getInstance()->setBonusWinNum(win);
                engine::NotificationCenter::getInstance()->postNotification(
                    SlotUIScene::kBonusEndNotification, this);
            },
            seconds, "TestBonusLayer::end");
    }
    int win = 0;
    float seconds = 1.0f;
};

class SlotSceneFixture : public LobbyFixture {
  protected:
    // Saves the player (at `level`, machines unlocked), launches and opens machine `id`.
    void openMachine(int id, int level = 1, const Player& change = {}) {
        savePlayer([&](DataCenter& d) {
            atLevel(d, level);
            if (change) {
                change(d);
            }
        });
        launch();
        observeLedger();
        open(id);
    }
    // openMachine the first time in a test, then a restart on the saved player changed as
    // asked, for the cases of a table that each want a fresh game.
    void openAfresh(int id, int level, const Player& change = {}) {
        if (!openedOnce) {
            openedOnce = true;
            openMachine(id, level, change);
            return;
        }
        restartAs([&](DataCenter& d) {
            atLevel(d, level);
            if (change) {
                change(d);
            }
        });
        open(id);
    }
    void open(int id) {
        events.clear();
        flows.clear();
        data()->setLevelID(id);
        SceneManager::getInstance()->showGame(id);
        // The loading scene first (the scene left may share the new scene's address).
        ASSERT_TRUE(
            driver->runUntil([&] { return dynamic_cast<LoadGameScene*>(driver->runningScene()); }, 1.0));
        ASSERT_TRUE(driver->runUntil([&] { return scene() && scene()->getPopupAnim(); }, 2.0))
            << driver->logText();
        scene()->setEventObserver([this](const SlotSceneEvent& e) { events.push_back(e); });
    }
    SlotUIScene* scene() const { return dynamic_cast<SlotUIScene*>(driver->runningScene()); }
    SlotMachine* reels() const { return scene()->getSlotMachine(); }

    // Every flow reported to the stock pool, by kind.
    void observeLedger() {
        RTPManager::setFlowObserver([this](int kind, unsigned long amount) {
            flows.push_back({kind, amount});
        });
    }
    unsigned long flowTotal(int kind) const {
        unsigned long sum = 0;
        for (const auto& [k, amount] : flows) {
            sum += k == kind ? amount : 0;
        }
        return sum;
    }
    long long eventTotal(SlotSceneEvent::Kind kind) const {
        long long sum = 0;
        for (const SlotSceneEvent& e : events) {
            sum += e.kind == kind ? e.amount : 0;
        }
        return sum;
    }
    int eventCount(SlotSceneEvent::Kind kind) const {
        int n = 0;
        for (const SlotSceneEvent& e : events) {
            n += e.kind == kind ? 1 : 0;
        }
        return n;
    }

    // Every bonus layer a machine scene may open is the test layer.
    void installTestBonus(int win, double seconds = 1.0) {
        for (const std::string& name : bonus_choice::allLayers()) {
            PopupTable::setFactory(name, [win, seconds] { return TestBonusLayer::create(win, seconds); });
        }
    }

    // An outcome for SlotController::compute: `lines` paying lines of `symbol` x `count`, and
    // the special symbols asked for.
    static SpinResult outcome(int symbol, int count, int lines, int bonusSymbols = 0,
                              int freeSpinSymbols = 0) {
        SpinResult r;
        for (int n = 1; n <= lines; ++n) {
            r.lineResults.push_back({n, symbol, count, 0});
        }
        r.isFiveOfKind = count == 5;
        for (int k = 0; k < bonusSymbols; ++k) {
            r.bonusPos.push_back({k, 0});
        }
        r.bonusCount = bonusSymbols;
        r.isBonus = bonusSymbols > 2;
        for (int k = 0; k < freeSpinSymbols; ++k) {
            r.freeSpinPos.push_back({k, 2});
        }
        r.freeSpinCount = freeSpinSymbols;
        return r;
    }

    // How many particle systems of that file play on the scene.
    int particlesOf(const std::string& file) const {
        int count = 0;
        for (engine::Node* child : scene()->getChildren()) {
            auto* system = dynamic_cast<engine::ParticleSystem*>(child);
            count += system && system->getResourceFile() == file ? 1 : 0;
        }
        return count;
    }

    std::string popupMovement() const {
        engine::Armature* popup = scene()->getPopupAnim();
        return popup && popup->isVisible() ? popup->getAnimation()->getCurrentMovementID() : std::string();
    }
    std::string featureMovement() const {
        engine::Armature* feature = scene()->getFeatureAnim();
        return feature && feature->isVisible() ? feature->getAnimation()->getCurrentMovementID()
                                               : std::string();
    }
    bool waitIdle(double seconds = 30.0) {
        return driver->runUntil([&] { return scene() && scene()->isIdle(); }, seconds);
    }
    bool waitFor(const std::function<bool()>& done, double seconds = 10.0) {
        return driver->runUntil(done, seconds);
    }
    void TearDown() override {
        RTPManager::setFlowObserver({});
        LobbyFixture::TearDown();
    }

    std::vector<std::pair<int, unsigned long>> flows;
    std::vector<SlotSceneEvent> events;
    bool openedOnce = false;
};
