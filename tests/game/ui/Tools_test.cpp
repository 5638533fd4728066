/*
 * Checks the shared helpers that format numbers and times, read the current time and date, and
 * place and animate popups. The formatting tests are plain tables; the clock tests install a
 * manual clock, and the date test also switches the time zone for each row. The layout tests
 * rebuild the headless engine with different frame sizes or step its frames, so positions, scales
 * and durations come from virtual time and known windows.
 */
#include "game/ui/Tools.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <limits>
#include <optional>
#include <string>

#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/core/scene/Layer.h"
#include "game/ui/UiFixture.h"

namespace {

TEST(ToolsNumberFormat, GroupsDigitsByThrees) {
    // The values sit on both sides of each new separator. A length that divides by three, as in
    // 999 or 100000, must not get a comma in front.
    const struct {
        unsigned long value;
        const char* text;
    } cases[] = {
        {0, "0"},
        {7, "7"},
        {99, "99"},
        {999, "999"},
        {1000, "1,000"},
        {9999, "9,999"},
        {10000, "10,000"},
        {100000, "100,000"},
        {999999, "999,999"},
        {1000000, "1,000,000"},
        {1234567, "1,234,567"},
        {20000000, "20,000,000"},
        {4294967295UL, "4,294,967,295"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Tools::numberFormat(c.value), c.text) << c.value;
    }
}

TEST(ToolsTimeStr, HoursMinutesSecondsWithoutWrappingTheDay) {
    // Hours are not reduced to days and the field widens when needed: 90000 / 3600 is 25, and
    // 360000 gives three digits. 3725 is one hour, two minutes and five seconds, each padded to
    // two digits.
    const struct {
        int seconds;
        const char* text;
    } cases[] = {
        {0, "00:00:00"},
        {59, "00:00:59"},
        {60, "00:01:00"},
        {3599, "00:59:59"},
        {3600, "01:00:00"},
        {3725, "01:02:05"},
        {86399, "23:59:59"},
        {90000, "25:00:00"},
        {360000, "100:00:00"},
        // A countdown that ran past its end.
        {-5, "00:00:00"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Tools::getTimeStr(c.seconds), c.text) << c.seconds;
    }
}

// Sets TZ for one test and restores it afterwards.
class ScopedTimeZone {
  public:
    explicit ScopedTimeZone(const char* zone) {
        if (const char* old = std::getenv("TZ")) {
            // Copied into a string because the pointer from getenv may no longer be valid once
            // setenv changes the variable.
            previous_ = old;
        }
        setenv("TZ", zone, 1);
        // The C library keeps the zone it has read, so tzset is needed after each change of TZ for
        // local times to follow it.
        tzset();
    }
    ~ScopedTimeZone() {
        if (previous_) {
            setenv("TZ", previous_->c_str(), 1);
        } else {
            // A variable that was not set is removed again and not set to an empty string, which
            // the C library would treat as a zone setting of its own.
            unsetenv("TZ");
        }
        tzset();
    }

  private:
    // Empty means TZ was not set, which differs from set to an empty string.
    std::optional<std::string> previous_;
};

class ToolsClockTest : public ::testing::Test {
  protected:
    void SetUp() override { engine::setClock(&clock); }
    // The engine holds a pointer to the member clock, so it must be taken back before the fixture
    // and its clock are destroyed.
    void TearDown() override { engine::setClock(nullptr); }
    engine::ManualClock clock{0.0};
};

TEST_F(ToolsClockTest, CurrentTimeIsTheInjectedClockInWholeSeconds) {
    clock.set(1700000000.75);
    EXPECT_EQ(Tools::getcurrTime(), 1700000000);
    // The fractions add up inside the clock: 0.75 + 0.5 carries into the next second, giving
    // 1700003601.25, and the result is then cut to whole seconds.
    clock.advance(3600.5);
    EXPECT_EQ(Tools::getcurrTime(), 1700003601);
}

TEST_F(ToolsClockTest, DateIsTheLocalCalendarDayOfTheInjectedClock) {
    // In the TZ notation the sign runs against common usage: JST-9 lies nine hours ahead of UTC
    // and EST5 five hours behind.
    const struct {
        const char* zone;
        double seconds;
        const char* date;
    } cases[] = {
        {"UTC0", 0.0, "1970-01-01"},
        {"UTC0", 1425686400.0, "2015-03-07"},        // midnight
        {"UTC0", 1425686400.0 - 1.0, "2015-03-06"},  // one second before
        {"UTC0", 1709164800.0, "2024-02-29"},        // leap day
        // 23:00 UTC on 2015-03-06 is already the 7th nine hours east.
        {"JST-9", 1425686400.0 - 3600.0, "2015-03-07"},
        // And 01:00 UTC on the 7th is still the 6th five hours west.
        {"EST5", 1425686400.0 + 3600.0, "2015-03-06"},
    };
    for (const auto& c : cases) {
        // Lives for one pass of the loop, so the previous zone is back before the next row sets
        // its own.
        ScopedTimeZone zone(c.zone);
        clock.set(c.seconds);
        EXPECT_EQ(Tools::getcurrDate(), c.date) << c.zone << " " << c.seconds;
    }
}

}  // namespace

namespace {

class ToolsLayoutTest : public UiFixture {};

TEST_F(ToolsLayoutTest, AdjustByFrameSizeScalesOnlyForATallerWindow) {
    // The design width of 1136 is fixed and the window height follows the frame. 1024 x 768 gives
    // 1136 * 768 / 1024 = 852, above the design's 640, so the panel grows by 852 / 640. 2272 x
    // 1136 gives 568, which centres the panel without shrinking it. 2272 x 1280 gives exactly 640
    // and leaves it alone.
    const struct {
        const char* screen;
        float frameWidth;
        float frameHeight;
        float scale;
        bool moved;
    } cases[] = {
        {"4:3, taller", 1024.0f, 768.0f, 852.0f / 640.0f, true},
        {"2:1, lower", 2272.0f, 1136.0f, 1.0f, true},
        {"16:9 exactly the design", 2272.0f, 1280.0f, 1.0f, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.screen);
        // Replaces the engine and the scene, so the window size must be read after this and the
        // panel added to the new scene.
        makeBackend(c.frameWidth, c.frameHeight);
        const engine::Size window = engine::Director::getInstance()->getWinSize();
        engine::Node* panel = engine::Node::create();
        panel->setContentSize(engine::Size(1136.0f, 640.0f));
        panel->setPosition(10.0f, 20.0f);
        panel->setAnchorPoint(engine::Vec2(0.0f, 0.0f));
        scene->addChild(panel);

        Tools::adjustByFrameSize(panel);
        EXPECT_FLOAT_EQ(panel->getScaleX(), c.scale);
        EXPECT_FLOAT_EQ(panel->getScaleY(), c.scale);
        if (c.moved) {
            EXPECT_EQ(panel->getAnchorPoint(), engine::Vec2(0.5f, 0.5f));
            EXPECT_EQ(panel->getPosition(), engine::Vec2(0.5f * window.width, 0.5f * window.height));
        } else {
            EXPECT_EQ(panel->getAnchorPoint(), engine::Vec2(0.0f, 0.0f));
            EXPECT_EQ(panel->getPosition(), engine::Vec2(10.0f, 20.0f));
        }
    }
}

TEST_F(ToolsLayoutTest, AdjustWithoutScaleOnlyCentres) {
    makeBackend(1024.0f, 768.0f);
    engine::Node* panel = engine::Node::create();
    panel->setContentSize(engine::Size(600.0f, 400.0f));
    // A scale other than 1 shows that the helper leaves it as it finds it.
    panel->setScale(0.5f);
    Tools::adjustByFrameSizeWithoutScale(panel);
    EXPECT_FLOAT_EQ(panel->getScale(), 0.5f);
    EXPECT_EQ(panel->getAnchorPoint(), engine::Vec2(0.5f, 0.5f));
    // Half of the 1136 x 852 window.
    EXPECT_EQ(panel->getPosition(), engine::Vec2(568.0f, 426.0f));
}

// Runs frames until the node's actions are done, noting the largest scale it reached.
float runEntrance(engine::HeadlessBackend& backend, engine::Node* node, double* seconds) {
    // Starts from the scale the helper has already set, and takes the largest value seen at the
    // end of a frame. The wait is cut off after five virtual seconds.
    float peak = node->getScale();
    const double start = backend.now();
    while (node->getNumberOfRunningActions() > 0 && backend.now() - start < 5.0) {
        backend.stepFrame();
        peak = std::max(peak, node->getScale());
    }
    *seconds = backend.now() - start;
    return peak;
}

TEST_F(ToolsLayoutTest, PopupEntranceGrowsPastFullSizeAndSettles) {
    const engine::Size visible = engine::Director::getInstance()->getVisibleSize();
    engine::Node* panel = engine::Node::create();
    panel->setContentSize(engine::Size(400.0f, 300.0f));
    scene->addChild(panel);

    Tools::playMenuAnimation(panel);
    EXPECT_FLOAT_EQ(panel->getScale(), 0.0f);
    EXPECT_EQ(panel->getAnchorPoint(), engine::Vec2(0.5f, 0.5f));
    // The popup stands slightly above the middle, at 53 percent of the height, unlike the node
    // entrance below, which uses exactly half.
    EXPECT_EQ(panel->getPosition(), engine::Vec2(0.5f * visible.width, 0.53f * visible.height));
    EXPECT_EQ(effectsPlayed("popup_dialog.mp3"), 1u);

    double seconds = 0.0;
    const float peak = runEntrance(*backend, panel, &seconds);
    EXPECT_NEAR(peak, 1.1f, 1e-4f);
    EXPECT_FLOAT_EQ(panel->getScale(), 1.0f);
    // The length is measured in whole frames, hence a tolerance of two of them.
    EXPECT_NEAR(seconds, 0.5, 2.0 / 60.0);
}

TEST_F(ToolsLayoutTest, NodeEntranceStartsFromAThirdAndCountsItsAnchor) {
    const engine::Size visible = engine::Director::getInstance()->getVisibleSize();
    engine::Layer* layer = engine::Layer::create();  // a layer ignores its anchor until told
    scene->addChild(layer);

    Tools::playMenuAnimationByNode(layer);
    EXPECT_FLOAT_EQ(layer->getScale(), 0.3f);
    // While a layer ignores its anchor, its position means the lower left corner, and the centre
    // position would push it up and to the right.
    EXPECT_FALSE(layer->isIgnoreAnchorPointForPosition());
    EXPECT_EQ(layer->getAnchorPoint(), engine::Vec2(0.5f, 0.5f));
    EXPECT_EQ(layer->getPosition(), engine::Vec2(0.5f * visible.width, 0.5f * visible.height));
    EXPECT_EQ(effectsPlayed("popup_dialog.mp3"), 1u);

    double seconds = 0.0;
    const float peak = runEntrance(*backend, layer, &seconds);
    EXPECT_NEAR(peak, 1.1f, 1e-4f);
    EXPECT_FLOAT_EQ(layer->getScale(), 1.0f);
    EXPECT_NEAR(seconds, 0.5, 2.0 / 60.0);
}

TEST_F(ToolsLayoutTest, EntranceIsSilentWhereTheSceneHasNoPopupSound) {
    AudioManager::getInstance()->loadSceneAudioRes(2003);  // the lucky wheel's set has none
    // Drops what loading may have recorded, so that the count below covers the entrance alone.
    backend->audio().clear();
    engine::Node* panel = engine::Node::create();
    scene->addChild(panel);
    Tools::playMenuAnimation(panel);
    EXPECT_EQ(backend->audio().count(engine::AudioCall::PlayEffect), 0u);
    // The missing sound must not stop the animation.
    EXPECT_EQ(panel->getNumberOfRunningActions(), 1u);
}

TEST_F(ToolsLayoutTest, MissingWidgetsAreLoggedNotFollowed) {
    engine::LogCapture log;
    Tools::adjustByFrameSize(nullptr);
    Tools::adjustByFrameSizeWithoutScale(nullptr);
    Tools::playMenuAnimation(nullptr);
    Tools::playMenuAnimationByNode(nullptr);
    EXPECT_TRUE(log.contains("Tools::adjustByFrameSize: no widget to fit"));
    EXPECT_TRUE(log.contains("Tools::playMenuAnimationByNode: no node to show"));
    // The null check comes before the sound, so a missing popup is not heard either.
    EXPECT_EQ(backend->audio().count(engine::AudioCall::PlayEffect), 0u);
}

}  // namespace
