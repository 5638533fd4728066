// The first-purchase offer (offer 100), shown until the player buys anything.
#pragma once

#include "engine/core/scene/Layer.h"
#include "engine/core/ui/widgets/Widget.h"
#include "game/content/ScreenContent.h"

class LayerFirstPurchase : public engine::Layer {
  public:
    static constexpr const char* kLayoutFile = "slots_firstpurchase.json";

    static LayerFirstPurchase* create();
    bool init() override;

    // Both handlers act on ENDED alone and do not read the sender; init() passes them null.
    void btnCloseCallback(engine::Ref* sender, engine::ui::TouchEventType type);
    void btnBuynowCallback(engine::Ref* sender, engine::ui::TouchEventType type);

    static ScreenContent screenContent();

  private:
    void close();

    // Set once by close() and never reset, so a closing layer cannot be used again; showing the
    // offer anew takes a new layer.
    bool closing_ = false;
};
