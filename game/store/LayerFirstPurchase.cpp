/*
 * Shows the first-purchase offer and sends its one fixed catalogue id to MarketPurchase. init()
 * wires both buttons, and each handler ends in close(), which sets closing_ and asks for a delayed
 * removal. During that delay the handlers ignore further taps, so one popup starts at most one
 * purchase.
 */
#include "game/store/LayerFirstPurchase.h"

#include "engine/core/actions/ActionInterval.h"
#include "game/store/MarketPurchase.h"
#include "game/store/PurchaseCatalogue.h"
#include "game/store/StoreLayout.h"
#include "game/ui/Tools.h"
#include "game/ui/WidgetBinding.h"

namespace {
using engine::ui::TouchEventType;
using engine::ui::Widget;
// Closing waits for the button's press look to settle.
constexpr float kCloseDelay = 0.2f;
}  // namespace

LayerFirstPurchase* LayerFirstPurchase::create() {
    return engine::createAutoreleased<LayerFirstPurchase>();
}

bool LayerFirstPurchase::init() {
    if (!engine::Layer::init()) {
        return false;
    }
    Widget* root =
        widget_binding::setUpPopup(
            this, store_layout::offerPopup(kLayoutFile, "Panel_firstpurchase",
                                           [this] { btnCloseCallback(nullptr, TouchEventType::ENDED); }))
            .root;
    // A missing layout still returns true: the layer exists for its caller and removes itself
    // after the usual delay.
    if (!root) {
        close();
        return true;
    }
    widget_binding::onTouchEnded(store_layout::seek(root, "Button_buynow", kLayoutFile),
                                 [this] { btnBuynowCallback(nullptr, TouchEventType::ENDED); });
    if (Widget* price = store_layout::seek(root, "Label_price_real", kLayoutFile)) {
        // The label swings between 1.8 and 1.5 and never returns to the scale set in the layout.
        // Four steps of 0.2 s and a 0.5 s pause make a cycle of 1.3 s.
        price->runAction(engine::RepeatForever::create(
            engine::Sequence::create(engine::ScaleTo::create(0.2f, 1.8f), engine::ScaleTo::create(0.2f, 1.5f),
                                     engine::ScaleTo::create(0.2f, 1.8f), engine::ScaleTo::create(0.2f, 1.5f),
                                     engine::DelayTime::create(0.5f))));
    }
    return true;
}

void LayerFirstPurchase::btnCloseCallback(engine::Ref*, TouchEventType type) {
    if (type != TouchEventType::ENDED || closing_) {
        return;
    }
    store_layout::playClick();
    close();
}

void LayerFirstPurchase::btnBuynowCallback(engine::Ref*, TouchEventType type) {
    if (type != TouchEventType::ENDED || closing_) {
        return;
    }
    store_layout::playClick();
    // The id is a constant, so unlike the discount popup this one needs no item set before it is
    // shown.
    MarketPurchase::purchaseById(purchase_catalogue::kFirstPurchaseId);
    close();
}

void LayerFirstPurchase::close() {
    // Set before the removal is requested, as the layer can still receive touches until it is
    // gone.
    closing_ = true;
    store_layout::removeAfter(this, kCloseDelay);
}

ScreenContent LayerFirstPurchase::screenContent() {
    return {"LayerFirstPurchase",
            {{kLayoutFile,
              {{"Panel_popup", ""},
               {"Panel_popup/Panel_firstpurchase", ""},
               {"Button_close", "Button"},
               {"Button_buynow", "Button"},
               {"Label_price_real", ""}}}},
            {}};
}
