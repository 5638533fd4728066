#include "game/store/StoreLayout.h"

#include "engine/core/Log.h"
#include "engine/core/actions/ActionInstant.h"
#include "engine/core/actions/ActionInterval.h"
#include "engine/core/base/Director.h"
#include "engine/core/ui/layout/LayoutReader.h"
#include "engine/core/ui/widgets/Helper.h"
#include "engine/core/ui/widgets/Text.h"
#include "engine/core/ui/widgets/TextBMFont.h"
#include "game/ui/AudioManager.h"
#include "game/ui/WidgetBinding.h"

namespace store_layout {

engine::ui::Widget* seek(engine::Node* root, const std::string& path, const std::string& file) {
    return widget_binding::seek(root, path, "Store", file);
}

void setText(engine::ui::Widget* label, const std::string& text) {
    if (auto* bmfont = dynamic_cast<engine::ui::TextBMFont*>(label)) {
        bmfont->setString(text);
    } else if (auto* plain = dynamic_cast<engine::ui::Text*>(label)) {
        plain->setString(text);
    }
}

void removeAfter(engine::Node* node, float delay) {
    if (delay <= 0.0f) {
        node->runAction(engine::RemoveSelf::create());
    } else {
        node->runAction(
            engine::Sequence::create(engine::DelayTime::create(delay), engine::RemoveSelf::create()));
    }
}

void playClick() {
    AudioManager::getInstance()->playEffectMusic("btn_click");
}

}  // namespace store_layout
