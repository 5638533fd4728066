// A coin or gem figure on screen that rolls to each new balance: the lobby's HUD counters and
// the slot scene's use it.
//
//   RollingCounter coins;
//   coins.bind(label, NUM_TYPE_COIN);     // the label of the layout; nullptr is allowed
//   coins.setDisplayed(balance);          // what the label is taken to show now
//   coins.rollTo(newBalance, 1.0f);       // rolls up over a second (ToolsFont::addFontNum)
//   coins.showNow(newBalance);            // shows it at once (ToolsFont::showFontNum)
//
// A new roll or show replaces one still running, so the figure never steps back to a stale
// value; the roll starts from the value last asked for. A roll to a value not above the one
// shown shows it at once (a purchase spent, a stake taken), as addFontNum does. Values below
// 0 show as 0 and values above the largest coin count as that count; displayed() keeps the
// value as given. Without a label (a layout that lacks it, or after unbind) only the value is
// tracked, so a screen can keep calling it. The label is not owned: unbind it when its
// layout goes.
#pragma once

#include <cstdint>

namespace engine::ui {
class TextBMFont;
}

class RollingCounter {
  public:
    RollingCounter() = default;

    // The label the figure is shown in and the number kind (NUM_TYPE) its fonts follow.
    void bind(engine::ui::TextBMFont* label, int kind);
    // Forgets the label; the value stays.
    void unbind() { label_ = nullptr; }
    engine::ui::TextBMFont* label() const { return label_; }

    // Takes value as shown without touching the label (a counter opening on the balance).
    void setDisplayed(int64_t value) { displayed_ = value; }
    // Rolls the label from the value shown to value over seconds; value is then shown.
    void rollTo(int64_t value, float seconds);
    // Shows value at once.
    void showNow(int64_t value);
    int64_t displayed() const { return displayed_; }

  private:
    static uint32_t clamped(int64_t value);

    engine::ui::TextBMFont* label_ = nullptr;
    int kind_ = 0;
    int64_t displayed_ = 0;
};
