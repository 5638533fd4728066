/*
 * Runs a card-matching bonus: initialLayer sets up the layout and starts level 1, and from then on
 * taps drive the game. A tap enters btnFlipCard, creatFlipAction builds the face and turns the
 * card over, and showResult hands the finished turn to rules. A pair reveals the remaining cards,
 * pulses the two matching faces and leads to nextLevelGame or gameOver. One card index addresses
 * cards, faces and the rules' table, so the three must stay aligned. The turning flag admits one
 * picked card at a time.
 */
#include "game/bonus/LayerBonusFindTwoKind.h"

#include <cstdio>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/actions/ActionInstant.h"
#include "engine/core/actions/ActionInterval.h"
#include "engine/core/base/Director.h"
#include "engine/core/ui/sprites/SpriteFrameCache.h"
#include "engine/core/ui/widgets/ImageView.h"
#include "engine/core/ui/widgets/TextBMFont.h"
#include "game/bonus/BonusChoice.h"
#include "game/data/DataCenter.h"
#include "game/ui/Tools.h"
#include "game/ui/ToolsFont.h"
#include "game/ui/WidgetBinding.h"

using engine::ui::ImageView;
using engine::ui::TextBMFont;
using engine::ui::Widget;

// Entries are positional and must follow the order of the Resources fields. The card pictures are
// in level order, since getImageFile indexes them by level minus one.
const LayerBonusFindTwoKind::Resources LayerBonusFindTwoKind::kResources = {
    bonus_choice::kFindTwoKind,
    "bonus_2_of_kind.json",
    "morva/bonus/effect/star_r_l.plist",
    {"cardbonus_card1_win.png", "cardbonus_card2_board.png", "cardbonus_card3_board.png"},
    "cardbonus_higher_win.png",
};

const LayerBonusFindTwoKind::Resources LayerBonusTwoSame::kTwoSameResources = {
    bonus_choice::kTwoSame,
    "bonus_two_same.json",
    "pelora/bonus/effect/star_r_l.plist",
    {"bonus_two_same_card1_board.png", "bonus_two_same_card2_win.png", "bonus_two_same_card3_board.png"},
    "bonus_two_same_higher_win.png",
};

namespace {

constexpr const char* kTips = "Panel_title/Text_tips";

}  // namespace

BonusLayer::Screen LayerBonusFindTwoKind::screen() const {
    return {resources().className, resources().layoutFile};
}

// The layout is loaded by then (BonusLayer::init).
void LayerBonusFindTwoKind::initialLayer() {
    const Resources& files = resources();
    background = find("Image_bg");
    tips = find<TextBMFont>(kTips);
    if (tips) {
        tips->setVisible(false);
        tips->setLocalZOrder(100);
    }
    showLevelPanel(0, FindTwoKindGame::kLevels);
    addBackgroundEffect(files.starEffect, engine::Vec2(0.5f, 0.5f));
    // The meteor picture is requested as a sprite frame from the cache, so the sheet has to be
    // loaded before meteors start.
    engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(kParticleSheet);
    schedule([this](float dt) { meteor(dt); }, 2.0f, "meteor");
    initLevel(1);
}

// Clamps the level into the picture array: 0 or less gives the first picture, 3 gives index 2, and
// 5 also gives index 2.
std::string LayerBonusFindTwoKind::getImageFile(int level) const {
    const int i = level < 1 ? 0 : level > FindTwoKindGame::kLevels ? FindTwoKindGame::kLevels - 1 : level - 1;
    return resources().faceImage[i];
}

// Works in a fixed order: collect the cards, start the rules with their count, then size faces and
// write the tips from what the rules report. startLevel isn't given the level number, so the
// argument, which picks the panel, has to agree with the level the rules are on.
void LayerBonusFindTwoKind::initLevel(int level) {
    levelPanel = find(levelPanelName(level));
    cards.clear();
    faces.clear();
    if (levelPanel) {
        for (engine::Node* child : levelPanel->getChildren()) {
            if (auto* card = dynamic_cast<Widget*>(child)) {
                cards.push_back(card);
            }
        }
    }
    // A level panel without cards still plays with the standard count, so the game ends.
    rules.startLevel(readTotalBet(), static_cast<int>(cards.size()));
    faces.assign(static_cast<std::size_t>(rules.cardCount()), nullptr);
    createTipsText(level, tips);
    if (levelPanel) {
        levelPanel->setVisible(true);
    }
    for (std::size_t i = 0; i < cards.size(); ++i) {
        cards[i]->setVisible(true);
        cards[i]->setRotationY(0.0f);
        widget_binding::onTouchEnded(cards[i], [this, i] { btnFlipCard(static_cast<int>(i)); });
    }
    turning = false;
}

void LayerBonusFindTwoKind::createTipsText(int level, TextBMFont* label) {
    int low = 0;
    int high = 0;
    FindTwoKindGame::initBonusValue(level, rules.totalBet(), low, high);
    if (!label) {
        return;
    }
    char text[128];
    std::snprintf(text, sizeof text, "Level %d: Win %s to %s Credits!", level,
                  Tools::numberFormat(static_cast<unsigned long>(low)).c_str(),
                  Tools::numberFormat(static_cast<unsigned long>(high)).c_str());
    label->setString(text);
    label->setVisible(true);
    fitWidth(label, engine::Director::getInstance()->getVisibleSize().width - 60.0f);
}

// Ignores taps once the level is decided, while a picked card is still turning, and on a card
// already turned. The lock set here is released by showResult when the turn ends.
void LayerBonusFindTwoKind::btnFlipCard(int index) {
    if (rules.decided() || turning || rules.isTurned(index) || index < 0 ||
        index >= static_cast<int>(cards.size())) {
        return;
    }
    turning = true;
    setValue(rules.level(), index);
    playEffect(value == FindTwoKindGame::kHigher ? "morva_turnover_high" : "morva_turnover_simple");
    creatFlipAction(index);
}

void LayerBonusFindTwoKind::setValue(int level, int index) {
    value = level == rules.level() ? rules.value(index) : 0;
}

void LayerBonusFindTwoKind::creatFlipAction(int index) {
    Widget* card = cards[static_cast<std::size_t>(index)];
    const int cardValue = rules.value(index);
    auto* face = ImageView::create(getImageFile(rules.level()));
    face->setPosition(card->getPosition());
    face->setName("face_" + std::to_string(index));
    card->getParent()->addChild(face, 1);
    face->setVisible(false);
    // Stored before the turn ends, so flipAllCard passes over a card whose face exists but which
    // the rules haven't counted yet.
    faces[static_cast<std::size_t>(index)] = face;
    const engine::Size size = face->getContentSize();
    if (cardValue == FindTwoKindGame::kHigher) {
        auto* higher = ImageView::create(resources().higherImage);
        higher->setPosition(engine::Vec2(size.width / 2, size.height / 2));
        face->addChild(higher);
    } else {
        addPrizeLabel(face, cardValue, NUM_TYPE_BONUS_PRIZE, kValueFont, size.width / 2, size.height / 2,
                      0.9f);
    }
    turnOver(card, face, [this, index] { showResult(index); });
}

void LayerBonusFindTwoKind::showResult(int index) {
    if (rules.decided()) {
        return;  // a card turned by flipAllCard
    }
    // Released before the pair test, so a card without a match leaves the player free to tap the
    // next one.
    turning = false;
    if (rules.turn(index) != FindTwoKindGame::Turn::Pair) {
        return;
    }
    // A pair of higher cards stores 1; the next level's pair overwrites it.
    DataCenter::getInstance()->setBonusWinNum(rules.pairValue());
    flipAllCard();
    using namespace engine;
    // Read now and captured by value; the callback uses it only after the pulses, 3 times 0.6 +
    // 0.6 seconds, or 3.6 seconds later.
    const bool advances = rules.advances();
    for (int i : {rules.pairFirst(), rules.pairSecond()}) {
        Node* face = faces[static_cast<std::size_t>(i)];
        auto* pulse =
            Repeat::create(Sequence::create(ScaleTo::create(0.6f, 1.1f), ScaleTo::create(0.6f, 1.0f)), 3);
        // Only one of the two faces carries the callback; with it on both, the level would be
        // advanced twice.
        if (i == rules.pairSecond()) {
            face->runAction(Sequence::create(pulse, CallFunc::create([this, advances] {
                                                 if (advances) {
                                                     nextLevelGame();
                                                 } else {
                                                     gameOver();
                                                 }
                                             })));
        } else {
            face->runAction(pulse);
        }
    }
}

void LayerBonusFindTwoKind::flipAllCard() {
    for (std::size_t i = 0; i < cards.size(); ++i) {
        if (!faces[i] && !rules.isTurned(static_cast<int>(i))) {
            creatFlipAction(static_cast<int>(i));
        }
    }
}

// Stops and hides the faces but leaves them attached to their parent; initLevel then clears the
// pointers. The call arrives from an action running on one of these faces.
void LayerBonusFindTwoKind::clearAllCard() {
    for (engine::Node*& face : faces) {
        if (face) {
            face->stopAllActions();
            face->setVisible(false);
        }
    }
}

void LayerBonusFindTwoKind::nextLevelGame() {
    playEffect("luckywheel_change");
    clearAllCard();
    if (tips) {
        tips->setVisible(false);
    }
    // The old panel must be hidden before initLevel, which overwrites levelPanel and shows the
    // next one.
    if (levelPanel) {
        levelPanel->setVisible(false);
    }
    initLevel(rules.level() + 1);
}

void LayerBonusFindTwoKind::gameOver() {
    engine::log("Game Over");
    endBonus(rules.win());
}

void LayerBonusFindTwoKind::meteor(float) {
    if (!background) {
        return;
    }
    using namespace engine;
    const Size visible = Director::getInstance()->getVisibleSize();
    auto* meteor = ImageView::create(kMeteor, engine::ui::TextureResType::PLIST);
    // The start height lies from 0 up to just under twice the visible height, so some meteors
    // begin above the top edge.
    const float y = static_cast<float>(engine::lrand48() % static_cast<long>(2 * visible.height));
    meteor->setPosition(Vec2(visible.width + 10, y));
    meteor->setRotation(150.0f);
    background->addChild(meteor, 2);
    // The leftward distance grows with the start height, which keeps the paths at nearly the same
    // slope: y = 290 lands about 500 units left of the right edge. The flight takes one second
    // from any height, and RemoveSelf then detaches the node from background.
    meteor->runAction(Sequence::create(MoveTo::create(1.0f, Vec2(visible.width - y / 0.5795540046258845f, 0)),
                                       RemoveSelf::create()));
}

ScreenContent LayerBonusFindTwoKind::contentOf(const Resources& files) {
    ScreenContent content = BonusLayer::contentOf(
        {files.className, files.layoutFile}, {{"Panel_layout", "Panel"}, {kTips, "TextBMFont"}},
        {files.starEffect, kParticleSheet, kValueFont, files.higherImage});
    // Guards the list below, which names three levels one by one and would leave out a fourth.
    static_assert(FindTwoKindGame::kLevels == 3);
    addLevelWidgets(
        content,
        {FindTwoKindGame::kCardCounts[0], FindTwoKindGame::kCardCounts[1], FindTwoKindGame::kCardCounts[2]},
        "ImageView");
    content.files.insert(content.files.end(), std::begin(files.faceImage), std::end(files.faceImage));
    return content;
}
