// Stock-pool rule switches: the timed phases that may replace the pool rate.
#pragma once

struct GameRules {
    bool welcomeDone = false;
    int welcomeSpins = 4;
    bool topUpDone = true;  // nothing in the game re-arms it
    int topUpSpins = 0;
    bool swingDone = true;
    int swingSpins = 0;
    bool boostDone = true;
    int boostSpins = 0;
    bool peakDone = true;  // one spin at rate 200
};
