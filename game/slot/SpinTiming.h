// How long a spin takes on the machine's screen: the reels' moves, the win presentation and the
// announcements. The reel layer runs its actions with these numbers and the simulator times a
// player's spins with the same ones, so the two cannot drift apart.
#pragma once

#include <algorithm>

namespace spin_timing {

// The reels. Each reel rises by kHeadRise symbol heights at kHeadSpeed points per second, runs
// its filler and result symbols at the body speed, overshoots by kOvershoot heights and eases
// back at kTailSpeed points per second. Reel i runs kFillerFirst + kFillerPerReel x i filler
// symbols, and when the drum roll starts at column d, kDrumFillerPerReel x (i - d + 1) more on
// each reel after d.
inline constexpr float kHeadRise = 0.2f;
inline constexpr float kHeadSpeed = 100.0f;
inline constexpr float kSpeedNormal = 3000.0f;
inline constexpr float kSpeedFast = 6000.0f;  // the settings' fast spin
inline constexpr float kOvershoot = 0.4f;
inline constexpr float kTailSpeed = 300.0f;
inline constexpr int kFillerFirst = 10;
inline constexpr int kFillerPerReel = 6;
inline constexpr int kDrumFillerPerReel = 13;

// The win presentation: it starts kWinFrameDelay after the settlement; in automatic play and
// free spins each paying line shows for kLineSeconds (a spin without a line waits kNoLineSeconds)
// before the next spin starts. In normal play the next spin may start at once.
inline constexpr float kWinFrameDelay = 0.2f;
inline constexpr float kLineSeconds = 2.0f;
inline constexpr float kNoLineSeconds = 2.0f;

// The announcements, as long as their movements in the content's armature files (frames at 30
// per second): the buttons stay disabled until they end.
inline constexpr float kAnimationFrameRate = 30.0f;
inline constexpr float kBigWinSeconds = 75.0f / kAnimationFrameRate;
inline constexpr float kMegaWinSeconds = 100.0f / kAnimationFrameRate;
inline constexpr float kFiveOfKindSeconds = 75.0f / kAnimationFrameRate;
inline constexpr float kLevelUpSeconds = 105.0f / kAnimationFrameRate;
inline constexpr float kFreeSpinStartSeconds = 90.0f / kAnimationFrameRate;
inline constexpr float kFreeSpinEndSeconds = 90.0f / kAnimationFrameRate;
inline constexpr float kBonusStartSeconds = 80.0f / kAnimationFrameRate;
inline constexpr float kBonusEndSeconds = 90.0f / kAnimationFrameRate;

// The filler symbols reel `reel` (from 0) runs before its result, with the drum roll from column
// drumColumn (none when it is 0 or less).
constexpr int fillerSymbols(int reel, int drumColumn) {
    int filler = kFillerFirst + kFillerPerReel * reel;
    if (drumColumn > 0 && reel > drumColumn) {
        filler += kDrumFillerPerReel * (reel - drumColumn + 1);
    }
    return filler;
}

// Seconds of each move of one reel whose symbols are symbolHeight points high and which runs
// aimSteps symbols (its filler and its rows).
constexpr float headSeconds(float symbolHeight) {
    return kHeadRise * symbolHeight / kHeadSpeed;
}
constexpr float bodySeconds(int aimSteps, float symbolHeight, bool fast) {
    return static_cast<float>(aimSteps) * symbolHeight / (fast ? kSpeedFast : kSpeedNormal);
}
constexpr float tailSeconds(float symbolHeight) {
    return kOvershoot * symbolHeight / kTailSpeed;
}

// From the spin's start to the settlement: the last reel to stop (every reel starts at once and
// a later reel runs more symbols).
inline float reelsSeconds(int reels, int rows, int drumColumn, float symbolHeight, bool fast) {
    float longest = 0.0f;
    for (int i = 0; i < reels; ++i) {
        const float reel = headSeconds(symbolHeight) +
                           bodySeconds(fillerSymbols(i, drumColumn) + rows, symbolHeight, fast) +
                           tailSeconds(symbolHeight);
        longest = std::max(longest, reel);
    }
    return longest;
}

// After the settlement of a spin in automatic play or free spins, until the next one starts.
inline float presentationSeconds(int paidLines) {
    return kWinFrameDelay + (paidLines > 0 ? kLineSeconds * static_cast<float>(paidLines) : kNoLineSeconds);
}

}  // namespace spin_timing
