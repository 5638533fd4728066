// The discount offer: sells offer 101 or 102 against a 20-minute countdown from the
// discount start time; it closes itself when the time is up.
#pragma once

#include "engine/core/scene/Layer.h"
#include "engine/core/ui/widgets/TextBMFont.h"
#include "engine/core/ui/widgets/Widget.h"
#include "game/content/ScreenContent.h"

class LayerDiscount : public engine::Layer {
  public:
    static constexpr const char* kLayoutFile = "slots_discount_1.json";
    static constexpr int kOfferSeconds = 1200;

    static LayerDiscount* create();
    bool init() override;

    void setItemID(int id);
    int getItemID() const { return itemID_; }

    void btnCloseCallback(engine::Ref* sender, engine::ui::TouchEventType type);
    void btnBuynowCallback(engine::Ref* sender, engine::ui::TouchEventType type);
    // Every second: the time left, or the layer goes when none is left.
    void updateExpire(float dt);

    static ScreenContent screenContent();

  private:
    void close();
    // The offer's price as text where the price picture stands, and the counts kept clear
    // of it (LayerDiscount.cpp).
    void showPrice(const struct OnlyOncePurchaseItem& offer);

    int itemID_ = 0;
    engine::ui::Widget* root_ = nullptr;
    engine::ui::Widget* countdown_[3] = {nullptr, nullptr, nullptr};
    engine::ui::TextBMFont* price_ = nullptr;  // "Label_price", made over "Image_price"
    bool closing_ = false;
};
