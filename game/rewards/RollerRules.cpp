/*
 * Holds the roller's odds, prizes and cooldown, and the game state that carries a roll from start
 * to payout. start uses up the ready flag, draws the three digits and stores them as an owed roll;
 * settle pays for the digits shown and clears that record. If the program ends in between,
 * settleOwedRoll rebuilds the roll from the record and pays it through the same settle. A paid
 * roll differs by its doubled flag, which affects both the odds of reel 1 and the prize.
 */
#include "game/rewards/RollerRules.h"

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <algorithm>
#include <limits>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "game/data/DataCenter.h"
#include "game/data/SaveBatch.h"
#include "game/rewards/MissionRules.h"
#include "game/slot/RTPManager.h"

namespace roller_rules {

namespace {

struct EqualDigits {
    int coins;
    int gems;
};
// Indexed by the repeated digit, so the rows must stay in digit order. Row 0 needs its own amount,
// since 000 read as a number would pay nothing.
constexpr std::array<EqualDigits, 10> kEqualDigits{{{100000, 5},
                                                    {111000, 5},
                                                    {222000, 5},
                                                    {333000, 5},
                                                    {444000, 10},
                                                    {555000, 10},
                                                    {666000, 10},
                                                    {777000, 10},
                                                    {888000, 10},
                                                    {999000, 10}}};

// The digits reel 1 can stop on: [0, count) shifted by `first`.
struct DigitRange {
    int first;
    int count;
};

// Only reel 1 up to level 20 is restricted. payForRoll raises speedUpTimes before the draw, so the
// first paid roll since a free one sees 1 and gets 0 to 5, and the next sees 2 and gets 0 to 3.
DigitRange finalRange(int reel, int level, bool paid, int speedUpTimes) {
    if (reel != 1 || level > 20) {
        return {0, 10};
    }
    if (!paid) {
        return {1, 9};  // never 0 on a free roll
    }
    return speedUpTimes <= 1 ? DigitRange{0, 6} : DigitRange{0, 4};
}

// Keeps the table index in prize valid; a reel digit still at -1 counts as 0.
int clampDigit(int d) {
    return std::clamp(d, 0, 9);
}

}  // namespace

// Unequal digits are read as a number and scaled by level: 3, 4, 5 pays 138000 coins at level 4 (4
// × 345 × 100), 345000 at level 12 and 690000 at level 20. At level 0 or below it pays nothing.
// Gems come from equal digits alone.
std::pair<int, int> prize(int d1, int d2, int d3, int level) {
    d1 = clampDigit(d1);
    d2 = clampDigit(d2);
    d3 = clampDigit(d3);
    if (d1 == d2 && d2 == d3) {
        const EqualDigits& row = kEqualDigits[static_cast<size_t>(d1)];
        return {row.coins, row.gems};
    }
    const int n = 100 * d1 + 10 * d2 + d3;
    if (level <= 9) {
        // At most 9 × 999 × 100: well inside an int.
        return {std::max(level, 0) * n * 100, 0};
    }
    return {level <= 19 ? n * 1000 : n * 2000, 0};
}

// Built on the same range as finalDigit, so the stated chances follow the real draw. For reel 1 on
// a free roll at level 20 or below, 0 has chance 0 and each of 1 to 9 has 1/9.
std::array<double, 10> finalDigitChances(int reel, int level, bool paid, int speedUpTimes) {
    const DigitRange range = finalRange(reel, level, paid, speedUpTimes);
    std::array<double, 10> chances{};
    for (int d = range.first; d < range.first + range.count; ++d) {
        chances[static_cast<size_t>(d)] = 1.0 / range.count;
    }
    return chances;
}

int finalDigit(int reel, int level, bool paid, int speedUpTimes) {
    const DigitRange range = finalRange(reel, level, paid, speedUpTimes);
    return range.first + static_cast<int>(engine::lrand48() % range.count);
}

Cooldown cooldownAt(int64_t startTime, int64_t now) {
    const int64_t elapsed = now - startTime;
    Cooldown shown;
    // Strictly greater: at exactly kCooldownSeconds the roll is not ready yet, with 0 seconds left
    // and 100 percent. For a cooldown of 3600 s, 900 s elapsed gives 2700 s left and 25 percent.
    if (elapsed > kCooldownSeconds) {
        shown.ready = true;
        return shown;
    }
    // A start time in the future (clock set back) is the real wait: the hour from that
    // start, counting down as the clock moves; the bar stays empty until the start.
    const int64_t left = kCooldownSeconds - elapsed;
    shown.secondsLeft = static_cast<int>(std::min<int64_t>(left, std::numeric_limits<int>::max()));
    shown.percent = static_cast<int>(std::max<int64_t>(elapsed, 0) * 100 / kCooldownSeconds);
    return shown;
}

}  // namespace roller_rules

// The saved time is read once, here. An owed roll should therefore be settled before the game
// object is built, or that object keeps the older start time.
RollerGame::RollerGame() : startTime(DataCenter::getInstance()->getGlobalData().lastRollTime) {}

roller_rules::Cooldown RollerGame::update(int64_t now) {
    roller_rules::Cooldown shown = roller_rules::cooldownAt(startTime, now);
    if (shown.ready) {
        ready = true;
    }
    // Readiness stays until start uses it, so setting the clock back cannot take an offered roll
    // away.
    if (ready) {
        shown = roller_rules::Cooldown{};
        shown.ready = true;
    }
    return shown;
}

void RollerGame::prepareFreeRoll() {
    if (!ready) {
        return;
    }
    DataCenter* data = DataCenter::getInstance();
    // A free roll ends the run of paid ones, so the next paid roll gets the wider range for reel 1
    // again.
    data->speedUpRollerTimes = 0;
    data->saveGAMEData();
}

bool RollerGame::payForRoll(PurchaseListener* listener) {
    DataCenter* data = DataCenter::getInstance();
    // When the gems cannot be taken, nothing in the game changes, and the caller may try again
    // later.
    if (!data->consumeGEM(roller_rules::kPaidRollPrice, listener)) {
        return false;
    }
    ready = true;
    data->speedUpRollerTimes += 1;
    data->saveGAMEData();
    doubled = true;
    return true;
}

bool RollerGame::payAndStart(PurchaseListener* listener, int64_t now) {
    // Payment and start share one batch, so the gems are not saved as spent without the roll they
    // bought. start cannot refuse here, because payForRoll has just set ready.
    SaveBatch batch;
    return payForRoll(listener) && start(now);
}

bool RollerGame::start(int64_t now) {
    if (!ready) {
        return false;
    }
    // The count, the cooldown's start and the digits the roll will show are one commit: a
    // kill while the reels turn can neither lose the roll nor draw it again.
    SaveBatch batch;
    ready = false;
    startTime = now;
    DataCenter* data = DataCenter::getInstance();
    // Counted before the draw, because digitFor recognises the first roll ever by a count of 1.
    data->globalData().rollertimes += 1;
    data->saveGAMEData();
    // Without this, digitFor would return the previous roll's digits instead of drawing new ones.
    drawn = false;
    for (int reel = 1; reel <= roller_rules::kReels; ++reel) {
        finals[static_cast<size_t>(reel - 1)] = digitFor(reel, roller_rules::kStepsPerReel - 1);
    }
    drawn = true;
    storeOwed();
    return true;
}

// Earlier steps are just random digits for show. The last step returns the stored digits once
// drawn. The very first roll is always 1 1 1, which prize turns into 111000 coins and 5 gems
// before any doubling.
int RollerGame::digitFor(int reel, int step) const {
    if (step != roller_rules::kStepsPerReel - 1) {
        return static_cast<int>(engine::lrand48() % 10);
    }
    if (drawn && reel >= 1 && reel <= roller_rules::kReels) {
        return finals[static_cast<size_t>(reel - 1)];
    }
    DataCenter* data = DataCenter::getInstance();
    if (data->getGlobalData().rollertimes == 1) {
        return 1;
    }
    return roller_rules::finalDigit(reel, data->getGlobalData().starNum, doubled, data->speedUpRollerTimes);
}

// The names and types written here must match what settleOwedRoll accepts, for example
// {"startTime":7200,"digits":[3,4,5],"doubled":0}.
void RollerGame::storeOwed() const {
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> w(buffer);
    w.StartObject();
    w.Key("startTime");
    w.Int64(startTime);
    w.Key("digits");
    w.StartArray();
    for (int digit : finals) {
        w.Int(digit);
    }
    w.EndArray();
    w.Key("doubled");
    w.Int(doubled ? 1 : 0);
    w.EndObject();
    DataCenter::encodeSaveData(kOwedRollKey, std::string(buffer.GetString(), buffer.GetSize()));
}

std::pair<int, int> RollerGame::settle(int d1, int d2, int d3) {
    DataCenter* data = DataCenter::getInstance();
    // The prize (YB), the roll's time (GAME), the mission it counts and the cleared owed
    // roll are stored together: a kill after the prize and before the time would let the
    // same roll pay again.
    SaveBatch batch;
    auto [coins, gems] = roller_rules::prize(d1, d2, d3, data->getGlobalData().starNum);
    if (doubled) {
        // Cleared as it is used, so the next free roll is neither doubled nor drawn with paid
        // odds.
        doubled = false;
        coins = coins > 0 ? coins * 2 : coins;
        gems = gems > 0 ? gems * 2 : gems;
    }
    if (coins > 0) {
        data->addCoins(static_cast<uint64_t>(coins));
        data->saveYBData();
    }
    if (gems > 0) {
        int& balance = data->globalData().gemNum;
        balance = static_cast<int>(
            std::min<int64_t>(static_cast<int64_t>(balance) + gems, std::numeric_limits<int>::max()));
        data->saveYBData();
    }
    // The start of the roll is saved, not the moment of payout, so the cooldown runs from when the
    // reels began to turn.
    data->globalData().lastRollTime = static_cast<uint32_t>(std::max<int64_t>(startTime, 0));
    data->saveGAMEData();
    if (coins > 0) {
        RTPManager::getInstance()->computeKucun(2, static_cast<unsigned long>(coins));
    }
    data->addTimesToMissionTable(daily_missions::kRoller);
    drawn = false;
    DataCenter::encodeSaveData(kOwedRollKey, std::string());
    return {coins, gems};
}

std::pair<int, int> RollerGame::settleOwedRoll() {
    const std::string text = DataCenter::decodeData(kOwedRollKey);
    if (text.empty()) {
        return {0, 0};
    }
    rapidjson::Document doc;
    // The iterative parser does not recurse, so deeply nested damaged text cannot exhaust the
    // stack.
    doc.Parse<rapidjson::kParseIterativeFlag>(text.data(), text.size());
    RollerGame roll;
    bool whole = !doc.HasParseError() && doc.IsObject();
    auto member = [&doc](const char* name) -> const rapidjson::Value* {
        auto it = doc.FindMember(name);
        return it == doc.MemberEnd() ? nullptr : &it->value;
    };
    const rapidjson::Value* start = whole ? member("startTime") : nullptr;
    const rapidjson::Value* digits = whole ? member("digits") : nullptr;
    const rapidjson::Value* doubled = whole ? member("doubled") : nullptr;
    // The tests run left to right, so each pointer and type is checked before its value is read.
    // The time must fit the 32 bits in which settle saves it.
    whole = start && start->IsUint64() && start->GetUint64() <= UINT32_MAX && digits && digits->IsArray() &&
            digits->Size() == roller_rules::kReels && doubled && doubled->IsInt() &&
            (doubled->GetInt() == 0 || doubled->GetInt() == 1);
    for (rapidjson::SizeType i = 0; whole && i < roller_rules::kReels; ++i) {
        const rapidjson::Value& digit = (*digits)[i];
        whole = digit.IsInt() && digit.GetInt() >= 0 && digit.GetInt() <= 9;
        if (whole) {
            roll.finals[i] = digit.GetInt();
        }
    }
    // A damaged record is overwritten as well as skipped, so that it is not examined again on the
    // next call.
    if (!whole) {
        engine::log("Saved key %s is damaged; the roll it held is dropped", kOwedRollKey);
        DataCenter::encodeSaveData(kOwedRollKey, std::string());
        return {0, 0};
    }
    roll.startTime = static_cast<int64_t>(start->GetUint64());
    roll.doubled = doubled->GetInt() == 1;
    roll.drawn = true;
    // Remembered for the log line, because settle clears doubled.
    const bool paid = roll.doubled;
    const std::pair<int, int> prize = roll.settle(roll.finals[0], roll.finals[1], roll.finals[2]);
    engine::log("The interrupted roll %d %d %d%s is settled: %d coins, %d gems", roll.finals[0],
                roll.finals[1], roll.finals[2], paid ? " (paid for)" : "", prize.first, prize.second);
    return prize;
}
