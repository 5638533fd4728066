// The paytable popup over a slot scene: a first page with the wild, bonus and free-spin
// symbols, a page of the paying symbols with their pays for 5, 4 and 3 of a kind, and the
// machine's paylines, sixteen a page, each drawn from the payline table the spin evaluates.
#pragma once

#include "engine/core/scene/Layer.h"
#include "game/app/UICallbackListener.h"
#include "game/content/ScreenContent.h"
#include "game/data/Resource.h"

namespace engine::ui {
class Widget;
}

enum LayerPaytable_PAGE_DESCRIB { PAYTABLE_PAGE_FIRST = 0, PAYTABLE_PAGE_SYMBOL = 1, PAYTABLE_PAGE_LINE = 2 };

class LayerPaytable : public engine::Layer {
  public:
    static constexpr const char* kLayoutFile = "slots_paytable.json";
    static constexpr int kLinesPerPage = 16;

    ENGINE_CREATE_FUNC(LayerPaytable)
    bool init() override;
    void onEnter() override;

    engine::Node* getFatherNode() const { return fatherNode; }
    void setFatherNode(engine::Node* node) { fatherNode = node; }
    UICallbackListener* getUICallbackListener() const { return listener; }
    void setUICallbackListener(UICallbackListener* value) { listener = value; }

    void loadWildBonusScatter();
    void loadPanelSymbol();
    void loadSymbolNew(engine::ui::Widget* panel, const Resource& resource, int id);
    void setSymbolNumLine5(engine::ui::Widget* panel, const SymbolStruct& symbol, int count);
    void loadPanelLines();
    void showPanelLine(int page);
    void showPage(LayerPaytable_PAGE_DESCRIB kind, int page);
    void showFore();
    void showNext();

    void foreButtonCallback();
    void nextButtonCallback();
    void backToGameCallback();

    LayerPaytable_PAGE_DESCRIB getPageKind() const { return pageKind; }
    int getLinePage() const { return linePage; }
    int getLinePageCount() const { return linePageCount; }

    // The number of line pages for a machine with that many paylines.
    static int linePagesFor(int lines);
    // What a pay reads: free spins as their count ("7 SPINS"), every other pay as its
    // multiple of the total bet ("0.4x BET", "25x BET").
    static std::string payText(int symbolId, float odds);
    static ScreenContent screenContent();

  private:
    engine::ui::Widget* find(const std::string& name) const;
    void loadLineSheet();

    engine::ui::Widget* root = nullptr;
    engine::ui::Widget* panelRoot = nullptr;
    engine::ui::Widget* panelFirst = nullptr;
    engine::ui::Widget* panelSymbol = nullptr;
    engine::ui::Widget* panelLine = nullptr;
    engine::ui::Widget* buttonBefore = nullptr;
    engine::ui::Widget* buttonNext = nullptr;
    engine::Node* fatherNode = nullptr;
    UICallbackListener* listener = nullptr;
    Resource resource;
    LayerPaytable_PAGE_DESCRIB pageKind = PAYTABLE_PAGE_FIRST;
    int linePage = 0;
    int linePageCount = 1;
    bool closing = false;
};
