/*
 * Moves an armature's playhead and turns its position into bone poses, display changes and
 * callbacks. The play calls look a movement up in the armature's data and hand it to start(),
 * which resets the playhead and poses the bones; update() then advances frame_, fires the events
 * passed on the way and calls applyFrame() for the new pose. Callbacks may change the animation
 * while update() is still running, so generation_ is raised by each start, jump and stop, and the
 * fire methods return false once it has changed, which makes update() leave the new state alone.
 */
#include "engine/core/ui/armature/ArmatureAnimation.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"

namespace engine {

namespace {
// A frame far longer than a movement replays at most this many loops; the rest is skipped.
constexpr int kMaxLoopsPerUpdate = 64;

float lerp(float a, float b, float t) {
    return a + (b - a) * t;
}

// Needs a non-empty list sorted by frame. Before the first key the first pose holds, after the
// last key the last one. When two keys share a frame, the later in the list wins at that frame.
BonePose poseAt(const std::vector<BoneKeyframe>& keys, float frame) {
    if (frame <= static_cast<float>(keys.front().frame)) {
        return keys.front().pose;
    }
    for (std::size_t i = 0; i + 1 < keys.size(); ++i) {
        const BoneKeyframe& a = keys[i];
        const BoneKeyframe& b = keys[i + 1];
        if (frame < static_cast<float>(b.frame)) {
            if (!a.tween || b.frame == a.frame) {
                return a.pose;
            }
            // With keys at frames 0 and 10, frame 2.5 gives t = 0.25, so a rotation from 0 to 90
            // is 22.5 and an opacity from 255 to 0 is 191.25, rounded to 191.
            const float t = (frame - static_cast<float>(a.frame)) / static_cast<float>(b.frame - a.frame);
            BonePose p;
            p.position = Vec2(lerp(a.pose.position.x, b.pose.position.x, t),
                              lerp(a.pose.position.y, b.pose.position.y, t));
            p.scale = Vec2(lerp(a.pose.scale.x, b.pose.scale.x, t), lerp(a.pose.scale.y, b.pose.scale.y, t));
            p.rotation = lerp(a.pose.rotation, b.pose.rotation, t);
            p.opacity = static_cast<uint8_t>(std::lround(lerp(a.pose.opacity, b.pose.opacity, t)));
            return p;
        }
    }
    return keys.back().pose;
}

// The display the keyframes ask for at a frame; -2 when none of them says.
int displayAt(const std::vector<BoneKeyframe>& keys, float frame) {
    int display = -2;
    for (const BoneKeyframe& k : keys) {
        if (static_cast<float>(k.frame) > frame) {
            break;
        }
        if (k.displayIndex != -2) {
            display = k.displayIndex;
        }
    }
    return display;
}
}  // namespace

ArmatureAnimation* ArmatureAnimation::create(Armature* armature) {
    return createWith<ArmatureAnimation>([&](ArmatureAnimation& a) { return a.init(armature); });
}

bool ArmatureAnimation::init(Armature* armature) {
    armature_ = armature;
    return true;
}

std::size_t ArmatureAnimation::getMovementCount() const {
    const ArmatureData* data = armature_ ? armature_->getArmatureData() : nullptr;
    return data ? data->movements.size() : 0;
}

bool ArmatureAnimation::hasMovement(const std::string& name) const {
    if (const ArmatureData* data = armature_ ? armature_->getArmatureData() : nullptr) {
        for (const MovementData& m : data->movements) {
            if (m.name == name) {
                return true;
            }
        }
    }
    return false;
}

std::vector<std::string> ArmatureAnimation::getMovementNames() const {
    std::vector<std::string> names;
    if (const ArmatureData* data = armature_ ? armature_->getArmatureData() : nullptr) {
        for (const MovementData& m : data->movements) {
            names.push_back(m.name);
        }
    }
    return names;
}

int ArmatureAnimation::getCurrentFrameIndex() const {
    return static_cast<int>(std::floor(frame_));
}

void ArmatureAnimation::play(const std::string& movementName, int, int loop) {
    const ArmatureData* data = armature_ ? armature_->getArmatureData() : nullptr;
    const MovementData* movement = data ? data->movement(movementName) : nullptr;
    if (!movement) {
        log("Armature \"%s\": no movement named \"%s\"",
            armature_ ? armature_->getArmatureName().c_str() : "", movementName.c_str());
        return;
    }
    start(movement, loop);
}

void ArmatureAnimation::playWithIndex(int index, int, int loop) {
    const ArmatureData* data = armature_ ? armature_->getArmatureData() : nullptr;
    if (!data || index < 0 || static_cast<std::size_t>(index) >= data->movements.size()) {
        log("Armature \"%s\": no movement at index %d", armature_ ? armature_->getArmatureName().c_str() : "",
            index);
        return;
    }
    start(&data->movements[static_cast<std::size_t>(index)], loop);
}

// The first pose is applied at once, but START waits for the next update() through pendingStart_,
// so the caller can still install callbacks after play(). The movement pointer leads into the
// armature's data and is good only as long as that data is kept.
void ArmatureAnimation::start(const MovementData* movement, int loop) {
    movement_ = movement;
    currentName_ = movement->name;
    looping_ = loop < 0 ? movement->loop : loop > 0;
    playing_ = true;
    paused_ = false;
    complete_ = false;
    pendingStart_ = true;
    frame_ = 0.0f;
    ++generation_;
    applyFrame(0.0f);
}

void ArmatureAnimation::gotoAndPlay(int frameIndex) {
    if (!movement_) {
        return;
    }
    // The movement's length itself is a valid target: there the next update() ends or loops the
    // movement straight away.
    frame_ = static_cast<float>(std::clamp(frameIndex, 0, movement_->duration));
    playing_ = true;
    paused_ = false;
    complete_ = false;
    ++generation_;
    applyFrame(frame_);
}

void ArmatureAnimation::gotoAndPause(int frameIndex) {
    gotoAndPlay(frameIndex);
    // Must follow gotoAndPlay(), which clears the pause.
    paused_ = true;
}

// The bones keep their last pose. A START not yet sent is dropped, and resume() alone does not set
// the movement going again.
void ArmatureAnimation::stop() {
    playing_ = false;
    pendingStart_ = false;
    ++generation_;
}

void ArmatureAnimation::pause() {
    paused_ = true;
}

void ArmatureAnimation::resume() {
    paused_ = false;
}

// Returns false when the callback started, jumped or stopped a movement. The name and the callback
// are copied first, because the listener may replace both members while it runs.
bool ArmatureAnimation::fireMovement(MovementEventType type) {
    const unsigned generation = generation_;
    if (movementCallback_ && armature_) {
        const std::string name = currentName_;
        Armature::MovementCallback callback = movementCallback_;
        callback(armature_, type, name);
    }
    return generation == generation_;
}

bool ArmatureAnimation::fireEvents(int fromExclusive, int toInclusive) {
    if (!frameCallback_ || !movement_) {
        return true;
    }
    const unsigned generation = generation_;
    const MovementData* movement = movement_;
    for (const FrameEventData& e : movement->events) {
        if (e.frame <= fromExclusive) {
            continue;
        }
        // Events are sorted by frame, so nothing after this one can be in range.
        if (e.frame > toInclusive) {
            break;
        }
        Bone* bone = nullptr;
        if (!e.bone.empty() && armature_) {
            auto it = armature_->getBoneDic().find(e.bone);
            bone = it == armature_->getBoneDic().end() ? nullptr : it->second;
        }
        Armature::FrameCallback callback = frameCallback_;
        callback(bone, e.name, e.frame, toInclusive);
        if (generation != generation_) {
            return false;
        }
    }
    return true;
}

void ArmatureAnimation::update(float dt) {
    if (!armature_ || !movement_ || !playing_ || paused_) {
        return;
    }
    // A callback may remove the armature, which owns this animation; these references keep both
    // alive until update() returns.
    RefPtr<Armature> keep(armature_);
    RefPtr<ArmatureAnimation> keepSelf(this);
    if (pendingStart_) {
        pendingStart_ = false;
        if (!fireMovement(MovementEventType::START) || !fireEvents(-1, 0)) {
            return;
        }
    }
    const ArmatureData* data = armature_->getArmatureData();
    const float rate = data ? data->frameRate : 24.0f;
    const float duration = static_cast<float>(movement_->duration);
    float from = frame_;
    // At 24 frames a second and speed 1, half a second adds 12 frames. From frame 5 of a looping
    // movement of 10, to is 17: events 6 to 10 fire, then LOOP_COMPLETE, to becomes 7, and the
    // events of frame 0 and of 1 to 7 follow.
    float to = frame_ + dt * rate * speedScale_;
    for (int loops = 0;; ++loops) {
        if (to < duration) {
            if (!fireEvents(static_cast<int>(std::floor(from)), static_cast<int>(std::floor(to)))) {
                return;
            }
            frame_ = to;
            applyFrame(to);
            return;
        }
        if (!fireEvents(static_cast<int>(std::floor(from)), movement_->duration)) {
            return;
        }
        if (!looping_) {
            frame_ = duration;
            applyFrame(duration);
            // The end state is set before COMPLETE goes out, so the listener sees isComplete() and
            // may play another movement without it being overwritten afterwards.
            playing_ = false;
            complete_ = true;
            fireMovement(MovementEventType::COMPLETE);
            return;
        }
        applyFrame(duration);
        if (!fireMovement(MovementEventType::LOOP_COMPLETE)) {
            return;
        }
        to -= duration;
        if (loops >= kMaxLoopsPerUpdate) {
            // Drops the remaining whole loops, which leaves to below duration, so the next pass is
            // the last.
            to = std::fmod(to, duration);
        }
        from = 0.0f;
        frame_ = 0.0f;
        if (!fireEvents(-1, 0)) {
            return;
        }
    }
}

void ArmatureAnimation::applyFrame(float frame) {
    if (!armature_ || !movement_) {
        return;
    }
    for (const auto& [name, bone] : armature_->getBoneDic()) {
        auto timeline = movement_->timelines.find(name);
        if (timeline == movement_->timelines.end()) {
            // Without a timeline the bone returns to its base pose; otherwise it would keep the
            // pose of the movement played before. Its display is left as it is.
            bone->applyPose(bone->getBasePose());
            continue;
        }
        bone->applyPose(poseAt(timeline->second, frame));
        const int display = displayAt(timeline->second, frame);
        // A display is changed only when the keyframes ask for a different one, so one the game
        // chose stays while they ask for none.
        if (display != -2 && display != bone->getDisplayIndex()) {
            bone->changeDisplayWithIndex(display);
        }
    }
}

}  // namespace engine
