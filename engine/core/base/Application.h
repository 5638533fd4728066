// The application object: the game derives from it and fills in the four hooks; a
// backend (headless or SDL) drives them: launch once, background and foreground any number
// of times, and the end hook once when the game stops.
#pragma once

namespace engine {

class Application {
  public:
    Application();
    virtual ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // The one application object alive, or nullptr.
    static Application* getInstance();

    // Set up the director and show the first scene; false stops the game.
    virtual bool applicationDidFinishLaunching() = 0;
    virtual void applicationDidEnterBackground() = 0;
    virtual void applicationWillEnterForeground() = 0;
    // The game is about to stop (the director has ended or the window closed).
    virtual void applicationWillTerminate() {}

    // Backend side: run the hooks, keeping track of the state so that a repeated
    // background (or foreground) event runs its hook once.
    bool launch();
    void enterBackground();
    void enterForeground();
    void terminate();

    bool isLaunched() const { return launched_; }
    bool isInBackground() const { return inBackground_; }
    bool isTerminated() const { return terminated_; }

  private:
    bool launched_ = false;
    bool inBackground_ = false;
    bool terminated_ = false;
};

}  // namespace engine
