/*
 * Checks how a figure is turned into a font and a text by its kind, and how a roll counts up from
 * one value to another. The first tests call the arithmetic directly: kLadder feeds the font
 * checks, and rollValues lists the numbers a plan gives. The later ones put a real text widget
 * into the headless engine's running scene and let virtual time pass, so that watchRoll can note
 * what the widget shows. Both halves expect the same roll: the planned updates and then two more,
 * ending on the end value.
 */
#include "game/ui/ToolsFont.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/ui/widgets/TextBMFont.h"
#include "game/ui/Tools.h"
#include "game/ui/UiFixture.h"

namespace {

// ToolsFont hands out whole resource paths, so the tables below keep bare names and are compared
// through this.
std::string font(const char* name) {
    return std::string("common/newfonts/") + name + ".fnt";
}

// The two bounds split the uint32_t range into three: font1 below bound1, font2 from bound1 up to
// but not including bound2, and font3 for the rest. The third stage therefore has no bound here.
struct LadderRow {
    int kind;
    const char* font1;
    uint32_t bound1;
    const char* font2;
    uint32_t bound2;
    const char* font3;
};

// Kind 9 is left out because its row holds no font. In each row bound1 is above 0 and below
// bound2, which the probes at bound - 1 rely on. The second bound of kind 10 does not fit a signed
// 32-bit int, so the bounds must stay unsigned.
const LadderRow kLadder[] = {
    {1, "coinFont_30", 10000000, "coinFont_30", 1000000000, "coinFont_25"},
    {2, "gemFont_30", 10000000, "gemFont_25", 100000000, "gemFont_20"},
    {3, "coinFont_30", 10000000, "coinFont_30", 1000000000, "coinFont_25"},
    {4, "coinFont_30", 10000000, "coinFont_25", 1000000000, "coinFont_20"},
    {5, "coinFont_30", 1000000, "coinFont_30", 10000000, "coinFont_25"},
    {6, "coinFont_40", 1000000, "coinFont_40", 10000000, "coinFont_40"},
    {7, "coinFont_30", 1000000, "coinFont_25", 10000000, "coinFont_20"},
    {8, "gemFont_30", 1000000, "gemFont_25", 10000000, "gemFont_20"},
    {10, "levelFont_remind_18", 10000000, "levelFont_remind_15", 3567587328U, "levelFont_remind_13"},
    {11, "coinFont_40", 100000, "coinFont_30", 10000000, "coinFont_25"},
    {12, "coinFont_30", 100000, "coinFont_25", 10000000, "coinFont_20"},
    {13, "coinFont_25", 100000, "coinFont_20", 10000000, "coinFont_20"},
    {14, "levelFont_big_1", 10, "levelFont_big_2", 100, "levelFont_big_2"},
    {15, "coinFont_40", 100000, "coinFont_40", 10000000, "coinFont_40"},
    {16, "gemFont_40", 1000000, "gemFont_40", 10000000, "gemFont_40"},
    {17, "coinFont_25", 1000000, "coinFont_25", 10000000, "coinFont_20"},
    {18, "coinFont_20", 1000000, "coinFont_20", 10000000, "coinFont_20"},
};

TEST(ToolsFontLadder, EveryKindHasItsRowOfFontsAndBounds) {
    for (const LadderRow& r : kLadder) {
        SCOPED_TRACE("kind " + std::to_string(r.kind));
        const NUM_FONT_LIMIT row = ToolsFont::getFontStage(r.kind);
        EXPECT_EQ(row.type, r.kind);
        EXPECT_EQ(row.stages[0].limit, r.bound1);
        EXPECT_EQ(row.stages[0].font, font(r.font1));
        EXPECT_EQ(row.stages[1].limit, r.bound2);
        EXPECT_EQ(row.stages[1].font, font(r.font2));
        // The limit of the last stage is not compared, since larger values have no further stage
        // to go to.
        EXPECT_EQ(row.stages[2].font, font(r.font3));
    }
}

// For kind 4, 9,999,999 takes coinFont_30 and 10,000,000 takes coinFont_25; 999,999,999 still
// takes coinFont_25 and 1,000,000,000 takes coinFont_20. Where two neighbouring stages name the
// same font, as in kind 1, the probe cannot tell them apart, so the rows with different fonts are
// the ones that pin the comparison.
TEST(ToolsFontLadder, BoundsAreStrictlyBelow) {
    for (const LadderRow& r : kLadder) {
        SCOPED_TRACE("kind " + std::to_string(r.kind));
        const struct {
            uint32_t value;
            const char* expected;
        } probes[] = {
            {0, r.font1},
            {r.bound1 - 1, r.font1},
            {r.bound1, r.font2},  // equal to a bound takes the next stage
            {r.bound2 - 1, r.font2},
            {r.bound2, r.font3},
            {std::numeric_limits<uint32_t>::max(), r.font3},
        };
        for (const auto& p : probes) {
            EXPECT_EQ(ToolsFont::fontForValue(r.kind, p.value), font(p.expected)) << p.value;
        }
    }
}

TEST(ToolsFontLadder, PlainAndUnknownKindsPickNoFont) {
    // Kind 9 has a row with empty fonts, while the other four have no row. Both cases must give an
    // empty path, which showFontNum takes as leaving the font alone.
    for (int kind : {9, 0, -1, 19, 1000}) {
        EXPECT_EQ(ToolsFont::fontForValue(kind, 5), "") << kind;
    }
    // A kind without a row yields a zeroed result, and its type 0 is what tells it from kind 9,
    // which answers with its own number.
    const NUM_FONT_LIMIT missing = ToolsFont::getFontStage(19);
    EXPECT_EQ(missing.type, 0);
    for (const auto& stage : missing.stages) {
        EXPECT_EQ(stage.limit, 0u);
        EXPECT_TRUE(stage.font.empty());
    }
    EXPECT_EQ(ToolsFont::getFontStage(9).type, 9);
    EXPECT_TRUE(ToolsFont::getFontStage(9).stages[0].font.empty());
}

// Kind 15 shortens to whole units, kind 10 puts a prefix before the grouped digits, and the others
// here just group them, the unknown kind 42 included. The same 2,500,000 is "2M" for kind 15 and
// "2,500,000" for kind 16.
TEST(ToolsFontText, KindDecidesTheForm) {
    const struct {
        int kind;
        uint32_t value;
        const char* text;
    } cases[] = {
        {1, 1234567, "1,234,567"}, {9, 160, "160"},     {9, 1000, "1,000"}, {10, 2500, "NEXT LEVEL 2,500"},
        {10, 0, "NEXT LEVEL 0"},   {15, 2500000, "2M"}, {15, 500, "0K"},    {16, 2500000, "2,500,000"},
        {42, 1000, "1,000"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ToolsFont::textForValue(c.kind, c.value), c.text) << c.kind << " " << c.value;
    }
}

// The remainder is dropped, never rounded: 1,999,999 gives 1M. The unit changes exactly at a
// million and at a billion, so 999,999 is still 999K, and anything under a thousand reads 0K.
TEST(ToolsFontKMB, TruncatesToWholeUnits) {
    const struct {
        uint32_t value;
        const char* text;
    } cases[] = {
        {0, "0K"},          {999, "0K"},        {1000, "1K"},        {1999, "1K"},
        {999999, "999K"},   {1000000, "1M"},    {1999999, "1M"},     {999999999, "999M"},
        {1000000000, "1B"}, {1999999999, "1B"}, {4294967295U, "4B"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ToolsFont::numberFormatKMB(c.value), c.text) << c.value;
    }
}

// The values a roll shows, update by update.
std::vector<uint32_t> rollValues(uint32_t start, uint32_t end, float duration,
                                 NumRollPlan* planOut = nullptr) {
    const NumRollPlan plan = ToolsFont::planRoll(start, end, duration);
    if (planOut) {
        *planOut = plan;
    }
    std::vector<uint32_t> values;
    // Updates are numbered from 1. Two are asked for beyond plan.count, as the widget's roll also
    // makes them, and they must stay on the end value. A plan with count 0 gives an empty list.
    for (uint32_t k = 1; plan.count > 0 && k <= plan.count + 2; ++k) {
        values.push_back(ToolsFont::rollValueAt(plan, start, end, k));
    }
    return values;
}

TEST(ToolsFontRoll, SmallDifferenceStepsByOneOverTheDuration) {
    NumRollPlan plan;
    const std::vector<uint32_t> values = rollValues(1000, 1005, 3.0f, &plan);
    EXPECT_EQ(plan.count, 5u);
    EXPECT_EQ(plan.step, 1u);
    EXPECT_FLOAT_EQ(plan.interval, 0.6f);
    EXPECT_EQ(values, (std::vector<uint32_t>{1001, 1002, 1003, 1004, 1005, 1005, 1005}));
}

TEST(ToolsFontRoll, LargeDifferenceMakesFifteenUpdatesASecondAndEndsOnTheEnd) {
    struct Case {
        uint32_t start;
        uint32_t end;
        float duration;
        uint32_t count;
        uint32_t step;
    };
    // The count is the duration times 15, rounded down, so half a second gives 7 updates. The step
    // is the difference divided by the count, also rounded down: 100 / 45 is 2, and 1000 / 15 is
    // 66. Fifteen steps of 66 cover just 990 of 1000, so the end value has to be set outright and
    // cannot come from adding steps. In the fourth row seven steps of 42 stop one short of the
    // uint32_t maximum, and an eighth would wrap around to a small number.
    const Case cases[] = {
        {0, 100, 3.0f, 45, 2},
        {20000000, 20001000, 1.0f, 15, 66},
        {0, 4294967295U, 2.0f, 30, 143165576},
        {4294967000U, 4294967295U, 0.5f, 7, 42},
        {0, 3, 0.2f, 3, 1},  // exactly as many units as updates
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.start) + " -> " + std::to_string(c.end));
        NumRollPlan plan;
        const std::vector<uint32_t> values = rollValues(c.start, c.end, c.duration, &plan);
        EXPECT_EQ(plan.count, c.count);
        EXPECT_EQ(plan.step, c.step);
        ASSERT_EQ(values.size(), c.count + 2);
        EXPECT_EQ(values.front(), c.start + c.step);
        EXPECT_EQ(values.back(), c.end);
        // A sum that wrapped around would show up here as a falling value, and an overshoot as one
        // above the end.
        for (std::size_t i = 1; i < values.size(); ++i) {
            EXPECT_GE(values[i], values[i - 1]);
            EXPECT_LE(values[i], c.end);
        }
        // The last row fits both ways of planning, because 0.2 seconds over 3 units is the same
        // fifteenth of a second.
        EXPECT_FLOAT_EQ(plan.interval, 1.0f / 15.0f);
    }
}

TEST(ToolsFontRoll, NothingToRollGivesNoPlan) {
    // The order of start and end has to be checked before subtracting, as 3 - 9 in uint32_t is
    // 4294967290. A duration of 0.05 seconds allows 0.75 of an update, which rounds down to none.
    // NaN makes every ordering comparison false, so a plain test for zero or less would let it
    // through.
    const struct {
        uint32_t start;
        uint32_t end;
        float duration;
    } cases[] = {
        {5, 5, 1.0f},     // equal
        {9, 3, 1.0f},     // rolling only counts upwards
        {0, 100, 0.05f},  // shorter than one update
        {0, 100, 0.0f},   // no time
        {0, 100, -1.0f},  // negative time
        {0, 100, std::numeric_limits<float>::quiet_NaN()},
    };
    for (const auto& c : cases) {
        // A count of 0 is the sign for "no roll"; callers must test it before they use the step or
        // the interval.
        EXPECT_EQ(ToolsFont::planRoll(c.start, c.end, c.duration).count, 0u) << c.start << " " << c.duration;
    }
}

}  // namespace

namespace {

class ToolsFontWidgetTest : public UiFixture {
  protected:
    // The base SetUp has to run first because it creates the scene. The text joins that running
    // scene so that its actions advance with the frames, and it begins with a word no number
    // format produces, so an untouched label can be recognised.
    void SetUp() override {
        UiFixture::SetUp();
        text = engine::ui::TextBMFont::create("start", font("coinFont_40"));
        scene->addChild(text);
    }

    struct Update {
        double time;  // seconds after the roll was asked for
        std::string shown;
        std::string font;
    };

    // Runs frames until the text has no action left (bounded), noting every update: the
    // text is blanked after each frame so that an update showing the same value again is
    // still seen.
    std::vector<Update> watchRoll(double maxSeconds = 60.0) {
        std::vector<Update> updates;
        const double start = backend->now();
        // Clears what the label held before the first frame, which would otherwise be noted as an
        // update.
        text->setString("");
        // The limit counts virtual seconds and keeps a roll that never ends from hanging the test.
        // When it is hit, the updates seen so far are returned and the callers' size checks fail.
        while (text->getNumberOfRunningActions() > 0 && backend->now() - start < maxSeconds) {
            backend->stepFrame();
            if (!text->getString().empty()) {
                // The font is noted together with the text, since a rising value can cross a bound
                // and change font on the way.
                updates.push_back({backend->now() - start, text->getString(), text->getFntFile()});
                text->setString("");
            }
        }
        return updates;
    }

    engine::LogCapture quiet;  // the placeholder fonts are not on disk here
    engine::ui::TextBMFont* text = nullptr;
};

TEST_F(ToolsFontWidgetTest, ShowFontNumSetsTheLadderFontAndTheText) {
    const struct {
        int kind;
        uint32_t value;
        const char* font;  // nullptr: the font stays as it was
        const char* shown;
    } cases[] = {
        {4, 9999999, "coinFont_30", "9,999,999"},
        {4, 10000000, "coinFont_25", "10,000,000"},
        {4, 4294967295U, "coinFont_20", "4,294,967,295"},
        {14, 9, "levelFont_big_1", "9"},
        {14, 10, "levelFont_big_2", "10"},
        {10, 1500, "levelFont_remind_18", "NEXT LEVEL 1,500"},
        {15, 250000, "coinFont_40", "250K"},
        {9, 1234, nullptr, "1,234"},
        {27, 1234, nullptr, "1,234"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("kind " + std::to_string(c.kind) + " value " + std::to_string(c.value));
        // No kind in the table expects gemFont_40, so finding it afterwards proves the font was
        // left alone, as for kinds 9 and 27.
        text->setFntFile(font("gemFont_40"));
        ToolsFont::showFontNum(text, c.value, c.kind);
        EXPECT_EQ(text->getFntFile(), c.font ? font(c.font) : font("gemFont_40"));
        EXPECT_EQ(text->getString(), c.shown);
    }
}

// Kinds 1 and 3 are held to the coins and kind 2 to the gems; a figure equal to the balance still
// shows. A larger one is refused whole, leaving both text and font as they were. Kinds 4, 6 and 17
// have no such limit.
TEST_F(ToolsFontWidgetTest, BalanceFiguresNeverShowMoreThanThePlayerOwns) {
    data->globalData().coinNum = 5000;
    data->globalData().gemNum = 40;
    const struct {
        int kind;
        uint32_t value;
        bool shown;
    } cases[] = {
        {1, 5000, true}, {1, 5001, false}, {3, 5000, true},  {3, 5001, false}, {2, 40, true},
        {2, 41, false},  {4, 5001, true},  {17, 9999, true}, {6, 9999, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("kind " + std::to_string(c.kind) + " value " + std::to_string(c.value));
        text->setString("before");
        text->setFntFile(font("coinFont_40"));
        ToolsFont::showFontNum(text, c.value, c.kind);
        if (c.shown) {
            EXPECT_EQ(text->getString(), Tools::numberFormat(c.value));
        } else {
            EXPECT_EQ(text->getString(), "before");
            EXPECT_EQ(text->getFntFile(), font("coinFont_40"));
        }
    }
    // A negative balance from a broken save is not read as a huge unsigned one.
    data->globalData().gemNum = -3;
    text->setString("before");
    // Converted to unsigned, -3 would be 4294967293 and 1000 would pass as affordable.
    ToolsFont::showFontNum(text, 1000, 2);
    EXPECT_EQ(text->getString(), "before");
    // ... and shows as 0 instead of leaving whatever the label held.
    ToolsFont::showFontNum(text, 0, 2);
    EXPECT_EQ(text->getString(), "0");
}

TEST_F(ToolsFontWidgetTest, RollOfASmallDifferenceStepsByOneThenShowsTheEndTwice) {
    ToolsFont::addFontNum(text, 1000, 1005, 3.0f, 4);
    const std::vector<Update> updates = watchRoll();
    const std::vector<std::string> expected = {"1,001", "1,002", "1,003", "1,004", "1,005", "1,005", "1,005"};
    ASSERT_EQ(updates.size(), expected.size());
    for (std::size_t i = 0; i < updates.size(); ++i) {
        EXPECT_EQ(updates[i].shown, expected[i]) << i;
        // Updates land on frame boundaries, so each may be off by up to one frame of 1/60 second.
        // Measuring from the first update, and not from the previous one, shows that this error
        // does not add up over the roll.
        EXPECT_NEAR(updates[i].time - updates[0].time, 0.6 * static_cast<double>(i), 1.0 / 60.0 + 1e-6) << i;
    }
    EXPECT_LE(updates[0].time, 1.0 / 60.0 + 1e-6) << "the first update comes with the next frame";
}

TEST_F(ToolsFontWidgetTest, RollOfALargeDifferenceUpdatesFifteenTimesASecondAndEndsOnTheEnd) {
    const struct {
        uint32_t start;
        uint32_t end;
        float duration;
        std::size_t updates;
    } cases[] = {
        {0, 100, 3.0f, 47},
        {20000000, 20001000, 1.0f, 17},
        {0, 4294967295U, 2.0f, 32},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.start) + " -> " + std::to_string(c.end));
        ToolsFont::addFontNum(text, c.start, c.end, c.duration, 4);
        const std::vector<Update> updates = watchRoll();
        ASSERT_EQ(updates.size(), c.updates);
        EXPECT_EQ(updates.back().shown, Tools::numberFormat(c.end));
        EXPECT_EQ(updates.back().font, ToolsFont::fontForValue(4, c.end));
        const double span = updates.back().time - updates.front().time;
        // There is one interval fewer than there are updates: 47 updates span 46 / 15, about 3.07
        // seconds.
        EXPECT_NEAR(span, static_cast<double>(c.updates - 1) / 15.0, 1.0 / 60.0 + 1e-6);
    }
}

TEST_F(ToolsFontWidgetTest, RollDownOrInPlaceShowsTheEndAtOnce) {
    // The first start equals the end and the second lies above it. In both cases the end value is
    // written directly and no action is left running.
    for (uint32_t start : {500u, 900u}) {
        ToolsFont::addFontNum(text, start, 500, 1.0f, 4);
        EXPECT_EQ(text->getString(), "500");
        EXPECT_EQ(text->getNumberOfRunningActions(), 0u);
    }
    ToolsFont::addFontNum(text, 0, 1000, 0.01f, 4);  // shorter than one update
    EXPECT_EQ(text->getString(), "1,000");
    EXPECT_EQ(text->getNumberOfRunningActions(), 0u);
}

TEST_F(ToolsFontWidgetTest, StoppingARollLeavesTheValueWhereItStood) {
    ToolsFont::addFontNum(text, 0, 1000, 2.0f, 4);
    // Stops partway, at about half of the two seconds. The exact value depends on the frames, so
    // the test just rules out the starting text and the end value.
    backend->advance(1.0);
    const std::string shown = text->getString();
    EXPECT_NE(shown, "start");
    EXPECT_NE(shown, "1,000");
    ToolsFont::stopNumRolling(text);
    EXPECT_EQ(text->getNumberOfRunningActions(), 0u);
    // Longer than the rest of the roll, so an action that survived the stop would have changed the
    // text by now.
    backend->advance(3.0);
    EXPECT_EQ(text->getString(), shown);
}

TEST_F(ToolsFontWidgetTest, RemovingTheTextEndsItsRoll) {
    ToolsFont::addFontNum(text, 0, 1000, 2.0f, 4);
    backend->advance(0.5);
    text->removeFromParent();
    // Removal can free the node, so the pointer must not be used again.
    text = nullptr;
    backend->advance(3.0);  // nothing left to update; the sanitizer build sees no stale text
    SUCCEED();
}

TEST_F(ToolsFontWidgetTest, MissingTextIsLogged) {
    engine::LogCapture log;
    // Each call must return after logging. The two that carry a figure name it in the log line,
    // which is why the checks below look for the 5.
    ToolsFont::showFontNum(nullptr, 5, 4);
    ToolsFont::addFontNum(nullptr, 0, 5, 1.0f, 4);
    ToolsFont::stopNumRolling(nullptr);
    EXPECT_TRUE(log.contains("ToolsFont::showFontNum: no text to show 5 in"));
    EXPECT_TRUE(log.contains("ToolsFont::addFontNum: no text to roll to 5"));
    EXPECT_TRUE(log.contains("ToolsFont::stopNumRolling: no text to stop"));
}

}  // namespace
