/*
 * Turns the text of a QA script into steps and plays them against a ScriptTarget. parseScript
 * checks each line's form and ranges up front and stops at the first bad one, so the player can
 * take a step's fields as they are. ScriptPlayer::play runs steps until one needs time to pass,
 * hands those seconds to the caller and picks up at the next step when called again. runScript is
 * the simple caller: it lets the target advance by each stretch until play returns nothing.
 * Failures of both phases name the line through where().
 */
#include "QaScript.h"

#include <cmath>
#include <cstdlib>
#include <map>
#include <sstream>

namespace slots {

namespace {

// The carriage return is stripped too, so a script with Windows line ends parses the same. A blank
// string gives an empty one.
std::string trim(const std::string& s) {
    const size_t begin = s.find_first_not_of(" \t\r");
    if (begin == std::string::npos) {
        return {};
    }
    const size_t end = s.find_last_not_of(" \t\r");
    return s.substr(begin, end - begin + 1);
}

// Splits off the first word; `rest` keeps what follows it, trimmed.
std::string firstWord(const std::string& s, std::string& rest) {
    // `s` and `rest` must be different strings, because `rest` is overwritten before the word is
    // cut from `s`. Spaces inside the remainder are kept: "Label  3  coins" gives "Label" and "3
    // coins".
    const size_t end = s.find_first_of(" \t");
    if (end == std::string::npos) {
        rest.clear();
        return s;
    }
    rest = trim(s.substr(end));
    return s.substr(0, end);
}

// Accepts a finite number of 0 or more that fills the whole word; "5x", "5 6", "-1", "inf" and an
// empty word give nothing. Zero is a valid result, so callers test the optional and not the
// number.
std::optional<double> parseSeconds(const std::string& word) {
    if (word.empty()) {
        return std::nullopt;
    }
    char* end = nullptr;
    const double value = std::strtod(word.c_str(), &end);
    if (*end != '\0' || !std::isfinite(value) || value < 0) {
        return std::nullopt;
    }
    return value;
}

// "90s", "30m", "5h", "3d", "1.5h": a number and its unit.
std::optional<double> parseDuration(const std::string& word) {
    static const std::map<char, double> kUnits{{'s', 1.0}, {'m', 60.0}, {'h', 3600.0}, {'d', 86400.0}};
    // One character cannot hold both a number and a unit, and the check also keeps back() away
    // from an empty word.
    if (word.size() < 2) {
        return std::nullopt;
    }
    const auto unit = kUnits.find(word.back());
    const std::optional<double> amount = parseSeconds(word.substr(0, word.size() - 1));
    if (unit == kUnits.end() || !amount) {
        return std::nullopt;
    }
    // "1.5h" splits into 1.5 and 'h' and gives 1.5 * 3600 = 5400 seconds.
    return *amount * unit->second;
}

std::string where(const ScriptStep& step) {
    return "line " + std::to_string(step.line) + " (" + step.source + ")";
}

}  // namespace

ParsedScript parseScript(const std::string& text) {
    using Kind = ScriptStep::Kind;
    // A new kind of step needs its word here, a case in the switch below and a case in
    // ScriptPlayer::play.
    static const std::map<std::string, Kind> kKinds{
        {"wait", Kind::Wait},
        {"tap", Kind::Tap},
        {"hold", Kind::Hold},
        {"drag", Kind::Drag},
        {"expect-text", Kind::ExpectText},
        {"expect-visible", Kind::ExpectVisible},
        {"expect-hidden", Kind::ExpectHidden},
        {"expect-scene", Kind::ExpectScene},
        {"dump", Kind::Dump},
        {"check-layout", Kind::CheckLayout},
        {"back", Kind::Back},
        {"advance-clock", Kind::AdvanceClock},
    };
    ParsedScript parsed;
    std::istringstream lines(text);
    std::string raw;
    int number = 0;
    while (std::getline(lines, raw)) {
        // Counted before blank and comment lines are skipped, so the number in a message matches
        // the line in an editor.
        ++number;
        const std::string line = trim(raw);
        if (line.empty() || line[0] == '#') {
            continue;
        }
        ScriptStep step;
        step.line = number;
        step.source = line;
        std::string rest;
        const std::string word = firstWord(line, rest);
        const auto kind = kKinds.find(word);
        // Ends the parse at the first bad line. The steps read before it stay in the result, so a
        // caller must look at error and not at whether steps is empty.
        auto fail = [&](const std::string& why) {
            parsed.error = where(step) + ": " + why;
            return parsed;
        };
        if (kind == kKinds.end()) {
            return fail("unknown step \"" + word + "\"");
        }
        step.kind = kind->second;
        std::string tail;
        switch (step.kind) {
            case Kind::Wait: {
                const std::optional<double> seconds = parseSeconds(rest);
                // The limit itself is allowed: 7 * 24 * 3600 = 604800 passes and 604801 does not.
                if (!seconds || *seconds > kMaxStepSeconds) {
                    return fail("wait needs a number of seconds, 0 to 604800 (a week)");
                }
                step.seconds = *seconds;
                break;
            }
            case Kind::Hold: {
                step.path = firstWord(rest, tail);
                const std::optional<double> seconds = parseSeconds(tail);
                if (step.path.empty() || !seconds || *seconds > kMaxStepSeconds) {
                    return fail("hold needs a widget path and a number of seconds, 0 to 604800 (a week)");
                }
                step.seconds = *seconds;
                break;
            }
            case Kind::Drag: {
                step.path = firstWord(rest, tail);
                std::string dyText;
                // The path and DX are split off in turn and DY is all that remains, so a fourth
                // word makes strtof stop early and the step is refused.
                const std::string dxText = firstWord(tail, dyText);
                char* endX = nullptr;
                char* endY = nullptr;
                const float dx = std::strtof(dxText.c_str(), &endX);
                const float dy = std::strtof(dyText.c_str(), &endY);
                // The empty checks are needed beside the end pointers: on an empty string strtof
                // returns 0 with its end at the terminator, which would pass for a full number. A
                // value too large for a float becomes infinite and fails isfinite.
                if (step.path.empty() || dxText.empty() || dyText.empty() || *endX != '\0' || *endY != '\0' ||
                    !std::isfinite(dx) || !std::isfinite(dy)) {
                    return fail(
                        "drag needs a widget path and two distances in design points (\"drag Panel_map -600 "
                        "0\")");
                }
                step.dx = dx;
                step.dy = dy;
                break;
            }
            case Kind::ExpectText:
                // Only the path is required. "expect-text Label" with nothing after it expects the
                // widget's text to be empty.
                step.path = firstWord(rest, step.text);
                if (step.path.empty()) {
                    return fail("expect-text needs a widget path and the text");
                }
                break;
            case Kind::Tap:
                // Set before falling through to the check shared with the steps that take one
                // word, which leaves seconds alone.
                step.seconds = kTapSeconds;
                [[fallthrough]];
            case Kind::ExpectVisible:
            case Kind::ExpectHidden:
            case Kind::ExpectScene:
                step.path = firstWord(rest, tail);
                // A second word is refused, so a widget whose name holds a space cannot be reached
                // by these steps.
                if (step.path.empty() || !tail.empty()) {
                    return fail(word + " needs exactly one " +
                                (step.kind == Kind::ExpectScene ? "scene class" : "widget path"));
                }
                break;
            case Kind::AdvanceClock: {
                const std::optional<double> seconds = parseDuration(rest);
                if (!seconds) {
                    return fail("advance-clock needs a duration: a number and s, m, h or d (\"1d\", \"3h\")");
                }
                // Checked after the units are applied: "3650d" is exactly the limit and passes,
                // while "3651d" or "90000h" (3750 days) is refused.
                if (*seconds > kMaxClockJump) {
                    return fail("advance-clock moves the clock at most 3650d (ten years)");
                }
                step.seconds = *seconds;
                break;
            }
            case Kind::Dump:
            case Kind::CheckLayout:
            case Kind::Back:
                if (!rest.empty()) {
                    return fail(word + " takes nothing after it");
                }
                break;
        }
        parsed.steps.push_back(std::move(step));
    }
    return parsed;
}

// The steps are the player's own, while the target and the stream are held by reference and must
// outlive it.
ScriptPlayer::ScriptPlayer(std::vector<ScriptStep> steps, ScriptTarget& target, std::ostream& out)
    : steps_(std::move(steps)), target_(target), out_(out) {}

std::optional<double> ScriptPlayer::play() {
    using Kind = ScriptStep::Kind;
    // Lifts the finger a tap or hold left down in the previous call, before any other step acts.
    // That holds after the last step too, so the caller must go on calling until nothing is
    // returned, or the finger stays down.
    if (releaseDue_) {
        releaseDue_ = false;
        target_.releaseTap();
    }
    auto fail = [&](const ScriptStep& step, const std::string& why) {
        result_.ok = false;
        result_.failure = where(step) + ": " + why;
        // Moves past the last step, so a later call plays nothing and the first failure stays in
        // the result.
        next_ = steps_.size();
        return std::nullopt;
    };
    while (next_ < steps_.size()) {
        // next_ moves on before the step is played, so after a return in mid-script the next call
        // begins with the following step.
        const ScriptStep& step = steps_[next_++];
        // A window closed by the player (or a screenshot that ended the run) leaves nothing
        // to act on: the steps left are reported, not played against a game that is gone.
        if (const std::string over = target_.whyOver(); !over.empty()) {
            return fail(step, "not played: " + over);
        }
        switch (step.kind) {
            case Kind::Wait:
                result_.secondsPlayed += step.seconds;
                // "wait 0" still returns a value, 0.0, and so ends this call without ending the
                // script.
                return step.seconds;
            case Kind::Tap:
            case Kind::Hold: {
                const std::string problem = target_.tap(step.path, step.seconds);
                if (!problem.empty()) {
                    return fail(step, problem);
                }
                result_.secondsPlayed += step.seconds;
                // Here the target has already run the frames of the hold; returning the seconds as
                // well would let the same time pass twice.
                if (target_.tapsLetTimePass()) {
                    break;
                }
                // The finger is down: it comes up once the hold's time has passed.
                releaseDue_ = true;
                // "hold 0" still gets one frame between press and release. For "tap A" then "wait
                // 2", the first call returns 1/60, the second lifts the finger and returns 2, and
                // the third returns nothing.
                return step.seconds > 0 ? step.seconds : kTapSeconds;
            }
            case Kind::Drag: {
                const std::string problem = target_.drag(step.path, step.dx, step.dy);
                if (!problem.empty()) {
                    return fail(step, problem);
                }
                break;
            }
            case Kind::ExpectText: {
                const std::optional<std::string> text = target_.textOf(step.path);
                if (!text) {
                    return fail(step, "no text widget \"" + step.path + "\" in the running scene");
                }
                if (*text != step.text) {
                    return fail(step, "the text is \"" + *text + "\"");
                }
                break;
            }
            case Kind::ExpectVisible:
            case Kind::ExpectHidden: {
                const std::optional<bool> shown = target_.isShown(step.path);
                // A widget that does not exist fails both steps, so a mistyped path cannot satisfy
                // expect-hidden.
                if (!shown) {
                    return fail(step, "no widget \"" + step.path + "\" in the running scene");
                }
                const bool wanted = step.kind == Kind::ExpectVisible;
                if (*shown != wanted) {
                    return fail(step, wanted ? "the widget is hidden" : "the widget is shown");
                }
                break;
            }
            case Kind::ExpectScene: {
                const std::string running = target_.runningSceneName();
                if (running != step.path) {
                    return fail(step, "the running scene is " + (running.empty() ? "none" : running));
                }
                break;
            }
            case Kind::Dump:
                out_ << target_.dumpTree();
                break;
            case Kind::CheckLayout:
                // Reported, not failed: the run goes on to the screenshot, and the caller
                // (tools/contact-sheet.sh) weighs the lines against the faults known.
                for (const std::string& fault : target_.layoutFaults()) {
                    out_ << "layout: " << fault << std::endl;  // whole lines among the log's
                }
                break;
            case Kind::Back:
                target_.backKey();
                break;
            case Kind::AdvanceClock: {
                // The jump is not added to secondsPlayed, which counts only time the steps let
                // pass.
                const std::string problem = target_.advanceClock(step.seconds);
                if (!problem.empty()) {
                    return fail(step, problem);
                }
                break;
            }
        }
    }
    return std::nullopt;
}

ScriptResult runScript(const std::vector<ScriptStep>& steps, ScriptTarget& target, std::ostream& out) {
    ScriptPlayer player(steps, target, out);
    // Tests whether there is a value, not whether it differs from zero, so the 0.0 of "wait 0"
    // does not end the loop.
    while (const std::optional<double> seconds = player.play()) {
        target.advance(*seconds);
    }
    return player.result();
}

}  // namespace slots
