// Numbers in bitmap-font texts: a ladder of three fonts per display kind that shrinks the
// font as the number grows, the K/M/B short form, and the roll of a figure up to a new
// value on the action scheduler.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// Number-display kinds: where a figure is shown decides its font ladder.
enum NUM_TYPE : int {
    NUM_TYPE_COIN = 1,                // coin balance (lobby, lucky wheel, slot scenes while rolling)
    NUM_TYPE_GEM = 2,                 // gem balance
    NUM_TYPE_BAR_COIN = 3,            // coin figures of the slot and video-poker bottom bars
    NUM_TYPE_WIN = 4,                 // win amount
    NUM_TYPE_TOTAL_BET = 5,           // total bet
    NUM_TYPE_POPUP_WIN = 6,           // amount in the big-win and free-spin popups
    NUM_TYPE_DAILY_COIN = 7,          // coin rewards of the daily bonus
    NUM_TYPE_DAILY_GEM = 8,           // gem rewards of the daily bonus
    NUM_TYPE_PLAIN = 9,               // plain number, font left unchanged (player level)
    NUM_TYPE_NEXT_LEVEL = 10,         // "NEXT LEVEL " reminder
    NUM_TYPE_BONUS_PRIZE = 11,        // prize values in bonus games
    NUM_TYPE_GRAPE_PRIZE = 12,        // prize values in the grape-picking bonus
    NUM_TYPE_POKER_GUESS_PRIZE = 13,  // prize values in the poker-guess bonus
    NUM_TYPE_FREE_SPIN_COUNT = 14,    // free-spin count in popups
    NUM_TYPE_WHEEL_COIN = 15,         // coin prizes on the lucky wheel, in K/M/B form
    NUM_TYPE_WHEEL_GEM = 16,          // gem prizes on the lucky wheel
    NUM_TYPE_SLOT_POPUP = 17,         // amounts in slot-scene popups
    NUM_TYPE_MISSION_REWARD = 18,     // rewards in the daily-mission list
};

// One row of the font ladder: a value below limit of a stage takes that stage's font.
struct NUM_FONT_LIMIT {
    struct Stage {
        uint32_t limit = 0;
        std::string font;
    };
    int type = 0;
    std::array<Stage, 3> stages{};
};

// How a roll is cut into updates (see ToolsFont::addFontNum).
struct NumRollPlan {
    uint32_t count = 0;     // updates are count + 2
    uint32_t step = 0;      // value added per update
    float interval = 0.0f;  // seconds between updates
};

namespace engine {
class Node;
}
namespace engine::ui {
class TextBMFont;
}

class ToolsFont {
  public:
    static constexpr int kKindCount = 18;
    // Updates per second of a roll.
    static constexpr int kRollRate = 15;

    // A copy of the ladder row of `kind`; a kind without a row gives an empty row (kind 0).
    static NUM_FONT_LIMIT getFontStage(int kind);
    // The font file the ladder of `kind` picks for `value` (empty for kinds without fonts).
    static std::string fontForValue(int kind, uint32_t value);
    // The text a figure of `kind` shows ("NEXT LEVEL 1,000", "5M", "1,234").
    static std::string textForValue(int kind, uint32_t value);
    // "1B", "2M", "0K": the whole thousands, millions or billions, truncated.
    static std::string numberFormatKMB(uint32_t n);

    // Shows the value in the text with the font the kind's ladder picks. A coin figure
    // (kinds 1 and 3) above the coin balance, or a gem figure (kind 2) above the gem
    // balance, leaves the text as it was.
    static void showFontNum(engine::ui::TextBMFont* text, uint32_t value, int kind);
    // Rolls the text up from start to end over duration seconds, about 15 updates a
    // second, on the text's own actions; the last update shows end. end <= start shows end
    // at once.
    static void addFontNum(engine::ui::TextBMFont* text, uint32_t start, uint32_t end, float duration,
                           int kind);
    // Ends a roll where it stands (stops every action of the text).
    static void stopNumRolling(engine::ui::TextBMFont* text);

    // The updates of a roll from start to end over duration seconds; count 0 means no roll.
    static NumRollPlan planRoll(uint32_t start, uint32_t end, float duration);
    // The value update k (1 .. count + 2) of a roll shows; the last one shows end.
    static uint32_t rollValueAt(const NumRollPlan& plan, uint32_t start, uint32_t end, uint32_t k);

    // Gives the label the room between two x positions of `space` (a node the label and the
    // bounds share, e.g. the screen or a board), less `margin` on each side, as its largest
    // width, kept around its anchor: whatever its text, it is drawn inside that room.
    static void fitBetween(engine::ui::TextBMFont* label, const engine::Node* space, float left, float right,
                           float margin = 4.0f);
    // The labels of one row of columns (siblings centred at their positions): each may take
    // the gap to its nearer neighbour, less `margin`, so no two of them ever touch.
    static void fitColumns(const std::vector<engine::ui::TextBMFont*>& labels, float margin = 10.0f);
};
