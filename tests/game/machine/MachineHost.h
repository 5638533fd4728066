// A small host for the reel layer, standing in for the slot scene in tests and benchmarks:
// a scene holding the SlotMachine in a clipped panel that answers the settlement as the slot
// scene does (win presentation in the spin's mode), with a record of the listener calls, the
// remind texts and the "AUTO_SPIN" posts.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "engine/core/Clock.h"
#include "engine/core/base/NotificationCenter.h"
#include "engine/core/scene/ClippingNode.h"
#include "engine/core/scene/Layer.h"
#include "engine/core/scene/Scene.h"
#include "game/machine/SlotMachine.h"
#include "game/slot/SlotController.h"

// A reel layer whose spins land on chosen matrices (strip order: entry 0 of a column is its
// bottom row); without one queued it spins as the game does.
class ScriptedMachine : public SlotMachine {
  public:
    ENGINE_CREATE_FUNC(ScriptedMachine)
    std::vector<SymbolMatrix> queued;

  protected:
    SymbolMatrix drawMatrix() override {
        if (queued.empty()) {
            return SlotMachine::drawMatrix();
        }
        SymbolMatrix next = queued.front();
        queued.erase(queued.begin());
        return next;
    }
};

// The host: a scene with the reel layer clipped to its window, standing in for the slot scene.
class MachineHost : public engine::Scene, public SlotUISceneListener {
  public:
    ENGINE_CREATE_FUNC(MachineHost)

    bool init() override {
        if (!engine::Scene::init()) {
            return false;
        }
        machine = ScriptedMachine::create();
        if (!machine) {
            return false;
        }
        const Resource& m = *machine->getResource();
        const float w = m.getSpriteWidth();
        const float h = m.getSpriteHeight();
        const int reels = m.getLineCount();
        const int rows = m.getLineDisplayCount();
        // The window of the reels in the layer's space (see SlotMachine.h).
        const float left = machine->getLinePos(0).x - w / 2;
        const float right = machine->getLinePos(reels - 1).x + w / 2;
        window = engine::Rect(left, -h / 2, right - left, static_cast<float>(rows) * h);
        clip = engine::ClippingNode::create();
        clip->setClippingRect(window);
        // Centred on the 1136 x 640 design screen.
        clip->setPosition(568.0f - (left + right) / 2, 320.0f - (window.origin.y + window.size.height / 2));
        clip->addChild(machine);
        addChild(engine::LayerColor::create(engine::Color4B(24, 16, 40, 255)), -1);
        addChild(clip);
        machine->setRemindTarget([this](const std::string& text) { reminds.emplace_back(now(), text); });
        engine::NotificationCenter::getInstance()->addObserver(
            this, [this](engine::Ref*) { autoSpins.push_back(now()); }, SlotMachine::kAutoSpinNotification);
        SlotController::plistener = this;
        return true;
    }
    ~MachineHost() override {
        if (SlotController::plistener == this) {
            SlotController::plistener = nullptr;
        }
    }

    // The settlement, answered as the slot scene answers it.
    void onRefreshSlotUIScene() override { calls.push_back("onRefreshSlotUIScene"); }
    void showDoubleWin() override { calls.push_back("showDoubleWin"); }
    void showSpinResult() override { settled("showSpinResult", 0); }
    void showFreeSpin() override { settled("showFreeSpin", 2); }
    void showAutoSpin() override { settled("showAutoSpin", 1); }
    void showFreeSpinAnim() override { calls.push_back("showFreeSpinAnim"); }
    void showBigWinAnim() override { calls.push_back("showBigWinAnim"); }
    void showFiveofkindAnim() override { calls.push_back("showFiveofkindAnim"); }
    void showMegaWinAnim() override { calls.push_back("showMegaWinAnim"); }
    void showBonusAnim() override { calls.push_back("showBonusAnim"); }

    static double now() { return engine::clock().now(); }

    ScriptedMachine* machine = nullptr;
    engine::ClippingNode* clip = nullptr;
    engine::Rect window;
    std::vector<std::string> calls;
    std::vector<std::pair<double, std::string>> reminds;
    std::vector<double> autoSpins;
    std::vector<double> settledAt;
    // Whether the host starts the win presentation on settlement (the slot scene does).
    bool presentWins = true;

  private:
    void settled(const char* name, int mode) {
        calls.push_back(name);
        settledAt.push_back(now());
        if (presentWins) {
            machine->startWinFrameAction(mode);
        }
    }
};
