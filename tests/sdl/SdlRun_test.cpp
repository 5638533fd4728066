// The frame loop of the desktop platform: the application's hooks on launch, focus and
// close, the screenshot-and-end mode, and the demo program running for a few seconds and
// ending cleanly.
#include <SDL_image.h>

#include <array>
#include <cstdio>
#include <optional>
#include <string>

#include "engine/core/Clock.h"
#include "engine/core/audio/AudioEngine.h"
#include "sdl/SdlTestSupport.h"
#include "support/TempDir.h"

namespace {

// Counts the platform's calls and passes them on to the demo application, so the real program runs
// underneath. The launch result is handed back unchanged, as run depends on it; termination is
// only counted.
class CountingApp : public sdldemo::DemoApplication {
  public:
    bool applicationDidFinishLaunching() override {
        ++launched;
        return sdldemo::DemoApplication::applicationDidFinishLaunching();
    }
    void applicationDidEnterBackground() override {
        ++background;
        sdldemo::DemoApplication::applicationDidEnterBackground();
    }
    void applicationWillEnterForeground() override {
        ++foreground;
        sdldemo::DemoApplication::applicationWillEnterForeground();
    }
    void applicationWillTerminate() override { ++terminated; }
    int launched = 0, background = 0, foreground = 0, terminated = 0;
};

// Holds the options a test adjusts before building its own platform. The director and the texture
// cache are shared by the whole process, so they are cleared to keep scenes and pictures from
// reaching the next test.
class SdlRunTest : public ::testing::Test {
  protected:
    void SetUp() override {
        sdltest::useHeadlessDrivers();
        engine::Director::getInstance()->reset();
        sdldemo::useResources(SLOTS_RESOURCES_DIR);
        options_.software = true;
        options_.audio = false;
    }
    void TearDown() override {
        // The platform is a local of each test and is already gone here. The director is reset
        // first, so that its scene is let go before the cache drops the textures.
        engine::Director::getInstance()->reset();
        engine::TextureCache::getInstance()->removeAllTextures();
    }

    // Queues a window event as if the desktop had sent it. SDL_PushEvent copies the event, so the
    // local may go out of scope; the window id ties it to the platform's window.
    static void pushWindowEvent(SDL_Window* window, Uint8 what) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = what;
        e.window.windowID = SDL_GetWindowID(window);
        SDL_PushEvent(&e);
    }

    engine::sdl::SdlOptions options_;
};

TEST_F(SdlRunTest, FocusRunsTheBackgroundAndForegroundHooksAndCloseEndsCleanly) {
    engine::sdl::SdlPlatform platform(options_);
    // Opened ahead of run because the events below need a window id. The other tests may leave the
    // opening to run itself.
    ASSERT_TRUE(platform.open());
    CountingApp app;
    // The whole queue is filled before the loop starts, so run meets lost, lost, gained and quit
    // in that order and needs no timing.
    pushWindowEvent(platform.window(), SDL_WINDOWEVENT_FOCUS_LOST);
    pushWindowEvent(platform.window(), SDL_WINDOWEVENT_FOCUS_LOST);  // a repeat runs the hook once
    pushWindowEvent(platform.window(), SDL_WINDOWEVENT_FOCUS_GAINED);
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    // run tells its outcome by number: 0 for a clean end, 1 when no window could be opened and 2
    // when the screenshot could not be written, as the tests below show.
    EXPECT_EQ(platform.run(app), 0);
    EXPECT_EQ(app.launched, 1);
    EXPECT_EQ(app.background, 1);
    EXPECT_EQ(app.foreground, 1);
    EXPECT_EQ(app.terminated, 1);
    EXPECT_TRUE(engine::Director::getInstance()->isEnded());
    EXPECT_EQ(engine::Director::getInstance()->getRunningScene(), nullptr);
}

TEST_F(SdlRunTest, ScreenshotModeWritesThePictureAfterTheTimeAndEnds) {
    TempDir dir;
    options_.screenshotPath = dir.file("after.png");
    options_.screenshotAfter = 0.3;
    engine::sdl::SdlPlatform platform(options_);
    CountingApp app;
    // The measured time also includes opening the window, so only a lower bound can be checked.
    const double start = engine::clock().now();
    EXPECT_EQ(platform.run(app), 0);
    EXPECT_GE(engine::clock().now() - start, 0.3);
    // The bound is loose on purpose of speed: six frames in 0.3 seconds are only 20 a second,
    // which a slow machine can still reach.
    EXPECT_GT(platform.framesShown(), 5u) << "frames run at the director's interval meanwhile";
    EXPECT_GE(platform.startupSeconds(), 0.0);
    EXPECT_EQ(app.terminated, 1);
    SDL_Surface* shot = IMG_Load(options_.screenshotPath.c_str());
    ASSERT_NE(shot, nullptr);
    EXPECT_EQ(shot->w, 1136);
    EXPECT_EQ(shot->h, 640);
    SDL_FreeSurface(shot);
}

TEST_F(SdlRunTest, ScreenshotIsTakenEvenWhileInTheBackground) {
    TempDir dir;
    options_.screenshotPath = dir.file("background.png");
    options_.screenshotAfter = 0.2;
    engine::sdl::SdlPlatform platform(options_);
    ASSERT_TRUE(platform.open());
    // No focus gain follows, so the application stays in the background for the whole run. The
    // screenshot has to come all the same, as nothing else is queued to end the loop.
    pushWindowEvent(platform.window(), SDL_WINDOWEVENT_FOCUS_LOST);
    CountingApp app;
    EXPECT_EQ(platform.run(app), 0);
    EXPECT_EQ(app.background, 1);
    EXPECT_TRUE(std::filesystem::exists(options_.screenshotPath));
}

TEST_F(SdlRunTest, UnwritableScreenshotIsAFailedRun) {
    // The parent folder does not exist, so the file cannot be created; with a delay of 0 the
    // attempt comes without waiting.
    options_.screenshotPath = "/nonexistent-folder/shot.png";
    options_.screenshotAfter = 0.0;
    engine::sdl::SdlPlatform platform(options_);
    CountingApp app;
    engine::LogCapture log;
    EXPECT_EQ(platform.run(app), 2);
    EXPECT_TRUE(log.contains("cannot write"));
}

// Sets an environment variable for one scope, then puts the old value back.
class ScopedEnv {
  public:
    // A null value removes the variable for the scope instead of setting it. The old value is
    // copied at once, because the pointer from getenv may no longer hold after setenv or unsetenv.
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) {
            old_ = old;
        }
        if (value) {
            setenv(name, value, 1);
        } else {
            unsetenv(name);
        }
    }
    ~ScopedEnv() {
        // An empty optional means the variable did not exist, which differs from one set to an
        // empty string, so it is removed again and not set to "".
        if (old_) {
            setenv(name_, old_->c_str(), 1);
        } else {
            unsetenv(name_);
        }
    }

  private:
    // Only the pointer is kept, so the name has to outlive this object; a string literal does.
    const char* name_;
    std::optional<std::string> old_;
};

TEST_F(SdlRunTest, WithoutASoundDeviceTheDummyDriverPlaysAndOneLineSaysSo) {
    // Declared before the platform and so destroyed after it: the false driver name is in force
    // from open until the platform has gone.
    ScopedEnv audio("SDL_AUDIODRIVER", "no-such-audio-driver");
    options_.audio = true;
    engine::LogCapture log;
    engine::sdl::SdlPlatform platform(options_);
    ASSERT_TRUE(platform.open());
    EXPECT_NE(platform.audio(), nullptr) << log.text();
    const std::string line = "using SDL's dummy audio driver, sounds play silently";
    const std::size_t first = log.text().find(line);
    ASSERT_NE(first, std::string::npos) << log.text();
    // Searching again from one character past the first hit finds a second copy of the line, if
    // there is one.
    EXPECT_EQ(log.text().find(line, first + 1), std::string::npos) << "one line";
    // Sound requests take the mixer's path as with a device.
    engine::AudioEngine::getInstance()->preloadEffect("btn_click.mp3");
}

// SDL falls back to its offscreen driver by itself when there is no display: a window nobody
// sees is refused unless drawing offscreen was asked for.
TEST_F(SdlRunTest, WithoutADisplayTheWindowOpensOnlyToDrawOffscreen) {
    if (std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY")) {
        GTEST_SKIP() << "this machine has a display";
    }
    // Null clears any driver choice, so that SDL has to look for a display by itself.
    ScopedEnv video("SDL_VIDEODRIVER", nullptr);
    {
        engine::LogCapture log;
        engine::sdl::SdlPlatform platform(options_);
        // SDL can also draw to a screen directly, with no display server. Such a machine cannot
        // show the refusal, so the test is skipped.
        if (platform.open() && !platform.isOffscreen()) {
            GTEST_SKIP() << "SDL found a screen without a display server";
        }
        EXPECT_FALSE(platform.isOpen());
        EXPECT_NE(platform.openError().find("no display"), std::string::npos) << platform.openError();
        CountingApp app;
        // run on a platform that could not open returns 1 before the application is launched, so
        // no hook has been called.
        EXPECT_EQ(platform.run(app), 1);
        EXPECT_EQ(app.launched, 0);
    }
    // The same machine and the same missing display now lead to an open window; only this option
    // differs. The first platform ended with its block, so the two never overlap.
    options_.offscreenWithoutDisplay = true;
    engine::LogCapture log;
    engine::sdl::SdlPlatform platform(options_);
    ASSERT_TRUE(platform.open()) << platform.openError();
    EXPECT_TRUE(platform.isOffscreen());
    EXPECT_TRUE(log.contains("no display")) << log.text();
}

// The demo program as a person starts it: a few seconds of frames, a screenshot, a clean
// end with no sanitizer report.
TEST(SdlProgram, DemoRunsForSecondsAndEndsCleanly) {
    // The demo is a separate process that inherits this one's environment, so driver choices made
    // through environment variables carry over to it.
    sdltest::useHeadlessDrivers();
    TempDir dir;
    const std::string shot = dir.file("demo.png");
    // popen reads only standard output, while sanitizers report on standard error, so "2>&1" joins
    // the two streams.
    const std::string command = std::string(SLOTS_SDL_DEMO) + " --screenshot " + shot + " --after 2 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string output;
    std::array<char, 512> buffer{};
    // fgets takes at most 511 characters at a time, and appending joins the pieces of a longer
    // line. Reading to the end also keeps the demo from blocking on a full pipe.
    while (fgets(buffer.data(), static_cast<int>(buffer.size()), pipe)) {
        output += buffer.data();
    }
    // pclose waits for the program and returns its wait status, which is 0 only for a normal exit
    // with code 0.
    const int status = pclose(pipe);
    EXPECT_EQ(status, 0) << output;
    // The exit code is not enough: the undefined behaviour sanitizer prints "runtime error" and by
    // default lets the program go on, so the text is searched as well.
    for (const char* report : {"AddressSanitizer", "LeakSanitizer", "runtime error", "not found"}) {
        EXPECT_EQ(output.find(report), std::string::npos) << output;
    }
    SDL_Surface* picture = IMG_Load(shot.c_str());
    ASSERT_NE(picture, nullptr) << output;
    EXPECT_EQ(picture->w, 1136);
    SDL_FreeSurface(picture);
}

}  // namespace
