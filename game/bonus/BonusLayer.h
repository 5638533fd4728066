// What the bonus-game layers share: the layout over the slot scene (modal, its background
// fitted to the window and "Panel_layout" in the middle of the visible area), widgets by
// name, sounds by logical name, the card turn, and the hand-over at the end: the win stored
// in the data center and "BONUS_END" posted with the layer as object, once. A bonus layer
// never changes the coin balance; the slot scene credits the win and removes the layer.
#pragma once

#include <functional>
#include <string>

#include "engine/core/scene/Layer.h"
#include "engine/core/ui/widgets/Widget.h"

namespace engine::ui {
class TextBMFont;
}

class BonusLayer : public engine::Layer {
  public:
    static constexpr const char* kBonusEnd = "BONUS_END";

    // The game has ended and posted "BONUS_END".
    bool hasEnded() const { return ended; }
    engine::ui::Widget* getLayout() const { return root; }

  protected:
    // Loads the layout centred and modal, fits "Image_bg" to the window and centres
    // "Panel_layout" when the layout has one. False when the layout cannot be read.
    bool loadLayout(const std::string& owner, const std::string& file);
    // The widget at a name path below the layout (a log line names a missing one).
    engine::ui::Widget* find(const std::string& path) const;
    template <typename T>
    T* find(const std::string& path) const {
        return dynamic_cast<T*>(find(path));
    }

    // totalBetNum of the player data, read when the game (or a level) starts.
    static int readTotalBet();
    static void playEffect(const std::string& name);

    // Turns `back` over to `face` about the vertical axis: back 0 to 90 degrees in 0.2 s,
    // then back hidden, face shown and turned from 270 degrees to the front in 0.2 s, then
    // done (may be empty). After `delay` seconds.
    static void turnOver(engine::Node* back, engine::Node* face, std::function<void()> done,
                         float delay = 0.0f);
    // A bitmap-font label with the text, centred at (x, y) of parent.
    static engine::ui::TextBMFont* addLabel(engine::Node* parent, const std::string& text,
                                            const std::string& font, float x, float y, int z = 1);

    // Shrinks the node (a label) to `width` points when it is wider: prizes at the casino's
    // bets run to ten digits, which the cards and boards must still hold.
    static void fitWidth(engine::Node* node, float width);

    // Stores the win and posts "BONUS_END" with this layer as object; later calls do nothing.
    void endBonus(int win);

    engine::ui::Widget* root = nullptr;
    std::string ownerName;
    std::string layoutFile;
    bool ended = false;
};
