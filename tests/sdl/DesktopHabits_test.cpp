// A desktop player's habits in the window, through SDL's event handling: the keys press the
// buttons a finger would (and nothing where a finger could not), the wheel scrolls what a drag
// would, a window of another shape shows the game centred between bars, and the window's
// size and full-screen state come back after a restart.
#include <fstream>
#include <sstream>

#include "DesktopKeys.h"
#include "engine/core/scene/Layer.h"
#include "engine/core/ui/widgets/Button.h"
#include "engine/core/ui/widgets/Layout.h"
#include "engine/core/ui/widgets/ScrollView.h"
#include "sdl/SdlTestSupport.h"
#include "support/TempDir.h"

namespace {

using engine::Vec2;
using engine::ui::TouchEventType;

// A scene with the buttons the keys press, each counting its touches.
class KeysScene : public engine::Scene {
  public:
    ENGINE_CREATE_FUNC(KeysScene)
    bool init() override {
        if (!engine::Scene::init()) {
            return false;
        }
        spin = addButton("Button_spin", Vec2(900, 100), spinLog);
        add = addButton("Button_add", Vec2(600, 100), addLog);
        return true;
    }
    // The listener keeps a reference to log, so the vector must live as long as the button. The
    // tests pass vectors of this same scene. Each button writes to its own log, which shows which
    // of them was touched.
    engine::ui::Button* addButton(const char* name, const Vec2& at, std::vector<std::string>& log) {
        auto* button = engine::ui::Button::create("common/lobby/btn_ok.png");
        button->setName(name);
        button->setPosition(at);
        button->addTouchEventListener([&log](engine::Ref*, TouchEventType type) {
            log.push_back(type == TouchEventType::BEGAN   ? "began"
                          : type == TouchEventType::ENDED ? "ended"
                          : type == TouchEventType::MOVED ? "moved"
                                                          : "cancelled");
        });
        addChild(button);
        return button;
    }
    // Set in init and owned by the scene as its children; these are plain pointers for the tests
    // to look through.
    engine::ui::Button* spin = nullptr;
    engine::ui::Button* add = nullptr;
    std::vector<std::string> spinLog;
    std::vector<std::string> addLog;
    std::vector<std::string> autoLog;
};

// The event starts zeroed and only the key code is filled in, not the scan code. The defaults make
// a first press without modifier keys.
SDL_Event keyEvent(Uint32 type, SDL_Keycode key, Uint16 mod = 0, bool repeat = false) {
    SDL_Event e{};
    e.type = type;
    e.key.type = type;
    e.key.keysym.sym = key;
    e.key.keysym.mod = mod;
    e.key.repeat = repeat ? 1 : 0;
    return e;
}

class DesktopHabitsTest : public sdltest::SdlWindowTest {
  protected:
    void SetUp() override {
        SdlWindowTest::SetUp();
        keys = std::make_unique<slots::DesktopKeys>(*platform_);
        // The handler reads keys at every event, so no key may be sent after TearDown has reset
        // it.
        platform_->setKeyHandler([this](const SDL_KeyboardEvent& key) { return keys->handle(key); });
        scene = KeysScene::create();
        show(scene);
    }
    void TearDown() override {
        // The keys were built on the platform, so they go before the base class takes down what it
        // set up.
        keys.reset();
        SdlWindowTest::TearDown();
    }
    // Sends the event and runs one frame, so a test can check the effect as soon as the call
    // returns.
    void key(Uint32 type, SDL_Keycode code, Uint16 mod = 0, bool repeat = false) {
        platform_->handleEvent(keyEvent(type, code, mod, repeat));
        director()->mainLoop(1.0f / 60);
    }
    std::unique_ptr<slots::DesktopKeys> keys;
    KeysScene* scene = nullptr;
};

TEST_F(DesktopHabitsTest, SpaceHoldsTheSpinButtonForAsLongAsTheKeyIsDown) {
    key(SDL_KEYDOWN, SDLK_SPACE);
    EXPECT_EQ(scene->spinLog, std::vector<std::string>{"began"});
    // No key-up was sent yet, so the button has to stay pressed.
    EXPECT_TRUE(scene->spin->isHighlighted());
    key(SDL_KEYDOWN, SDLK_SPACE, 0, true);  // auto-repeat: the same press
    key(SDL_KEYDOWN, SDLK_SPACE, 0, true);
    EXPECT_EQ(scene->spinLog, std::vector<std::string>{"began"});
    key(SDL_KEYUP, SDLK_SPACE);
    EXPECT_EQ(scene->spinLog, (std::vector<std::string>{"began", "ended"}));

    // Enter does the same; Alt+Enter does not press it.
    key(SDL_KEYDOWN, SDLK_RETURN);
    key(SDL_KEYUP, SDLK_RETURN);
    // Two entries from Space and two from Enter. The count must still be four after Alt+Enter.
    EXPECT_EQ(scene->spinLog.size(), 4u);
    key(SDL_KEYDOWN, SDLK_RETURN, KMOD_LALT);
    key(SDL_KEYUP, SDLK_RETURN, KMOD_LALT);
    EXPECT_EQ(scene->spinLog.size(), 4u);

    // During automatic play the stop button stands in the spin button's place: Space presses it.
    scene->spin->setVisible(false);
    // It stands at the spin button's place but has its own log, so the checks can tell which of
    // the two took the touch.
    auto* stop = scene->addButton("Button_auto", Vec2(900, 100), scene->autoLog);
    director()->mainLoop(1.0f / 60);
    key(SDL_KEYDOWN, SDLK_SPACE);
    key(SDL_KEYUP, SDLK_SPACE);
    EXPECT_EQ(scene->autoLog, (std::vector<std::string>{"began", "ended"}));
    EXPECT_EQ(scene->spinLog.size(), 4u);
    stop->removeFromParent();
    scene->spin->setVisible(true);

    // Plus taps the raise-bet button: down and up at once.
    key(SDL_KEYDOWN, SDLK_KP_PLUS);
    // No key-up is sent before this check, so both entries come from the key going down.
    EXPECT_EQ(scene->addLog, (std::vector<std::string>{"began", "ended"}));
}

TEST_F(DesktopHabitsTest, KeysDoNothingWhereATapCouldNotPress) {
    // Each case brings about a state in which a finger could not press, and undo must restore the
    // scene fully, since the next case starts from it.
    struct Case {
        const char* what;
        std::function<void()> arrange;
        std::function<void()> undo;
    };
    engine::ui::Layout* cover = engine::ui::Layout::create();
    cover->setContentSize(engine::Size(1136, 640));
    cover->setTouchEnabled(true);  // a popup's dimmed backdrop: it swallows every touch
    // The cover must outlive the frames in which it has no parent, before its case begins and
    // after it is removed. The release behind the loop gives this reference back.
    cover->retain();
    const auto both = [&](const std::function<void(engine::ui::Button*)>& change) {
        change(scene->spin);
        change(scene->add);
    };
    const std::vector<Case> cases = {
        {"hidden", [&] { both([](engine::ui::Button* b) { b->setVisible(false); }); },
         [&] { both([](engine::ui::Button* b) { b->setVisible(true); }); }},
        {"disabled", [&] { both([](engine::ui::Button* b) { b->setEnabled(false); }); },
         [&] { both([](engine::ui::Button* b) { b->setEnabled(true); }); }},
        {"under a popup", [&] { scene->addChild(cover, 10); }, [&] { cover->removeFromParent(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.arrange();
        director()->mainLoop(1.0f / 60);
        key(SDL_KEYDOWN, SDLK_SPACE);
        key(SDL_KEYUP, SDLK_SPACE);
        key(SDL_KEYDOWN, SDLK_EQUALS);
        // The logs are not emptied between cases, so both must stay empty through all three.
        EXPECT_TRUE(scene->spinLog.empty());
        EXPECT_TRUE(scene->addLog.empty());
        c.undo();
    }
    cover->release();
    // With every state undone the key works again. This shows that the silence above came from the
    // cases and not from keys that reach nothing.
    key(SDL_KEYDOWN, SDLK_SPACE);
    EXPECT_EQ(scene->spinLog, std::vector<std::string>{"began"});
}

TEST_F(DesktopHabitsTest, TheWheelScrollsTheViewUnderThePointerAsADragWould) {
    auto* view = engine::ui::ScrollView::create();
    view->setDirection(engine::ui::ScrollView::Direction::HORIZONTAL);
    view->setContentSize(engine::Size(1136, 400));
    // The content is 3000 wide in a view of 1136, so its position can run from 0 down to 1136 -
    // 3000 = -1864.
    view->setInnerContainerSize(engine::Size(3000, 400));
    view->setPosition(Vec2(0, 200));
    view->setTouchEnabled(true);
    scene->addChild(view);
    director()->mainLoop(1.0f / 60);
    int moved = 0;
    view->addEventListener([&](engine::Ref*, engine::ui::ScrollView::EventType type) {
        // The comparison counts as 1 or 0, so only scrolling events are added up.
        moved += type == engine::ui::ScrollView::EventType::SCROLLING;
    });
    // The point is given in design coordinates and turned into window pixels, which is what a
    // mouse event carries. No frame is run afterwards, so the view has to move while the event is
    // handled.
    const auto wheel = [&](int notchesUp, const Vec2& design) {
        const SDL_Point at = platform_->inputMapper().toWindow(design, *director()->getView());
        SDL_Event e{};
        e.type = SDL_MOUSEWHEEL;
        e.wheel.y = notchesUp;
        e.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
        e.wheel.mouseX = at.x;
        e.wheel.mouseY = at.y;
        platform_->handleEvent(e);
    };
    wheel(-2, Vec2(568, 400));  // down: forward, the content moves left
    // Two notches move the content by 180, so one notch is worth 90.
    EXPECT_FLOAT_EQ(view->getInnerContainerPosition().x, -180.0f);
    // Two notches arrive in one event and are reported as one scroll.
    EXPECT_EQ(moved, 1);
    // Five notches would move it by 450, from -180 to 270, so the position is held at 0.
    wheel(5, Vec2(568, 400));  // back past the start: stops there
    EXPECT_FLOAT_EQ(view->getInnerContainerPosition().x, 0.0f);
    // A hundred notches would be 9000, far past the other end at -1864.
    wheel(-100, Vec2(568, 400));
    EXPECT_FLOAT_EQ(view->getInnerContainerPosition().x, 1136.0f - 3000.0f);
    // The view's lower edge is at 200, so this point lies below it. The view stands at its far
    // end, where three notches up would show if they reached it.
    wheel(3, Vec2(568, 100));  // not over the view: nothing
    EXPECT_FLOAT_EQ(view->getInnerContainerPosition().x, 1136.0f - 3000.0f);
}

// A platform of its own, for the options the fixture's does not set.
class DesktopWindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        sdltest::useHeadlessDrivers();
        // The director and the touch dispatcher are shared by all tests in the process, so each
        // test here starts and ends by resetting them.
        engine::Director::getInstance()->reset();
        engine::TouchDispatcher::getInstance()->reset();
        sdldemo::useResources(SLOTS_RESOURCES_DIR);
    }
    void TearDown() override {
        engine::Director::getInstance()->reset();
        engine::TouchDispatcher::getInstance()->reset();
        platform.reset();
        engine::TextureCache::getInstance()->removeAllTextures();
    }
    // The caller's change is applied after the defaults and before the platform is built, so it
    // can override them. Opening again needs platform.reset() first: the assignment builds the new
    // platform before it destroys the old one.
    void open(const std::function<void(engine::sdl::SdlOptions&)>& change) {
        engine::sdl::SdlOptions options;
        options.audio = false;
        options.software = true;
        change(options);
        platform = std::make_unique<engine::sdl::SdlPlatform>(options);
        ASSERT_TRUE(platform->open());
        engine::Director::getInstance()->getView()->setDesignResolutionSize(
            1136, 640, engine::ResolutionPolicy::FIXED_WIDTH);
        platform->renderer()->setPresentEnabled(false);
    }
    // The event is handed over directly instead of waiting for SDL's queue. It carries no size, so
    // the platform has to take the new one from elsewhere, such as the window.
    void resize(int w, int h) {
        SDL_SetWindowSize(platform->window(), w, h);
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
        platform->handleEvent(e);
    }
    std::unique_ptr<engine::sdl::SdlPlatform> platform;
};

TEST_F(DesktopWindowTest, ATallerWindowShowsTheGameCentredBetweenBars) {
    open([](engine::sdl::SdlOptions& o) {
        o.gameAspect = 1136.0 / 640.0;
        o.barColor = SDL_Color{200, 0, 0, 255};
    });
    resize(1136, 900);
    engine::Director* director = engine::Director::getInstance();
    EXPECT_FLOAT_EQ(director->getVisibleSize().height, 640.0f);  // the fixed width keeps the layout's height
    // At full width the game is 640 high, which leaves 900 - 640 = 260 rows, 130 for each bar.
    EXPECT_EQ(platform->gameArea().y, 130);

    auto* scene = engine::Scene::create();
    auto* green = engine::LayerColor::create(engine::Color4B(0, 200, 0, 255));
    scene->addChild(green);
    int clicks = 0;
    auto* button = engine::ui::Button::create("common/lobby/btn_ok.png");
    button->setPosition(Vec2(568, 600));
    button->addClickEventListener([&](engine::Ref*) { ++clicks; });
    scene->addChild(button);
    director->runWithScene(scene);
    director->mainLoop(0.0f);
    director->mainLoop(0.0f);
    SDL_Surface* shot = platform->renderer()->readPixels();
    ASSERT_NE(shot, nullptr);
    EXPECT_EQ(shot->h, 900);
    // The bars cover rows 0 to 129 and 770 to 899. The rows picked lie a few pixels inside, clear
    // of the edges.
    for (const int y : {5, 125, 775, 895}) {
        EXPECT_TRUE(sdltest::near(sdltest::pixelOf(shot, 568, y), engine::Color3B(200, 0, 0)))
            << "bar at row " << y;
    }
    // The game covers rows 130 to 769. Column 20 keeps clear of the button in the middle.
    for (const int y : {140, 450, 760}) {
        EXPECT_TRUE(sdltest::near(sdltest::pixelOf(shot, 20, y), engine::Color3B(0, 200, 0)))
            << "game at row " << y;
    }
    SDL_FreeSurface(shot);

    // A click lands where the button is drawn, below the top bar.
    const SDL_Point at = platform->inputMapper().toWindow(Vec2(568, 600), *director->getView());
    // Design height counts from the bottom and window rows from the top: 640 - 600 = 40 rows below
    // the game's upper edge, which itself starts at row 130.
    EXPECT_NEAR(at.y, 130 + 40, 2);
    // Down and up at the same point must make exactly one click.
    for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
        SDL_Event e{};
        e.type = type;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = at.x;
        e.button.y = at.y;
        platform->handleEvent(e);
    }
    EXPECT_EQ(clicks, 1);
}

TEST_F(DesktopWindowTest, TheWindowsSizeAndFullScreenStateSurviveARestart) {
    TempDir dir;
    const std::string state = dir.file("window.json");
    open([&](engine::sdl::SdlOptions& o) { o.stateFile = state; });
    // The size is set while the window is still a normal one, so the file must hold 1000 by 700
    // whatever full screen makes of it.
    resize(1000, 700);
    platform->toggleFullscreen();
    // Whether the video driver can switch is asked now, because the platform is gone after the
    // next line.
    const bool fullscreenWorks = platform->isFullscreen();
    platform.reset();  // the run ends: the state is written

    std::ifstream in(state);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_NE(text.str().find("\"width\":1000"), std::string::npos) << text.str();
    EXPECT_NE(text.str().find("\"height\":700"), std::string::npos) << text.str();

    open([&](engine::sdl::SdlOptions& o) { o.stateFile = state; });
    int w = 0;
    int h = 0;
    SDL_GetWindowSize(platform->window(), &w, &h);
    EXPECT_EQ(w, 1000);
    EXPECT_EQ(h, 700);
    if (fullscreenWorks) {
        // This looks at the text read after the first run, not at the state of the window opened
        // since.
        EXPECT_NE(text.str().find("\"fullscreen\":true"), std::string::npos) << text.str();
    } else {
        // The offscreen driver has no full screen to switch to; the flag is still kept.
        EXPECT_NE(text.str().find("\"fullscreen\":false"), std::string::npos) << text.str();
    }
    // The second run has to end before the file is damaged by hand, since closing writes the state
    // and would overwrite the damage.
    platform.reset();

    // A damaged file is named and the default size used.
    std::ofstream(state) << "{\"width\": -5, \"height\": \"tall\"";
    // Set up before the window opens, so that it catches what is logged while the file is read.
    engine::LogCapture log;
    open([&](engine::sdl::SdlOptions& o) { o.stateFile = state; });
    SDL_GetWindowSize(platform->window(), &w, &h);
    // Neither value in the file is usable, so both sides fall back to the default.
    EXPECT_EQ(w, 1136);
    EXPECT_EQ(h, 640);
    EXPECT_TRUE(log.contains("window state")) << log.text();
}

}  // namespace
