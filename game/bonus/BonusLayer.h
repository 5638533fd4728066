// What the bonus-game layers share: the layout over the slot scene (modal, its background
// fitted to the window and "Panel_layout" in the middle of the visible area), widgets by
// name, sounds by logical name, the card turn, and the hand-over at the end: the win stored
// in the data center and "BONUS_END" posted with the layer as object, once. A bonus layer
// never changes the coin balance; the slot scene credits the win and removes the layer.
#pragma once

#include <functional>
#include <initializer_list>
#include <string>

#include "engine/core/scene/Layer.h"
#include "engine/core/ui/widgets/Widget.h"
#include "game/content/ScreenContent.h"
#include "game/ui/ToolsFont.h"

namespace engine {
class ParticleSystem;
}
namespace engine::ui {
class ImageView;
class TextBMFont;
}  // namespace engine::ui

class BonusLayer : public engine::Layer {
  public:
    static constexpr const char* kBonusEnd = "BONUS_END";

    // The game has ended and posted "BONUS_END".
    bool hasEnded() const { return ended; }
    engine::ui::Widget* getLayout() const { return root; }

    // Loads the layer's layout (loadLayout with screen()), then lets the game set itself up
    // (initGame). False, and no game, when the layout cannot be read.
    bool init() final;

    // The row of the eight-row win tables (the key and animal games), 0 at the bottom.
    static std::string winTableRow(int row);
    // The panel of a level of the card, rock and bunch games: "Panel_level_<level>".
    static std::string levelPanelName(int level);

  protected:
    // The class that names the screen (in log lines and the content check) and its layout.
    struct Screen {
        const char* className;
        const char* layoutFile;
    };
    virtual Screen screen() const = 0;
    // The game's own set-up once the layout is loaded: widgets, rules, timers, first level.
    virtual void initGame() = 0;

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
    // A prize on a card face: the value in the number display `kind`, centred at (x, y) of
    // face and shrunk to `share` of the face's width.
    static engine::ui::TextBMFont* addPrizeLabel(engine::Node* face, int value, NUM_TYPE kind,
                                                 const std::string& font, float x, float y, float share);
    // "Round:<level>/3" in the label (nothing for nullptr).
    static void showRound(engine::ui::TextBMFont* label, int level);
    // A short grow-and-back pulse (the waiting choice buttons take turns at it).
    static void pulse(engine::Node* node);
    // The middle of the visible area, in world coordinates.
    static engine::Vec2 visibleCentre();
    // Moves the node's centre to the middle of the visible area.
    static void centreInView(engine::Node* node);

    // A particle effect added to the background "Image_bg" at z-order z: at `share` of the
    // background's size ((0.5, 0.5): its middle), or, inView, at `share` of the visible
    // area. nullptr without a background.
    engine::ParticleSystem* addBackgroundEffect(const std::string& file, engine::Vec2 share, int z = 1,
                                                bool inView = false);
    // Shows the panel of `level` and hides the others of 1 .. levels (0 hides them all);
    // the panel shown, or nullptr when it is missing.
    engine::ui::Widget* showLevelPanel(int level, int levels);
    // Binds the rows of the win table and writes each row's prize (rowValue(1) for the
    // bottom row) in its "BitmapLabel_credits".
    void bindWinTable(engine::ui::ImageView** rows, int count, const std::function<int(int)>& rowValue);

    // The declaration every bonus layer starts from: its layout with "Image_bg" and the
    // given widgets, and the files.
    static ScreenContent contentOf(const Screen& screen, std::initializer_list<WidgetLookup> widgets,
                                   std::initializer_list<std::string> files);
    // The level panels and their "card_<i>" places (cardCounts: one count per level).
    static void addLevelWidgets(ScreenContent& content, std::initializer_list<int> cardCounts,
                                const std::string& cardType);
    // The win table's rows with their credit labels.
    static void addWinTableWidgets(ScreenContent& content, int rows);

    // Stores the win and posts "BONUS_END" with this layer as object; later calls do nothing.
    void endBonus(int win);

    engine::ui::Widget* root = nullptr;
    std::string ownerName;
    std::string layoutFile;
    bool ended = false;
};
