/*
 * Fills a popup for one machine and starts that machine on request. init() loads the thumbnail
 * sheet and wires the buttons, so it must run before setResourceID(), which looks the machine up
 * in the catalogue and writes its picture and texts into the widgets. The id it stores is what the
 * play button later hands to the data centre and the scene manager. Two flags, played and closing,
 * keep repeated taps from starting the machine or removing the layer twice.
 */
#include "game/menus/LayerNewSlot.h"

#include <stdexcept>

#include "engine/core/Log.h"
#include "engine/core/actions/ActionInstant.h"
#include "engine/core/base/Director.h"
#include "engine/core/ui/layout/LayoutReader.h"
#include "engine/core/ui/sprites/SpriteFrameCache.h"
#include "engine/core/ui/widgets/Helper.h"
#include "engine/core/ui/widgets/ImageView.h"
#include "engine/core/ui/widgets/Text.h"
#include "engine/core/ui/widgets/TextBMFont.h"
#include "game/app/SceneManager.h"
#include "game/data/DataCenter.h"
#include "game/ui/AudioManager.h"
#include "game/ui/Tools.h"
#include "game/ui/WidgetBinding.h"

using engine::ui::Widget;

namespace {

using widget_binding::setText;

constexpr const char* kPanel = "Panel_new_slot";
constexpr const char* kClose = "Button_close";
constexpr const char* kPlay = "Button_play";
constexpr const char* kPreview = "Image_preview";
constexpr const char* kName = "Label_slot_name";
constexpr const char* kDescription = "Label_des_1";

Widget* find(Widget* root, const char* name) {
    return widget_binding::seek(root, name, "LayerNewSlot", LayerNewSlot::kLayoutFile);
}

}  // namespace

bool LayerNewSlot::init() {
    if (!engine::Layer::init()) {
        return false;
    }
    // Loaded before any machine is set, because setResourceID() asks the frame cache for the
    // thumbnail by name and falls back to a loose file when the frame is not there.
    engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(kThumbSheet, kThumbTexture);
    widget_binding::PopupParts parts;
    parts.owner = "LayerNewSlot";
    parts.file = kLayoutFile;
    parts.backdrop = kPanel;  // modal: the machine below hears nothing while the popup is up
    parts.closeButton = kClose;
    parts.onClose = [this] { btnCloseCallback(); };
    root = widget_binding::setUpPopup(this, parts).root;
    if (!root) {
        // A missing layout leaves an empty layer but still counts as success, so callers get a
        // layer whose getLayout() is null.
        return true;
    }
    preview = dynamic_cast<engine::ui::ImageView*>(find(root, kPreview));
    widget_binding::onTouchEnded(find(root, kPlay), [this] { btnPlayCallback(); });
    return true;
}

void LayerNewSlot::setResourceID(int id) {
    resourceID = id;
    // A pointer, because a reference could not be declared here and bound inside the try block.
    const Resource* machine = nullptr;
    try {
        machine = &DataCenter::getInstance()->getResource(id);
    } catch (const std::out_of_range&) {
        engine::log("LayerNewSlot: the catalogue has no machine %d; nothing to show", id);
        return;
    }
    thumb = machine->getSlotThumb();
    bonusThumb = machine->getSlotBonusThumb();
    // With no thumbnail name, the picture from the layout stays.
    if (preview && !thumb.empty()) {
        // The thumbnail sheet holds every machine's picture; a loose file serves otherwise.
        const bool inSheet = engine::SpriteFrameCache::getInstance()->getSpriteFrameByName(thumb) != nullptr;
        preview->loadTexture(thumb,
                             inSheet ? engine::ui::TextureResType::PLIST : engine::ui::TextureResType::LOCAL);
    }
    setText(find(root, kName), machine->getSlotName());
    setText(find(root, kDescription), machine->getSlotDesc());
}

void LayerNewSlot::btnCloseCallback() {
    AudioManager::getInstance()->playEffectMusic("btn_click");
    if (closing) {
        return;
    }
    // Set before the removal is queued, so a second tap plays its click but queues nothing.
    closing = true;
    runAction(engine::RemoveSelf::create());
}

void LayerNewSlot::btnPlayCallback() {
    // The switch is under way after the first tap; more taps must not ask again.
    if (played || resourceID < 0) {
        return;
    }
    played = true;
    // The level is recorded before the switch, so the data centre already names this machine when
    // showGame() runs.
    DataCenter::getInstance()->setLevelID(resourceID);
    SceneManager::getInstance()->showGame(resourceID);
}

ScreenContent LayerNewSlot::screenContent() {
    const std::string panel = kPanel;
    return {"LayerNewSlot",
            {{kLayoutFile,
              {{kPanel, "Panel"},
               {panel + "/" + kClose, "Button"},
               {panel + "/" + kPlay, "Button"},
               {panel + "/" + kPreview, "ImageView"},
               {panel + "/" + kName, "Text"},
               {panel + "/" + kDescription, "Text"}}}},
            {kThumbSheet, kThumbTexture}};
}
