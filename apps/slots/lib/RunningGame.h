// The QA script's view of the running game. What a script reads (texts, visibility, the
// running scene and its tree) is the same on every backend; how time passes and how a
// finger reaches a widget is the backend's: on the headless backend the scene-test driver
// touches the game (frame point, touch dispatcher, hit test, swallowing and z-order, as a
// finger), in the window a tap is a mouse click sent through the window's own event queue.
#pragma once

#include <string>
#include <variant>

#include "QaScript.h"
#include "engine/core/base/Types.h"

namespace engine {
class Node;
namespace testing {
class SceneDriver;
}
}  // namespace engine

namespace slots {

// The class name of a node ("LoadGameScene", "Panel", ...): a widget's own type name,
// else its C++ class.
std::string nodeTypeName(const engine::Node& node);
// One line per node, indented two spaces a level: type, "name", hidden when not visible,
// text="..." for texts and button titles.
std::string dumpNodeTree(const engine::Node& root);

// The reading half of a script target, on the director's running scene.
class SceneScriptTarget : public ScriptTarget {
  public:
    std::optional<std::string> textOf(const std::string& path) override;
    std::optional<bool> isShown(const std::string& path) override;
    std::string runningSceneName() override;
    std::string dumpTree() override;
    std::vector<std::string> layoutFaults() override;
    // Straight to the running scene's key listeners, as a phone's back key.
    void backKey() override;

  protected:
    // Where a tap on the widget at `path` presses (its centre in design space), or why it
    // cannot be pressed (missing, or hidden by itself or a parent).
    static std::variant<engine::Vec2, std::string> tapPoint(const std::string& path);
};

// The headless backend's target: virtual time, taps through the scene-test driver.
class RunningGame : public SceneScriptTarget {
  public:
    explicit RunningGame(engine::testing::SceneDriver& driver) : driver_(driver) {}

    void advance(double seconds) override;
    std::string tap(const std::string& path, double holdSeconds) override;
    std::string drag(const std::string& path, float dx, float dy) override;
    // The virtual clock jumps; frames go on from the new time.
    std::string advanceClock(double seconds) override;
    // Seconds the clock jumped, which no frame played.
    double clockJumps() const { return clockJumps_; }

  private:
    engine::testing::SceneDriver& driver_;
    double clockJumps_ = 0.0;
};

}  // namespace slots
