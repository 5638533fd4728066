// The reel area of a slot scene: one SlotLine per reel, the spin from the controller's
// outcome to the stop of the last reel, the settlement, and the win presentation (gems
// spinning with the experience particle, each winning line framed and drawn in turn with
// its text in the scene's remind label, a win sound). Signals the scene through the
// settlement's listener and the notification "AUTO_SPIN".
//
// Geometry (this layer's space, origin at the reel area's bottom left): the centre of the
// cell of reel i and row r (0 = top) is getSpritePos(i, r); a cell is spriteWidth x
// spriteHeight around it, so the visible window spans x from getLinePos(0).x - w/2 to
// getLinePos(R-1).x + w/2 and y from -h/2 to rows*h - h/2. The owner clips to that window.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/base/Types.h"
#include "engine/core/scene/DrawNode.h"
#include "engine/core/scene/Layer.h"
#include "engine/core/ui/armature/Armature.h"
#include "game/content/ScreenContent.h"
#include "game/data/Resource.h"
#include "game/machine/SlotLine.h"
#include "game/slot/SpinResult.h"

class SlotMachine : public engine::Layer {
  public:
    static constexpr int kLineColorCount = 9;
    // Line number n is drawn in entry n mod 9.
    static const std::array<engine::Color4B, kLineColorCount> LINE_COLORS;
    // Id of the drum-roll sound playing now: 0 before the first, -1 after it was stopped.
    // Shared by every reel layer of the thread.
    static thread_local int drumRollSoundId;
    // The notification posted when an automatic or free spin may follow.
    static constexpr const char* kAutoSpinNotification = "AUTO_SPIN";

    // A reel layer of the current machine (DataCenter::getResource()).
    ENGINE_CREATE_FUNC(SlotMachine)
    // The files every reel layer names (a machine's own come with the catalogue).
    static ScreenContent screenContent();
    bool init() override;
    ~SlotMachine() override;

    // Starts a spin; ignored while one runs.
    void spin();
    // Per-frame step conversion while spinning.
    void updateLine(float dt);
    // Motion phases of one reel.
    void headMove(SlotLine* reel);
    void bodyMove(SlotLine* reel);
    void tailMove(SlotLine* reel);
    void stopMoveMusic(SlotLine* reel);
    void stopMove(SlotLine* reel);
    // Settles the spin with SlotController::compute on a copy of pendingResult.
    void showResult();
    // The win presentation, started by the scene: mode 0 normal (loops), 1 auto, 2 free spins.
    void startWinFrameAction(int mode);
    void startWinFrameAm(int mode);
    void showWinFrameAction(float dt);
    void showWinFrame(const LineResult& line);
    void stopWinFrame();
    void stopWinFrameAction();
    void showWinFrameFinishCallback();
    void playMatchLineEffect(SpinResult& result);
    // Animates the bonus symbols of a bonus spin, else the free-spin symbols of three or more.
    void showBonusAM();
    // Drum effect over the reel after `reel`, and its removal.
    void startDrumMode(int reel);
    // Throws std::out_of_range when drumEffects has no entry for the reel.
    void stopDrumMode(int reel);
    // Passes the text to the scene's remind label (see setRemindTarget).
    void setRemindText(const std::string& text);
    // refreshDiamandExp() on every reel; called when the bet changes.
    void refreshAllDiamandExp();

    engine::Vec2 getLinePos(int reel) const;
    engine::Vec2 getSpritePos(int reel, int row) const;
    engine::Vec2 getSpriteWorldPos(int reel, int row) const;
    engine::Vec2 getDrumAMPos(int reel) const;

    // Where setRemindText goes: the slot scene installs its setRemindLabel here. Without a
    // target the text is only kept (getRemindText).
    void setRemindTarget(std::function<void(const std::string&)> target) { remindTarget = std::move(target); }
    const std::string& getRemindText() const { return remindText; }

    // Read access for the scene and tests.
    int getMovingReels() const { return movingReels; }
    bool getIsSpinning() const { return isSpinning; }
    const std::vector<SlotLine*>& getReels() const { return reels; }
    const engine::Size& getFrameSize() const { return frameSize; }
    const Resource* getResource() const { return resource; }
    engine::DrawNode* getLineDrawer() const { return lineDrawer; }
    const std::vector<engine::RefPtr<engine::Armature>>& getDrumEffects() const { return drumEffects; }
    int getWinFrameMode() const { return winFrameMode; }
    const SpinResult& getPendingResult() const { return pendingResult; }
    // The matrix of the last spin in strip order (entry 0 of a column is its bottom row).
    const SymbolMatrix& getSpinMatrix() const { return spinMatrix; }

  protected:
    // Where a spin's matrix comes from: the spin controller. Tests give chosen outcomes.
    virtual SymbolMatrix drawMatrix();

  private:
    int movingReels = 0;
    bool isSpinning = false;
    std::vector<SlotLine*> reels;
    engine::Size frameSize;
    const Resource* resource = nullptr;
    engine::DrawNode* lineDrawer = nullptr;
    // Retained: an effect taken off the layer keeps its place in the list until the last reel stops.
    std::vector<engine::RefPtr<engine::Armature>> drumEffects;
    int winFrameMode = 0;
    SpinResult pendingResult;

    // The machine shown (a copy: the layer may outlive a catalogue reload); `resource` points here.
    Resource machine;
    SymbolMatrix spinMatrix;
    std::function<void(const std::string&)> remindTarget;
    std::string remindText;
};
