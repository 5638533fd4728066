// QA scripts: one step a line, played against the running game (format: docs/qa-script.md).
//
//   wait SECONDS            let virtual time pass
//   tap PATH                press and release a widget found by its name path
//   hold PATH SECONDS       press, keep the finger down for SECONDS, release
//   drag PATH DX DY         press the widget, move the finger by DX, DY design points, release
//   expect-text PATH TEXT   the widget shows exactly TEXT (the rest of the line)
//   expect-visible PATH     the widget is shown (it and every parent visible)
//   expect-hidden PATH      the widget exists but is not shown
//   expect-scene CLASS      the running scene is of that class
//   dump                    print the running scene's tree: names, visibility, texts
//   check-layout            print one "layout: ..." line per text out of its box or over
//                           another, and per shown picture missing or a placeholder
//   back                    press and release the back key (Escape in the window)
//   advance-clock N(s|m|h|d) move the game's clock on (days for the daily rules)
#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace slots {

// A tap keeps the finger down for one frame, as the quickest player would.
inline constexpr double kTapSeconds = 1.0 / 60.0;
// A drag's finger moves in even steps over a third of a second, a quick swipe.
inline constexpr double kDragSeconds = 1.0 / 3.0;
inline constexpr int kDragMoves = 10;
// The longest wait or hold, as --seconds: a week. A longer one never ends a run.
inline constexpr double kMaxStepSeconds = 7 * 24 * 3600.0;
// The longest clock jump: ten years of days, far beyond any daily rule.
inline constexpr double kMaxClockJump = 3650 * 86400.0;
// The largest script read: a QA script is a page of steps, not a stream.
inline constexpr size_t kMaxScriptBytes = size_t{1} << 20;

struct ScriptStep {
    enum class Kind {
        Wait,
        Tap,
        Hold,
        Drag,
        ExpectText,
        ExpectVisible,
        ExpectHidden,
        ExpectScene,
        Dump,
        CheckLayout,
        Back,
        AdvanceClock
    };
    Kind kind = Kind::Wait;
    int line = 0;          // 1-based line in the script
    std::string source;    // the line as written, trimmed
    std::string path;      // widget name path, or the scene class of expect-scene
    double seconds = 0;    // wait, hold, a tap's one frame, and advance-clock
    std::string text;      // expect-text
    float dx = 0, dy = 0;  // drag: design points, right and up
};

struct ParsedScript {
    std::vector<ScriptStep> steps;
    std::string error;  // the first bad line, "line N (...): why"; empty when all parsed
};

ParsedScript parseScript(const std::string& text);

// What a script acts on: the running game.
class ScriptTarget {
  public:
    virtual ~ScriptTarget() = default;
    virtual void advance(double seconds) = 0;
    // Empty on success, else why the widget could not be pressed.
    virtual std::string tap(const std::string& path, double holdSeconds) = 0;
    // Presses the widget, moves the finger by (dx, dy) design points over a third of a second
    // and lifts it (a swipe that scrolls a map). Empty on success, else why not.
    virtual std::string drag(const std::string& path, float dx, float dy) = 0;
    // Nothing when no widget (or no text widget) has that path.
    virtual std::optional<std::string> textOf(const std::string& path) = 0;
    virtual std::optional<bool> isShown(const std::string& path) = 0;
    virtual std::string runningSceneName() = 0;
    virtual std::string dumpTree() = 0;
    // The faults check-layout prints, one a line; empty when the screen reads well.
    virtual std::vector<std::string> layoutFaults() { return {}; }
    // The back key, released (the lobby's exit panel, a popup's close).
    virtual void backKey() = 0;
    // Moves the game's clock on by `seconds` without running the frames in between (a day
    // passes at once). Empty on success, else why the clock cannot be moved.
    virtual std::string advanceClock(double seconds) {
        (void)seconds;
        return "this game's clock cannot be moved";
    }
    // Why the game can take no more steps (e.g. "the window was closed"); empty while it runs.
    virtual std::string whyOver() const { return {}; }
    // Whether tap() returns after the hold, the frames having run (true), or at once with
    // the finger down (false: the page, whose frames come after the call returns), the
    // finger then coming up with releaseTap() once the hold's time has passed.
    virtual bool tapsLetTimePass() const { return true; }
    virtual void releaseTap() {}
};

struct ScriptResult {
    bool ok = true;
    std::string failure;       // "line N (step): why"
    double secondsPlayed = 0;  // virtual time the steps let pass
};

// Plays a script a stretch at a time, for a game whose frames run between the calls.
class ScriptPlayer {
  public:
    ScriptPlayer(std::vector<ScriptStep> steps, ScriptTarget& target, std::ostream& out);
    // Plays steps until one lets time pass and returns the seconds that must pass before
    // the next call; nothing once the script is over (result() says how it went).
    std::optional<double> play();
    const ScriptResult& result() const { return result_; }

  private:
    std::vector<ScriptStep> steps_;
    ScriptTarget& target_;
    std::ostream& out_;
    size_t next_ = 0;
    bool releaseDue_ = false;
    ScriptResult result_;
};

// Plays the steps in order and stops at the first that fails; dumps go to out. The target
// lets the time of each wait pass.
ScriptResult runScript(const std::vector<ScriptStep>& steps, ScriptTarget& target, std::ostream& out);

}  // namespace slots
