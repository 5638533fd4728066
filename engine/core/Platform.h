// What the game runs on: a backend that launches the application, owns the frame loop and
// ends the run. The headless backend steps frames on virtual time, the desktop turns an SDL
// window's event loop, the browser runs a frame from each of the page's animation frames.
#pragma once

namespace engine {

class Application;

class Platform {
  public:
    virtual ~Platform() = default;

    // Opens what the game is shown on (if anything) and runs the application's launch
    // hook; false when either failed. The first frame comes with the first step().
    virtual bool start(Application& app) = 0;
    // One turn of the frame loop: input handled and a frame run when one is due. False
    // once the run is over.
    virtual bool step() = 0;
    // Hands the frame loop to the platform. Where the program may block (desktop, headless)
    // it turns step() until the run is over and then returns; in the browser, which must get
    // the thread back between frames, it returns at once and the page's animation frames
    // call step() from then on.
    virtual void runFrames() {
        while (step()) {
        }
    }
    // Ends the run now, once: the application's end hook runs and the director ends.
    virtual void stop() = 0;
    // Seconds on the platform's clock since start().
    virtual double secondsRunning() const = 0;
};

}  // namespace engine
