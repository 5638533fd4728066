/*
 * Keeps the exact 64-bit figure but gives the label a 32-bit one: both rollTo and showNow cancel
 * the running roll, draw a clamped value and only then record the raw one, so rollTo can still
 * start from the old figure.
 */
#include "game/ui/RollingCounter.h"

#include <algorithm>
#include <limits>

#include "game/ui/ToolsFont.h"

void RollingCounter::bind(engine::ui::TextBMFont* label, int kind) {
    label_ = label;
    kind_ = kind;
}

// -5 comes out as 0 and 5000000000 as 4294967295.
uint32_t RollingCounter::clamped(int64_t value) {
    return static_cast<uint32_t>(
        std::clamp<int64_t>(value, 0, static_cast<int64_t>(std::numeric_limits<uint32_t>::max())));
}

void RollingCounter::rollTo(int64_t value, float seconds) {
    if (label_) {
        ToolsFont::stopNumRolling(label_);
        ToolsFont::addFontNum(label_, clamped(displayed_), clamped(value), seconds, kind_);
    }
    displayed_ = value;
}

void RollingCounter::showNow(int64_t value) {
    if (label_) {
        ToolsFont::stopNumRolling(label_);
        ToolsFont::showFontNum(label_, clamped(value), kind_);
    }
    displayed_ = value;
}
