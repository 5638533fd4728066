// The game itself in its window on SDL's offscreen driver: the loading scene as a person
// sees it, clicks through the window's event queue reaching the game's buttons, the focus
// hooks, and the built program running for seconds, taking a screenshot and ending cleanly
// when its window is closed.
#include <SDL_image.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <thread>

#include "WindowBackend.h"
#include "engine/core/Clock.h"
#include "engine/core/FileUtils.h"
#include "engine/core/KeyValueStore.h"
#include "engine/core/SqliteKeyValueStore.h"
#include "engine/core/ui/touch/KeyboardDispatcher.h"
#include "engine/core/ui/widgets/Button.h"
#include "engine/core/ui/widgets/Helper.h"
#include "game/app/AppDelegate.h"
#include "game/app/SceneTable.h"
#include "host/DesktopHost.h"
#include "sdl/SdlTestSupport.h"
#include "support/ResourceKeysScope.h"
#include "support/TempDir.h"

// Stands in for lobby page one: one button that counts what reaches it.
class WindowTestLobby : public engine::Scene {
  public:
    ENGINE_CREATE_FUNC(WindowTestLobby)
    bool init() override {
        if (!engine::Scene::init()) {
            return false;
        }
        button = engine::ui::Button::create("common/lobby/btn_ok.png");
        button->setName("Button_play");
        button->setPosition(engine::Vec2(568, 320));
        button->setTouchEnabled(true);
        button->addTouchEventListener([](engine::Ref*, engine::ui::TouchEventType type) {
            if (type == engine::ui::TouchEventType::ENDED) {
                ++ended;
            }
        });
        addChild(button);
        return true;
    }
    static inline engine::ui::Button* button = nullptr;
    static inline int ended = 0;
};

namespace {

using engine::Vec2;

class SlotsWindowTest : public ::testing::Test {
  protected:
    // Before anything else: the file layer goes back to what it was after the test (the launched game
    // installs the resource keys).
    FileHooksScope fileHooks;

    void SetUp() override {
        sdltest::useHeadlessDrivers();
        savedPaths_ = engine::FileUtils::getInstance()->getSearchPaths();
        options_.dataDir = dir_.path().string();
        options_.resources = SLOTS_RESOURCES_DIR;
        options_.software = true;
    }
    void TearDown() override {
        if (backend_) {
            backend_->terminate();
        }
        app_.reset();
        engine::setUserDefault(nullptr);
        store_.reset();
        backend_.reset();
        SceneTable::reset();
        engine::FileUtils::getInstance()->setSearchPaths(savedPaths_);
    }

    // As the program does it: the backend first, then the store, then the game.
    void launch() {
        backend_ = std::make_unique<slots::WindowGameBackend>(options_);
        engine::FileUtils::getInstance()->setWritablePath(options_.dataDir);
        store_ = engine::openUserDefaultStore(options_.dataDir);
        engine::setUserDefault(store_.get());
        app_ = std::make_unique<AppDelegate>(SLOTS_RESOURCES_DIR);
        ASSERT_TRUE(backend_->launch(*app_));
        // Read the frames back before they are shown, as SDL wants.
        backend_->platform().renderer()->setPresentEnabled(false);
    }

    // Real time passes until the scene of that class runs (at most `seconds`).
    bool runUntilScene(const std::string& name, double seconds = 5.0) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (backend_->lastSceneName() != name && std::chrono::steady_clock::now() < until) {
            backend_->advance(0.02);
        }
        return backend_->lastSceneName() == name;
    }

    // The frame drawn now, without moving the game on.
    std::unique_ptr<SDL_Surface, void (*)(SDL_Surface*)> redraw() {
        engine::Director::getInstance()->mainLoop(0.0f);
        return {backend_->platform().renderer()->readPixels(), SDL_FreeSurface};
    }

    engine::LogCapture log_;
    TempDir dir_;
    slots::SlotsOptions options_;
    std::unique_ptr<slots::WindowGameBackend> backend_;
    std::unique_ptr<engine::KeyValueStore> store_;
    std::unique_ptr<AppDelegate> app_;
    std::vector<std::string> savedPaths_;
};

int difference(const sdltest::Pixel& a, const sdltest::Pixel& b) {
    return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
}

TEST_F(SlotsWindowTest, TheLoadingSceneShowsItsBackgroundAndItsLabel) {
    launch();
    ASSERT_EQ(backend_->lastSceneName(), "LoadGameScene");
    const char* title = SDL_GetWindowTitle(backend_->platform().window());
    EXPECT_STREQ(title, AppDelegate::kWindowTitle);

    auto shown = redraw();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->w, 1136);
    EXPECT_EQ(shown->h, 640);
    // The background covers the window: no pixel of a 9 x 5 grid is the clear colour.
    const sdltest::Pixel clear{0, 0, 0, 255};
    for (int gx = 1; gx <= 9; ++gx) {
        for (int gy = 1; gy <= 5; ++gy) {
            const sdltest::Pixel p = sdltest::pixelOf(shown.get(), shown->w * gx / 10, shown->h * gy / 6);
            EXPECT_GT(difference(p, clear), 30) << gx << "," << gy;
        }
    }

    // The label's own pixels: what changes when it is hidden lies inside its box, and there
    // is plenty of it.
    engine::Node* label = engine::ui::Helper::seekWidgetByName(
        engine::Director::getInstance()->getRunningScene(), "Label_loading");
    ASSERT_NE(label, nullptr);
    const engine::Size size = label->getContentSize();
    const engine::View& view = *engine::Director::getInstance()->getView();
    const Vec2 a = view.designToFrame(label->convertToWorldSpace(Vec2(0, 0)));
    const Vec2 b = view.designToFrame(label->convertToWorldSpace(Vec2(size.width, size.height)));
    const SDL_Rect box{static_cast<int>(std::min(a.x, b.x)), static_cast<int>(std::min(a.y, b.y)),
                       static_cast<int>(std::abs(b.x - a.x)), static_cast<int>(std::abs(b.y - a.y))};
    ASSERT_GT(box.w, 20);
    ASSERT_GT(box.h, 10);
    label->setVisible(false);
    auto without = redraw();
    ASSERT_NE(without, nullptr);
    int inside = 0;
    int outside = 0;
    for (int y = 0; y < shown->h; ++y) {
        for (int x = 0; x < shown->w; ++x) {
            if (difference(sdltest::pixelOf(shown.get(), x, y), sdltest::pixelOf(without.get(), x, y)) <=
                30) {
                continue;
            }
            const bool nearBox =
                x >= box.x - 4 && x < box.x + box.w + 4 && y >= box.y - 4 && y < box.y + box.h + 4;
            ++(nearBox ? inside : outside);
        }
    }
    EXPECT_GT(inside, box.w * box.h / 10) << "the label draws in its box";
    EXPECT_EQ(outside, 0) << "nothing of the label outside its box";
}

TEST_F(SlotsWindowTest, AClickReachesTheGamesButtonThroughTheWindowOnlyWhenOnIt) {
    ASSERT_TRUE(SceneTable::setFactory(SceneTable::kLobbyPageOne, [] { return WindowTestLobby::create(); }));
    WindowTestLobby::ended = 0;
    launch();
    ASSERT_TRUE(runUntilScene("WindowTestLobby")) << backend_->lastSceneName();
    engine::ui::Button* button = WindowTestLobby::button;
    const Vec2 centre = button->getPosition();
    const float half = button->getContentSize().width / 2;
    ASSERT_GT(half, 20.0f);
    struct Click {
        const char* what;
        Vec2 at;
        int ended;
    };
    const Click clicks[] = {
        {"at the centre", centre, 1},
        {"just inside the edge", centre + Vec2(half - 3, 0), 1},
        {"just outside the edge", centre + Vec2(half + 6, 0), 0},
        {"far away", Vec2(40, 40), 0},
    };
    for (const Click& click : clicks) {
        WindowTestLobby::ended = 0;
        backend_->target().clickAt(click.at, 1.0 / 60);
        EXPECT_EQ(WindowTestLobby::ended, click.ended) << click.what;
    }
    // A smaller window shows the same picture scaled: the centre still hits.
    SDL_SetWindowSize(backend_->platform().window(), 568, 320);
    backend_->advance(0.05);
    WindowTestLobby::ended = 0;
    backend_->target().clickAt(centre, 1.0 / 60);
    EXPECT_EQ(WindowTestLobby::ended, 1) << "after resizing";
    // A script's tap takes the same road.
    WindowTestLobby::ended = 0;
    EXPECT_EQ(backend_->scriptTarget().tap("Button_play", 0), "");
    EXPECT_EQ(WindowTestLobby::ended, 1);
}

TEST_F(SlotsWindowTest, FocusStopsAndRestartsTheGamesFrames) {
    launch();
    SDL_Window* window = backend_->platform().window();
    auto push = [window](Uint8 what) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = what;
        e.window.windowID = SDL_GetWindowID(window);
        SDL_PushEvent(&e);
    };
    engine::Director* director = engine::Director::getInstance();
    push(SDL_WINDOWEVENT_FOCUS_LOST);
    backend_->advance(0.05);
    EXPECT_FALSE(director->isAnimating()) << "the background hook stops the frame loop";
    EXPECT_TRUE(app_->isInBackground());
    const uint64_t frames = director->getTotalFrames();
    backend_->advance(0.1);
    EXPECT_EQ(director->getTotalFrames(), frames);
    push(SDL_WINDOWEVENT_FOCUS_GAINED);
    backend_->advance(0.1);
    EXPECT_TRUE(director->isAnimating());
    EXPECT_FALSE(app_->isInBackground());
    EXPECT_GT(director->getTotalFrames(), frames);
}

// --clock-start sets the day the game sees; a script's advance-clock moves it on at once while
// the window's own run time and frame pacing carry on as if nothing had happened.
TEST_F(SlotsWindowTest, TheGamesClockStartsWhereAskedAndJumpsWithoutCountingAsPlay) {
    options_.clockStart = 1767225600;
    launch();
    EXPECT_NEAR(static_cast<double>(engine::clock().epochSeconds()), 1767225600.0, 5.0);
    backend_->advance(0.1);
    const double played = backend_->secondsPlayed();
    const uint64_t frames = backend_->platform().framesShown();
    EXPECT_EQ(backend_->target().advanceClock(3 * 86400.0), "");
    EXPECT_NEAR(static_cast<double>(engine::clock().epochSeconds()), 1767225600.0 + 3 * 86400.0, 5.0);
    EXPECT_NEAR(backend_->secondsPlayed(), played, 0.5);
    backend_->advance(0.2);
    EXPECT_GT(backend_->platform().framesShown(), frames);
    EXPECT_LT(backend_->secondsPlayed(), played + 1.0);
}

TEST_F(SlotsWindowTest, ClosingTheWindowEndsTheGameCleanly) {
    launch();
    ASSERT_TRUE(runUntilScene("SelectLevelSceneOne")) << backend_->lastSceneName();
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    backend_->runToEnd();
    EXPECT_TRUE(app_->isTerminated());
    EXPECT_TRUE(engine::Director::getInstance()->isEnded());
    EXPECT_EQ(engine::Director::getInstance()->getRunningScene(), nullptr);
    EXPECT_EQ(backend_->lastSceneName(), "SelectLevelSceneOne");
    EXPECT_EQ(backend_->scriptTarget().whyOver(), "the window was closed");
}

// --- the built program ---

struct ProgramRun {
    int status = -1;
    std::string output;
};

ProgramRun runProgram(const std::string& arguments) {
    sdltest::useHeadlessDrivers();
    ProgramRun run;
    FILE* pipe = popen((std::string(SLOTS_PROGRAM) + " " + arguments + " 2>&1").c_str(), "r");
    if (!pipe) {
        return run;
    }
    std::array<char, 512> buffer{};
    while (fgets(buffer.data(), static_cast<int>(buffer.size()), pipe)) {
        run.output += buffer.data();
    }
    run.status = pclose(pipe);
    return run;
}

void expectNoSanitizerReport(const std::string& output) {
    for (const char* report : {"AddressSanitizer", "LeakSanitizer", "runtime error"}) {
        EXPECT_EQ(output.find(report), std::string::npos) << output;
    }
}

std::size_t backupsIn(const std::filesystem::path& dataDir) {
    host::DesktopHost host((dataDir / host::DesktopHost::kDatabaseName).string());
    return host.backups().size();
}

TEST(SlotsProgramWindow, RunsForSecondsInTheWindowAndEndsCleanly) {
    TempDir dir;
    const ProgramRun run = runProgram("--seconds 3 --data-dir " + dir.path().string());
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("slots: played 3"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find(" s in the window; the running scene was "), std::string::npos) << run.output;
    expectNoSanitizerReport(run.output);
    // The switch to the lobby and the end each sent the backup.
    EXPECT_GE(backupsIn(dir.path()), 2u) << run.output;
}

// A screenshot the disk does not take (a full disk: /dev/full takes the open, fails the
// writes) ends with status 2, not with "written".
TEST(SlotsProgramWindow, AScreenshotThatCannotBeWrittenExitsWithStatusTwo) {
    TempDir dir;
    const ProgramRun run = runProgram("--screenshot /dev/full --after 0 --data-dir " + dir.path().string());
    ASSERT_TRUE(WIFEXITED(run.status));
    EXPECT_EQ(WEXITSTATUS(run.status), 2) << run.output;
    EXPECT_NE(run.output.find("cannot write the screenshot /dev/full"), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("screenshot written"), std::string::npos) << run.output;
    expectNoSanitizerReport(run.output);
}

TEST(SlotsProgramWindow, ScreenshotOfTheLoadingSceneIsAPictureAPersonCanRead) {
    TempDir dir;
    const std::string shot = dir.file("loading.png");
    const ProgramRun run =
        runProgram("--screenshot " + shot + " --after 0 --data-dir " + dir.path().string());
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("the running scene was LoadGameScene; the screenshot is in " + shot),
              std::string::npos)
        << run.output;
    expectNoSanitizerReport(run.output);
    SDL_Surface* loaded = IMG_Load(shot.c_str());
    ASSERT_NE(loaded, nullptr) << IMG_GetError();
    SDL_Surface* picture = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->w, 1136);
    EXPECT_EQ(picture->h, 640);
    // Not blank: the background everywhere, and light text on it (the loading label).
    int unlit = 0;
    int bright = 0;
    for (int y = 0; y < picture->h; y += 2) {
        for (int x = 0; x < picture->w; x += 2) {
            const sdltest::Pixel p = sdltest::pixelOf(picture, x, y);
            unlit += p.r + p.g + p.b < 10 ? 1 : 0;
            bright += p.r > 200 && p.g > 120 ? 1 : 0;
        }
    }
    SDL_FreeSurface(picture);
    EXPECT_LT(unlit, 1136 * 640 / 4 / 100) << "less than 1% left at the clear colour";
    EXPECT_GT(bright, 200) << "the label's light pixels";
    EXPECT_EQ(backupsIn(dir.path()), 1u) << "the end sent the backup";
}

// SDL turns SIGTERM (and Ctrl+C) into the window's quit event: the game ends as when the
// window is closed.
TEST(SlotsProgramWindow, ClosingTheWindowEndsTheProgramCleanly) {
    sdltest::useHeadlessDrivers();
    TempDir dir;
    const std::string log = dir.file("log.txt");
    const std::string output = dir.file("out.txt");
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        const std::string dataDir = dir.path().string();
        freopen(output.c_str(), "w", stdout);
        freopen(output.c_str(), "a", stderr);
        execl(SLOTS_PROGRAM, SLOTS_PROGRAM, "--data-dir", dataDir.c_str(), "--log", log.c_str(),
              static_cast<char*>(nullptr));
        _exit(127);
    }
    // Until the lobby is up (the first backup is sent on the way there).
    auto read = [](const std::string& path) {
        std::ifstream in(path);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    };
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (read(log).find("saveDataToParse") == std::string::npos &&
           std::chrono::steady_clock::now() < until) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    kill(pid, SIGTERM);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    const std::string text = read(output);
    ASSERT_TRUE(WIFEXITED(status)) << text;
    EXPECT_EQ(WEXITSTATUS(status), 0) << text;
    EXPECT_NE(text.find("in the window; the running scene was SelectLevelSceneOne"), std::string::npos)
        << text;
    expectNoSanitizerReport(text);
    EXPECT_GE(backupsIn(dir.path()), 2u) << "one for the lobby, one at the end";
}

}  // namespace
