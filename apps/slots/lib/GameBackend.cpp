#include "GameBackend.h"

#include "engine/backends/headless/HeadlessBackend.h"
#include "engine/core/Clock.h"

namespace slots {

namespace {

class HeadlessGameBackend : public GameBackend {
  public:
    // Virtual time starts at the real time, so day-based rules (daily bonus, missions)
    // see the player's real day.
    HeadlessGameBackend() : backend_(optionsNow()) {}

    const char* name() const override { return "headless"; }
    bool launch(engine::Application& app) override { return backend_.launch(app); }
    void advance(double seconds) override { backend_.advance(seconds); }
    void terminate() override { backend_.terminate(); }

  private:
    static engine::HeadlessBackend::Options optionsNow() {
        engine::HeadlessBackend::Options options;
        options.startTime = engine::SystemClock().now();
        return options;
    }

    engine::HeadlessBackend backend_;
};

}  // namespace

std::unique_ptr<GameBackend> makeBackend(const SlotsOptions&) {
    return std::make_unique<HeadlessGameBackend>();
}

}  // namespace slots
