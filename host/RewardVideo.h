// The desktop host's rewarded video: there is no video to show, so the "video" is a short
// wait, after which the host answers through rewardCredits with the type and amount it was
// asked for, as the real host does once the player has watched to the end.
//
// The answer is delivered on the engine's main thread, from a one-shot timer of the
// director's scheduler (so it arrives on a frame, like every other game callback, and only
// while frames run). The delay defaults to kDefaultDelay; the environment variable
// SLOTS_REWARD_VIDEO_SECONDS sets another (0 answers on the next frame).
#pragma once

#include <string>

namespace host {

class RewardVideo {
  public:
    static constexpr double kDefaultDelay = 1.5;
    static constexpr const char* kDelayVariable = "SLOTS_REWARD_VIDEO_SECONDS";

    RewardVideo() = default;
    // Videos still playing are dropped: their answers never come.
    ~RewardVideo();
    RewardVideo(const RewardVideo&) = delete;
    RewardVideo& operator=(const RewardVideo&) = delete;

    // Starts a video; its reward is paid `delay()` seconds later.
    void play(int type, int amount);
    // Drops the videos still playing.
    void cancelAll();
    int playing() const { return playing_; }
    // The wait, from the environment variable or the default.
    static double delay();

  private:
    int next_ = 0;
    int playing_ = 0;
};

}  // namespace host
