#include "GameBackend.h"

#include "RunningGame.h"
#include "engine/core/Clock.h"
#include "engine/testing/SceneDriver.h"

namespace slots {

namespace {

class HeadlessGameBackend : public GameBackend {
  public:
    explicit HeadlessGameBackend(std::optional<double> startTime)
        : driver_(driverOptions(startTime)), target_(driver_) {}

    const char* name() const override { return "on the headless backend"; }
    bool launch(engine::Application& app) override {
        launchedAt_ = driver_.now();
        // The launch runs the first frame, which puts the first scene on screen.
        return driver_.launch(app);
    }
    void advance(double seconds) override { driver_.advance(seconds); }
    // The virtual clock moves by exactly the time asked (parts of frames carry over).
    double secondsPlayed() const override { return driver_.now() - launchedAt_ - target_.clockJumps(); }
    std::optional<double> defaultSeconds() const override { return kDefaultHeadlessSeconds; }
    std::string lastSceneName() override { return target_.runningSceneName(); }
    void terminate() override { driver_.backend().terminate(); }
    ScriptTarget& scriptTarget() override { return target_; }
    engine::testing::SceneDriver* sceneDriver() override { return &driver_; }
    engine::Platform& platform() override { return driver_.backend(); }

  private:
    static engine::testing::SceneDriver::Options driverOptions(std::optional<double> startTime) {
        engine::testing::SceneDriver::Options options;
        // Virtual time starts at the real time unless told otherwise (--clock-start, the soak),
        // so day-based rules (daily bonus, missions) see the player's real day.
        options.backend.startTime = startTime ? *startTime : engine::SystemClock().now();
        // The log goes where the program sends it (standard error or --log).
        options.captureLog = false;
        return options;
    }

    engine::testing::SceneDriver driver_;
    RunningGame target_;
    double launchedAt_ = 0.0;
};

}  // namespace

std::unique_ptr<GameBackend> makeHeadlessBackend(std::optional<double> startTime) {
    return std::make_unique<HeadlessGameBackend>(startTime);
}

std::unique_ptr<GameBackend> makeBackend(const SlotsOptions& options) {
    const std::optional<double> clockStart =
        options.clockStart ? std::optional<double>(static_cast<double>(*options.clockStart)) : std::nullopt;
    if (options.autoplay > 0) {
        // A fixed day unless one is asked for, so the same soak gives the same ledger.
        return makeHeadlessBackend(clockStart ? clockStart : std::optional<double>(kSoakStartTime));
    }
    if (!options.headless) {
        return makeWindowBackend(options);
    }
    return makeHeadlessBackend(clockStart);
}

}  // namespace slots
