// slots-killtest: the kill test over the real program. It plays the built slots program
// headless through QA scripts (the first-purchase offer, coin and gem packs, settings
// toggles, unlocks paid with gems), SIGKILLs it at a random moment of each run, starts it
// again on the same data folder, and after every kill checks what a player would lose:
//   - both databases open and pass their integrity check;
//   - every saved group decodes and loads without a word of damage;
//   - coins, gems (with what unlocks spent) and the purchase count never go backwards;
//   - every purchase the host approved is credited at most once, and exactly the ones the
//     game says it credited: the balances equal the start plus what those orders paid,
//     less the gems of the machines unlocked (so a torn unlock shows too);
//   - at the end, after one run that is not killed, every approved purchase is credited
//     exactly once and none is pending.
// It prints the figures (kills, faults, purchases approved, credited, delivered again) and
// ends with status 1 when a fault was found, 2 for bad options.
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <rapidjson/document.h>
#include <CLI/CLI.hpp>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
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
#include "game/rewards/DailyBonusRules.h"
#include "game/store/PurchaseCatalogue.h"
#include "game/store/PurchaseOrders.h"
#include "host/DesktopHost.h"

namespace fs = std::filesystem;

namespace {

constexpr uint32_t kStartCoins = 20000000;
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
};

// What the saved game and the host hold after a run.
struct Snapshot {
    bool readable = false;
    uint32_t coins = 0;
    int gems = 0;
    int buyTimes = 0;
    std::vector<bool> unlocked;  // machine flags as saved
    std::vector<std::string> credited;
    std::vector<host::BillingSandbox::Order> orders;
    size_t approvedRows = 0;
    DailyBonus sign;  // the daily bonus's saved pair
};

class KillTest {
  public:
    explicit KillTest(Options options) : options_(std::move(options)), rng_(options_.seed) {}

    int run();

  private:
    std::string dataFolder() const { return (fs::path(folder_) / "data").string(); }
    std::string script(const Snapshot& before);
    // Runs the program on the script; killAfter < 0 lets it end. True when it was killed
    // while still running; duration gets the run's wall time.
    bool play(const std::string& scriptText, double killAfter, double& duration);
    Snapshot inspect(std::vector<std::string>& faults);
    void compare(const Snapshot& before, const Snapshot& after, std::vector<std::string>& faults);
    void fault(const std::string& what);

    Options options_;
    std::mt19937 rng_;
    // Every run plays on the same day of the game's clock, so the daily bonus is collected
    // at most once in a kill test and its reward is known from the saved pair.
    int64_t clockStart_ = static_cast<int64_t>(std::time(nullptr));
    std::string folder_;
    int faults_ = 0;
    int delivered_again_ = 0;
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

bool KillTest::play(const std::string& scriptText, double killAfter, double& duration) {
    const std::string scriptPath = (fs::path(folder_) / "script.txt").string();
    std::ofstream(scriptPath) << scriptText;
    const std::string logPath = (fs::path(folder_) / "game.log").string();
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid < 0) {
        fault("fork failed");
        return false;
    }
    if (pid == 0) {
        const std::string data = dataFolder();
        const std::string clockStart = std::to_string(clockStart_);
        const char* argv[] = {options_.program.c_str(),
                              "--headless",
                              "--clock-start",
                              clockStart.c_str(),
                              "--data-dir",
                              data.c_str(),
                              "--resources",
                              options_.resources.c_str(),
                              "--script",
                              scriptPath.c_str(),
                              "--log",
                              logPath.c_str(),
                              nullptr};
        std::freopen("/dev/null", "w", stdout);
        std::freopen((fs::path(folder_) / "stderr.txt").string().c_str(), "a", stderr);
        execv(argv[0], const_cast<char* const*>(argv));
        _exit(127);
    }
    bool killed = false;
    int status = 0;
    if (killAfter >= 0) {
        const auto deadline = start + std::chrono::duration<double>(killAfter);
        while (std::chrono::steady_clock::now() < deadline) {
            if (waitpid(pid, &status, WNOHANG) == pid) {
                duration = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
                return false;
            }
            std::this_thread::sleep_for(std::chrono::microseconds(100));
        }
        killed = kill(pid, SIGKILL) == 0;
    }
    waitpid(pid, &status, 0);
    duration = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (killed && WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) {
        return true;
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        fault("a run that was not killed ended with status " +
              std::to_string(WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status)) + " (see " +
              folder_ + "/stderr.txt)");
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
        if (!text.empty() && (doc.Parse(text.data(), text.size()).HasParseError() || !doc.IsObject())) {
            faults.push_back(std::string("group ") + key + " does not decode: " + text);
        }
    }
    snap.credited = purchase_orders::credited();
    if (!log.text().empty()) {
        faults.push_back("loading the saved game logged: " + log.text());
    }
    snap.coins = data->globalData().coinNum;
    snap.gems = data->globalData().gemNum;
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

void KillTest::compare(const Snapshot& before, const Snapshot& after, std::vector<std::string>& faults) {
    if (!after.readable) {
        return;
    }
    // Gems are spent only on unlocks; what was bought or unlocked never goes.
    const int64_t gemsBefore = before.gems + int64_t{LevelManager::kUnlockGemPrice} * gemUnlocks(before);
    const int64_t gemsAfter = after.gems + int64_t{LevelManager::kUnlockGemPrice} * gemUnlocks(after);
    if (after.coins < before.coins || gemsAfter < gemsBefore || after.buyTimes < before.buyTimes ||
        gemUnlocks(after) < gemUnlocks(before)) {
        faults.push_back("went backwards: coins " + std::to_string(before.coins) + " -> " +
                         std::to_string(after.coins) + ", gems " + std::to_string(before.gems) + " -> " +
                         std::to_string(after.gems) + ", purchases " + std::to_string(before.buyTimes) +
                         " -> " + std::to_string(after.buyTimes));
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
    uint64_t coins = kStartCoins;
    // Each machine unlocked cost its gems in the same transaction: a torn unlock shows here.
    int64_t gems = kStartGems - int64_t{LevelManager::kUnlockGemPrice} * gemUnlocks(after);
    for (const std::string& id : after.credited) {
        if (!credited.insert(id).second) {
            faults.push_back("order " + id + " is credited twice");
        }
        auto it = approved.find(id);
        if (it == approved.end()) {
            faults.push_back("order " + id + " is credited but the host never approved it");
            continue;
        }
        const auto [c, g] = payOf(it->second);
        coins += c;
        gems += g;
    }
    for (const host::BillingSandbox::Order& order : after.orders) {
        if (order.state == "delivered" && !credited.count(order.orderId)) {
            faults.push_back("order " + order.orderId + " (" + order.productId +
                             ") is confirmed to the host but was never credited: a lost purchase");
        }
    }
    // The daily bonus of the test's one day, if it was collected.
    if (daily_bonus::dayNumber(static_cast<int64_t>(after.sign.lastSignTime)) ==
        daily_bonus::dayNumber(clockStart_)) {
        if (after.sign.signDay == 0) {
            coins += daily_bonus::kWelcomeBackCoins;
        } else {
            const daily_bonus::Reward reward = daily_bonus::rewardFor(after.sign.signDay);
            if (reward.kind == daily_bonus::Reward::kGems) {
                gems += reward.amount;
            } else {
                coins += static_cast<uint64_t>(reward.amount);
            }
        }
    }
    if (static_cast<size_t>(after.buyTimes) != credited.size()) {
        faults.push_back("the purchase count is " + std::to_string(after.buyTimes) + " for " +
                         std::to_string(credited.size()) + " credited orders");
    }
    if (after.coins != std::min<uint64_t>(coins, UINT32_MAX) || after.gems != gems) {
        faults.push_back("the balances are " + std::to_string(after.coins) + " coins and " +
                         std::to_string(after.gems) + " gems; the credited orders paid to " +
                         std::to_string(coins) + " and " + std::to_string(gems));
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
    // A first run that ends by itself gives the length the kills are spread over.
    double duration = 0;
    play(script(before), -1, duration);
    double longest = duration;
    Snapshot now = inspect(faults);
    compare(before, now, faults);
    before = now;

    int kills = 0;
    int completed = 0;
    const auto started = std::chrono::steady_clock::now();
    while (kills < options_.kills && faults_ + static_cast<int>(faults.size()) < 50) {
        std::uniform_real_distribution<double> moment(0.0, longest * 1.1);
        const bool killed = play(script(before), moment(rng_), duration);
        if (killed) {
            ++kills;
        } else {
            ++completed;
            longest = std::max(longest, duration);
        }
        now = inspect(faults);
        compare(before, now, faults);
        for (const std::string& f : faults) {
            fault("after kill " + std::to_string(kills) + ": " + f);
        }
        faults.clear();
        before = now;
        if (!options_.quiet && kills > 0 && kills % 100 == 0 && killed) {
            std::cerr << "slots-killtest: " << kills << " of " << options_.kills << " kills, " << faults_
                      << " faults\n";
        }
    }
    // One last run that is not killed delivers whatever is still pending.
    play("wait 0.5\n", -1, duration);
    now = inspect(faults);
    compare(before, now, faults);
    for (const host::BillingSandbox::Order& order : now.orders) {
        if (order.state != "delivered") {
            faults.push_back("order " + order.orderId + " is still " + order.state + " after a clean run");
        }
    }
    if (now.credited.size() != now.orders.size()) {
        faults.push_back(std::to_string(now.orders.size()) + " purchases approved but " +
                         std::to_string(now.credited.size()) + " credited");
    }
    for (const std::string& f : faults) {
        fault("at the end: " + f);
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::cout << "slots-killtest: " << kills << " kills (" << completed << " runs ended by themselves) in "
              << static_cast<int>(seconds + 0.5) << " s: " << faults_ << " faults; " << now.orders.size()
              << " purchases approved, " << now.credited.size() << " credited once each, " << delivered_again_
              << " delivered again after a kill; " << now.coins << " coins, " << now.gems << " gems\n";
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
        "Kills the headless slots program at random moments while it buys, and checks that nothing a "
        "player paid for or saved is lost"};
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
