/*
 * Carries a bonus game from loading its layout to handing over its win. init() takes the names
 * from screen(), loads the layout and only then calls initGame(), so a derived game can look up
 * widgets from the start. The win table, the level panels and the background effects all reach
 * their widgets through find(), which depends on the root and names that loadLayout() sets. A game
 * closes with endBonus(), where the ended flag lets the hand-over happen only once.
 */
#include "game/bonus/BonusLayer.h"

#include <cstdio>
#include <utility>

#include "engine/core/Log.h"
#include "engine/core/actions/ActionInstant.h"
#include "engine/core/actions/ActionInterval.h"
#include "engine/core/base/Director.h"
#include "engine/core/base/NotificationCenter.h"
#include "engine/core/ui/particles/ParticleSystem.h"
#include "engine/core/ui/widgets/Helper.h"
#include "engine/core/ui/widgets/ImageView.h"
#include "engine/core/ui/widgets/TextBMFont.h"
#include "game/bonus/BonusDraw.h"
#include "game/data/DataCenter.h"
#include "game/ui/AudioManager.h"
#include "game/ui/Tools.h"
#include "game/ui/WidgetBinding.h"

bool BonusLayer::init() {
    if (!engine::Layer::init()) {
        return false;
    }
    const Screen files = screen();
    if (!loadLayout(files.className, files.layoutFile)) {
        return false;
    }
    initGame();
    return true;
}

std::string BonusLayer::winTableRow(int row) {
    return "Panel_layout/Panel_winTable/Image_" + std::to_string(row);
}

std::string BonusLayer::levelPanelName(int level) {
    // The prefix has 12 characters and an int at most 11, so 32 bytes hold any level with the
    // terminator.
    char name[32];
    std::snprintf(name, sizeof name, "Panel_level_%d", level);
    return name;
}

bool BonusLayer::loadLayout(const std::string& owner, const std::string& file) {
    // Kept for find(), which passes both names on with each lookup.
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
    centreInView(engine::ui::Helper::seekWidgetByName(root, "Panel_layout"));
    return true;
}

engine::Vec2 BonusLayer::visibleCentre() {
    const engine::Director* director = engine::Director::getInstance();
    return director->getVisibleOrigin() +
           engine::Vec2(director->getVisibleSize().width / 2, director->getVisibleSize().height / 2);
}

void BonusLayer::centreInView(engine::Node* node) {
    if (!node) {
        return;
    }
    // The anchor goes to the middle first, so that the position set next is the node's centre. The
    // node must already have a parent, since the point is converted from world coordinates into
    // the parent's space.
    node->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    node->setPosition(node->getParent()->convertToNodeSpace(visibleCentre()));
}

engine::ui::Widget* BonusLayer::find(const std::string& path) const {
    return root ? widget_binding::seek(root, path, ownerName, layoutFile) : nullptr;
}

// Only the returned value is limited; the player data keeps its number. A bet of -5 is played as 0
// and one of 150,000,000 as 100,000,000.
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
    // Without both nodes nothing is turned and done is not called, so a caller that waits for done
    // must pass both.
    if (!back || !face) {
        return;
    }
    face->setVisible(false);
    back->setRotationY(0.0f);
    // At 90 degrees the back stands edge-on, which is the moment to swap the nodes unseen. done
    // follows 0.4 s after the delay has passed.
    back->runAction(Sequence::create(DelayTime::create(delay), OrbitCamera::create(0.2f, 1, 0, 0, 90, 0, 0),
                                     CallFunc::create([back, face, done = std::move(done)] {
                                         back->setVisible(false);
                                         face->setVisible(true);
                                         // The face starts edge-on too, at 270 degrees, and turns
                                         // 90 more to 360; the last step writes that as 0, the
                                         // plain front position.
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
    // A label 250 wide with a limit of 200 is scaled to 0.8. One that fits is set back to 1, so a
    // label whose text became shorter regains its full size.
    node->setScale(w > width && w > 0.0f ? width / w : 1.0f);
}

engine::ui::TextBMFont* BonusLayer::addPrizeLabel(engine::Node* face, int value, NUM_TYPE kind,
                                                  const std::string& font, float x, float y, float share) {
    engine::ui::TextBMFont* label = addLabel(face, "", font, x, y);
    // The number must be written before fitWidth() measures the label, which was created empty.
    // The value must not be negative, as the cast would turn it into a huge prize. On a face 180
    // wide a share of 0.8 leaves 144 for the digits.
    ToolsFont::showFontNum(label, static_cast<uint32_t>(value), kind);
    fitWidth(label, face->getContentSize().width * share);
    return label;
}

void BonusLayer::showRound(engine::ui::TextBMFont* label, int level) {
    char text[32];
    std::snprintf(text, sizeof text, "Round:%d/3", level);
    widget_binding::setText(label, text);
}

// The pulse ends at scale 1, so it suits nodes that rest at that scale; one shrunk by fitWidth()
// would come out at full size.
void BonusLayer::pulse(engine::Node* node) {
    using namespace engine;
    if (node) {
        node->runAction(Sequence::create(ScaleTo::create(0.2f, 1.05f), ScaleTo::create(0.2f, 1.0f)));
    }
}

engine::ParticleSystem* BonusLayer::addBackgroundEffect(const std::string& file, engine::Vec2 share, int z,
                                                        bool inView) {
    engine::ui::Widget* bg = find("Image_bg");
    if (!bg) {
        return nullptr;
    }
    auto* effect = engine::ParticleSystem::create(file);
    if (inView) {
        const engine::Director* director = engine::Director::getInstance();
        const engine::Size visible = director->getVisibleSize();
        // The effect becomes a child of the background, so the point in the visible area is
        // converted into the background's own space.
        effect->setPosition(bg->convertToNodeSpace(
            director->getVisibleOrigin() + engine::Vec2(visible.width * share.x, visible.height * share.y)));
    } else {
        // On a background of 1000 x 600 a share of (0.5, 0.25) gives (500, 150).
        effect->setPosition(
            engine::Vec2(bg->getContentSize().width * share.x, bg->getContentSize().height * share.y));
    }
    bg->addChild(effect, z);
    return effect;
}

engine::ui::Widget* BonusLayer::showLevelPanel(int level, int levels) {
    engine::ui::Widget* shown = nullptr;
    // The loop does not stop at the match, because the panels after it must be hidden too. For
    // level 2 of 3, panels 1 and 3 are hidden and panel 2 is returned.
    for (int l = 1; l <= levels; ++l) {
        if (engine::ui::Widget* panel = find(levelPanelName(l))) {
            panel->setVisible(l == level);
            if (l == level) {
                shown = panel;
            }
        }
    }
    return shown;
}

void BonusLayer::bindWinTable(engine::ui::ImageView** rows, int count,
                              const std::function<int(int)>& rowValue) {
    for (int i = 0; i < count; ++i) {
        // rows must have room for count pointers; a row missing from the layout is stored as
        // nullptr.
        rows[i] = find<engine::ui::ImageView>(winTableRow(i));
        if (auto* credits = find<engine::ui::TextBMFont>(winTableRow(i) + "/BitmapLabel_credits")) {
            // Widget names count from 0 but prizes from 1, so Image_0 shows rowValue(1).
            credits->setString(Tools::numberFormat(static_cast<unsigned long>(rowValue(i + 1))));
        }
    }
}

ScreenContent BonusLayer::contentOf(const Screen& screen, std::initializer_list<WidgetLookup> widgets,
                                    std::initializer_list<std::string> files) {
    // Creates the single layout entry that addLevelWidgets() and addWinTableWidgets() append to,
    // so this call has to come before theirs.
    ScreenContent content{screen.className, {{screen.layoutFile, {{"Image_bg", "ImageView"}}}}, files};
    content.layouts[0].widgets.insert(content.layouts[0].widgets.end(), widgets);
    return content;
}

void BonusLayer::addLevelWidgets(ScreenContent& content, std::initializer_list<int> cardCounts,
                                 const std::string& cardType) {
    int level = 1;
    for (int cards : cardCounts) {
        // Levels count from 1 and cards from 0: counts of 12, 15 and 18 give Panel_level_1/card_0
        // to Panel_level_3/card_17, 48 entries with the three panels.
        const std::string panel = levelPanelName(level++);
        content.layouts[0].widgets.push_back({panel, "Panel"});
        for (int i = 0; i < cards; ++i) {
            content.layouts[0].widgets.push_back({panel + "/card_" + std::to_string(i), cardType});
        }
    }
}

void BonusLayer::addWinTableWidgets(ScreenContent& content, int rows) {
    for (int i = 0; i < rows; ++i) {
        content.layouts[0].widgets.push_back({winTableRow(i), "ImageView"});
        content.layouts[0].widgets.push_back({winTableRow(i) + "/BitmapLabel_credits", "TextBMFont"});
    }
}

void BonusLayer::endBonus(int win) {
    if (ended) {
        return;
    }
    // Set before the notification goes out, so a listener that leads back here finds the game
    // already ended.
    ended = true;
    // A negative win is stored as 0 and the end is still posted, so the slot scene hears of it in
    // this case too.
    if (win < 0) {
        engine::log("Bonus game: a win of %d is not paid, 0 is stored", win);
        win = 0;
    }
    // The win is stored first, so that it is in place when listeners are told of the end.
    DataCenter::getInstance()->setBonusWinNum(win);
    engine::NotificationCenter::getInstance()->postNotification(kBonusEnd, this);
}
