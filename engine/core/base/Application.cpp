/*
 * Keeps a pointer to the most recently constructed application object and turns backend events
 * into hook calls guarded by three flags. launch() has to come first, since background and
 * foreground events are dropped until then, and again once terminate() has run. Each flag changes
 * before its hook, so a hook that calls back in sees the new state.
 */
#include "engine/core/base/Application.h"

#include "engine/core/Log.h"

namespace engine {

namespace {
Application* current = nullptr;
}

Application::Application() {
    if (current) {
        log("Application: a second application object replaces the first");
    }
    current = this;
}

Application::~Application() {
    // An object that has been replaced must leave its successor's pointer alone.
    if (current == this) {
        current = nullptr;
    }
}

Application* Application::getInstance() {
    return current;
}

bool Application::launch() {
    if (launched_) {
        log("Application: already launched");
        return true;
    }
    launched_ = true;
    return applicationDidFinishLaunching();
}

void Application::enterBackground() {
    if (!launched_ || terminated_ || inBackground_) {
        return;
    }
    inBackground_ = true;
    applicationDidEnterBackground();
}

void Application::enterForeground() {
    if (!launched_ || terminated_ || !inBackground_) {
        return;
    }
    inBackground_ = false;
    applicationWillEnterForeground();
}

void Application::terminate() {
    if (terminated_) {
        return;
    }
    terminated_ = true;
    applicationWillTerminate();
}

}  // namespace engine
