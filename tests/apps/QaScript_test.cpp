// The QA script player a stretch at a time: what the page's frames rely on (the seconds each
// stretch asks to pass, a tap's finger coming up only after its hold) and that the blocking
// runner over it still lets only the waits pass on a target whose taps take their own time.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "QaScript.h"

namespace slots {
namespace {

// Records what the player does to it, in order.
class RecordingTarget : public ScriptTarget {
  public:
    explicit RecordingTarget(bool tapsLetTimePass) : tapsLetTimePass_(tapsLetTimePass) {}

    // std::to_string prints six decimals, so a two-second wait is recorded as "advance 2.000000";
    // expectations must build their text the same way.
    void advance(double seconds) override { calls.push_back("advance " + std::to_string(seconds)); }
    // The press is recorded before the path is judged, so a refused tap still shows up in calls.
    // An empty string means success; other text is the reason that ends up after the step in the
    // player's failure message. The hold time is dropped here, so tests read it from the stretches
    // instead.
    std::string tap(const std::string& path, double) override {
        calls.push_back("press " + path);
        return path == "Missing" ? "no widget \"Missing\" in the running scene" : "";
    }
    std::string drag(const std::string& path, float, float) override {
        calls.push_back("drag " + path);
        return "";
    }
    // The path is ignored: every widget shows the same text, so whether an expect-text step passes
    // depends only on the value it names.
    std::optional<std::string> textOf(const std::string&) override { return text; }
    std::optional<bool> isShown(const std::string&) override { return true; }
    std::string runningSceneName() override { return "SelectLevelSceneOne"; }
    std::string dumpTree() override { return "tree\n"; }
    void backKey() override { calls.push_back("back"); }
    // Fixed per test, this picks the timing under test: with false the player asks for a stretch
    // per press and calls releaseTap after it; with true it does neither.
    bool tapsLetTimePass() const override { return tapsLetTimePass_; }
    void releaseTap() override { calls.push_back("release"); }

    std::vector<std::string> calls;
    std::string text = "20,100,000";

  private:
    bool tapsLetTimePass_;
};

// EXPECT_EQ does not stop the helper, so a script that fails to parse marks the test failed but
// still hands back its steps.
std::vector<ScriptStep> steps(const std::string& text) {
    ParsedScript script = parseScript(text);
    EXPECT_EQ(script.error, "");
    return script.steps;
}

const char* const kScript =
    "wait 2\n"
    "tap Panel_daily/Button_collect\n"
    "hold Panel_right/Button_spin 1.5\n"
    "expect-text Panel_coin/BitmapLabel_coin_num 20,100,000\n"
    "back\n";

TEST(ScriptPlayerTest, OnThePageEachStretchAsksForItsTimeAndTheFingerComesUpAfterTheHold) {
    RecordingTarget target(false);
    std::ostringstream out;
    ScriptPlayer player(steps(kScript), target, out);
    std::vector<double> stretches;
    std::vector<size_t> callsBefore;
    // No time really passes here; the loop only notes each stretch and how many calls had been
    // made when it was asked for.
    while (const std::optional<double> seconds = player.play()) {
        stretches.push_back(*seconds);
        callsBefore.push_back(target.calls.size());
    }
    EXPECT_EQ(stretches, (std::vector<double>{2.0, kTapSeconds, 1.5}));
    // Each press stays down through its stretch: the release comes with the next call.
    EXPECT_EQ(target.calls, (std::vector<std::string>{"press Panel_daily/Button_collect", "release",
                                                      "press Panel_right/Button_spin", "release", "back"}));
    // The wait comes before any call (0), the tap after its press (1), the hold after press,
    // release, press (3). The last release and "back" follow in the final play(), which asks for
    // no time.
    EXPECT_EQ(callsBefore, (std::vector<size_t>{0, 1, 3}));
    EXPECT_TRUE(player.result().ok) << player.result().failure;
    EXPECT_DOUBLE_EQ(player.result().secondsPlayed, 2.0 + kTapSeconds + 1.5);
}

TEST(ScriptPlayerTest, TheBlockingRunnerLetsOnlyTheWaitsPassWhenTapsTakeTheirOwnTime) {
    RecordingTarget target(true);
    std::ostringstream out;
    const ScriptResult result = runScript(steps(kScript), target, out);
    EXPECT_TRUE(result.ok) << result.failure;
    // The hold's 1.5 seconds appear in no advance.
    EXPECT_EQ(target.calls,
              (std::vector<std::string>{"advance " + std::to_string(2.0), "press Panel_daily/Button_collect",
                                        "press Panel_right/Button_spin", "back"}));
}

TEST(ScriptPlayerTest, AFailingStepEndsThePlayAndNamesItsLine) {
    struct Case {
        const char* script;
        const char* failure;
    };
    for (const Case& c : {
             Case{"wait 1\ntap Missing\nback\n",
                  "line 2 (tap Missing): no widget \"Missing\" in the running scene"},
             Case{"expect-text A 5\nback\n", "line 1 (expect-text A 5): the text is \"20,100,000\""},
             Case{"expect-scene SlotUIScene\n",
                  "line 1 (expect-scene SlotUIScene): the running scene is "
                  "SelectLevelSceneOne"},
         }) {
        RecordingTarget target(false);
        std::ostringstream out;
        ScriptPlayer player(steps(c.script), target, out);
        // The first case needs this loop, since its wait yields a stretch before the tap fails.
        while (player.play()) {
        }
        EXPECT_FALSE(player.result().ok) << c.script;
        EXPECT_EQ(player.result().failure, c.failure);
        EXPECT_EQ(std::count(target.calls.begin(), target.calls.end(), "back"), 0) << c.script;
        EXPECT_EQ(player.play(), std::nullopt) << "nothing more is played after a failure";
    }
}

}  // namespace
}  // namespace slots
