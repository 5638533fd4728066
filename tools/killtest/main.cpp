// slots-killtest: the kill test over the real program. It plays the built slots program
// headless, SIGKILLs it at random moments, starts it again on the same data folder, and after
// every run checks what a player would lose. Two kinds of run:
//   - purchase runs: QA scripts in the lobby (the first-purchase offer, coin and gem packs,
//     settings toggles, an unlock paid with gems), killed at a random moment;
//   - play runs: the automatic-play soak on an unlocked machine (paid spins, free-spin
//     series, bonus games, level-ups; every other one also takes line wins to the
//     double-up), killed at a random moment or at a random moment inside a feature: the
//     test reads the interrupted-play record ("SLOTRESUMEDATA") while the game runs and,
//     once it shows the reels of a paid spin running, a series, a bonus game or a double-up
//     in progress, kills within the next few milliseconds. The game's own draws decide when
//     a feature comes (nothing in the game is forced); automatic play reaches a series and
//     a bonus game within a few hundred spins, so a run that ends first just counts as a
//     run that was not killed.
// After every run:
//   - both databases open and pass their integrity check;
//   - every saved group decodes and loads without a word of damage, and so does the
//     interrupted-play record;
//   - the purchase count, the level and the machines unlocked never go backwards, and the
//     orders credited only grow;
//   - every purchase the host approved is credited at most once, and exactly the ones the
//     game says it credited;
//   - a purchase run (only credits happen) moves coins and gems by exactly what the orders
//     it credited paid, the day's bonus it collected, a level-up reward still owed from
//     before, less the gems of the machine it unlocked;
//   - a play run that ends by itself ends on its ledger's coins, its ledger balances, and
//     it started from the coins before plus what the start gives back: the orders
//     delivered again, the owed level-up reward, an interrupted spin's win (never a stake
//     without its result) and an interrupted double-up at its last stake; nothing is left
//     in the interrupted-play record;
//   - interrupted play left by a kill is given back by the next start: the start's log
//     names the spin settled, the double-up paid, the series resumed (spins left, frozen
//     bet, what it had won) and the bonus game offered again (its stake), each as
//     recorded; a run that ends by itself plays it out (the series' spins and total, the
//     bonus game's stake) and clears the record. A run killed before it could give the
//     play back must leave it as it was.
// It prints the figures (kills, faults, purchases, play interrupted and given back) and ends
// with status 1 when a fault was found, 2 for bad options.
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <rapidjson/document.h>
#include <CLI/CLI.hpp>

#include <array>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/KeyValueStore.h"
#include "engine/core/Log.h"
#include "engine/core/SqliteKeyValueStore.h"
#include "game/data/DataCenter.h"
#include "game/data/LevelManager.h"
#include "game/data/PlayResume.h"
#include "game/rewards/DailyBonusRules.h"
#include "game/store/PurchaseCatalogue.h"
#include "game/store/PurchaseOrders.h"
#include "host/DesktopHost.h"

namespace fs = std::filesystem;

namespace {

constexpr uint32_t kStartCoins = 20000000;
// Automatic play pays more than it takes, and level-up rewards grow with the level: the
// balance would reach the largest one a coin count holds (4,294,967,295), where wins are cut
// and no ledger balances. Above this the test puts the saved balance back to the start's
// between two runs (the player stays as they are otherwise).
constexpr uint32_t kCoinCeiling = 1000000000;
constexpr int kStartGems = 50;

struct Options {
    int kills = 1000;
    unsigned seed = 20261224;
    std::string program =
#ifdef SLOTS_PROGRAM
        SLOTS_PROGRAM;
#else
        "slots";
#endif
    std::string resources =
#ifdef SLOTS_RESOURCES_DIR
        SLOTS_RESOURCES_DIR;
#else
        "resources";
#endif
    std::string folder;  // empty: a fresh temporary folder, removed at the end
    bool quiet = false;
    bool verbose = false;  // a line per run
};

// What the saved game and the host hold after a run.
struct Snapshot {
    bool readable = false;
    uint32_t coins = 0;
    int gems = 0;
    int buyTimes = 0;
    int level = 1;
    std::vector<bool> unlocked;  // machine flags as saved
    std::vector<std::string> credited;
    std::vector<host::BillingSandbox::Order> orders;
    size_t approvedRows = 0;
    DailyBonus sign;  // the daily bonus's saved pair
    ResumeRecord resume;
    int owedReward = 0;  // a level-up reward still owed ("SLOTLEVELREWARD")
};

// The kinds of interrupted play a kill can leave, as the record shows them.
enum Interrupted { kReels, kSeries, kBonus, kDoubleUp, kInterruptedKinds };
const char* const kInterruptedNames[kInterruptedKinds] = {"paid spins whose reels ran", "free-spin series",
                                                          "bonus games", "double-ups"};

// Where a play run is killed: at a moment of the clock, or inside what the record shows.
enum class Target { Anywhere, Reels, Series, Bonus, DoubleUp };

struct RunPlan {
    bool play = false;
    int machine = 0;
    bool gamble = false;
    long spins = 0;
    bool kill = false;
    Target target = Target::Anywhere;
    double at = 0;        // Anywhere: seconds after the start
    double withinMs = 0;  // a feature: the kill falls this many milliseconds after it shows, at most
};

// The soak's ledger, as its JSON line says it.
struct PlayLedger {
    bool read = false;
    bool balances = false;
    std::string problem;
    int64_t startCoins = 0;
    int64_t endCoins = 0;
    long paidSpins = 0;
    long freeSpinSeries = 0;
    long bonusGames = 0;
    long gambles = 0;
    bool resumed = false;
    int resumedMachine = -1;
    int64_t freeSpinsLeft = 0, freeSpinBet = 0, runningWin = 0, resumedFreeSpins = 0, freeSpinWins = 0;
    bool seriesEnded = false;
    int64_t seriesTotal = 0, resumedBonusGames = 0, bonusStake = 0;
};

// The interrupted-play record read from the running game's store, which it keeps in WAL mode
// so a reader never blocks it. Read-only: it stores nothing.
class RecordPoller final : public engine::KeyValueStore {
  public:
    ~RecordPoller() override { close(); }
    void close() {
        if (stmt_) {
            sqlite3_finalize(stmt_);
            stmt_ = nullptr;
        }
        if (db_) {
            sqlite3_close(db_);
            db_ = nullptr;
        }
    }
    // The kinds the record shows now (a bit per Interrupted); 0 while the store is not there.
    unsigned poll(const std::string& path) {
        if (!db_) {
            if (!fs::exists(path) ||
                sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK ||
                sqlite3_prepare_v2(db_, "SELECT value FROM kv WHERE key = ?1", -1, &stmt_, nullptr) !=
                    SQLITE_OK) {
                close();
                return 0;
            }
            sqlite3_busy_timeout(db_, 5);
        }
        engine::KeyValueStore* previous = &engine::userDefault();
        engine::setUserDefault(this);
        const std::string text = DataCenter::decodeData(PlayResume::kStoreKey);
        engine::setUserDefault(previous);
        rapidjson::Document doc;
        if (text.empty() ||
            doc.Parse<rapidjson::kParseIterativeFlag>(text.data(), text.size()).HasParseError() ||
            !doc.IsObject()) {
            return 0;
        }
        unsigned kinds = 0;
        kinds |= doc.HasMember("freeSpins") ? 1u << kSeries : 0u;
        kinds |= doc.HasMember("bonus") ? 1u << kBonus : 0u;
        kinds |= doc.HasMember("doubleUp") ? 1u << kDoubleUp : 0u;
        if (doc.HasMember("paidSpin") && doc["paidSpin"].IsObject()) {
            const rapidjson::Value& spin = doc["paidSpin"];
            const bool settled =
                spin.HasMember("settled") && spin["settled"].IsInt() && spin["settled"].GetInt() == 1;
            const bool bonus =
                spin.HasMember("bonus") && spin["bonus"].IsInt() && spin["bonus"].GetInt() == 1;
            kinds |= settled ? 0u : 1u << kReels;
            kinds |= bonus ? 1u << kBonus : 0u;
        }
        return kinds;
    }

    std::optional<std::string> getBlob(const std::string& key) override {
        std::optional<std::string> blob;
        sqlite3_reset(stmt_);
        sqlite3_bind_text(stmt_, 1, key.c_str(), -1, SQLITE_TRANSIENT);
        if (sqlite3_step(stmt_) == SQLITE_ROW) {
            const void* bytes = sqlite3_column_blob(stmt_, 0);
            blob = std::string(static_cast<const char*>(bytes),
                               static_cast<size_t>(sqlite3_column_bytes(stmt_, 0)));
        }
        sqlite3_reset(stmt_);
        return blob;
    }
    bool setBlob(const std::string&, std::string_view) override { return false; }
    bool setBlobs(const std::vector<std::pair<std::string, std::string>>&) override { return false; }

  private:
    sqlite3* db_ = nullptr;
    sqlite3_stmt* stmt_ = nullptr;
};

class KillTest {
  public:
    explicit KillTest(Options options) : options_(std::move(options)), rng_(options_.seed) {}

    int run();

  private:
    std::string dataFolder() const { return (fs::path(folder_) / "data").string(); }
    std::string file(const char* name) const { return (fs::path(folder_) / name).string(); }
    std::string script(const Snapshot& before);
    RunPlan plan(const Snapshot& before);
    // Runs the program (a script or the soak) by the plan. True when it was killed while
    // still running; duration gets the run's wall time.
    bool play(const RunPlan& plan, const std::string& scriptText, double& duration);
    Snapshot inspect(std::vector<std::string>& faults);
    void compare(const Snapshot& before, const Snapshot& after, std::vector<std::string>& faults);
    void checkPurchaseRun(const Snapshot& before, const Snapshot& after, std::vector<std::string>& faults);
    // The kinds of interrupted play the run's start gave back.
    std::array<bool, kInterruptedKinds> checkPlayRun(const Snapshot& before, const Snapshot& after,
                                                     bool killed, std::vector<std::string>& faults);
    std::array<bool, kInterruptedKinds> checkGivenBack(const Snapshot& before, const Snapshot& after,
                                                       bool killed, const PlayLedger& ledger,
                                                       std::vector<std::string>& faults);
    int64_t startCredits(const Snapshot& before, const Snapshot& after) const;
    void lowerCoins(Snapshot& snap);
    void fault(const std::string& what);

    Options options_;
    std::mt19937 rng_;
    // Every run plays on the same day of the game's clock, an hour after its start, so the
    // daily bonus is collected at most once in a kill test (its reward is known from the
    // saved pair) and no run of play reaches the next day.
    int64_t clockStart_ = static_cast<int64_t>(std::time(nullptr)) / 86400 * 86400 + 3600;
    std::string folder_;
    int faults_ = 0;
    int delivered_again_ = 0;
    double longestPurchase_ = 0;
    double longestPlay_ = 0;
    double longestResume_ = 0;  // a run that gives play back and plays a few spins
    int playRuns_ = 0;
    std::array<int, kInterruptedKinds> interrupted_{};
    std::array<int, kInterruptedKinds> givenBack_{};
    long paidSpins_ = 0, series_ = 0, bonusGames_ = 0, gambles_ = 0;
    int coinsLowered_ = 0;
};

std::string integrity(const std::string& path) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return "cannot be opened";
    }
    sqlite3_busy_timeout(db, 2000);
    sqlite3_stmt* stmt = nullptr;
    std::string result = "no answer";
    if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &stmt, nullptr) == SQLITE_OK &&
        sqlite3_step(stmt) == SQLITE_ROW) {
        const unsigned char* text = sqlite3_column_text(stmt, 0);
        result = text ? reinterpret_cast<const char*>(text) : "";
    }
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return result;
}

std::string readText(const std::string& path) {
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Machines the scripts unlock with gems: machine 1, the one page one shows whole at the
// start (the others sit beyond the screen until the map is dragged, which scripts do not).
constexpr int kFirstUnlockable = 1;
constexpr int kLastUnlockable = 1;

int gemUnlocks(const Snapshot& snap) {
    int count = 0;
    for (int i = kFirstUnlockable; i <= kLastUnlockable && i < static_cast<int>(snap.unlocked.size()); ++i) {
        count += snap.unlocked[static_cast<size_t>(i)] ? 1 : 0;
    }
    return count;
}

// What an order pays: coins and gems of its pack or offer.
std::pair<uint64_t, int64_t> payOf(const std::string& productId) {
    if (const InappPurchaseItem* pack = purchase_catalogue::findPackByProductId(productId)) {
        return pack->kind == InappPurchaseItem::kCoins ? std::pair<uint64_t, int64_t>{pack->totalNum, 0}
                                                       : std::pair<uint64_t, int64_t>{0, pack->totalNum};
    }
    if (const OnlyOncePurchaseItem* offer = purchase_catalogue::findOfferByProductId(productId)) {
        return {static_cast<uint64_t>(offer->coinAward), offer->gemAward};
    }
    return {0, 0};
}

// What the orders credited since `before` paid.
std::pair<uint64_t, int64_t> newlyCredited(const Snapshot& before, const Snapshot& after) {
    const std::set<std::string> old(before.credited.begin(), before.credited.end());
    std::map<std::string, std::string> product;
    for (const host::BillingSandbox::Order& order : after.orders) {
        product[order.orderId] = order.productId;
    }
    std::pair<uint64_t, int64_t> paid{0, 0};
    for (const std::string& id : after.credited) {
        if (!old.count(id) && product.count(id)) {
            const auto [c, g] = payOf(product[id]);
            paid.first += c;
            paid.second += g;
        }
    }
    return paid;
}

// The lines the start writes when it gives interrupted play back (game/data/PlayResume.cpp,
// game/machine/SlotUIScene.cpp), as the record says them.
std::string settledLine(int machine, const PaidSpinResume& spin) {
    return "The interrupted spin on machine " + std::to_string(machine) + " (stake " +
           std::to_string(spin.stake) + ") is settled: " + std::to_string(spin.win) + " coins, " +
           std::to_string(spin.freeSpins) + " free spins" + (spin.bonus ? ", a bonus game" : "");
}
std::string seriesLine(int machine, const FreeSpinResume& series) {
    return "The interrupted free-spin series on machine " + std::to_string(machine) +
           " resumes: " + std::to_string(series.spinsLeft) + " spins left at a bet of " +
           std::to_string(series.totalBet) + ", " + std::to_string(series.runningWin) + " won so far";
}
std::string bonusLine(int machine, const std::string& layer, uint32_t stake) {
    return "The interrupted bonus game " + (layer.empty() ? std::string("(the machine's own)") : layer) +
           " on machine " + std::to_string(machine) + " is offered again (stake " + std::to_string(stake) +
           ")";
}
std::string doubleUpLine(int machine, const DoubleUpResume& gamble) {
    return "The interrupted double-up on machine " + std::to_string(machine) +
           " is paid out at its last stake " + std::to_string(gamble.stake) + " (" +
           std::to_string(gamble.guesses) + " guesses)";
}

bool samePart(const ResumeRecord& a, const ResumeRecord& b, int kind) {
    switch (kind) {
        case kReels:
            return a.paidSpin && b.paidSpin && !a.paidSpin->settled && !b.paidSpin->settled &&
                   a.paidSpin->stake == b.paidSpin->stake && a.paidSpin->win == b.paidSpin->win &&
                   a.paidSpin->freeSpins == b.paidSpin->freeSpins && a.paidSpin->bonus == b.paidSpin->bonus;
        case kSeries:
            return a.freeSpins && b.freeSpins && a.freeSpins->spinsLeft == b.freeSpins->spinsLeft &&
                   a.freeSpins->totalBet == b.freeSpins->totalBet &&
                   a.freeSpins->runningWin == b.freeSpins->runningWin;
        case kBonus: {
            const bool aOwed = a.bonus || (a.paidSpin && a.paidSpin->bonus && a.paidSpin->settled);
            const bool bOwed = b.bonus || (b.paidSpin && b.paidSpin->bonus && b.paidSpin->settled);
            return aOwed && bOwed &&
                   (a.bonus ? a.bonus->stake : static_cast<int>(a.paidSpin->stake)) ==
                       (b.bonus ? b.bonus->stake : static_cast<int>(b.paidSpin->stake));
        }
        case kDoubleUp:
            return a.doubleUp && b.doubleUp && a.doubleUp->stake == b.doubleUp->stake &&
                   a.doubleUp->guesses == b.doubleUp->guesses &&
                   a.doubleUp->openingStake == b.doubleUp->openingStake;
        default:
            return false;
    }
}

// The kinds of interrupted play the record holds.
std::array<bool, kInterruptedKinds> kindsOf(const ResumeRecord& r) {
    std::array<bool, kInterruptedKinds> kinds{};
    kinds[kReels] = r.paidSpin && !r.paidSpin->settled;
    kinds[kSeries] = r.freeSpins.has_value();
    kinds[kBonus] = r.bonus || (r.paidSpin && r.paidSpin->bonus && r.paidSpin->settled);
    kinds[kDoubleUp] = r.doubleUp.has_value();
    return kinds;
}

PlayLedger readLedger(const std::string& text) {
    PlayLedger l;
    std::istringstream lines(text);
    std::string line;
    std::string json;
    while (std::getline(lines, line)) {
        if (!line.empty() && line.front() == '{') {
            json = line;
        }
    }
    rapidjson::Document d;
    if (json.empty() || d.Parse<rapidjson::kParseIterativeFlag>(json.data(), json.size()).HasParseError() ||
        !d.IsObject()) {
        return l;
    }
    auto num = [](const rapidjson::Value& o, const char* key) -> int64_t {
        return o.HasMember(key) && o[key].IsNumber() ? o[key].GetInt64() : -1;
    };
    auto flag = [](const rapidjson::Value& o, const char* key) {
        return o.HasMember(key) && o[key].IsTrue();
    };
    l.read = true;
    l.balances = flag(d, "balances");
    l.problem = d.HasMember("problem") && d["problem"].IsString() ? d["problem"].GetString() : "";
    l.startCoins = num(d, "startCoins");
    l.endCoins = num(d, "endCoins");
    l.paidSpins = static_cast<long>(num(d, "paidSpins"));
    l.freeSpinSeries = static_cast<long>(num(d, "freeSpinSeries"));
    l.bonusGames = static_cast<long>(num(d, "bonusGames"));
    l.gambles = static_cast<long>(num(d, "gambles"));
    if (d.HasMember("resumed") && d["resumed"].IsObject()) {
        const rapidjson::Value& r = d["resumed"];
        l.resumed = true;
        l.resumedMachine = static_cast<int>(num(r, "machine"));
        l.freeSpinsLeft = num(r, "freeSpinsLeft");
        l.freeSpinBet = num(r, "freeSpinBet");
        l.runningWin = num(r, "runningWin");
        l.resumedFreeSpins = num(r, "freeSpins");
        l.freeSpinWins = num(r, "freeSpinWins");
        l.seriesEnded = flag(r, "seriesEnded");
        l.seriesTotal = num(r, "seriesTotal");
        l.resumedBonusGames = num(r, "bonusGames");
        l.bonusStake = num(r, "bonusStake");
    }
    return l;
}

void KillTest::fault(const std::string& what) {
    ++faults_;
    if (faults_ <= 20) {
        std::cerr << "slots-killtest: fault: " << what << '\n';
    }
}

std::string KillTest::script(const Snapshot& before) {
    std::ostringstream s;
    std::uniform_int_distribution<int> line(1, 6);
    std::uniform_int_distribution<int> toggle(0, 1);
    // The smallest coin pack (1,000,000 coins), so a thousand runs of purchases stay below
    // the largest balance and every credit shows in it.
    const int coinLine = 6;
    s << "wait 0.3\n";
    // The first start of a day greets the player with the daily (or welcome-back) bonus.
    if (daily_bonus::offerFor(before.sign, clockStart_) != daily_bonus::Offer::None) {
        s << "wait 0.5\ntap Button_collect\nwait 2.2\n";
    }
    // A player who never bought (and has nothing pending) is offered the first purchase.
    if (before.buyTimes == 0 && before.orders.empty()) {
        s << "tap Panel_firstpurchase/Button_buynow\nwait 0.2\n";
    }
    for (int round = 0; round < 3; ++round) {
        s << "tap Panel_top/Panel_coin/Button_buy\nwait 0.2\n"
          << "tap Panel_credit/line_" << coinLine << "\ntap buybutton\nwait 0.2\n";
        s << "tap Panel_top/Panel_gem/Button_buy\nwait 0.2\n"
          << "tap Panel_buy_area/Panel_gem/line_" << line(rng_) << "\ntap buybutton\nwait 0.2\n";
        if (toggle(rng_) != 0) {
            static const char* const kSwitches[] = {"music", "sound", "fast"};
            s << "tap Button_setting\nwait 0.2\ntap Panel_button" << (1 + round) << "/Image_"
              << kSwitches[round] << "_switch\ntap Button_menu_close\nwait 0.3\n";
        }
    }
    // An unlock paid with gems (YB and Level in one transaction) while page one has a
    // locked machine and the gems cover it.
    for (int i = kFirstUnlockable; i <= kLastUnlockable; ++i) {
        const bool open =
            i < static_cast<int>(before.unlocked.size()) && before.unlocked[static_cast<size_t>(i)];
        if (!open && before.gems >= LevelManager::kUnlockGemPrice) {
            s << "tap Panel_level_" << i << "\nwait 1\ntap Button_unlock\nwait 1\n";
            break;
        }
    }
    s << "wait 0.2\n";
    return s.str();
}

RunPlan KillTest::plan(const Snapshot& before) {
    RunPlan p;
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    // Interrupted play is given back by the next start on its machine, which is no lobby for
    // a purchase script: that run plays. It is killed again now and then (a second kill must
    // give the play back again), otherwise it plays the play given back out and a few spins.
    const bool owed = !before.resume.empty();
    p.play = owed || unit(rng_) < 0.6;
    if (!p.play) {
        p.kill = true;
        p.at = std::uniform_real_distribution<double>(0.0, longestPurchase_ * 1.1)(rng_);
        return p;
    }
    // The machines open to this player (machine 0 always), never one the soak would unlock.
    std::vector<int> machines;
    for (size_t i = 0; i < before.unlocked.size() && i < static_cast<size_t>(DataCenter::kLevelCount); ++i) {
        if (before.unlocked[i]) {
            machines.push_back(static_cast<int>(i));
        }
    }
    if (machines.empty()) {
        machines.push_back(0);
    }
    p.machine = machines[std::uniform_int_distribution<size_t>(0, machines.size() - 1)(rng_)];
    // Every other run of play also takes its line wins to the double-up.
    p.gamble = unit(rng_) < 0.5;
    if (owed) {
        p.spins = 5;
        p.kill = unit(rng_) < 0.3;
        p.at = std::uniform_real_distribution<double>(0.0, std::max(longestResume_, 0.02))(rng_);
        return p;
    }
    p.kill = true;
    static const Target kTargets[] = {Target::Anywhere, Target::Reels, Target::Series,  Target::Series,
                                      Target::Bonus,    Target::Bonus, Target::DoubleUp};
    p.target = kTargets[std::uniform_int_distribution<size_t>(0, std::size(kTargets) - 1)(rng_)];
    switch (p.target) {
        case Target::Anywhere:
            p.spins = 40;
            p.at = std::uniform_real_distribution<double>(0.0, std::max(longestPlay_, 0.05) * 1.1)(rng_);
            break;
        // How long each lasts of a headless run's wall time: the reels of a spin and a guess
        // of the double-up a few milliseconds, a series some tens, a bonus game about ten.
        case Target::Reels:
            p.spins = 40;
            p.withinMs = 3;
            break;
        case Target::Series:
            p.spins = 500;
            p.withinMs = 25;
            break;
        case Target::Bonus:
            p.spins = 500;
            p.withinMs = 8;
            break;
        case Target::DoubleUp:
            p.spins = 200;
            p.gamble = true;
            p.withinMs = 2;
            break;
    }
    return p;
}

bool KillTest::play(const RunPlan& plan, const std::string& scriptText, double& duration) {
    const std::string scriptPath = file("script.txt");
    if (!plan.play) {
        std::ofstream(scriptPath) << scriptText;
    }
    const std::string logPath = file("game.log");
    const std::string outPath = file("out.txt");
    std::error_code ec;
    fs::remove(logPath, ec);
    fs::remove(outPath, ec);
    // The data folder as the run found it, kept with a run that fails so it can be played again.
    const std::string startedFrom = file("run-start");
    fs::remove_all(startedFrom, ec);
    fs::copy(dataFolder(), startedFrom, fs::copy_options::recursive, ec);
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid < 0) {
        fault("fork failed");
        return false;
    }
    if (pid == 0) {
        const std::string data = dataFolder();
        const std::string clockStart = std::to_string(clockStart_);
        const std::string spins = std::to_string(plan.spins);
        const std::string machine = std::to_string(plan.machine);
        std::vector<const char*> argv = {options_.program.c_str(),
                                         "--headless",
                                         "--clock-start",
                                         clockStart.c_str(),
                                         "--data-dir",
                                         data.c_str(),
                                         "--resources",
                                         options_.resources.c_str(),
                                         "--log",
                                         logPath.c_str()};
        if (plan.play) {
            for (const char* arg : {"--autoplay", spins.c_str(), "--machine", machine.c_str(), "--json"}) {
                argv.push_back(arg);
            }
            if (plan.gamble) {
                argv.push_back("--gamble");
                argv.push_back("colour");
            }
        } else {
            argv.push_back("--script");
            argv.push_back(scriptPath.c_str());
        }
        argv.push_back(nullptr);
        std::freopen(outPath.c_str(), "w", stdout);
        std::freopen(file("stderr.txt").c_str(), "a", stderr);
        execv(argv[0], const_cast<char* const*>(argv.data()));
        _exit(127);
    }
    bool killed = false;
    bool reaped = false;  // it ended by itself before its kill was due
    int status = 0;
    if (plan.kill) {
        const std::string userdata =
            (fs::path(dataFolder()) / engine::SqliteKeyValueStore::kFileName).string();
        RecordPoller poller;
        unsigned want = 0;
        switch (plan.target) {
            case Target::Reels:
                want = 1u << kReels;
                break;
            case Target::Series:
                want = 1u << kSeries;
                break;
            case Target::Bonus:
                want = 1u << kBonus;
                break;
            case Target::DoubleUp:
                want = 1u << kDoubleUp;
                break;
            case Target::Anywhere:
                break;
        }
        std::optional<std::chrono::steady_clock::time_point> deadline;
        if (plan.target == Target::Anywhere) {
            deadline = start + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                   std::chrono::duration<double>(plan.at));
        }
        while (!deadline || std::chrono::steady_clock::now() < *deadline) {
            if (waitpid(pid, &status, WNOHANG) == pid) {
                reaped = true;
                break;
            }
            if (!deadline && (poller.poll(userdata) & want) != 0) {
                const double ms = std::uniform_real_distribution<double>(0.0, plan.withinMs)(rng_);
                deadline = std::chrono::steady_clock::now() +
                           std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                               std::chrono::duration<double, std::milli>(ms));
            }
            std::this_thread::sleep_for(std::chrono::microseconds(deadline ? 50 : 200));
        }
        killed = !reaped && kill(pid, SIGKILL) == 0;
    }
    if (!reaped) {
        waitpid(pid, &status, 0);
    }
    duration = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (killed && WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) {
        return true;
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        const std::string kept = file("failed-run");
        fs::remove_all(kept, ec);
        fs::create_directories(kept, ec);
        for (const char* name : {"game.log", "out.txt", "script.txt"}) {
            fs::copy(file(name), fs::path(kept) / name, ec);
        }
        fs::copy(startedFrom, fs::path(kept) / "data", fs::copy_options::recursive, ec);
        fault("a run that was not killed ended with status " +
              std::to_string(WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status)) + " (see " +
              folder_ + "/stderr.txt and " + kept + ")");
    }
    return false;
}

Snapshot KillTest::inspect(std::vector<std::string>& faults) {
    Snapshot snap;
    const std::string userdata = (fs::path(dataFolder()) / engine::SqliteKeyValueStore::kFileName).string();
    const std::string hostdb = (fs::path(dataFolder()) / host::DesktopHost::kDatabaseName).string();
    for (const std::string& path : {userdata, hostdb}) {
        if (fs::exists(path)) {
            const std::string check = integrity(path);
            if (check != "ok") {
                faults.push_back(path + " fails its integrity check: " + check);
            }
        }
    }
    if (!fs::exists(userdata)) {
        // Killed before the game made its store: a first start still to come.
        snap.coins = kStartCoins;
        snap.gems = kStartGems;
        snap.unlocked = {true};
        snap.readable = true;
        return snap;
    }
    engine::LogCapture log;
    std::unique_ptr<engine::SqliteKeyValueStore> store = engine::SqliteKeyValueStore::open(userdata);
    if (!store) {
        faults.push_back("the saved game does not open: " + log.text());
        return snap;
    }
    engine::setUserDefault(store.get());
    DataCenter::Destory();
    DataCenter* data = DataCenter::getInstance();
    log.clear();
    data->loadData();
    const char* const keys[] = {save_keys::kYB,    save_keys::kGAME,    save_keys::kSet,
                                save_keys::kLevel, save_keys::kMission, save_keys::kPay};
    for (const char* key : keys) {
        const std::string text = DataCenter::decodeData(key);
        rapidjson::Document doc;
        if (!text.empty() &&
            (doc.Parse<rapidjson::kParseIterativeFlag>(text.data(), text.size()).HasParseError() ||
             !doc.IsObject())) {
            faults.push_back(std::string("group ") + key + " does not decode: " + text);
        }
    }
    snap.credited = purchase_orders::credited();
    // A damaged record logs (and is dropped); a sound one reads without a word.
    snap.resume = PlayResume::load();
    const std::string owed = DataCenter::decodeData(LevelManager::kOwedRewardKey);
    if (!owed.empty()) {
        rapidjson::Document doc;
        if (doc.Parse<rapidjson::kParseIterativeFlag>(owed.data(), owed.size()).HasParseError() ||
            !doc.IsObject() || !doc.HasMember("reward") || !doc["reward"].IsInt()) {
            faults.push_back("the owed level-up reward does not decode: " + owed);
        } else {
            snap.owedReward = doc["reward"].GetInt();
        }
    }
    if (!log.text().empty()) {
        faults.push_back("loading the saved game logged: " + log.text());
    }
    snap.coins = data->globalData().coinNum;
    snap.gems = data->globalData().gemNum;
    snap.level = data->globalData().starNum;
    snap.buyTimes = data->getWinData().buyTimes;
    snap.unlocked = data->getLevelStatus();
    snap.sign = data->getSignData();
    {
        engine::LogCapture quiet;
        DataCenter::Destory();
    }
    engine::setUserDefault(nullptr);
    store.reset();
    if (fs::exists(hostdb)) {
        engine::LogCapture quiet;
        host::DesktopHost hostData(hostdb);
        snap.orders = hostData.billing().orders();
        for (const host::BillingSandbox::LedgerRow& row : hostData.billing().ledger()) {
            snap.approvedRows += row.outcome == "approved" ? 1 : 0;
        }
    }
    snap.readable = true;
    return snap;
}

void KillTest::lowerCoins(Snapshot& snap) {
    const std::string userdata = (fs::path(dataFolder()) / engine::SqliteKeyValueStore::kFileName).string();
    engine::LogCapture quiet;
    std::unique_ptr<engine::SqliteKeyValueStore> store = engine::SqliteKeyValueStore::open(userdata);
    if (!store) {
        return;
    }
    engine::setUserDefault(store.get());
    DataCenter::Destory();
    DataCenter* data = DataCenter::getInstance();
    data->loadData();
    data->globalData().coinNum = kStartCoins;
    data->saveYBData();
    DataCenter::Destory();
    engine::setUserDefault(nullptr);
    snap.coins = kStartCoins;
    coinsLowered_ += 1;
}

// Checks of every run: what was bought, saved or reached never goes.
void KillTest::compare(const Snapshot& before, const Snapshot& after, std::vector<std::string>& faults) {
    if (!after.readable) {
        return;
    }
    if (after.buyTimes < before.buyTimes || after.level < before.level ||
        gemUnlocks(after) < gemUnlocks(before)) {
        faults.push_back("went backwards: purchases " + std::to_string(before.buyTimes) + " -> " +
                         std::to_string(after.buyTimes) + ", level " + std::to_string(before.level) + " -> " +
                         std::to_string(after.level));
    }
    for (size_t i = 0; i < before.unlocked.size() && i < after.unlocked.size(); ++i) {
        if (before.unlocked[i] && !after.unlocked[i]) {
            faults.push_back("machine " + std::to_string(i) + " is locked again");
        }
    }
    const std::set<std::string> now(after.credited.begin(), after.credited.end());
    for (const std::string& id : before.credited) {
        if (!now.count(id)) {
            faults.push_back("order " + id + " is no longer among the credited ones");
        }
    }
    std::map<std::string, std::string> approved;  // order id -> product id
    for (const host::BillingSandbox::Order& order : after.orders) {
        approved[order.orderId] = order.productId;
    }
    if (after.approvedRows != after.orders.size()) {
        faults.push_back("the ledger has " + std::to_string(after.approvedRows) + " approvals for " +
                         std::to_string(after.orders.size()) + " orders");
    }
    std::set<std::string> credited;
    for (const std::string& id : after.credited) {
        if (!credited.insert(id).second) {
            faults.push_back("order " + id + " is credited twice");
        }
        if (!approved.count(id)) {
            faults.push_back("order " + id + " is credited but the host never approved it");
        }
    }
    for (const host::BillingSandbox::Order& order : after.orders) {
        if (order.state == "delivered" && !credited.count(order.orderId)) {
            faults.push_back("order " + order.orderId + " (" + order.productId +
                             ") is confirmed to the host but was never credited: a lost purchase");
        }
    }
    if (static_cast<size_t>(after.buyTimes) != credited.size()) {
        faults.push_back("the purchase count is " + std::to_string(after.buyTimes) + " for " +
                         std::to_string(credited.size()) + " credited orders");
    }
    for (const host::BillingSandbox::Order& order : before.orders) {
        if (order.state == "pending" && credited.count(order.orderId)) {
            bool wasCredited = false;
            for (const std::string& id : before.credited) {
                wasCredited = wasCredited || id == order.orderId;
            }
            delivered_again_ += wasCredited ? 0 : 1;
        }
    }
}

void KillTest::checkPurchaseRun(const Snapshot& before, const Snapshot& after,
                                std::vector<std::string>& faults) {
    // Only credits happen: coins and gems move by exactly what was credited (an unlock spends
    // its gems in the same transaction, so a torn unlock or purchase shows here).
    auto [coins, gems] = newlyCredited(before, after);
    uint64_t expectCoins = before.coins + coins;
    int64_t expectGems = before.gems + gems;
    if (before.owedReward > 0 && after.owedReward == 0) {
        expectCoins += static_cast<uint64_t>(before.owedReward);
    }
    const int64_t day = daily_bonus::dayNumber(clockStart_);
    if (daily_bonus::dayNumber(static_cast<int64_t>(before.sign.lastSignTime)) != day &&
        daily_bonus::dayNumber(static_cast<int64_t>(after.sign.lastSignTime)) == day) {
        if (after.sign.signDay == 0) {
            expectCoins += daily_bonus::kWelcomeBackCoins;
        } else {
            const daily_bonus::Reward reward = daily_bonus::rewardFor(after.sign.signDay);
            if (reward.kind == daily_bonus::Reward::kGems) {
                expectGems += reward.amount;
            } else {
                expectCoins += static_cast<uint64_t>(reward.amount);
            }
        }
    }
    expectGems -= int64_t{LevelManager::kUnlockGemPrice} * (gemUnlocks(after) - gemUnlocks(before));
    if (after.coins != std::min<uint64_t>(expectCoins, UINT32_MAX) || after.gems != expectGems) {
        faults.push_back("a purchase run moved the balances from " + std::to_string(before.coins) +
                         " coins and " + std::to_string(before.gems) + " gems to " +
                         std::to_string(after.coins) + " and " + std::to_string(after.gems) +
                         "; what it credited makes " + std::to_string(expectCoins) + " and " +
                         std::to_string(expectGems));
    }
    if (!after.resume.empty()) {
        faults.push_back("a purchase run left interrupted play");
    }
}

int64_t KillTest::startCredits(const Snapshot& before, const Snapshot& after) const {
    // In the order the start runs them: the orders delivered again, the owed level-up
    // reward, the double-up paid out (a loss only when the balance covers it), the spin.
    int64_t coins = before.coins + static_cast<int64_t>(newlyCredited(before, after).first);
    coins += before.owedReward;
    if (const std::optional<DoubleUpResume>& gamble = before.resume.doubleUp) {
        if (gamble->stake >= gamble->openingStake) {
            coins += gamble->stake - gamble->openingStake;
        } else if (coins >= static_cast<int64_t>(gamble->openingStake - gamble->stake)) {
            coins -= gamble->openingStake - gamble->stake;
        }
    }
    if (before.resume.paidSpin && !before.resume.paidSpin->settled) {
        coins += before.resume.paidSpin->win;
    }
    return std::min<int64_t>(coins, UINT32_MAX);
}

// The play the record held before the run is given back by its start (the start's log says
// so, as recorded) and, when the run ended by itself, played out as recorded.
std::array<bool, kInterruptedKinds> KillTest::checkGivenBack(const Snapshot& before, const Snapshot& after,
                                                             bool killed, const PlayLedger& ledger,
                                                             std::vector<std::string>& faults) {
    std::array<bool, kInterruptedKinds> given{};
    const ResumeRecord& r = before.resume;
    const std::array<bool, kInterruptedKinds> kinds = kindsOf(r);
    const std::string log = readText(file("game.log"));
    const int m = r.machine;
    // The series and bonus game the start must give back, with the spin settled first.
    std::optional<FreeSpinResume> series = r.freeSpins;
    if (r.paidSpin && !r.paidSpin->settled && r.paidSpin->freeSpins > 0) {
        series = FreeSpinResume{r.paidSpin->freeSpins,
                                static_cast<int>(std::max<uint32_t>(r.paidSpin->stake, 1)), 0};
    }
    std::optional<uint32_t> bonusStake;
    std::string layer;
    if (r.bonus) {
        bonusStake = static_cast<uint32_t>(r.bonus->stake);
        layer = r.bonus->layer;
    } else if (r.paidSpin && r.paidSpin->bonus) {
        bonusStake = std::max<uint32_t>(r.paidSpin->stake, 1);
    }
    for (int kind = 0; kind < kInterruptedKinds; ++kind) {
        if (!kinds[static_cast<size_t>(kind)]) {
            continue;
        }
        std::vector<std::string> lines;
        switch (kind) {
            case kReels:
                lines.push_back(settledLine(m, *r.paidSpin));
                break;
            case kDoubleUp:
                lines.push_back(doubleUpLine(m, *r.doubleUp));
                break;
            default:
                break;
        }
        // A spin settled by the start gives its series and bonus game back through the
        // scene later (new parts of the record, checked as such after a kill, and by the
        // ledger when the run ends by itself).
        if (kind == kSeries && !bonusStake) {
            lines.push_back(seriesLine(m, *series));
        }
        if (kind == kBonus) {
            lines.push_back(bonusLine(m, layer, *bonusStake));
        }
        bool logged = true;
        for (const std::string& line : lines) {
            logged = logged && log.find(line) != std::string::npos;
        }
        const bool still = samePart(r, after.resume, kind);
        if (logged) {
            givenBack_[static_cast<size_t>(kind)] += 1;
            given[static_cast<size_t>(kind)] = true;
        } else if (!killed) {
            faults.push_back(std::string("interrupted play (") + kInterruptedNames[kind] +
                             ") was not given back by a run that ended by itself; expected \"" +
                             (lines.empty() ? std::string() : lines.front()) + "\"");
        } else if (!logged && !still) {
            faults.push_back(std::string("interrupted play (") + kInterruptedNames[kind] +
                             ") changed in a run killed before it was given back");
        }
    }
    if (killed || !ledger.read) {
        return given;
    }
    // Played out: the series' spins at its bet, its total running on; the bonus game's stake.
    if (series || bonusStake) {
        if (!ledger.resumed || ledger.resumedMachine != m) {
            faults.push_back("the start did not open machine " + std::to_string(m) + " to give play back");
            return given;
        }
    }
    if (series) {
        if (ledger.freeSpinsLeft != series->spinsLeft || ledger.freeSpinBet != series->totalBet ||
            ledger.resumedFreeSpins != series->spinsLeft || !ledger.seriesEnded ||
            (!bonusStake && ledger.runningWin != series->runningWin) ||
            ledger.seriesTotal != static_cast<int64_t>(series->runningWin) + ledger.freeSpinWins) {
            faults.push_back(
                "the series given back on machine " + std::to_string(m) + " (" +
                std::to_string(series->spinsLeft) + " spins at " + std::to_string(series->totalBet) + ", " +
                std::to_string(series->runningWin) + " won) played " +
                std::to_string(ledger.resumedFreeSpins) + " of " + std::to_string(ledger.freeSpinsLeft) +
                " spins at " + std::to_string(ledger.freeSpinBet) + " for a total of " +
                std::to_string(ledger.seriesTotal) + " (wins " + std::to_string(ledger.freeSpinWins) + ")");
        }
    }
    if (bonusStake &&
        (ledger.resumedBonusGames < 1 || ledger.bonusStake != static_cast<int64_t>(*bonusStake))) {
        faults.push_back("the bonus game given back on machine " + std::to_string(m) + " (stake " +
                         std::to_string(*bonusStake) + ") was played " +
                         std::to_string(ledger.resumedBonusGames) + " times at a stake of " +
                         std::to_string(ledger.bonusStake));
    }
    return given;
}

std::array<bool, kInterruptedKinds> KillTest::checkPlayRun(const Snapshot& before, const Snapshot& after,
                                                           bool killed, std::vector<std::string>& faults) {
    const PlayLedger ledger = killed ? PlayLedger{} : readLedger(readText(file("out.txt")));
    if (!killed) {
        if (!ledger.read) {
            faults.push_back("a play run that ended by itself printed no ledger");
            return {};
        }
        paidSpins_ += ledger.paidSpins;
        series_ += ledger.freeSpinSeries;
        bonusGames_ += ledger.bonusGames;
        gambles_ += std::max<long>(ledger.gambles, 0);
        if (!ledger.balances || !ledger.problem.empty()) {
            faults.push_back("the soak's ledger does not balance: " + ledger.problem);
        }
        if (after.coins != ledger.endCoins) {
            faults.push_back("the saved coins " + std::to_string(after.coins) + " are not the ledger's end " +
                             std::to_string(ledger.endCoins));
        }
        const int64_t start = startCredits(before, after);
        if (ledger.startCoins != start) {
            faults.push_back("the play started from " + std::to_string(ledger.startCoins) + " coins; the " +
                             std::to_string(before.coins) + " saved and what the start gives back make " +
                             std::to_string(start));
        }
        if (!after.resume.empty()) {
            faults.push_back("a play run that ended by itself left interrupted play");
        }
    }
    return before.resume.empty() ? std::array<bool, kInterruptedKinds>{}
                                 : checkGivenBack(before, after, killed, ledger, faults);
}

int KillTest::run() {
    std::error_code ec;
    const bool ownFolder = options_.folder.empty();
    if (ownFolder) {
        std::string pattern = (fs::temp_directory_path() / "slots-killtest-XXXXXX").string();
        if (!mkdtemp(pattern.data())) {
            std::cerr << "slots-killtest: cannot create a temporary folder\n";
            return 2;
        }
        folder_ = pattern;
    } else {
        folder_ = options_.folder;
        fs::create_directories(folder_, ec);
    }
    engine::setLogSink([](const std::string&) {});

    std::vector<std::string> faults;
    Snapshot before = inspect(faults);
    // A first purchase run and a first play run that end by themselves give the lengths the
    // kills at a moment are spread over.
    double duration = 0;
    RunPlan first;
    play(first, script(before), duration);
    longestPurchase_ = duration;
    Snapshot now = inspect(faults);
    compare(before, now, faults);
    checkPurchaseRun(before, now, faults);
    before = now;
    first.play = true;
    first.spins = 40;
    play(first, std::string(), duration);
    longestPlay_ = duration;
    now = inspect(faults);
    compare(before, now, faults);
    checkPlayRun(before, now, false, faults);
    before = now;

    int kills = 0;
    int completed = 0;
    const auto started = std::chrono::steady_clock::now();
    auto settle = [&](const RunPlan& p, bool killed) {
        now = inspect(faults);
        compare(before, now, faults);
        std::array<bool, kInterruptedKinds> given{};
        if (p.play) {
            given = checkPlayRun(before, now, killed, faults);
        } else {
            checkPurchaseRun(before, now, faults);
        }
        // What the kill left of play, to be given back by the next start; play the run did
        // not give back yet and left as it was is the same interruption still.
        if (killed) {
            const std::array<bool, kInterruptedKinds> left = kindsOf(now.resume);
            for (int kind = 0; kind < kInterruptedKinds; ++kind) {
                const bool same =
                    !given[static_cast<size_t>(kind)] && samePart(before.resume, now.resume, kind);
                if (left[static_cast<size_t>(kind)] && !same) {
                    interrupted_[static_cast<size_t>(kind)] += 1;
                }
            }
        }
        for (const std::string& f : faults) {
            fault("after kill " + std::to_string(kills) + ": " + f);
        }
        faults.clear();
        if (now.coins > kCoinCeiling) {
            lowerCoins(now);
        }
        before = now;
    };
    while (kills < options_.kills && faults_ < 50) {
        const RunPlan p = plan(before);
        const bool killed = play(p, p.play ? std::string() : script(before), duration);
        if (killed) {
            ++kills;
        } else {
            ++completed;
            double& longest = !p.play                 ? longestPurchase_
                              : before.resume.empty() ? longestPlay_
                                                      : longestResume_;
            longest = std::max(longest, p.play && p.spins > 40 ? 0.0 : duration);
        }
        playRuns_ += p.play ? 1 : 0;
        if (options_.verbose) {
            static const char* const kTargetNames[] = {"a moment", "reels", "series", "bonus", "double-up"};
            std::cerr << "run: "
                      << (p.play ? "play machine " + std::to_string(p.machine) : std::string("purchases"))
                      << (p.play ? ", " + std::to_string(p.spins) + " spins" : std::string())
                      << (p.gamble ? ", double-up" : "") << (before.resume.empty() ? "" : ", play owed")
                      << "; "
                      << (p.kill ? std::string("kill at ") + kTargetNames[static_cast<int>(p.target)]
                                 : "no kill")
                      << "; " << (killed ? "killed" : "ended") << " after " << duration << " s\n";
        }
        settle(p, killed);
        if (!options_.quiet && kills > 0 && kills % 100 == 0 && killed) {
            std::cerr << "slots-killtest: " << kills << " of " << options_.kills << " kills, " << faults_
                      << " faults\n";
        }
    }
    // Play still owed is played out, then one last run that is not killed delivers whatever
    // is still pending.
    if (!before.resume.empty()) {
        RunPlan last;
        last.play = true;
        last.spins = 1;
        play(last, std::string(), duration);
        settle(last, false);
    }
    RunPlan lobby;
    play(lobby, "wait 0.5\n", duration);
    now = inspect(faults);
    compare(before, now, faults);
    checkPurchaseRun(before, now, faults);
    for (const host::BillingSandbox::Order& order : now.orders) {
        if (order.state != "delivered") {
            faults.push_back("order " + order.orderId + " is still " + order.state + " after a clean run");
        }
    }
    if (now.credited.size() != now.orders.size()) {
        faults.push_back(std::to_string(now.orders.size()) + " purchases approved but " +
                         std::to_string(now.credited.size()) + " credited");
    }
    for (int kind = 0; kind < kInterruptedKinds; ++kind) {
        if (givenBack_[static_cast<size_t>(kind)] != interrupted_[static_cast<size_t>(kind)]) {
            faults.push_back(std::string(kInterruptedNames[kind]) + ": " +
                             std::to_string(interrupted_[static_cast<size_t>(kind)]) + " interrupted, " +
                             std::to_string(givenBack_[static_cast<size_t>(kind)]) + " given back");
        }
    }
    for (const std::string& f : faults) {
        fault("at the end: " + f);
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::cout << "slots-killtest: " << kills << " kills (" << completed << " runs ended by themselves, "
              << playRuns_ << " runs of play) in " << std::lround(seconds) << " s: " << faults_ << " faults; "
              << now.orders.size() << " purchases approved, " << now.credited.size()
              << " credited once each, " << delivered_again_ << " delivered again after a kill; " << now.coins
              << " coins, " << now.gems << " gems, level " << now.level << " (the balance put back to "
              << kStartCoins << " coins " << coinsLowered_ << " times above " << kCoinCeiling << ")\n";
    std::cout << "slots-killtest: played to the end " << paidSpins_ << " paid spins, " << series_
              << " free-spin series, " << bonusGames_ << " bonus games, " << gambles_ << " double-ups\n";
    std::cout << "slots-killtest: interrupted and given back at the next start:";
    for (int kind = 0; kind < kInterruptedKinds; ++kind) {
        std::cout << (kind ? ";" : "") << ' ' << kInterruptedNames[kind] << " resumed "
                  << givenBack_[static_cast<size_t>(kind)] << " of "
                  << interrupted_[static_cast<size_t>(kind)];
    }
    std::cout << '\n';
    if (ownFolder && faults_ == 0) {
        fs::remove_all(folder_, ec);
    } else if (faults_ > 0) {
        std::cout << "slots-killtest: the data folder is kept in " << folder_ << '\n';
    }
    return faults_ == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    CLI::App app{
        "Kills the headless slots program at random moments while it buys and plays, and checks that nothing "
        "a "
        "player paid for, saved or was playing is lost"};
    app.name("slots-killtest");
    app.add_option("--kills", options.kills, "Kills to make (1000 for the full run)")
        ->check(CLI::Range(1, 1000000))
        ->capture_default_str();
    app.add_option("--seed", options.seed, "Seed of the kill moments and the scripts")->capture_default_str();
    app.add_option("--program", options.program, "The slots program")->capture_default_str();
    app.add_option("--resources", options.resources, "The resource folder it plays")->capture_default_str();
    app.add_option("--folder", options.folder,
                   "Work folder (default: a temporary one, removed when all passed)");
    app.add_flag("--quiet", options.quiet, "No progress lines");
    app.add_flag("--verbose", options.verbose, "A line per run: what it played, how it ended, what it left");
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        if (e.get_exit_code() == 0) {
            return app.exit(e);
        }
        std::cerr << "slots-killtest: " << e.what() << '\n';
        return 2;
    }
    return KillTest(options).run();
}
