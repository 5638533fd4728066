// Plays an armature's movements on the frame clock: frame = seconds x frame rate x speed
// scale. After play(), the next frame update sends START and the events of frame 0, then
// moves the playhead. Frame events fire when the playhead reaches their frame. At the
// movement's end a looping movement sends LOOP_COMPLETE and starts over (its frame-0 events
// again); a movement that does not loop rests on its last frame and sends COMPLETE.
//
// Callbacks may play another movement, stop, or remove the armature; what was left of the
// old movement's frame is then dropped.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/base/Ref.h"
#include "engine/core/ui/armature/Armature.h"

namespace engine {

class ArmatureAnimation : public Ref {
  public:
    static ArmatureAnimation* create(Armature* armature);
    bool init(Armature* armature);

    // `durationTo` (blend frames) is accepted and not used: movements switch at once.
    // `loop`: below 0 the movement's own flag, 0 once, above 0 looping. An unknown name is
    // logged and changes nothing.
    void play(const std::string& movementName, int durationTo = -1, int loop = -1);
    void playWithIndex(int index, int durationTo = -1, int loop = -1);
    // Jumps to a frame of the current movement and plays on / rests there.
    void gotoAndPlay(int frameIndex);
    void gotoAndPause(int frameIndex);
    void stop();
    void pause();
    void resume();

    bool isPlaying() const { return playing_ && !paused_; }
    bool isPaused() const { return paused_; }
    bool isComplete() const { return complete_; }
    std::size_t getMovementCount() const;
    std::vector<std::string> getMovementNames() const;
    // Whether play(name) would play something: an empty armature (its file missing) has no
    // movement at all, and a caller that waits for a movement's end must not wait for it.
    bool hasMovement(const std::string& name) const;
    const std::string& getCurrentMovementID() const { return currentName_; }
    int getCurrentFrameIndex() const;
    // The current movement's length in frames (0 when none).
    int getRawDuration() const { return movement_ ? movement_->duration : 0; }

    void setSpeedScale(float scale) { speedScale_ = scale > 0.0f ? scale : 0.0f; }
    float getSpeedScale() const { return speedScale_; }

    void setMovementEventCallFunc(Armature::MovementCallback callback) {
        movementCallback_ = std::move(callback);
    }
    void setFrameEventCallFunc(Armature::FrameCallback callback) { frameCallback_ = std::move(callback); }

    // Advances by dt seconds (the armature's per-frame update).
    void update(float dt);

  private:
    friend class Armature;
    void start(const MovementData* movement, int loop);
    // Fires the frame events with from < frame <= to (from = -1 takes frame 0 in).
    bool fireEvents(int fromExclusive, int toInclusive);
    bool fireMovement(MovementEventType type);
    void applyFrame(float frame);

    Armature* armature_ = nullptr;  // owns this animation
    const MovementData* movement_ = nullptr;
    std::string currentName_;
    bool looping_ = false;
    bool playing_ = false;
    bool paused_ = false;
    bool complete_ = false;
    bool pendingStart_ = false;
    float frame_ = 0.0f;
    float speedScale_ = 1.0f;
    unsigned generation_ = 0;  // changes whenever a movement starts or stops
    Armature::MovementCallback movementCallback_;
    Armature::FrameCallback frameCallback_;
};

}  // namespace engine
