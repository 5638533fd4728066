/*
 * Shows a timed discount offer as a popup, counts its remaining time down and starts the purchase.
 * init() builds the screen, its animations and a one-second timer, but the offer's amounts and
 * prices appear only once setItemID() is called, which needs the widgets init() found. The start
 * time lives in the shared global data, so a popup opened again continues the same countdown. The
 * close button, the buy button and the expiry all end in close(), whose closing_ flag makes the
 * two buttons and the timer ignore anything that comes during the removal delay.
 */
#include "game/store/LayerDiscount.h"

#include <cstdio>

#include "engine/core/actions/ActionInterval.h"
#include "engine/core/base/Scheduler.h"
#include "engine/core/ui/widgets/ImageView.h"
#include "game/data/DataCenter.h"
#include "game/services/AnalyticsData.h"
#include "game/store/MarketPurchase.h"
#include "game/store/PurchaseCatalogue.h"
#include "game/store/StoreLayout.h"
#include "game/ui/Tools.h"
#include "game/ui/ToolsFont.h"
#include "game/ui/WidgetBinding.h"

namespace {

using engine::ui::TouchEventType;
using engine::ui::Widget;

constexpr float kCloseDelay = 0.2f;
constexpr const char* kPriceLabel = "Label_price";
constexpr const char* kPriceFont = "common/newfonts/coinFont_40.fnt";
// Names the countdown's timer; schedule and unschedule must use the same key, or the expiry could
// not stop it.
constexpr const char* kExpireKey = "LayerDiscount::updateExpire";
// Hours, minutes, seconds: updateExpire fills these labels by index, so the order matters.
constexpr const char* kCountdownPaths[] = {"Panel_expire/Image_black1/Label_num",
                                           "Panel_expire/Image_black2/Label_num",
                                           "Panel_expire/Image_black3/Label_num"};

struct OfferLook {
    int id;
    const char* picture;
    const char* originPrice;
};
// An offer without a row here gets no amounts or prices on the popup, even when the catalogue
// knows it.
constexpr OfferLook kLooks[] = {
    {purchase_catalogue::kDiscount9_99Id, "ui_discount_font_price1.png", "$14.98"},
    {purchase_catalogue::kDiscount19_99Id, "ui_discount_font_price2.png", "$29.98"},
};

// Pads to at least two digits and cuts nothing: 5 gives "05", 100 gives "100". The buffer has room
// for the longest 64-bit value with its sign.
std::string twoDigits(long value) {
    char text[24];
    std::snprintf(text, sizeof text, "%02ld", value);
    return text;
}

}  // namespace

LayerDiscount* LayerDiscount::create() {
    return engine::createAutoreleased<LayerDiscount>();
}

bool LayerDiscount::init() {
    if (!engine::Layer::init()) {
        return false;
    }
    DataGlobal& global = DataCenter::getInstance()->globalData();
    // Zero means the offer has not started yet. A start time already set is kept, so opening the
    // popup again does not extend the offer.
    if (global.discountStartTime == 0) {
        global.discountStartTime = Tools::getcurrTime();
    }
    // The callbacks take a touch type, so the lambdas pass ENDED themselves; with another type the
    // handlers would return without acting.
    root_ = widget_binding::setUpPopup(
                this, store_layout::offerPopup(kLayoutFile, "Panel_discount",
                                               [this] { btnCloseCallback(nullptr, TouchEventType::ENDED); }))
                .root;
    // Without its layout the popup removes itself through close(). Returning here also keeps the
    // timer from being scheduled.
    if (!root_) {
        close();
        return true;
    }
    Widget* buy = store_layout::seek(root_, "Button_buynow", kLayoutFile);
    widget_binding::onTouchEnded(buy, [this] { btnBuynowCallback(nullptr, TouchEventType::ENDED); });
    for (int i = 0; i < 3; ++i) {
        countdown_[i] = store_layout::seek(root_, kCountdownPaths[i], kLayoutFile);
    }
    if (Widget* picture = store_layout::seek(root_, "Image_price", kLayoutFile)) {
        // The price picture is a placeholder: the price shows as text in its place, and blinks
        // as the picture would (3 blinks in 2 s, then 1 s still).
        picture->setVisible(false);
        if (engine::Node* parent = picture->getParent()) {
            price_ = engine::ui::TextBMFont::create("", kPriceFont);
            price_->setName(kPriceLabel);
            price_->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
            price_->setPosition(picture->getPosition());
            // Added to the picture's own parent, so the copied position means the same spot there.
            parent->addChild(price_, picture->getLocalZOrder() + 1);
            price_->runAction(engine::RepeatForever::create(
                engine::Sequence::create(engine::Blink::create(2.0f, 3), engine::DelayTime::create(1.0f))));
        }
    }
    if (buy) {
        // One pulse cycle lasts 1.4 s: four scalings of 0.1 s, then a second's rest.
        buy->runAction(engine::RepeatForever::create(
            engine::Sequence::create(engine::ScaleTo::create(0.1f, 1.1f), engine::ScaleTo::create(0.1f, 1.0f),
                                     engine::ScaleTo::create(0.1f, 1.1f), engine::ScaleTo::create(0.1f, 1.0f),
                                     engine::DelayTime::create(1.0f))));
    }
    // The first tick comes after 0.01 s rather than a full second, so the labels fill almost at
    // once and an offer already over closes straight away.
    schedule([this](float dt) { updateExpire(dt); }, 1.0f, engine::kRepeatForever, 0.01f, kExpireKey);
    return true;
}

void LayerDiscount::setItemID(int id) {
    // Kept even for an id without a look or a catalogue entry; the buy button passes on whatever
    // is stored here.
    itemID_ = id;
    const OnlyOncePurchaseItem* offer = purchase_catalogue::findOffer(id);
    for (const OfferLook& look : kLooks) {
        if (look.id != id || !offer || !root_) {
            continue;
        }
        widget_binding::setText(store_layout::seek(root_, "Image_gem/Label_count", kLayoutFile),
                                Tools::numberFormat(static_cast<unsigned long>(offer->gemAward)));
        widget_binding::setText(store_layout::seek(root_, "Image_coin/Label_count", kLayoutFile),
                                Tools::numberFormat(static_cast<unsigned long>(offer->coinAward)));
        if (auto* price =
                dynamic_cast<engine::ui::ImageView*>(store_layout::seek(root_, "Image_price", kLayoutFile))) {
            price->loadTexture(look.picture);
        }
        widget_binding::setText(store_layout::seek(root_, "Label_price_origin", kLayoutFile),
                                look.originPrice);
        // Comes after both counts are set, because showPrice fits those labels around the price.
        showPrice(*offer);
    }
}

// Does nothing without price_, which exists only if init() found the price picture and its parent.
void LayerDiscount::showPrice(const OnlyOncePurchaseItem& offer) {
    if (!price_) {
        return;
    }
    // The price the store described, or the catalogue's until it has.
    std::string text = DataCenter::getInstance()->getRealPriceById(offer.id);
    if (text.empty()) {
        char fallback[24];
        std::snprintf(fallback, sizeof fallback, "$%.2f", static_cast<double>(offer.price));
        text = fallback;
    }
    price_->setString(text);
    // The gem count keeps to the left of the price, the coin count to its right, inside the
    // board: "16,000,000" no longer runs under the price.
    engine::Node* board = price_->getParent();
    // Measured after setString, since the width depends on the text. With the anchor at 0.5, a
    // price 100 wide at x = 200 spans 150 to 250: the gem count gets 0 to 150, the coin count 250
    // to the board's width.
    const float width = price_->getContentSize().width * price_->getScaleX();
    const float left = price_->getPositionX() - width * price_->getAnchorPoint().x;
    const float right = left + width;
    const float boardWidth = board->getContentSize().width;
    ToolsFont::fitBetween(dynamic_cast<engine::ui::TextBMFont*>(
                              store_layout::seek(root_, "Image_gem/Label_count", kLayoutFile)),
                          board, 0.0f, left, 8.0f);
    ToolsFont::fitBetween(dynamic_cast<engine::ui::TextBMFont*>(
                              store_layout::seek(root_, "Image_coin/Label_count", kLayoutFile)),
                          board, right, boardWidth, 8.0f);
}

void LayerDiscount::updateExpire(float) {
    if (closing_) {
        return;
    }
    // Start plus duration minus now, computed in signed long so that a passed deadline comes out
    // negative instead of wrapping.
    const long remaining = static_cast<long>(DataCenter::getInstance()->getGlobalData().discountStartTime) -
                           static_cast<long>(Tools::getcurrTime()) + kOfferSeconds;
    if (remaining > 0) {
        // 3725 s left gives 1, 2 and 5, shown as "01", "02", "05". Hours are not reduced to days,
        // so 90000 s shows 25 hours.
        const long parts[3] = {remaining / 3600, (remaining % 3600) / 60, remaining % 60};
        for (int i = 0; i < 3; ++i) {
            widget_binding::setText(countdown_[i], twoDigits(parts[i]));
        }
        return;
    }
    // Reached at exactly 0 as well as below it.
    unschedule(kExpireKey);
    close();
}

void LayerDiscount::btnCloseCallback(engine::Ref*, TouchEventType type) {
    if (type != TouchEventType::ENDED || closing_) {
        return;
    }
    store_layout::playClick();
    close();
}

void LayerDiscount::btnBuynowCallback(engine::Ref*, TouchEventType type) {
    if (type != TouchEventType::ENDED || closing_) {
        return;
    }
    store_layout::playClick();
    MarketPurchase::purchaseById(itemID_);
    // Sets closing_, so a second tap during the removal delay cannot start another purchase.
    close();
    const char* event = itemID_ == purchase_catalogue::kDiscount9_99Id    ? "buy_discount_9.99"
                        : itemID_ == purchase_catalogue::kDiscount19_99Id ? "buy_discount_19.99"
                                                                          : "buy_discount";
    // Records the tap on the button; the purchase's outcome is not consulted.
    AnalyticsData::recordingEventWithParams(event, AnalyticsData::createParamsJsonString());
}

// The flag is set at once while the layer stays for kCloseDelay. close() does not test the flag
// itself; its callers do, so that the removal is requested once.
void LayerDiscount::close() {
    closing_ = true;
    store_layout::removeAfter(this, kCloseDelay);
}

ScreenContent LayerDiscount::screenContent() {
    ScreenContent content{"LayerDiscount",
                          {{kLayoutFile,
                            {{"Panel_popup", ""},
                             {"Panel_popup/Panel_discount", ""},
                             {"Image_gem/Label_count", "TextBMFont"},
                             {"Image_coin/Label_count", "TextBMFont"},
                             {"Image_price", "ImageView"},
                             {"Label_price_origin", "TextBMFont"},
                             {"Button_close", "Button"},
                             {"Button_buynow", "Button"}}}},
                          {"ui_discount_font_price1.png", "ui_discount_font_price2.png", kPriceFont}};
    // Taken from the array init() looks the labels up with, so the declaration and the lookup stay
    // in step. layouts[0] is the single layout declared above.
    for (const char* path : kCountdownPaths) {
        content.layouts[0].widgets.push_back({path, "TextBMFont"});
    }
    return content;
}
