// The roller's rules without its screen: the hourly cooldown, the prize of three digits,
// the digit each reel stops on, and one roll from its start to its payment.
#pragma once

#include <array>
#include <cstdint>
#include <utility>

class PurchaseListener;

namespace roller_rules {

inline constexpr int kCooldownSeconds = 3600;
inline constexpr int kReels = 3;
// Rolling steps of one reel; the last one shows the final digit.
inline constexpr int kStepsPerReel = 10;
inline constexpr int kPaidRollPrice = 2;  // gems

// (coins, gems) of the digits d1 d2 d3 at player level `level`: three equal digits pay the
// table row of that digit; otherwise no gems and the number d1d2d3 times a level factor.
std::pair<int, int> prize(int d1, int d2, int d3, int level);

// The chance of each digit 0 to 9 on the final step of `reel` (1 to 3).
std::array<double, 10> finalDigitChances(int reel, int level, bool paid, int speedUpTimes);
// Draws that digit with the game's generator.
int finalDigit(int reel, int level, bool paid, int speedUpTimes);

// Whole seconds of cooldown passed since `startTime`, and what the display shows.
struct Cooldown {
    bool ready = false;   // set by cooldownAt once the hour has passed
    int secondsLeft = 0;  // 0 when ready; above the hour while the start is ahead (clock set back)
    int percent = 100;    // the bar, in whole percent
};
Cooldown cooldownAt(int64_t startTime, int64_t now);

}  // namespace roller_rules

// One roller as the lobby's bar holds it: the start of the current or last roll, the ready
// and doubled flags, and the steps that touch the player's record.
class RollerGame {
  public:
    // Reads the start time from the saved lastRollTime.
    RollerGame();

    // Refreshes the ready flag from the clock (it stays set until the next roll).
    roller_rules::Cooldown update(int64_t now);
    bool isReady() const { return ready; }
    bool isDoubled() const { return doubled; }
    int64_t getStartTime() const { return startTime; }

    // The go button of a ready roller: the paid rolls since the last free one start over.
    void prepareFreeRoll();
    // A paid roll: 2 gems through consumeGEM (which opens the gem store for listener when
    // short). On success the roller is ready, doubled, and one more paid roll is counted.
    bool payForRoll(PurchaseListener* listener);
    // payForRoll and, when paid, start(now), in one commit: the gems are never taken
    // without the roll they bought being stored.
    bool payAndStart(PurchaseListener* listener, int64_t now);
    // Starts a roll when ready: clears the flag, the cooldown starts now, rollertimes + 1,
    // the three final digits are drawn, and the roll is stored as owed (kOwedRollKey) with
    // them, in one commit. False (nothing changes) when not ready.
    bool start(int64_t now);
    // The digit of rolling step `step` (0 to 9) of `reel`: random, the last step the final
    // digit drawn at the start (always 1 on the player's very first roll).
    int digitFor(int reel, int step) const;
    // Pays the three digits (doubled for a paid roll), stores the start time, reports the
    // coins to the stock pool, counts the roller mission and clears the owed roll, in one
    // commit. Returns what was paid.
    std::pair<int, int> settle(int d1, int d2, int d3);

    // The roll in progress, kept until it is settled so that a game killed while the reels
    // turn pays it at the next start: {"startTime":T,"digits":[d1,d2,d3],"doubled":0|1}.
    static constexpr const char* kOwedRollKey = "SLOTROLLERDATA";
    // At start-up: settles a roll a killed game still owes, with the digits drawn at its
    // start (doubled when it was paid for), as its reels would have. A damaged record is
    // logged and cleared. What was paid ({0, 0} when nothing was owed).
    static std::pair<int, int> settleOwedRoll();

  private:
    void storeOwed() const;

    int64_t startTime = 0;
    bool ready = false;
    bool doubled = false;
    bool drawn = false;  // the final digits of the roll in progress are drawn
    std::array<int, roller_rules::kReels> finals{};
};
