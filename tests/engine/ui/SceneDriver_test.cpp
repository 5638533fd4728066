// The scene-test driver: a screen from a layout file, tapped by name path through the real
// touch dispatch, and read back (labels, states, sounds, host calls).
#include "engine/testing/SceneDriver.h"

#include <gtest/gtest.h>

#include "UiTestSupport.h"
#include "engine/core/NativeBridge.h"
#include "engine/core/audio/AudioEngine.h"

namespace {

using engine::Vec2;
using engine::testing::SceneDriver;
using namespace engine::ui;

// A small screen like the slot scene: the layout, a spin button that plays a sound and
// asks the host to rate the game, and a long press that switches to automatic play.
class SpinScene : public engine::Scene {
  public:
    ENGINE_CREATE_FUNC(SpinScene)
    bool init() override {
        if (!Scene::init()) {
            return false;
        }
        // Found through the search paths, so the driver with its options must exist before a
        // SpinScene is created.
        root = LayoutReader::getInstance()->widgetFromJsonFile("slot_screen.json");
        if (!root) {
            return false;
        }
        // The scene now owns the layout; root stays a plain pointer that is good for as long as
        // the scene keeps this child.
        addChild(root);
        Widget* spin = Helper::seekWidgetByPath(root, "Panel_right/Button_spin");
        spin->addTouchEventListener([this](engine::Ref*, TouchEventType type) { onSpin(type); });
        return true;
    }

    // Gets every touch phase of the spin button. A press starts the one-second timer, a release or
    // cancel stops it, and a release alone counts as a spin.
    void onSpin(TouchEventType type) {
        if (type == TouchEventType::BEGAN) {
            // The key lets the release find this timer again. A hold of 0.5 s unschedules it
            // before it fires; a hold of 1.2 s lets it fire at 1.0 s, while the finger is still
            // down.
            scheduleOnce([this](float) { autoPlay = true; }, 1.0f, "longPress");
        } else if (type == TouchEventType::ENDED || type == TouchEventType::CANCELED) {
            unschedule("longPress");
        }
        // A cancelled touch has stopped the timer above but must not spin.
        if (type != TouchEventType::ENDED) {
            return;
        }
        ++spins;
        engine::AudioEngine::getInstance()->playEffect("spin_click.mp3");
        // The cast is unchecked: the layout has to give this name to a bitmap-font label. The
        // first spin writes "10", the second "20".
        static_cast<TextBMFont*>(Helper::seekWidgetByName(root, "BitmapLabel_win_num"))
            ->setString(std::to_string(spins * 10));
        // Returns false when the host has no such method registered; the tests look for the line
        // logged then.
        if (!engine::NativeBridge::callStaticVoidMethod("a/Host", "rateGame", "()V")) {
            engine::log("JNI rateGame is not exist");
        }
    }

    Widget* root = nullptr;
    int spins = 0;
    bool autoPlay = false;
};

// Points the driver at the fixture folder, where slot_screen.json and the files it needs are
// looked up.
SceneDriver::Options options() {
    SceneDriver::Options o;
    o.searchPaths = {uitest::dataDir()};
    return o;
}

TEST(SceneDriver, TapsAButtonByPathThroughTheRealDispatch) {
    SceneDriver driver(options());
    // Registered before the tap, so that the call made by the release finds a method and is
    // recorded in hostCalls.
    driver.host().on("a/Host", "rateGame", "()V");
    SpinScene* scene = SpinScene::create();
    ASSERT_NE(scene, nullptr) << driver.logText();
    driver.runScene(scene);

    EXPECT_EQ(driver.text("Panel_center/BitmapLabel_win_num"), "0");
    // A name path may start at any level: this one begins at Panel_Bottom, other tests use
    // "Panel_right/Button_auto" or the bare "Button_spin".
    ASSERT_TRUE(driver.tap("Panel_Bottom/Panel_right/Button_spin")) << driver.lastError();
    EXPECT_EQ(scene->spins, 1);
    EXPECT_EQ(driver.text("Panel_center/BitmapLabel_win_num"), "10");
    EXPECT_EQ(driver.playedEffects(), (std::vector<std::string>{"spin_click.mp3"}));
    ASSERT_EQ(driver.hostCalls().size(), 1u);
    EXPECT_EQ(driver.hostCalls()[0].methodName, "rateGame");
    // A tap is a whole touch; the finger must be up again when it returns.
    EXPECT_FALSE(driver.isTouchDown());
}

TEST(SceneDriver, HoldingKeepsTimeRunning) {
    SceneDriver driver(options());
    SpinScene* scene = SpinScene::create();
    driver.runScene(scene);
    const double start = driver.now();
    // The second argument is how many seconds the finger stays down, with frames running
    // meanwhile. At 0.5 s the long-press timer has not fired yet.
    ASSERT_TRUE(driver.tap("Button_spin", 0.5));
    EXPECT_FALSE(scene->autoPlay);
    ASSERT_TRUE(driver.tap("Button_spin", 1.2));
    EXPECT_TRUE(scene->autoPlay);
    // The two holds add up to 0.5 + 1.2 = 1.7 s, so a tap takes no time beyond its hold.
    EXPECT_NEAR(driver.now() - start, 1.7, 1e-6);
    EXPECT_TRUE(driver.logContains("JNI rateGame is not exist"));  // no host method registered
}

TEST(SceneDriver, WhatCoversAWidgetTakesTheTap) {
    SceneDriver driver(options());
    SpinScene* scene = SpinScene::create();
    driver.runScene(scene);
    // The auto-stop button lies over the spin button; shown, it takes the touch.
    driver.widget("Panel_right/Button_auto")->setVisible(true);
    // The tap succeeds even though another button receives it: the result tells that the named
    // widget could be aimed at, not that it heard the touch. The spin count shows who did.
    ASSERT_TRUE(driver.tap("Button_spin"));
    EXPECT_EQ(scene->spins, 0);

    // A modal layer over everything swallows every touch.
    driver.widget("Panel_right/Button_auto")->setVisible(false);
    auto* modal = engine::Layer::create();
    auto* listener = engine::EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    // Returning true claims the touch, and with swallowing on nothing below hears of it.
    listener->onTouchBegan = [](engine::Touch*, engine::Event*) { return true; };
    engine::TouchDispatcher::getInstance()->addEventListenerWithSceneGraphPriority(listener, modal);
    // The high z-order puts the layer above the whole layout, and the listener takes its priority
    // from the layer's place in the tree.
    scene->addChild(modal, 100);
    ASSERT_TRUE(driver.tap("Button_spin"));
    EXPECT_EQ(scene->spins, 0);
    // Taking the layer out of the tree is enough to silence its listener; it is not unregistered
    // by hand.
    modal->removeFromParent();
    ASSERT_TRUE(driver.tap("Button_spin"));
    EXPECT_EQ(scene->spins, 1);
}

TEST(SceneDriver, ReportsMissingAndHiddenWidgets) {
    SceneDriver driver(options());
    driver.runScene(SpinScene::create());
    // Button_spin exists, but not under Panel_top, so every part of the path has to match.
    EXPECT_FALSE(driver.tap("Panel_top/Button_spin"));
    EXPECT_NE(driver.lastError().find("no node \"Panel_top/Button_spin\""), std::string::npos);
    // This button is in the tree but not shown, which gives a different error from a path that
    // finds nothing.
    EXPECT_FALSE(driver.tap("Button_auto"));
    EXPECT_NE(driver.lastError().find("is hidden"), std::string::npos);
    // A label that cannot be found gives no value, which keeps it apart from a label with empty
    // text.
    EXPECT_FALSE(driver.text("Button_nowhere").has_value());
    EXPECT_NE(driver.dumpTree().find("Button \"Button_spin\""), std::string::npos);
}

TEST(SceneDriver, ReadsWidgetStates) {
    SceneDriver driver(options());
    driver.runScene(SpinScene::create());
    struct Case {
        const char* path;
        bool visible, shown, enabled, bright, touchEnabled;
    };
    // The flags are independent of each other: Button_minus is disabled and not bright, yet its
    // touch flag stays on, and Button_auto is hidden while still enabled.
    const Case cases[] = {
        {"Button_spin", true, true, true, true, true},
        {"Button_minus", true, true, false, false, true},
        {"Button_auto", false, false, true, true, true},
        {"BitmapLabel_remind", false, false, true, true, false},
        {"Panel_level_1", true, true, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(driver.isVisible(c.path), c.visible);
        EXPECT_EQ(driver.isShown(c.path), c.shown);
        EXPECT_EQ(driver.isEnabled(c.path), c.enabled);
        EXPECT_EQ(driver.isBright(c.path), c.bright);
        EXPECT_EQ(driver.isTouchEnabled(c.path), c.touchEnabled);
    }
    EXPECT_EQ(driver.text("Label_slot_name"), "Pelora");
    // For a button the text is its title.
    EXPECT_EQ(driver.text("Button_spin"), "SPIN");
}

TEST(SceneDriver, DragsAScrollViewAndRunsUntilBounded) {
    SceneDriver driver(options());
    driver.runScene(SpinScene::create());
    // The cast gives null both when there is no such widget and when it is not a scroll view, so
    // one assertion covers both.
    auto* view = dynamic_cast<ScrollView*>(driver.widget("ScrollView_level"));
    ASSERT_NE(view, nullptr);
    // With inertia the container could glide on after the release, and its position would no
    // longer reflect the drag alone.
    view->setInertiaScrollEnabled(false);
    ASSERT_TRUE(driver.drag("Panel_level_0", Vec2(-200, 0)));
    // The drag is 200 to the left; the bound leaves 50 units of slack.
    EXPECT_LT(view->getInnerContainerPosition().x, -150.0f);

    const double start = driver.now();
    // A condition that never holds ends at the time limit with false, to within one frame of 1/60
    // s.
    EXPECT_FALSE(driver.runUntil([] { return false; }, 2.0));
    EXPECT_NEAR(driver.now() - start, 2.0, 1.0 / 60.0);
    int frames = 0;
    // Holds on the eleventh check, long before the five seconds are up.
    EXPECT_TRUE(driver.runUntil([&] { return ++frames > 10; }, 5.0));
}

TEST(SceneDriver, StartsEachRunClean) {
    {
        // The block destroys the first driver before the second is made. It leaves behind a stored
        // value, a running scene and whatever the tap caused, none of which may show up in the
        // next run.
        SceneDriver driver(options());
        driver.store().setBlob("k", "v");
        driver.runScene(SpinScene::create());
        driver.tap("Button_spin");
    }
    SceneDriver driver(options());
    // Asks the global store rather than driver.store(), so it sees what game code would see.
    EXPECT_FALSE(engine::userDefault().getBlob("k").has_value());
    EXPECT_TRUE(driver.sounds().empty());
    EXPECT_TRUE(driver.hostCalls().empty());
    EXPECT_EQ(driver.runningScene(), nullptr);
    EXPECT_EQ(engine::TouchDispatcher::getInstance()->activeTouchCount(), 0u);
}

}  // namespace
