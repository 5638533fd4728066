#include "game/bonus/BonusLayer.h"

#include "engine/core/Log.h"
#include "engine/core/actions/ActionInstant.h"
#include "engine/core/actions/ActionInterval.h"
#include "engine/core/base/Director.h"
#include "engine/core/base/NotificationCenter.h"
#include "engine/core/ui/widgets/Helper.h"
#include "engine/core/ui/widgets/TextBMFont.h"
#include "game/bonus/BonusDraw.h"
#include "game/data/DataCenter.h"
#include "game/ui/AudioManager.h"
#include "game/ui/Tools.h"
#include "game/ui/WidgetBinding.h"

bool BonusLayer::loadLayout(const std::string& owner, const std::string& file) {
    ownerName = owner;
    layoutFile = file;
    // The background is the backdrop: fitted to the window, and modal, so the slot scene
    // below hears nothing while the game is up.
    widget_binding::PopupParts parts;
    parts.owner = owner;
    parts.file = file;
    parts.backdrop = "Image_bg";
    root = widget_binding::setUpPopup(this, parts).root;
    if (!root) {
        return false;
    }
    if (engine::Node* panel = engine::ui::Helper::seekWidgetByName(root, "Panel_layout")) {
        const engine::Director* director = engine::Director::getInstance();
        const engine::Vec2 centre =
            director->getVisibleOrigin() +
            engine::Vec2(director->getVisibleSize().width / 2, director->getVisibleSize().height / 2);
        panel->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
        panel->setPosition(panel->getParent()->convertToNodeSpace(centre));
    }
    return true;
}

engine::ui::Widget* BonusLayer::find(const std::string& path) const {
    return root ? widget_binding::seek(root, path, ownerName, layoutFile) : nullptr;
}

int BonusLayer::readTotalBet() {
    const int bet = DataCenter::getInstance()->globalData().totalBetNum;
    if (bet < 0 || bet > bonus_draw::kMostTotalBet) {
        const int played = bet < 0 ? 0 : bonus_draw::kMostTotalBet;
        engine::log("Bonus game: total bet %d is out of range, %d is played", bet, played);
        return played;
    }
    return bet;
}

void BonusLayer::playEffect(const std::string& name) {
    AudioManager::getInstance()->playEffectMusic(name);
}

void BonusLayer::turnOver(engine::Node* back, engine::Node* face, std::function<void()> done, float delay) {
    using namespace engine;
    if (!back || !face) {
        return;
    }
    face->setVisible(false);
    back->setRotationY(0.0f);
    back->runAction(Sequence::create(DelayTime::create(delay), OrbitCamera::create(0.2f, 1, 0, 0, 90, 0, 0),
                                     CallFunc::create([back, face, done] {
                                         back->setVisible(false);
                                         face->setVisible(true);
                                         face->setRotationY(270.0f);
                                         face->runAction(
                                             Sequence::create(OrbitCamera::create(0.2f, 1, 0, 270, 90, 0, 0),
                                                              CallFunc::create([face, done] {
                                                                  face->setRotationY(0.0f);
                                                                  if (done) {
                                                                      done();
                                                                  }
                                                              })));
                                     })));
}

engine::ui::TextBMFont* BonusLayer::addLabel(engine::Node* parent, const std::string& text,
                                             const std::string& font, float x, float y, int z) {
    auto* label = engine::ui::TextBMFont::create(text, font);
    label->setPosition(engine::Vec2(x, y));
    parent->addChild(label, z);
    return label;
}

void BonusLayer::fitWidth(engine::Node* node, float width) {
    if (!node) {
        return;
    }
    const float w = node->getContentSize().width;
    node->setScale(w > width && w > 0.0f ? width / w : 1.0f);
}

void BonusLayer::endBonus(int win) {
    if (ended) {
        return;
    }
    ended = true;
    if (win < 0) {
        engine::log("Bonus game: a win of %d is not paid, 0 is stored", win);
        win = 0;
    }
    DataCenter::getInstance()->setBonusWinNum(win);
    engine::NotificationCenter::getInstance()->postNotification(kBonusEnd, this);
}
