// The store: a coin page and a gem page of six packs each over the running scene. The
// player picks a row, buys it, or closes the store (the cancelled outcome).
#pragma once

#include <array>
#include <string>

#include "engine/core/scene/Layer.h"
#include "engine/core/ui/widgets/Widget.h"
#include "game/content/ScreenContent.h"
#include "game/store/PurchaseListener.h"

class LayerPurchase : public engine::LayerColor {
  public:
    static constexpr const char* kLayoutFile = "slots_buy.json";
    static constexpr int kRows = 6;
    static constexpr int kFirstCoinPack = 1;
    static constexpr int kFirstGemPack = 11;

    static LayerPurchase* create(PurchaseKinds kind);
    using engine::LayerColor::init;
    bool init(PurchaseKinds kind);

    // Rewrites the rows of both pages from the catalogue and the store's prices.
    void reloadPurchaseItem();
    // Shows the current page in front, with its remembered selection.
    void changePurchaseKind();
    // Marks row (1-6) of the current page as chosen.
    void changePurchaseItem(int row);

    void buyButtonCallBack(engine::Ref* sender, engine::ui::TouchEventType type);
    void btnCloseCallBack(engine::Ref* sender, engine::ui::TouchEventType type);
    void buyGEMCallBack(engine::Ref* sender, engine::ui::TouchEventType type);
    void buyCOINCallBack(engine::Ref* sender, engine::ui::TouchEventType type);
    void itemCallBack(engine::Ref* sender, engine::ui::TouchEventType type, int row, int id);

    PurchaseKinds getPurchaseKind() const { return kind_; }
    int getSelectedId() const { return selectedId_; }

    static ScreenContent screenContent();

  private:
    struct Page {
        engine::ui::Widget* panel = nullptr;
        std::array<engine::ui::Widget*, kRows> rows{};
        int firstPack = 0;
        int remembered = 0;  // 0 until the player picks a row on this page
        const char* chosenPicture = "";
    };

    Page& currentPage() { return kind_ == PURCHASE_GEM ? gemPage_ : coinPage_; }
    void bindPage(Page& page, const char* panelName, PurchaseKinds kind);
    void writeRow(engine::ui::Widget* row, int packId);
    void markRow(Page& page, int row);
    // The row showing packId on its page, or 1 when none does.
    static int rowOf(const Page& page, int packId);
    void close();

    PurchaseKinds kind_ = PURCHASE_COIN;
    int selectedId_ = 0;
    Page coinPage_;
    Page gemPage_;
    engine::ui::Widget* root_ = nullptr;
    engine::ui::Widget* buycredits_ = nullptr;
    engine::ui::Widget* buygemtap_ = nullptr;
    engine::ui::Widget* buygems_ = nullptr;
    engine::ui::Widget* buycreditstap_ = nullptr;
    bool closing_ = false;
    bool asked_ = false;  // "buy" was tapped and no answer has closed the store yet
};
