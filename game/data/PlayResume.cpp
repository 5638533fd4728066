/*
 * Keeps interrupted play as one JSON text under a single store key and turns it back into coins, a
 * running series or an owed bonus game. Saving or clearing a single part takes the same path: the
 * stored text is read and checked, one part is changed, and the whole text is written again, so
 * parts of the same machine live side by side. Reading is all or nothing, as one bad value
 * discards every part. Nothing is cached between calls. The two settling methods open a SaveBatch
 * before they credit, so the credit and the changed record share a commit.
 */
#include "game/data/PlayResume.h"

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <algorithm>
#include <climits>

#include "engine/core/Log.h"
#include "game/data/DataCenter.h"
#include "game/data/SaveBatch.h"
#include "game/gamble/DoubleWinRules.h"
#include "game/slot/SlotController.h"
#include "game/slot/SpinResult.h"

namespace {

using Writer = rapidjson::Writer<rapidjson::StringBuffer>;

// The highest scene id a machine has (the lucky wheel).
constexpr int kHighestSceneId = 2003;
// The double-up takes at most five guesses; a series never runs into the thousands.
constexpr int kMostGuesses = 5;
// Applied on reading only, to spinsLeft and to a paid spin's freeSpins: 10000 passes, 10001 makes
// parse give up the record. A machine that could award more would need this raised first.
constexpr int kMostFreeSpins = 10000;
// Counted in bytes without a terminator, as GetStringLength gives them: a name of 64 passes, one
// of 65 fails.
constexpr size_t kLongestLayerName = 64;
constexpr int kFreeSpinMode = 2;
// A spin's gems earn at most a few bars' worth (15 cells of 15 percent at level 1).
constexpr double kMostGemExp = 10000.0;

// The range is checked on the 64-bit value before the cast, so 2147483648 is refused instead of
// wrapping to a negative int. A missing name, a string or a number written as 3.0 fails too, and
// out is then untouched.
bool readInt(const rapidjson::Value& object, const char* name, int min, int max, int& out) {
    auto it = object.FindMember(name);
    if (it == object.MemberEnd() || !it->value.IsInt64() || it->value.GetInt64() < min ||
        it->value.GetInt64() > max) {
        return false;
    }
    out = static_cast<int>(it->value.GetInt64());
    return true;
}

// As readInt, but a missing member keeps out as it is.
bool readOptionalInt(const rapidjson::Value& object, const char* name, int min, int max, int& out) {
    // Only absence is forgiven: a member that is present but wrong still fails, so damage is not
    // taken for an older record.
    return !object.HasMember(name) || readInt(object, name, min, max, out);
}

// A missing member keeps out as it is; a present one is a finite number from 0 to max.
bool readOptionalFloat(const rapidjson::Value& object, const char* name, double max, float& out) {
    auto it = object.FindMember(name);
    if (it == object.MemberEnd()) {
        return true;
    }
    // IsNumber comes first because GetDouble may be called on numbers only. The negated >= makes a
    // NaN fail as well, which a plain < 0.0 would let through.
    if (!it->value.IsNumber() || !(it->value.GetDouble() >= 0.0) || it->value.GetDouble() > max) {
        return false;
    }
    out = static_cast<float>(it->value.GetDouble());
    return true;
}

bool readUnsigned(const rapidjson::Value& object, const char* name, uint32_t& out) {
    auto it = object.FindMember(name);
    // IsUint64 refuses negative numbers and fractions, and the comparison stops a value such as
    // 4294967296 from becoming 0 in the cast.
    if (it == object.MemberEnd() || !it->value.IsUint64() || it->value.GetUint64() > UINT32_MAX) {
        return false;
    }
    out = static_cast<uint32_t>(it->value.GetUint64());
    return true;
}

// Reads the part called name into part when present; false when it is present but damaged.
template <typename Part, typename Read>
bool readPart(const rapidjson::Value& doc, const char* name, std::optional<Part>& part, Read read) {
    auto it = doc.FindMember(name);
    if (it == doc.MemberEnd()) {
        return true;
    }
    // Filled as a local first, so part stays unset when read fails halfway through the object.
    Part value;
    if (!it->value.IsObject() || !read(it->value, value)) {
        return false;
    }
    part = value;
    return true;
}

// The parts are joined by &&, so the first damaged one ends the reading. An absent part is fine,
// but machine is required, and the -1 of a fresh ResumeRecord is refused.
std::optional<ResumeRecord> parse(const std::string& text) {
    rapidjson::Document doc;
    // The iterative parser does not recurse, so deeply nested damaged text cannot exhaust the call
    // stack.
    doc.Parse<rapidjson::kParseIterativeFlag>(text.data(), text.size());
    ResumeRecord record;
    if (doc.HasParseError() || !doc.IsObject() ||
        !readInt(doc, "machine", 0, kHighestSceneId, record.machine)) {
        return std::nullopt;
    }
    const bool whole =
        readPart(doc, "freeSpins", record.freeSpins,
                 [](const rapidjson::Value& v, FreeSpinResume& s) {
                     // "stepStored" came later: a part without it owes the next spin's step.
                     int stepStored = 0;
                     const bool read = readInt(v, "spinsLeft", 0, kMostFreeSpins, s.spinsLeft) &&
                                       readInt(v, "totalBet", 1, INT_MAX, s.totalBet) &&
                                       readUnsigned(v, "runningWin", s.runningWin) &&
                                       readOptionalInt(v, "stepStored", 0, 1, stepStored);
                     // Set even when read is false, which does no harm because readPart then
                     // throws s away.
                     s.stepStored = stepStored == 1;
                     return read;
                 }) &&
        readPart(doc, "bonus", record.bonus,
                 [](const rapidjson::Value& v, BonusResume& b) {
                     auto layer = v.FindMember("layer");
                     // The type is tested before the length, as GetStringLength is valid only on a
                     // string.
                     if (layer == v.MemberEnd() || !layer->value.IsString() ||
                         layer->value.GetStringLength() == 0 ||
                         layer->value.GetStringLength() > kLongestLayerName) {
                         return false;
                     }
                     b.layer.assign(layer->value.GetString(), layer->value.GetStringLength());
                     return readInt(v, "level", 0, INT_MAX, b.level) &&
                            readInt(v, "state", 0, INT_MAX, b.state) &&
                            readInt(v, "stake", 1, INT_MAX, b.stake);
                 }) &&
        readPart(doc, "paidSpin", record.paidSpin,
                 [](const rapidjson::Value& v, PaidSpinResume& p) {
                     int bonus = 0;
                     int settled = 0;
                     // "mode", "settled" and "exp" came later: a part without them is a
                     // player's own spin not yet settled whose gems earned nothing.
                     const bool read = readUnsigned(v, "stake", p.stake) && readUnsigned(v, "win", p.win) &&
                                       readInt(v, "freeSpins", 0, kMostFreeSpins, p.freeSpins) &&
                                       readInt(v, "bonus", 0, 1, bonus) &&
                                       readOptionalInt(v, "mode", 0, 1, p.mode) &&
                                       readOptionalInt(v, "settled", 0, 1, settled) &&
                                       readOptionalFloat(v, "exp", kMostGemExp, p.exp);
                     p.bonus = bonus == 1;
                     p.settled = settled == 1;
                     return read;
                 }) &&
        readPart(doc, "doubleUp", record.doubleUp, [](const rapidjson::Value& v, DoubleUpResume& d) {
            // The last test keeps the cast of openingStake to int below in range. The stake needs
            // no such test, since the limit it is compared with is itself an int.
            if (!readUnsigned(v, "openingStake", d.openingStake) || !readUnsigned(v, "stake", d.stake) ||
                !readInt(v, "guesses", 0, kMostGuesses, d.guesses) || d.openingStake > INT_MAX) {
                return false;
            }
            // No stake passes what its guesses can make of the opening one (each at most x4,
            // held at the largest int as the table holds it).
            int most = static_cast<int>(d.openingStake);
            // An opening stake of 100 with 2 guesses allows 100 * 4 * 4 = 1600, so a stake of 1601
            // is damaged. With 0 guesses the stake may not pass the opening one.
            for (int guess = 0; guess < d.guesses; ++guess) {
                most = double_win::multiplySaturated(most, double_win::kFigureFactor);
            }
            return d.stake <= static_cast<uint32_t>(most);
        });
    if (!whole) {
        return std::nullopt;
    }
    return record;
}

// Takes an int64_t so that the uint32_t stakes and wins fit: 4294967295 is written as it is, not
// as -1.
void putInt(Writer& w, const char* key, int64_t value) {
    w.Key(key);
    w.Int64(value);
}

// Writes the part called name as an object of the members write puts, when it is there.
template <typename Part, typename Write>
void writePart(Writer& w, const char* name, const std::optional<Part>& part, Write write) {
    // An unset part leaves no member at all, which readPart takes as absent.
    if (part) {
        w.Key(name);
        w.StartObject();
        write(*part);
        w.EndObject();
    }
}

// Names and number forms must match what parse reads: flags go out as 0 or 1 because its integer
// readers refuse a JSON true. The order of members is free, as parse finds them by name.
std::string document(const ResumeRecord& record) {
    rapidjson::StringBuffer buffer;
    Writer w(buffer);
    w.StartObject();
    putInt(w, "machine", record.machine);
    writePart(w, "freeSpins", record.freeSpins, [&w](const FreeSpinResume& s) {
        putInt(w, "spinsLeft", s.spinsLeft);
        putInt(w, "totalBet", s.totalBet);
        putInt(w, "runningWin", s.runningWin);
        putInt(w, "stepStored", s.stepStored ? 1 : 0);
    });
    writePart(w, "bonus", record.bonus, [&w](const BonusResume& b) {
        w.Key("layer");
        w.String(b.layer.data(), static_cast<rapidjson::SizeType>(b.layer.size()));
        putInt(w, "level", b.level);
        putInt(w, "state", b.state);
        putInt(w, "stake", b.stake);
    });
    writePart(w, "doubleUp", record.doubleUp, [&w](const DoubleUpResume& d) {
        putInt(w, "openingStake", d.openingStake);
        putInt(w, "stake", d.stake);
        putInt(w, "guesses", d.guesses);
    });
    writePart(w, "paidSpin", record.paidSpin, [&w](const PaidSpinResume& p) {
        putInt(w, "stake", p.stake);
        putInt(w, "win", p.win);
        putInt(w, "freeSpins", p.freeSpins);
        putInt(w, "bonus", p.bonus ? 1 : 0);
        putInt(w, "mode", p.mode);
        putInt(w, "settled", p.settled ? 1 : 0);
        // A float widened to double and written shortest reads back as the same float.
        w.Key("exp");
        w.Double(static_cast<double>(p.exp));
    });
    w.EndObject();
    return std::string(buffer.GetString(), buffer.GetSize());
}

// The record a new part of machine joins: the saved one, or a fresh one when the saved one
// belongs to another machine (play moved on; what is left there cannot be given back).
ResumeRecord recordFor(int machine) {
    ResumeRecord record = PlayResume::load();
    // An empty load has machine -1, so the first save on a machine also comes through here,
    // without the log line. On the same machine the other parts are kept: saving a series leaves a
    // recorded paid spin in place.
    if (record.machine != machine) {
        if (!record.empty()) {
            engine::log("Interrupted play on machine %d is dropped: play goes on on machine %d",
                        record.machine, machine);
        }
        record = ResumeRecord{};
        record.machine = machine;
    }
    return record;
}

}  // namespace

ResumeRecord PlayResume::load() {
    const std::string text = DataCenter::decodeData(kStoreKey);
    if (text.empty()) {
        return {};
    }
    std::optional<ResumeRecord> record = parse(text);
    if (!record) {
        engine::log("Saved key %s is damaged; the interrupted play it held is dropped", kStoreKey);
        clear();
        return {};
    }
    return *record;
}

void PlayResume::store(const ResumeRecord& record) {
    // A record without parts is stored as empty text, which load answers with a fresh record. The
    // machine id goes with it, so clearing the last part also forgets the machine.
    DataCenter::encodeSaveData(kStoreKey, record.empty() ? std::string() : document(record));
}

// recordFor reads the store again on each call. When two parts are saved in one batch, as in
// settlePaidSpin, decodeData therefore has to answer with the text the first save handed in, or
// the second save would drop that part.
void PlayResume::saveFreeSpins(int machine, const FreeSpinResume& series) {
    ResumeRecord record = recordFor(machine);
    record.freeSpins = series;
    store(record);
}

void PlayResume::saveBonus(int machine, const BonusResume& bonus) {
    ResumeRecord record = recordFor(machine);
    record.bonus = bonus;
    store(record);
}

void PlayResume::saveDoubleUp(int machine, const DoubleUpResume& gamble) {
    ResumeRecord record = recordFor(machine);
    record.doubleUp = gamble;
    store(record);
}

void PlayResume::savePaidSpin(int machine, const PaidSpinResume& spin) {
    ResumeRecord record = recordFor(machine);
    record.paidSpin = spin;
    store(record);
}

void PlayResume::clearPaidSpin() {
    ResumeRecord record = load();
    // Returns before storing when no paid spin is recorded, which spares a write; the clear
    // methods below store in either case.
    if (!record.paidSpin) {
        return;
    }
    record.paidSpin.reset();
    store(record);
}

// Resetting a part that is not there changes nothing, so a caller need not know whether a series
// was recorded.
void PlayResume::clearFreeSpins() {
    ResumeRecord record = load();
    record.freeSpins.reset();
    store(record);
}

void PlayResume::clearBonus() {
    ResumeRecord record = load();
    record.bonus.reset();
    store(record);
}

void PlayResume::clearDoubleUp() {
    ResumeRecord record = load();
    record.doubleUp.reset();
    store(record);
}

// Writes without loading first, which lets load call it on damaged text without calling itself
// again.
void PlayResume::clear() {
    store(ResumeRecord{});
}

// Only copies the series into data. The record stays as it is, so a kill before the next save
// finds the same series again.
bool PlayResume::restoreFreeSpins(DataCenter& data) {
    const ResumeRecord record = load();
    if (!record.freeSpins) {
        return false;
    }
    data.setSpinMode(kFreeSpinMode);
    data.setFreeSpinNum(record.freeSpins->spinsLeft);
    data.setFspTotalbet(record.freeSpins->totalBet);
    // parse accepts a runningWin up to 4294967295, but an int is passed on: 3000000000 is held at
    // 2147483647 instead of turning negative.
    data.setFspWinNum(static_cast<int>(std::min<uint32_t>(record.freeSpins->runningWin, INT_MAX)));
    return true;
}

int64_t PlayResume::settleDoubleUp(DataCenter& data) {
    const ResumeRecord record = load();
    if (!record.doubleUp) {
        return 0;
    }
    const DoubleUpResume gamble = *record.doubleUp;
    auto asStake = [](uint32_t value) { return static_cast<int>(std::min<uint32_t>(value, INT_MAX)); };
    // Settled as the table settles a collect (the stock pool told, YB saved), in one
    // transaction with the cleared part.
    SaveBatch batch;
    // Read before the settlement, because the result is the change in the balance and not the
    // stake.
    const uint32_t before = data.globalData().coinNum;
    SlotController::saveDoubleWin(asStake(gamble.stake), asStake(gamble.openingStake));
    engine::log("The interrupted double-up on machine %d is paid out at its last stake %u (%d guesses)",
                record.machine, gamble.stake, gamble.guesses);
    clearDoubleUp();
    // Widened before subtracting, as unsigned arithmetic would wrap on a loss: 1000 before and 900
    // after gives -100, not 4294967196. The batch commits after this value is computed.
    return static_cast<int64_t>(data.globalData().coinNum) - static_cast<int64_t>(before);
}

PaidSpinResume PlayResume::paidSpinOf(const SpinResult& drawn, int stake, int mode) {
    PaidSpinResume spin;
    // Raised to 0 before the cast, since -1 would become 4294967295; the win below is treated the
    // same way.
    spin.stake = static_cast<uint32_t>(std::max(stake, 0));
    spin.win = static_cast<uint32_t>(std::max(SlotController::totalWinOf(drawn, stake), 0));
    spin.freeSpins = SlotController::freeSpinsOf(drawn);
    spin.bonus = drawn.isBonus;
    // Any mode other than 1 becomes 0, because parse refuses a mode outside 0 and 1 and the whole
    // record would go with it.
    spin.mode = mode == 1 ? 1 : 0;
    spin.exp = SlotController::gemExpOf(drawn);
    return spin;
}

// The win, freeSpins and exp keep their zeros, and settled makes settlePaidSpin return before it
// credits anything.
PaidSpinResume PlayResume::owedBonusOf(uint32_t stake, int mode) {
    PaidSpinResume owed;
    owed.stake = stake;
    owed.bonus = true;
    owed.mode = mode == 1 ? 1 : 0;
    owed.settled = true;
    return owed;
}

uint32_t PlayResume::settlePaidSpin(DataCenter&) {
    const ResumeRecord record = load();
    if (!record.paidSpin || record.paidSpin->settled) {
        return 0;
    }
    const PaidSpinResume spin = *record.paidSpin;
    // At least 1, because this becomes the totalBet of a series below and parse refuses a totalBet
    // of 0. At most INT_MAX for the cast: 0 gives 1, and 3000000000 gives 2147483647.
    const int stake = static_cast<int>(std::min<uint32_t>(std::max<uint32_t>(spin.stake, 1), INT_MAX));
    const int win = static_cast<int>(std::min<uint32_t>(spin.win, INT_MAX));
    SaveBatch batch;
    // The same bookkeeping as the reels' settlement (the missions, the pool's report).
    SlotController::creditResult({win, stake, spin.freeSpins > 0, spin.bonus, spin.exp});
    SlotController::reportSpinWin(spin.mode, win);
    if (spin.freeSpins > 0) {
        // The three values leave stepStored false: no free spin of this series has started, so its
        // first one still has a step to store.
        saveFreeSpins(record.machine, {spin.freeSpins, stake, 0});
    }
    // One of the two branches has to change the part: left unsettled in the record, it would be
    // credited again at the next start.
    if (spin.bonus) {
        savePaidSpin(record.machine, owedBonusOf(spin.stake, spin.mode));
    } else {
        clearPaidSpin();
    }
    engine::log("The interrupted spin on machine %d (stake %u) is settled: %u coins, %d free spins%s",
                record.machine, spin.stake, spin.win, spin.freeSpins, spin.bonus ? ", a bonus game" : "");
    return spin.win;
}
