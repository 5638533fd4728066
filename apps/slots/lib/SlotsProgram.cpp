#include "SlotsProgram.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <memory>
#include <sstream>
#include <system_error>

#include <unistd.h>

#include "GameBackend.h"
#include "QaScript.h"
#include "SlotsOptions.h"
#include "Soak.h"
#include "engine/core/FileUtils.h"
#include "engine/core/FolderLock.h"
#include "engine/core/KeyValueStore.h"
#include "engine/core/Log.h"
#include "engine/core/NativeBridge.h"
#include "engine/core/SqliteKeyValueStore.h"
#include "engine/testing/SceneDriver.h"
#include "game/app/AppDelegate.h"
#include "host/DesktopHost.h"

namespace slots {

namespace {

// Sends the engine log to a file while alive.
class LogFile {
  public:
    bool open(const std::string& path) {
        file_.open(path, std::ios::app);
        if (!file_) {
            return false;
        }
        previous_ = engine::setLogSink([this](const std::string& line) {
            file_ << line << '\n';
            file_.flush();
        });
        active_ = true;
        return true;
    }
    ~LogFile() {
        if (active_) {
            engine::setLogSink(previous_);
        }
    }

  private:
    std::ofstream file_;
    engine::LogSink previous_;
    bool active_ = false;
};

// The saved-game store of this thread while alive.
class StoreInstall {
  public:
    explicit StoreInstall(const std::string& folder) : store_(engine::openUserDefaultStore(folder)) {
        engine::setUserDefault(store_.get());
    }
    ~StoreInstall() { engine::setUserDefault(nullptr); }

  private:
    std::unique_ptr<engine::KeyValueStore> store_;
};

// The desktop host's methods in the bridge while alive.
class HostInstall {
  public:
    explicit HostInstall(const std::string& databasePath) : host_(databasePath) { host_.install(); }
    ~HostInstall() {
        host_.uninstall();
        engine::NativeBridge::reset();
    }

  private:
    host::DesktopHost host_;
};

// The file's text, read up to limit bytes and one more: a longer text (a device such as
// /dev/zero never ends) shows as longer than limit without being read whole.
std::optional<std::string> readFile(const std::string& path, size_t limit) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    std::string text(limit + 1, '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    text.resize(static_cast<size_t>(in.gcount()));
    return text;
}

// Whole seconds plainly, else to the hundredth ("5", "3.02").
std::string formatSeconds(double seconds) {
    const double rounded = std::round(seconds * 100.0) / 100.0;
    std::ostringstream text;
    text << std::fixed << std::setprecision(rounded == std::trunc(rounded) ? 0 : 2) << rounded;
    return text.str();
}

class OpenGameRun : public GameRun {
  public:
    GameBackend& backend() override { return *backend_; }
    engine::Application& app() override { return *app_; }
    const std::vector<ScriptStep>& steps() const override { return steps_; }
    void endGame() override {
        backend_->terminate();
        app_.reset();
    }

    std::vector<ScriptStep> steps_;
    engine::FolderLock::Result folderLock_;
    LogFile logFile_;
    // Made in the order they are needed, so that they go in the reverse order: the game ends
    // (sending its backup through the host and saving into the store) before the host and
    // the store go, and the backend (which sets up the engine afresh) comes first.
    std::unique_ptr<GameBackend> backend_;
    std::optional<StoreInstall> store_;
    std::optional<HostInstall> host_;
    std::unique_ptr<AppDelegate> app_;
};

}  // namespace

std::unique_ptr<GameRun> GameRun::open(const SlotsOptions& options, std::ostream& err, int& status) {
    namespace fs = std::filesystem;
    std::error_code ec;
    status = kExitBadSetup;
    auto run = std::make_unique<OpenGameRun>();
    if (!fs::is_directory(options.resources, ec)) {
        err << "slots: the resource folder " << options.resources
            << " does not exist (build the resources target, or pass --resources DIR)\n";
        return nullptr;
    }
    if (!fs::is_regular_file(fs::path(options.resources) / "resources.txt", ec)) {
        err << "slots: " << options.resources << " is no resource folder: it has no resources.txt\n";
        return nullptr;
    }
    if (!options.script.empty()) {
        // A folder opens as an empty stream; it is no script either.
        const bool folder = fs::is_directory(options.script, ec);
        const std::optional<std::string> text =
            folder ? std::nullopt : readFile(options.script, kMaxScriptBytes);
        if (!text) {
            err << "slots: cannot read the script " << options.script << (folder ? " (it is a folder)" : "")
                << '\n';
            return nullptr;
        }
        if (text->size() > kMaxScriptBytes) {
            err << "slots: the script " << options.script << " is longer than " << kMaxScriptBytes
                << " bytes; not a QA script\n";
            return nullptr;
        }
        ParsedScript script = parseScript(*text);
        if (!script.error.empty()) {
            err << "slots: script " << options.script << ", " << script.error << '\n';
            return nullptr;
        }
        run->steps_ = std::move(script.steps);
    }
    fs::create_directories(options.dataDir, ec);
    if (!fs::is_directory(options.dataDir, ec)) {
        err << "slots: cannot create the data folder " << options.dataDir << '\n';
        return nullptr;
    }
    // One copy of the game per data folder: a second one would overwrite the first one's
    // saves with its own. Taken before anything is read from the folder.
    run->folderLock_ = engine::FolderLock::acquire(options.dataDir);
    if (run->folderLock_.status != engine::FolderLock::Status::Locked) {
        err << "slots: " << run->folderLock_.problem << '\n';
        return nullptr;
    }
    if (!options.logFile.empty() && !run->logFile_.open(options.logFile)) {
        err << "slots: cannot write the log file " << options.logFile << '\n';
        return nullptr;
    }

    run->backend_ = makeBackend(options);
    engine::FileUtils::getInstance()->setWritablePath(options.dataDir);
    run->store_.emplace(options.dataDir);
    run->host_.emplace((fs::path(options.dataDir) / host::DesktopHost::kDatabaseName).string());
    run->app_ = std::make_unique<AppDelegate>(options.resources);
    status = kExitDone;
    return run;
}

int runSlots(int argc, const char* const* argv, std::ostream& out, std::ostream& err) {
    namespace fs = std::filesystem;
    ParsedOptions parsed = parseSlotsOptions(argc, argv, out, err);
    if (!parsed.options) {
        return parsed.exitStatus;
    }
    SlotsOptions& options = *parsed.options;
    std::error_code ec;
    // A soak never plays on the saved game unless a folder is named: a fresh player in a
    // folder of its own, removed afterwards.
    std::string soakFolder;
    if (options.autoplay > 0 && !options.dataDirGiven) {
        soakFolder = (fs::temp_directory_path() / ("slots-soak-" + std::to_string(::getpid()))).string();
        fs::remove_all(soakFolder, ec);
        options.dataDir = soakFolder;
    }
    struct FolderRemoval {
        std::string folder;
        ~FolderRemoval() {
            if (!folder.empty()) {
                std::error_code ignored;
                fs::remove_all(folder, ignored);
            }
        }
    } removeSoakFolder{soakFolder};

    int status = kExitDone;
    std::unique_ptr<GameRun> run = GameRun::open(options, err, status);
    if (!run) {
        return status;
    }
    GameBackend* backend = &run->backend();
    const std::vector<ScriptStep>& steps = run->steps();
    if (!backend->launch(run->app())) {
        const std::string problem = backend->launchProblem();
        err << "slots: " << (problem.empty() ? std::string("the game did not start (see the log)") : problem)
            << '\n';
        backend->terminate();
        return kExitFailed;
    }
    if (options.autoplay > 0) {
        engine::testing::SceneDriver* driver = backend->sceneDriver();
        SoakLedger ledger;
        if (driver) {
            SoakOptions soak;
            soak.spins = options.autoplay;
            soak.machine = options.machine;
            soak.level = options.level;
            parseGambleMode(options.gamble, soak.gamble);
            ledger = runSoak(*driver, soak, err);
        } else {
            ledger.problem = "the soak needs the headless backend";
        }
        run->endGame();
        if (options.json) {
            printLedgerJson(ledger, out);
        } else {
            printLedger(ledger, out);
        }
        return ledger.balances() ? kExitDone : kExitFailed;
    }
    ScriptResult result;
    if (!steps.empty()) {
        result = runScript(steps, backend->scriptTarget(), out);
    }
    // --seconds counts from the launch and includes the script's own time; without it the
    // run ends after the script, or lasts the backend's default (the window: until closed).
    // A screenshot still to come keeps the run going until it is written.
    std::optional<double> total = options.seconds;
    if (!total) {
        total = steps.empty() || !options.screenshot.empty() ? backend->defaultSeconds() : 0.0;
    }
    if (result.ok) {
        if (!total) {
            backend->runToEnd();
        } else if (*total > backend->secondsPlayed()) {
            backend->advance(*total - backend->secondsPlayed());
        }
    }
    const double played = backend->secondsPlayed();
    const std::string lastScene = backend->lastSceneName();
    run->endGame();  // the scene manager goes, and with it every game singleton

    if (!result.ok) {
        err << "slots: script " << options.script << ", " << result.failure << '\n';
        return kExitFailed;
    }
    if (const std::string failure = backend->failure(); !failure.empty()) {
        err << "slots: " << failure << '\n';
        return kExitBadSetup;
    }
    const std::string note = backend->closingNote();
    out << "slots: played " << formatSeconds(played) << " s " << backend->name() << "; the running scene was "
        << (lastScene.empty() ? "none" : lastScene) << (note.empty() ? "" : "; ") << note << '\n';
    return kExitDone;
}

}  // namespace slots
