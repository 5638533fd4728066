// Desktop input: the mouse is the finger at design-space points, and a click reaches the
// widget under it through the UI touch dispatcher; Escape and Backspace are the back key.
#include "engine/core/scene/Layer.h"
#include "engine/core/ui/touch/KeyboardDispatcher.h"
#include "engine/core/ui/widgets/Button.h"
#include "sdl/SdlTestSupport.h"

namespace {

using engine::Vec2;
using engine::sdl::TouchPhase;
using engine::sdl::TouchPoint;

// Keeps what the mapper sends in order of arrival, so a test can check both the count and the
// sequence. backKeys and keys grow together, one entry per back key.
struct RecordingSink : engine::sdl::InputSink {
    std::vector<TouchPoint> touches;
    int backKeys = 0;
    std::vector<engine::KeyCode> keys;
    void touch(const TouchPoint& p) override { touches.push_back(p); }
    void backKey(engine::KeyCode key) override {
        ++backKeys;
        keys.push_back(key);
    }
};

// Builds the event by hand instead of going through SDL's queue, so a test decides exactly what
// the mapper sees and when. The left button is the default because it is the one that acts as the
// finger.
SDL_Event mouseButton(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT) {
    SDL_Event e{};
    e.type = type;
    e.button.button = button;
    e.button.x = x;
    e.button.y = y;
    return e;
}

SDL_Event mouseMotion(int x, int y) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = x;
    e.motion.y = y;
    return e;
}

SDL_Event keyUp(SDL_Keycode key) {
    SDL_Event e{};
    e.type = SDL_KEYUP;
    e.key.keysym.sym = key;
    return e;
}

TEST(InputMapper, MouseBecomesTouchesInDesignSpace) {
    // A window half the design size: each window point covers two design points.
    engine::View view;
    // 568 of 1136 and 320 of 640 give the same factor of two on both axes, so no part of the
    // design is cut off or added.
    view.setFrameSize(568, 320);
    view.setDesignResolutionSize(1136, 640, engine::ResolutionPolicy::FIXED_WIDTH);
    engine::sdl::InputMapper mapper;
    RecordingSink sink;

    EXPECT_FALSE(mapper.handle(mouseMotion(10, 10), view, sink)) << "hovering is no touch";
    EXPECT_FALSE(mapper.handle(mouseButton(SDL_MOUSEBUTTONDOWN, 10, 10, SDL_BUTTON_RIGHT), view, sink));
    // With pixel centres and a scale of 2, window (0, 0) becomes x = 0.5 * 2 = 1 and y = 640 - 0.5
    // * 2 = 639. The move to (284, 160) gives 284.5 * 2 = 569 and 640 - 321 = 319, and the release
    // at (567, 319) gives 1135 and 1.
    EXPECT_TRUE(mapper.handle(mouseButton(SDL_MOUSEBUTTONDOWN, 0, 0), view, sink));
    EXPECT_TRUE(mapper.handle(mouseMotion(284, 160), view, sink));
    EXPECT_TRUE(mapper.handle(mouseButton(SDL_MOUSEBUTTONUP, 567, 319), view, sink));
    EXPECT_FALSE(mapper.handle(mouseButton(SDL_MOUSEBUTTONUP, 567, 319), view, sink)) << "no second end";

    // The hover, the right button and the second release must leave no trace, so three of the six
    // events remain. The assertion is fatal because the loop below indexes three entries.
    ASSERT_EQ(sink.touches.size(), 3u);
    struct Expect {
        TouchPhase phase;
        Vec2 design;
    };
    // Window y grows down, design y up; a point maps to its pixel's centre.
    const Expect expected[] = {{TouchPhase::Began, Vec2(1, 639)},
                               {TouchPhase::Moved, Vec2(569, 319)},
                               {TouchPhase::Ended, Vec2(1135, 1)}};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(sink.touches[i].phase, expected[i].phase) << i;
        EXPECT_NEAR(sink.touches[i].location.x, expected[i].design.x, 0.01) << i;
        EXPECT_NEAR(sink.touches[i].location.y, expected[i].design.y, 0.01) << i;
    }
}

TEST(InputMapper, BackKeysAndCancelledPresses) {
    engine::View view;
    engine::sdl::InputMapper mapper;
    RecordingSink sink;
    struct Key {
        SDL_Keycode key;
        bool back;
        engine::KeyCode code;
    };
    for (const Key k : {Key{SDLK_ESCAPE, true, engine::KeyCode::KEY_ESCAPE},
                        Key{SDLK_BACKSPACE, true, engine::KeyCode::KEY_BACKSPACE},
                        Key{SDLK_AC_BACK, true, engine::KeyCode::KEY_BACK}, Key{SDLK_SPACE, false, {}},
                        Key{SDLK_a, false, {}}}) {
        // The sink is shared by all rounds, so each key is judged by how far the count moved and
        // not by its total.
        const int before = sink.backKeys;
        EXPECT_EQ(mapper.handle(keyUp(k.key), view, sink), k.back) << k.key;
        EXPECT_EQ(sink.backKeys - before, k.back ? 1 : 0) << k.key;
        // A key that is not a back key adds nothing to the list, so back() would then show the
        // code of an earlier key.
        if (k.back) {
            EXPECT_EQ(sink.keys.back(), k.code) << k.key;
        }
    }
    // A key held down (auto-repeat) is no back key until it is released.
    SDL_Event down = keyUp(SDLK_ESCAPE);
    // Only the type differs from the release that counted above, which shows that the mapper acts
    // on key-up and not on the key alone.
    down.type = SDL_KEYDOWN;
    const int before = sink.backKeys;
    EXPECT_FALSE(mapper.handle(down, view, sink));
    EXPECT_EQ(sink.backKeys, before);
    mapper.cancel(sink);
    EXPECT_TRUE(sink.touches.empty()) << "nothing to cancel";
    // The press records Began and the cancel adds Cancelled, hence two touches. The cancel also
    // clears the pressed state, so the mapper is ready for a new press.
    mapper.handle(mouseButton(SDL_MOUSEBUTTONDOWN, 5, 5), view, sink);
    mapper.cancel(sink);
    ASSERT_EQ(sink.touches.size(), 2u);
    EXPECT_EQ(sink.touches[1].phase, TouchPhase::Cancelled);
    EXPECT_FALSE(mapper.isPressed());
}

// Shows one button on a full-size layer and counts how its touches end. Clicks are made from
// design points but enter as window events through the platform, so the mapper, the view's scaling
// and the touch dispatcher all take part.
class SdlClickTest : public sdltest::SdlWindowTest {
  protected:
    void SetUp() override {
        SdlWindowTest::SetUp();
        engine::Scene* scene = engine::Scene::create();
        scene->addChild(engine::LayerColor::create(engine::Color4B(0, 0, 0, 255), 1136, 640));
        button_ = engine::ui::Button::create(sdldemo::kCoinPicture);
        button_->setPosition(Vec2(700, 200));
        button_->setTouchEnabled(true);
        // Only the two ways a touch can finish are counted; Began and Moved are ignored. The
        // listener captures the fixture, so the button must not report touches after the fixture
        // is gone.
        button_->addTouchEventListener([this](engine::Ref*, engine::ui::TouchEventType type) {
            if (type == engine::ui::TouchEventType::ENDED) {
                ++ended_;
            }
            if (type == engine::ui::TouchEventType::CANCELED) {
                ++cancelled_;
            }
        });
        scene->addChild(button_);
        show(scene);
    }

    // A window point over a design point.
    SDL_Point window(const Vec2& design) {
        // The cast drops the fraction, which picks the window pixel that holds the point. The view
        // is asked on each call, so the result follows a resized window.
        const Vec2 f = director()->getView()->designToFrame(design);
        return SDL_Point{static_cast<int>(f.x), static_cast<int>(f.y)};
    }

    // Presses at the first point, moves to the second and releases there. With equal points it is
    // a plain click, though a motion event is still sent between press and release.
    void drag(const Vec2& from, const Vec2& to) {
        const SDL_Point a = window(from);
        const SDL_Point b = window(to);
        platform_->handleEvent(mouseButton(SDL_MOUSEBUTTONDOWN, a.x, a.y));
        platform_->handleEvent(mouseMotion(b.x, b.y));
        platform_->handleEvent(mouseButton(SDL_MOUSEBUTTONUP, b.x, b.y));
    }

    engine::ui::Button* button_ = nullptr;
    int ended_ = 0;
    int cancelled_ = 0;
};

TEST_F(SdlClickTest, AClickReachesTheButtonUnderTheMouseOnly) {
    const Vec2 centre = button_->getPosition();
    const float half = button_->getContentSize().width / 2;
    // Guards the edge cases below: if the picture had not loaded and the width were 0, "half - 2"
    // would fall left of the centre and no longer test the edge.
    ASSERT_GT(half, 10.0f);
    struct Click {
        const char* what;
        Vec2 down;
        Vec2 up;
        int ended;
        int cancelled;
    };
    // A touch belongs to the button only if it was pressed inside. A release outside then counts
    // as cancelled and not ended, while a press outside gives neither.
    const Click clicks[] = {
        {"at the centre", centre, centre, 1, 0},
        {"just inside the edge", centre + Vec2(half - 2, 0), centre + Vec2(half - 2, 0), 1, 0},
        {"outside", centre + Vec2(half + 40, 0), centre + Vec2(half + 40, 0), 0, 0},
        {"pressed inside, released outside", centre, centre + Vec2(300, 0), 0, 1},
    };
    for (const Click& c : clicks) {
        // The same button and listener serve all cases, so both counts start again from zero
        // before each one.
        ended_ = cancelled_ = 0;
        drag(c.down, c.up);
        EXPECT_EQ(ended_, c.ended) << c.what;
        EXPECT_EQ(cancelled_, c.cancelled) << c.what;
    }
}

TEST_F(SdlClickTest, ClicksStillHitAfterTheWindowIsResized) {
    SDL_SetWindowSize(platform_->window(), 568, 320);
    SDL_Event e;
    // SDL reports the new size through its event queue. Until the platform has handled those
    // events, the view would still map points for the old window.
    while (SDL_PollEvent(&e)) {
        platform_->handleEvent(e);
    }
    director()->mainLoop(0.0f);
    // In the 568x320 window the button's design point (700, 200) lies at x = 700 / 2 = 350 and y =
    // (640 - 200) / 2 = 220.
    drag(button_->getPosition(), button_->getPosition());
    EXPECT_EQ(ended_, 1);
}

TEST_F(SdlClickTest, BackKeyReachesTheRunningScenesKeyListeners) {
    // A node of the running scene and one that is not on screen each listen.
    std::vector<engine::KeyCode> heard;
    int offScreenHeard = 0;
    engine::KeyboardDispatcher* keys = engine::KeyboardDispatcher::getInstance();
    keys->addKeyReleasedListener(button_, [&](engine::KeyCode key) { heard.push_back(key); });
    // The node has no parent to hold it, so the RefPtr keeps it alive while its listener is
    // registered.
    engine::RefPtr<engine::Node> offScreen(engine::Node::create());
    keys->addKeyReleasedListener(offScreen.get(), [&](engine::KeyCode) { ++offScreenHeard; });
    platform_->handleEvent(keyUp(SDLK_ESCAPE));
    platform_->handleEvent(keyUp(SDLK_BACKSPACE));
    // Return is no back key, so the list below holds two codes after three releases.
    platform_->handleEvent(keyUp(SDLK_RETURN));
    EXPECT_EQ(heard,
              (std::vector<engine::KeyCode>{engine::KeyCode::KEY_ESCAPE, engine::KeyCode::KEY_BACKSPACE}));
    EXPECT_EQ(offScreenHeard, 0);

    // A program's own handler takes the key instead; an empty one gives it back.
    int backs = 0;
    // With a handler set, the third back key raises backs to 1 and leaves heard at 2. Once the
    // handler is emptied, the next Escape brings heard to 3.
    platform_->setBackKeyHandler([&] { ++backs; });
    platform_->handleEvent(keyUp(SDLK_ESCAPE));
    EXPECT_EQ(backs, 1);
    EXPECT_EQ(heard.size(), 2u);
    platform_->setBackKeyHandler({});
    platform_->handleEvent(keyUp(SDLK_ESCAPE));
    EXPECT_EQ(heard.size(), 3u);
    // The dispatcher is a shared instance and the listeners refer to local variables of this test,
    // so they have to be removed before it returns.
    keys->reset();
}

}  // namespace
