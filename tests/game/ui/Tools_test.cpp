#include "game/ui/Tools.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <limits>
#include <optional>
#include <string>

#include "engine/core/Clock.h"

namespace {

TEST(ToolsNumberFormat, GroupsDigitsByThrees) {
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
            previous_ = old;
        }
        setenv("TZ", zone, 1);
        tzset();
    }
    ~ScopedTimeZone() {
        if (previous_) {
            setenv("TZ", previous_->c_str(), 1);
        } else {
            unsetenv("TZ");
        }
        tzset();
    }

  private:
    std::optional<std::string> previous_;
};

class ToolsClockTest : public ::testing::Test {
  protected:
    void SetUp() override { engine::setClock(&clock); }
    void TearDown() override { engine::setClock(nullptr); }
    engine::ManualClock clock{0.0};
};

TEST_F(ToolsClockTest, CurrentTimeIsTheInjectedClockInWholeSeconds) {
    clock.set(1700000000.75);
    EXPECT_EQ(Tools::getcurrTime(), 1700000000);
    clock.advance(3600.5);
    EXPECT_EQ(Tools::getcurrTime(), 1700003601);
}

TEST_F(ToolsClockTest, DateIsTheLocalCalendarDayOfTheInjectedClock) {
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
        ScopedTimeZone zone(c.zone);
        clock.set(c.seconds);
        EXPECT_EQ(Tools::getcurrDate(), c.date) << c.zone << " " << c.seconds;
    }
}

}  // namespace
