/*
 * Lists the coin and gem packs of the catalogue on two pages and passes the chosen pack id to
 * MarketPurchase. init loads the layout, binds both pages and their tabs, then brings one page to
 * the front and fills the rows; the later steps use the widgets found by the earlier ones. After
 * that taps drive it: a row tap stores its pack id both as the live selection and in its page, a
 * tab tap changes kind_ and takes the selection back from the page now in front. Closing reports
 * PURCHASE_CANCEL through DataCenter before the layer is removed.
 */
#include "game/store/LayerPurchase.h"

#include <cstdio>
#include <vector>

#include "engine/core/base/Director.h"
#include "engine/core/ui/widgets/ImageView.h"
#include "engine/core/ui/widgets/TextBMFont.h"
#include "game/data/DataCenter.h"
#include "game/data/DataScreens.h"
#include "game/services/AnalyticsData.h"
#include "game/store/MarketPurchase.h"
#include "game/store/StoreLayout.h"
#include "game/ui/Tools.h"
#include "game/ui/ToolsFont.h"
#include "game/ui/WidgetBinding.h"

namespace {

using engine::ui::TouchEventType;
using engine::ui::Widget;

constexpr const char* kCoinChosen = "buy_itemboard_coin_choosed.png";
constexpr const char* kGemChosen = "buy_itemboard_gem_choosed.png";
constexpr const char* kCommon = "buy_itemboard_common.png";
constexpr const char* kNoticeUnanswered = "No answer from the store yet: it arrives once confirmed.";
// The children of each row: four texts filled by writeRow, then the marker switched by markRow.
// screenContent builds its row paths from this list, so it has to match the names used there.
constexpr const char* kRowTexts[] = {"lineorigin", "linepersent", "linetotal", "linedollar", "linebarblank"};

std::string rowName(int row) {
    // With six rows the longest name is "line_6", seven bytes with its terminator; snprintf would
    // cut a longer one short rather than overrun the buffer.
    char name[16];
    std::snprintf(name, sizeof name, "line_%d", row);
    return name;
}

Widget* rowChild(Widget* row, const char* name) {
    return row ? store_layout::seek(row, name, LayerPurchase::kLayoutFile) : nullptr;
}

}  // namespace

LayerPurchase* LayerPurchase::create(PurchaseKinds kind) {
    return engine::createWith<LayerPurchase>([kind](LayerPurchase& layer) { return layer.init(kind); });
}

bool LayerPurchase::init(PurchaseKinds kind) {
    const engine::Size visible = engine::Director::getInstance()->getVisibleSize();
    if (!initWithColor(engine::Color4B(12, 23, 255, 20), visible.width, visible.height)) {
        return false;
    }
    // Any kind other than PURCHASE_COIN opens the gem page, so kind_ holds one of two values and
    // the two-way tests elsewhere cover it.
    kind_ = kind == PURCHASE_COIN ? PURCHASE_COIN : PURCHASE_GEM;
    root_ = widget_binding::loadCentred(this, kLayoutFile);
    if (!root_) {
        // Nothing to show; the store still closes itself with the cancelled outcome so the
        // screen that asked hears an answer.
        close();
        return true;
    }
    if (Widget* panelRoot = store_layout::seek(root_, "Panel_root", kLayoutFile)) {
        Tools::adjustByFrameSize(panelRoot);
    }
    if (Widget* popup = store_layout::seek(root_, "Panel_popup", kLayoutFile)) {
        // The popup panel closes the store just as the close button does. The callbacks ignore
        // touch types other than ENDED, so the lambdas pass it explicitly; the sender is unused
        // and can be null.
        widget_binding::onTouchEnded(popup, [this] { btnCloseCallBack(nullptr, TouchEventType::ENDED); });
        Tools::playMenuAnimationByNode(popup);
    }
    Widget* area = store_layout::seek(root_, "Panel_buy_area", kLayoutFile);
    widget_binding::onTouchEnded(store_layout::seek(area, "buybutton", kLayoutFile),
                                 [this] { buyButtonCallBack(nullptr, TouchEventType::ENDED); });
    widget_binding::onTouchEnded(store_layout::seek(area, "closebutton", kLayoutFile),
                                 [this] { btnCloseCallBack(nullptr, TouchEventType::ENDED); });
    // The pages come before the tabs because each tab is a child of the page it leads away from:
    // buy_credits_button sits on the gem panel and buy_gems_button on the coin panel.
    bindPage(coinPage_, "Panel_credit", PURCHASE_COIN);
    bindPage(gemPage_, "Panel_gem", PURCHASE_GEM);
    Widget* gemPanel = gemPage_.panel;
    Widget* coinPanel = coinPage_.panel;
    Widget* creditsTab = store_layout::seek(gemPanel, "buy_credits_button", kLayoutFile);
    Widget* gemsTab = store_layout::seek(coinPanel, "buy_gems_button", kLayoutFile);
    widget_binding::onTouchEnded(creditsTab, [this] { buyCOINCallBack(nullptr, TouchEventType::ENDED); });
    widget_binding::onTouchEnded(gemsTab, [this] { buyGEMCallBack(nullptr, TouchEventType::ENDED); });
    buycredits_ = store_layout::seek(creditsTab, "buycredits", kLayoutFile);
    buygemtap_ = store_layout::seek(gemPanel, "buygemtap", kLayoutFile);
    buygems_ = store_layout::seek(gemsTab, "buygems", kLayoutFile);
    buycreditstap_ = store_layout::seek(coinPanel, "buycreditstap", kLayoutFile);
    // Needs both panels and the four tab widgets found above. It also sets selectedId_, so "buy"
    // has a pack before any row is tapped; the rows get their texts and first mark from the reload
    // that follows.
    changePurchaseKind();
    reloadPurchaseItem();
    return true;
}

void LayerPurchase::bindPage(Page& page, const char* panelName, PurchaseKinds kind) {
    page.panel = store_layout::seek(root_, panelName, kLayoutFile);
    page.firstPack = kind == PURCHASE_GEM ? kFirstGemPack : kFirstCoinPack;
    page.chosenPicture = kind == PURCHASE_GEM ? kGemChosen : kCoinChosen;
    for (int row = 1; row <= kRows; ++row) {
        Widget* widget = store_layout::seek(page.panel, rowName(row), kLayoutFile);
        page.rows[row - 1] = widget;
        // Pack ids run on from the page's first one: coin rows 1 to 6 are packs 1 to 6, gem rows 1
        // to 6 are packs 11 to 16. The lambda copies row and packId because neither outlives the
        // loop.
        const int packId = page.firstPack + row - 1;
        widget_binding::onTouchEnded(
            widget, [this, row, packId] { itemCallBack(nullptr, TouchEventType::ENDED, row, packId); });
    }
}

void LayerPurchase::changePurchaseKind() {
    store_layout::playClick();
    const bool gems = kind_ == PURCHASE_GEM;
    // The widgets switch in crossed pairs: buygems and buycreditstap, looked up under the coin
    // panel, show for coins, while buygemtap and buycredits, under the gem panel, show for gems.
    for (Widget* w : {buygems_, buycreditstap_}) {
        if (w) {
            w->setVisible(!gems);
        }
    }
    for (Widget* w : {buygemtap_, buycredits_}) {
        if (w) {
            w->setVisible(gems);
        }
    }
    if (gemPage_.panel) {
        // Neither panel is hidden here; the current one is raised to 3 above the other's 2.
        gemPage_.panel->setLocalZOrder(gems ? 3 : 2);
    }
    if (coinPage_.panel) {
        coinPage_.panel->setLocalZOrder(gems ? 2 : 3);
    }
    const Page& page = currentPage();
    // An untouched page selects its first pack, 11 for gems, which is also the row that rowOf
    // falls back to, so the marked row and the pack bought agree.
    selectedId_ = page.remembered != 0 ? page.remembered : page.firstPack;
}

void LayerPurchase::writeRow(Widget* row, int packId) {
    if (!row) {
        return;
    }
    const InappPurchaseItem pack = DataCenter::getInstance()->getPurchaseItem(packId);
    char percent[16];
    std::snprintf(percent, sizeof percent, "%d%%", pack.percent);
    widget_binding::setText(rowChild(row, "lineorigin"),
                            Tools::numberFormat(static_cast<unsigned long>(pack.originNum)));
    widget_binding::setText(rowChild(row, "linepersent"), percent);
    widget_binding::setText(rowChild(row, "linetotal"),
                            Tools::numberFormat(static_cast<unsigned long>(pack.totalNum)));
    // The price text is looked up by id instead of being taken from the pack, so the rows are
    // written again when product details arrive.
    widget_binding::setText(rowChild(row, "linedollar"), DataCenter::getInstance()->getRealPriceById(packId));
    // Each text keeps to its column, however long the figures ("800,000,000" beside "300%").
    std::vector<engine::ui::TextBMFont*> texts;
    for (const char* name : {"lineorigin", "linepersent", "linetotal", "linedollar"}) {
        // A missing text, or one of another widget type, goes into the list as null, so the list
        // keeps four entries in column order.
        texts.push_back(dynamic_cast<engine::ui::TextBMFont*>(rowChild(row, name)));
    }
    ToolsFont::fitColumns(texts);
    row->setVisible(true);
    row->setTouchEnabled(true);
}

// Goes through all the rows rather than just the chosen one, which clears the previous mark
// without having to know where it was.
void LayerPurchase::markRow(Page& page, int chosen) {
    for (int row = 1; row <= kRows; ++row) {
        Widget* widget = page.rows[row - 1];
        if (!widget) {
            continue;
        }
        const bool isChosen = row == chosen;
        if (Widget* marker = rowChild(widget, "linebarblank")) {
            marker->setVisible(isChosen);
        }
        if (auto* board = dynamic_cast<engine::ui::ImageView*>(widget)) {
            board->loadTexture(isChosen ? page.chosenPicture : kCommon);
        }
    }
}

int LayerPurchase::rowOf(const Page& page, int packId) {
    // On the gem page pack 14 gives 14 - 11 + 1 = row 4. With nothing remembered, 0 gives -10,
    // which is out of range and becomes row 1.
    const int row = packId - page.firstPack + 1;
    return row >= 1 && row <= kRows ? row : 1;
}

void LayerPurchase::reloadPurchaseItem() {
    // Both pages are rewritten, not just the one in front, so a tab switch has no texts to
    // refresh.
    for (Page* page : {&coinPage_, &gemPage_}) {
        for (int row = 1; row <= kRows; ++row) {
            writeRow(page->rows[row - 1], page->firstPack + row - 1);
        }
        // The mark follows the page's selection, so the row shown as chosen is the pack
        // that "buy" buys even when prices arrive after the player picked a row.
        markRow(*page, rowOf(*page, page->remembered));
    }
}

// Moves the mark only. The pack that "buy" sends is set by itemCallBack, so a call to this alone
// leaves the purchase unchanged.
void LayerPurchase::changePurchaseItem(int row) {
    markRow(currentPage(), row);
}

void LayerPurchase::itemCallBack(engine::Ref*, TouchEventType type, int row, int id) {
    if (type != TouchEventType::ENDED) {
        return;
    }
    store_layout::playClick();
    changePurchaseItem(row);
    selectedId_ = id;
    // Kept in the page as well, since changePurchaseKind overwrites selectedId_ and would
    // otherwise lose this pick when the player returns to the page.
    currentPage().remembered = id;
}

void LayerPurchase::buyButtonCallBack(engine::Ref*, TouchEventType type) {
    if (type != TouchEventType::ENDED || closing_) {
        return;
    }
    AnalyticsData::recordingEventWithParams("Purchase_Event", AnalyticsData::createParamsJsonString());
    store_layout::playClick();
    asked_ = true;
    MarketPurchase::purchaseById(selectedId_);
}

void LayerPurchase::btnCloseCallBack(engine::Ref*, TouchEventType type) {
    if (type != TouchEventType::ENDED || closing_) {
        return;
    }
    store_layout::playClick();
    close();
}

void LayerPurchase::close() {
    // Set first, so a further tap on "buy" or close before the layer is gone does nothing, and the
    // cancelled outcome is not sent twice by tapping.
    closing_ = true;
    // An answer closes the store itself (hidePurchase): the player who closes it after
    // "buy" is still waiting for one.
    if (asked_) {
        if (DataScreens* screens = DataScreens::installed()) {
            screens->tellPlayer(kNoticeUnanswered);
        }
    }
    DataCenter::getInstance()->purchaseNotify(PURCHASE_CANCEL, "");
    store_layout::removeAfter(this, 0.0f);
}

void LayerPurchase::buyGEMCallBack(engine::Ref*, TouchEventType type) {
    if (type != TouchEventType::ENDED) {
        return;
    }
    // Has to change before the call, which reads kind_ to choose the page, its z-order and its
    // selection.
    kind_ = PURCHASE_GEM;
    changePurchaseKind();
}

void LayerPurchase::buyCOINCallBack(engine::Ref*, TouchEventType type) {
    if (type != TouchEventType::ENDED) {
        return;
    }
    kind_ = PURCHASE_COIN;
    changePurchaseKind();
}

ScreenContent LayerPurchase::screenContent() {
    // These paths mirror the lookups made by init, bindPage and rowChild, so a widget renamed or
    // moved there must change here too.
    ScreenContent content{"LayerPurchase", {{kLayoutFile, {}}}, {kCoinChosen, kGemChosen, kCommon}};
    std::vector<WidgetLookup>& widgets = content.layouts[0].widgets;
    for (const char* name : {"Panel_root", "Panel_popup", "Panel_buy_area", "Panel_buy_area/buybutton",
                             "Panel_buy_area/closebutton", "Panel_credit", "Panel_gem"}) {
        widgets.push_back({name, ""});
    }
    widgets.push_back({"Panel_gem/buy_credits_button/buycredits", ""});
    widgets.push_back({"Panel_gem/buygemtap", ""});
    widgets.push_back({"Panel_credit/buy_gems_button/buygems", ""});
    widgets.push_back({"Panel_credit/buycreditstap", ""});
    for (const char* page : {"Panel_credit", "Panel_gem"}) {
        for (int row = 1; row <= kRows; ++row) {
            const std::string rowPath = std::string(page) + "/" + rowName(row);
            widgets.push_back({rowPath, "ImageView"});
            for (const char* text : kRowTexts) {
                // The types follow the casts: markRow needs an ImageView to swap the board picture
                // and writeRow needs TextBMFont texts to fit them. The marker is only shown or
                // hidden, so no type is named for it.
                widgets.push_back(
                    {rowPath + "/" + text, std::string(text) == "linebarblank" ? "" : "TextBMFont"});
            }
        }
    }
    return content;
}
