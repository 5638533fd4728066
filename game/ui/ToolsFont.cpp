/*
 * Picks the font and text of a number by its kind and size, rolls a label from one number to
 * another, and limits label widths so that texts fit their space. showFontNum is where a number
 * reaches a label: it checks balances against the data center, then applies fontForValue and
 * textForValue. addFontNum lets planRoll divide a change into timed updates and queues one
 * showFontNum call for each, so every step chooses its font and passes the balance check anew. It
 * does not stop a roll already running on the label; stopNumRolling must come first to replace
 * one.
 */
#include "game/ui/ToolsFont.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include <vector>

#include "engine/core/Log.h"
#include "engine/core/actions/ActionInstant.h"
#include "engine/core/actions/ActionInterval.h"
#include "engine/core/ui/widgets/TextBMFont.h"
#include "game/data/DataCenter.h"
#include "game/ui/Tools.h"

namespace {

constexpr const char* kFontDir = "common/newfonts/";
// The third stage's bound is never consulted: every value not below the second bound
// takes the third font.
constexpr uint32_t kNoBound = std::numeric_limits<uint32_t>::max();

// Both limits are exclusive upper bounds and must rise from left to right, because fontForValue
// takes the first one above the value. Repeating a font, as "coinFont_30" does in the first row,
// keeps the size unchanged across that bound.
NUM_FONT_LIMIT row(int type, uint32_t limit1, const char* font1, uint32_t limit2, const char* font2,
                   const char* font3) {
    auto path = [](const char* font) { return std::string(kFontDir) + font + ".fnt"; };
    return {type, {{{limit1, path(font1)}, {limit2, path(font2)}, {kNoBound, path(font3)}}}};
}

const std::array<NUM_FONT_LIMIT, ToolsFont::kKindCount>& ladder() {
    static const std::array<NUM_FONT_LIMIT, ToolsFont::kKindCount> table = {
        row(NUM_TYPE_COIN, 10000000, "coinFont_30", 1000000000, "coinFont_30", "coinFont_25"),
        row(NUM_TYPE_GEM, 10000000, "gemFont_30", 100000000, "gemFont_25", "gemFont_20"),
        row(NUM_TYPE_BAR_COIN, 10000000, "coinFont_30", 1000000000, "coinFont_30", "coinFont_25"),
        row(NUM_TYPE_WIN, 10000000, "coinFont_30", 1000000000, "coinFont_25", "coinFont_20"),
        row(NUM_TYPE_TOTAL_BET, 1000000, "coinFont_30", 10000000, "coinFont_30", "coinFont_25"),
        row(NUM_TYPE_POPUP_WIN, 1000000, "coinFont_40", 10000000, "coinFont_40", "coinFont_40"),
        row(NUM_TYPE_DAILY_COIN, 1000000, "coinFont_30", 10000000, "coinFont_25", "coinFont_20"),
        row(NUM_TYPE_DAILY_GEM, 1000000, "gemFont_30", 10000000, "gemFont_25", "gemFont_20"),
        // A plain number keeps whatever font its text has.
        NUM_FONT_LIMIT{NUM_TYPE_PLAIN, {}},
        row(NUM_TYPE_NEXT_LEVEL, 10000000, "levelFont_remind_18", 3567587328U, "levelFont_remind_15",
            "levelFont_remind_13"),
        row(NUM_TYPE_BONUS_PRIZE, 100000, "coinFont_40", 10000000, "coinFont_30", "coinFont_25"),
        row(NUM_TYPE_GRAPE_PRIZE, 100000, "coinFont_30", 10000000, "coinFont_25", "coinFont_20"),
        row(NUM_TYPE_POKER_GUESS_PRIZE, 100000, "coinFont_25", 10000000, "coinFont_20", "coinFont_20"),
        row(NUM_TYPE_FREE_SPIN_COUNT, 10, "levelFont_big_1", 100, "levelFont_big_2", "levelFont_big_2"),
        row(NUM_TYPE_WHEEL_COIN, 100000, "coinFont_40", 10000000, "coinFont_40", "coinFont_40"),
        row(NUM_TYPE_WHEEL_GEM, 1000000, "gemFont_40", 10000000, "gemFont_40", "gemFont_40"),
        row(NUM_TYPE_SLOT_POPUP, 1000000, "coinFont_25", 10000000, "coinFont_25", "coinFont_20"),
        row(NUM_TYPE_MISSION_REWARD, 1000000, "coinFont_20", 10000000, "coinFont_20", "coinFont_20"),
    };
    return table;
}

}  // namespace

NUM_FONT_LIMIT ToolsFont::getFontStage(int kind) {
    for (const NUM_FONT_LIMIT& entry : ladder()) {
        if (entry.type == kind) {
            return entry;
        }
    }
    // The empty entry carries type 0, which fontForValue reads as "no such kind".
    return {};
}

std::string ToolsFont::fontForValue(int kind, uint32_t value) {
    if (kind == NUM_TYPE_PLAIN) {
        return {};
    }
    const NUM_FONT_LIMIT stages = getFontStage(kind);
    // A kind outside the ladder keeps the text's font, like a plain number.
    if (stages.type == 0) {
        return {};
    }
    // Only the first two bounds are compared, and a value equal to a bound moves on to the next
    // font. For NUM_TYPE_GEM, 9,999,999 gives gemFont_30, 10,000,000 gives gemFont_25 and
    // 100,000,000 gives gemFont_20.
    for (std::size_t i = 0; i + 1 < stages.stages.size(); ++i) {
        if (stages.stages[i].limit > value) {
            return stages.stages[i].font;
        }
    }
    return stages.stages.back().font;
}

std::string ToolsFont::textForValue(int kind, uint32_t value) {
    switch (kind) {
        case NUM_TYPE_NEXT_LEVEL:
            return "NEXT LEVEL " + Tools::numberFormat(value);
        // Only the wheel's coins are shortened; NUM_TYPE_WHEEL_GEM falls to the default and shows
        // all its digits.
        case NUM_TYPE_WHEEL_COIN:
            return numberFormatKMB(value);
        default:
            return Tools::numberFormat(value);
    }
}

std::string ToolsFont::numberFormatKMB(uint32_t n) {
    struct Unit {
        uint32_t size;
        const char* format;
    };
    // Largest unit first, since the search stops at the first that fits: 2,500,000 fails the
    // billion, takes the million and reads "2M".
    static constexpr Unit kUnits[] = {{1000000000U, "%0.0fB"}, {1000000U, "%0.0fM"}, {1000U, "%0.0fK"}};
    // A number below 1,000 matches no unit and stays with thousands, so 999 reads "0K".
    const Unit* unit = &kUnits[2];
    for (const Unit& candidate : kUnits) {
        if (n >= candidate.size) {
            unit = &candidate;
            break;
        }
    }
    // The quotient is truncated first so that 1,999,999 reads 1M, never 2M.
    const double whole = static_cast<double>(n / unit->size);
    char text[32];
    std::snprintf(text, sizeof text, unit->format, whole);
    return text;
}

void ToolsFont::showFontNum(engine::ui::TextBMFont* text, uint32_t value, int kind) {
    if (!text) {
        engine::log("ToolsFont::showFontNum: no text to show %u in", value);
        return;
    }
    // A balance figure never shows more than the player owns; a roll towards a balance
    // that shrank meanwhile stops showing where it was.
    const DataGlobal& global = DataCenter::getInstance()->globalData();
    // Returning leaves the previous text in place: with 500 coins owned, a step to 800 is dropped.
    // The data center must therefore hold the new balance before a roll up to it starts.
    if ((kind == NUM_TYPE_COIN || kind == NUM_TYPE_BAR_COIN) && value > global.coinNum) {
        return;
    }
    // A gem count below 0 (never saved, but possible in a broken state) shows as 0, so the
    // label shows the state's own number and never keeps the layout's placeholder.
    if (kind == NUM_TYPE_GEM && static_cast<int64_t>(value) > std::max<int64_t>(global.gemNum, 0)) {
        return;
    }
    const std::string font = fontForValue(kind, value);
    // An empty name means the label keeps its own font. Steps of a roll that stay within one stage
    // change the text alone.
    if (!font.empty() && font != text->getFntFile()) {
        text->setFntFile(font);
    }
    text->setString(textForValue(kind, value));
}

void ToolsFont::addFontNum(engine::ui::TextBMFont* text, uint32_t start, uint32_t end, float duration,
                           int kind) {
    if (!text) {
        engine::log("ToolsFont::addFontNum: no text to roll to %u", end);
        return;
    }
    const NumRollPlan plan = planRoll(start, end, duration);
    if (plan.count == 0) {
        showFontNum(text, end, kind);
        return;
    }
    // The step is rounded down, so count updates can fall short of the end; the two extra ones
    // close the gap. Rolling 0 to 100 in 30 updates gives a step of 3: update 30 shows 90, update
    // 31 shows 93 and update 32 shows 100.
    const uint32_t updates = plan.count + 2;
    std::vector<engine::FiniteTimeAction*> steps;
    steps.reserve(static_cast<std::size_t>(updates) * 2);
    for (uint32_t k = 1; k <= updates; ++k) {
        const uint32_t value = rollValueAt(plan, start, end, k);
        // The step captures only the number and the kind. The label comes in as the action's
        // target, and the cast holds because the sequence is run on text itself.
        steps.push_back(engine::CallFuncN::create([value, kind](engine::Node* target) {
            showFontNum(static_cast<engine::ui::TextBMFont*>(target), value, kind);
        }));
        steps.push_back(engine::DelayTime::create(plan.interval));
    }
    text->runAction(engine::Sequence::create(steps));
}

// This ends every action on the label, a move or fade included, and leaves the figure at the last
// step shown. A caller that wants the final value has to show it afterwards.
void ToolsFont::stopNumRolling(engine::ui::TextBMFont* text) {
    if (!text) {
        engine::log("ToolsFont::stopNumRolling: no text to stop");
        return;
    }
    text->stopAllActions();
}

NumRollPlan ToolsFont::planRoll(uint32_t start, uint32_t end, float duration) {
    // Written as a negated comparison so that a NaN duration is refused as well. The empty plan
    // has count 0, which addFontNum takes as "show the end at once".
    if (end <= start || !(duration > 0.0f)) {
        return {};
    }
    const uint32_t diff = end - start;
    const double updates = std::floor(static_cast<double>(duration) * kRollRate);
    // A roll shorter than one update (callers pass 0.2 s and more) shows the end at once.
    if (updates < 1.0) {
        return {};
    }
    NumRollPlan plan;
    if (updates > static_cast<double>(diff)) {
        // Fewer units than updates (the step would be 0): one unit per update, spread over
        // the duration.
        plan.count = diff;
        plan.step = 1;
        plan.interval = duration / static_cast<float>(diff);
    } else {
        // Here 1 <= updates <= diff, so the conversion fits 32 bits, the division below never
        // divides by 0 and the step is at least 1.
        plan.count = static_cast<uint32_t>(updates);
        plan.step = diff / plan.count;
        plan.interval = 1.0f / kRollRate;
    }
    return plan;
}

// Expects a plan made by planRoll for the same start and end, with k counted from 1.
uint32_t ToolsFont::rollValueAt(const NumRollPlan& plan, uint32_t start, uint32_t end, uint32_t k) {
    if (k >= plan.count + 2) {
        return end;
    }
    // The sum is formed in 64 bits because it can pass the 32-bit range near the top, and capped
    // because the extra updates may overshoot: from 0 to 90 with step 3 and count 30, update 31
    // would be 93 and shows 90.
    const uint64_t value = static_cast<uint64_t>(start) + static_cast<uint64_t>(k) * plan.step;
    return static_cast<uint32_t>(std::min<uint64_t>(value, end));
}

void ToolsFont::fitBetween(engine::ui::TextBMFont* label, const engine::Node* space, float left, float right,
                           float margin) {
    const engine::Node* parent = label ? label->getParent() : nullptr;
    if (!parent || !space) {
        return;
    }
    // The bounds where the label's position is counted.
    const float y = 0.0f;
    // left and right are given in the space of the other node, so they go through world
    // coordinates into the label's parent. The margin is added afterwards and therefore counts in
    // the parent's units.
    const float from =
        parent->convertToNodeSpace(space->convertToWorldSpace(engine::Vec2(left, y))).x + margin;
    const float to =
        parent->convertToNodeSpace(space->convertToWorldSpace(engine::Vec2(right, y))).x - margin;
    const float at = label->getPositionX();
    const float anchor = std::clamp(label->getAnchorPoint().x, 0.0f, 1.0f);
    // The widest text whose part left of the anchor and part right of it both fit.
    float width = std::numeric_limits<float>::max();
    // The anchor splits the text, and each side has its own limit; the tests avoid dividing by 0
    // when all the text lies on one side. With bounds 100 and 300, the label at 180 and anchor
    // 0.5, the left allows 80 / 0.5 = 160 and the right 120 / 0.5 = 240, so the width is 160.
    if (anchor > 0.0f) {
        width = std::min(width, (at - from) / anchor);
    }
    if (anchor < 1.0f) {
        width = std::min(width, (to - at) / (1.0f - anchor));
    }
    const float scale = std::fabs(label->getScaleX());
    // The width is 0 or negative when the label sits on or outside a bound its text extends
    // towards. The label then keeps the maximum width it had.
    if (!(width > 0.0f) || !(scale > 0.0f)) {
        engine::log("ToolsFont: no room for the label \"%s\" between %.0f and %.0f", label->getName().c_str(),
                    static_cast<double>(left), static_cast<double>(right));
        return;
    }
    // The width was measured in the parent's space, so the scale is divided out: 160 at scale 0.5
    // becomes 320.
    label->setMaxWidth(width / scale);
}

// Gives each label the distance to its nearest sibling in the list, less the margin. At 100, 220
// and 400 with margin 20 and scale 1, the widths are 100, 100 and 160. The distance runs between
// positions, so the margin between neighbours holds when they share the same anchor.
void ToolsFont::fitColumns(const std::vector<engine::ui::TextBMFont*>& labels, float margin) {
    for (engine::ui::TextBMFont* label : labels) {
        if (!label) {
            continue;
        }
        float gap = std::numeric_limits<float>::max();
        for (const engine::ui::TextBMFont* other : labels) {
            // Positions are comparable only under one parent, so labels elsewhere do not narrow
            // this one.
            if (other && other != label && other->getParent() == label->getParent()) {
                gap = std::min(gap, std::fabs(other->getPositionX() - label->getPositionX()));
            }
        }
        const float scale = std::fabs(label->getScaleX());
        // A label without a sibling in the list still has the starting gap and stays untouched, as
        // does one whose neighbour is no farther away than the margin.
        if (gap < std::numeric_limits<float>::max() && gap > margin && scale > 0.0f) {
            label->setMaxWidth((gap - margin) / scale);
        }
    }
}
