// The rolling coin and gem counter: rolls start from the value last asked for, a new roll
// replaces a running one without stepping back, out-of-range values are shown clamped, and
// a counter without a label still tracks its value.
#include "game/ui/RollingCounter.h"

#include <gtest/gtest.h>

#include <string>

#include "UiFixture.h"
#include "engine/core/ui/widgets/TextBMFont.h"
#include "game/ui/Tools.h"

namespace {

// A kind whose figures are plain grouped numbers, not bounded by the balances.
constexpr int kPlainKind = 4;

class RollingCounterTest : public UiFixture {
  protected:
    void SetUp() override {
        UiFixture::SetUp();
        label = engine::ui::TextBMFont::create("start", "common/newfonts/coinFont_40.fnt");
        scene->addChild(label);
        counter.bind(label, kPlainKind);
    }
    // The number the label shows now.
    uint64_t shown() const {
        std::string digits;
        for (char c : label->getString()) {
            if (c != ',') {
                digits += c;
            }
        }
        return std::stoull(digits);
    }

    engine::ui::TextBMFont* label = nullptr;
    RollingCounter counter;
};

TEST_F(RollingCounterTest, ARollStartsFromTheValueShownAndEndsOnTheNewOne) {
    counter.setDisplayed(1000);
    EXPECT_EQ(label->getString(), "start");  // taking a value as shown leaves the label alone
    counter.rollTo(1005, 3.0f);
    EXPECT_EQ(counter.displayed(), 1005);
    backend->advance(0.1);
    EXPECT_EQ(shown(), 1001u);
    backend->advance(5.0);
    EXPECT_EQ(label->getString(), "1,005");
}

TEST_F(RollingCounterTest, ANewRollReplacesARunningOneAndNeverStepsBack) {
    counter.setDisplayed(0);
    counter.rollTo(100000, 2.0f);
    backend->advance(0.5);
    const uint64_t midway = shown();
    ASSERT_GT(midway, 0u);
    ASSERT_LT(midway, 100000u);
    counter.rollTo(200000, 1.0f);
    // From the value last asked for: every update from here shows at least 100,000.
    for (int frame = 0; frame < 90; ++frame) {
        backend->stepFrame();
        EXPECT_GE(shown(), 100000u) << frame;
    }
    EXPECT_EQ(label->getString(), "200,000");
    // Showing at once stops a roll too.
    counter.rollTo(900000, 5.0f);
    backend->advance(0.2);
    counter.showNow(300000);
    backend->advance(6.0);
    EXPECT_EQ(label->getString(), "300,000");
    EXPECT_EQ(counter.displayed(), 300000);
}

TEST_F(RollingCounterTest, ValuesOutsideTheCountAreShownClampedAndKeptAsGiven) {
    counter.showNow(-5);
    EXPECT_EQ(label->getString(), "0");
    EXPECT_EQ(counter.displayed(), -5);
    counter.rollTo(int64_t{1} << 40, 1.0f);
    backend->advance(2.0);
    EXPECT_EQ(label->getString(), Tools::numberFormat(4294967295u));
    EXPECT_EQ(counter.displayed(), int64_t{1} << 40);
}

TEST_F(RollingCounterTest, WithoutALabelOnlyTheValueIsTracked) {
    counter.unbind();
    EXPECT_EQ(counter.label(), nullptr);
    counter.rollTo(7, 1.0f);
    counter.showNow(9);
    backend->advance(2.0);
    EXPECT_EQ(counter.displayed(), 9);
    EXPECT_EQ(label->getString(), "start");
    RollingCounter unbound;
    unbound.rollTo(3, 1.0f);
    EXPECT_EQ(unbound.displayed(), 3);
}

}  // namespace
