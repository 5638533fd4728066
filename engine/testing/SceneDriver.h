// The scene-test driver: a headless engine on virtual time with a memory key-value store and
// a scripted host, that boots one scene (or the whole game through its Application), lets
// time pass, taps widgets by name path through the same path a finger takes (frame point ->
// design point -> touch dispatcher -> hit test, swallowing and z-order) and reads back
// labels, widget states, the sounds asked for and the host calls made.
//
// Paths are looked up from the running scene: "Panel_Bottom/Panel_right/Button_spin" finds
// each name anywhere below the previous one (see ui::Helper). Only one driver may live at a
// time (it owns the engine's singletons while it lives).
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/backends/headless/HeadlessBackend.h"
#include "engine/core/KeyValueStore.h"
#include "engine/core/Log.h"
#include "engine/core/scene/Scene.h"
#include "engine/core/ui/widgets/Widget.h"
#include "engine/testing/ScriptedHost.h"

namespace engine::testing {

class SceneDriver {
  public:
    struct Options {
        HeadlessBackend::Options backend;
        // Resource search paths for the run (the file layer's are restored afterwards).
        std::vector<std::string> searchPaths;
        // Capture the engine log (readable through logText()) instead of standard error.
        bool captureLog = true;
    };

    SceneDriver();
    explicit SceneDriver(const Options& options);
    ~SceneDriver();
    SceneDriver(const SceneDriver&) = delete;
    SceneDriver& operator=(const SceneDriver&) = delete;

    HeadlessBackend& backend() { return backend_; }
    MemoryKeyValueStore& store() { return store_; }
    ScriptedHost& host() { return host_; }

    // --- booting ---
    // Runs the scene (replacing the running one) and steps one frame so it is entered.
    void runScene(Scene* scene);
    // Launches the whole game and steps one frame; false when it refused to start.
    bool launch(Application& app);
    Scene* runningScene() const;

    // --- time ---
    void advance(double seconds);
    void stepFrames(int count);
    // Frames until the condition holds or maxSeconds of virtual time passed; whether it holds.
    bool runUntil(const std::function<bool()>& done, double maxSeconds);
    double now() const;

    // --- finding, from the running scene ---
    Node* find(const std::string& path) const;
    ui::Widget* widget(const std::string& path) const;
    template <typename T>
    T* find(const std::string& path) const {
        return dynamic_cast<T*>(find(path));
    }

    // --- touching: frames keep running while the finger is down ---
    // Presses the widget's centre, holds for holdSeconds of virtual time, releases there.
    // False (with lastError() saying why) when the widget is missing or not on screen; the
    // touch is still sent when something covers it, as a finger would.
    bool tap(const std::string& path, double holdSeconds = 0.05);
    bool press(const std::string& path);
    // Moves the finger that is down to a design point, or releases it (where it is, or at
    // a point).
    void moveTo(const Vec2& designPoint);
    void release();
    void releaseAt(const Vec2& designPoint);
    void cancelTouch();
    void tapAt(const Vec2& designPoint, double holdSeconds = 0.05);
    void pressAt(const Vec2& designPoint);
    // Presses the widget, moves the finger by `by` in `steps` even moves over `seconds`,
    // and releases.
    bool drag(const std::string& path, const Vec2& by, double seconds = 0.3, int steps = 10);
    bool isTouchDown() const { return touchDown_; }
    // The widget's centre in design space, or nothing when it is missing.
    std::optional<Vec2> centerOf(const std::string& path) const;
    const std::string& lastError() const { return lastError_; }

    // --- reading ---
    // The text of a bitmap-font label, a plain text or a button's title; nothing when the
    // path finds no such widget.
    std::optional<std::string> text(const std::string& path) const;
    // The node's own visible flag / whether it and all its ancestors are visible.
    bool isVisible(const std::string& path) const;
    bool isShown(const std::string& path) const;
    bool isEnabled(const std::string& path) const;
    bool isBright(const std::string& path) const;
    bool isTouchEnabled(const std::string& path) const;
    bool exists(const std::string& path) const { return find(path) != nullptr; }

    const std::vector<AudioRequest>& sounds() const;
    std::vector<std::string> playedEffects() const;
    std::string currentMusic() const;
    const std::vector<HostCall>& hostCalls() const { return host_.calls(); }
    std::string logText() const;
    bool logContains(const std::string& piece) const;

    // The running scene's tree, one node a line, for messages of failing tests.
    std::string dumpTree() const;

  private:
    void resetUiState();
    void feedBegan(const Vec2& designPoint);
    void feedMoved(const Vec2& designPoint);
    void feedEnded(const Vec2& designPoint);
    void feedCancelled(const Vec2& designPoint);

    HeadlessBackend backend_;
    MemoryKeyValueStore store_;
    ScriptedHost host_;
    std::optional<LogCapture> log_;
    std::vector<std::string> savedSearchPaths_;
    bool restoreSearchPaths_ = false;
    int touchId_ = 0;
    bool touchDown_ = false;
    Vec2 touchAt_;
    std::string lastError_;
};

}  // namespace engine::testing
