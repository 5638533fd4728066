#include "GameBackend.h"

#include "RunningGame.h"
#include "engine/core/Clock.h"
#include "engine/testing/SceneDriver.h"

namespace slots {

namespace {

class HeadlessGameBackend : public GameBackend {
  public:
    HeadlessGameBackend() : driver_(driverOptions()), target_(driver_) {}

    const char* name() const override { return "headless"; }
    bool launch(engine::Application& app) override { return driver_.launch(app); }
    void advance(double seconds) override { driver_.advance(seconds); }
    void terminate() override { driver_.backend().terminate(); }
    ScriptTarget& scriptTarget() override { return target_; }

  private:
    static engine::testing::SceneDriver::Options driverOptions() {
        engine::testing::SceneDriver::Options options;
        // Virtual time starts at the real time, so day-based rules (daily bonus, missions)
        // see the player's real day.
        options.backend.startTime = engine::SystemClock().now();
        // The log goes where the program sends it (standard error or --log).
        options.captureLog = false;
        return options;
    }

    engine::testing::SceneDriver driver_;
    RunningGame target_;
};

}  // namespace

std::unique_ptr<GameBackend> makeBackend(const SlotsOptions&) {
    return std::make_unique<HeadlessGameBackend>();
}

}  // namespace slots
