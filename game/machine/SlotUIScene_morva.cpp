#include "game/machine/SlotUIScene_morva.h"

#include <cmath>

#include "engine/core/Random.h"
#include "engine/core/actions/ActionInstant.h"
#include "engine/core/actions/ActionInterval.h"
#include "engine/core/base/Director.h"
#include "engine/core/ui/armature/Armature.h"
#include "engine/core/ui/armature/ArmatureAnimation.h"
#include "engine/core/ui/armature/ArmatureDataManager.h"
#include "engine/core/ui/widgets/Widget.h"
#include "game/bonus/BonusChoice.h"
#include "game/machine/ThemeEffects.h"

namespace {

constexpr const char* kButterflyTimer = "SlotUIScene_morva::buttlefly";
thread_local int edgeCounter = 0;

// low + a draw in [0, high - low].
float drawBetween(float low, float high) {
    return low + static_cast<float>(engine::lrand48() % static_cast<long>(high - low + 1.0f));
}

}  // namespace

SlotUIScene_morva* SlotUIScene_morva::create() {
    return engine::createWith<SlotUIScene_morva>([](SlotUIScene_morva& scene) { return scene.init(); });
}

int SlotUIScene_morva::edgeChoices() {
    return edgeCounter;
}

bool SlotUIScene_morva::initSlotUIScene() {
    if (!SlotUIScene::initSlotUIScene()) {
        return false;
    }
    bgAnimation(0.0f);
    return true;
}

void SlotUIScene_morva::onExit() {
    SlotUIScene::onExit();
    // The layout went with the screen; the timer stopped with the scene.
    background = nullptr;
}

void SlotUIScene_morva::launchBonusGame() {
    openBonusLayer(bonus_choice::chooseLayer(kClassName));
}

void SlotUIScene_morva::decorateBackground(engine::ui::Widget* image) {
    theme_effects::addParticle(image, kParticle);
    engine::ArmatureDataManager::getInstance()->addArmatureFileInfo(kButterflyFile);
    background = image;
    visible = engine::Director::getInstance()->getVisibleSize();
}

void SlotUIScene_morva::bgAnimation(float) {
    schedule([this](float dt) { buttlefly(dt); }, kButterflySeconds, kButterflyTimer);
}

engine::Vec2 SlotUIScene_morva::getRandPos() {
    edgeCounter += 1;
    const float w = visible.width;
    const float h = visible.height;
    float x0 = 0, x1 = 0, y0 = 0, y1 = 0;
    switch (edgeCounter % 4) {
        case 0:  // above the screen
            x0 = -50, x1 = w + 50, y0 = h, y1 = h + 50;
            break;
        case 1:  // below it
            x0 = -50, x1 = w + 50, y0 = -50, y1 = 0;
            break;
        case 2:  // left of it
            x0 = -50, x1 = 0, y0 = 0, y1 = h;
            break;
        default:  // right of it
            x0 = w, x1 = w + 50, y0 = 0, y1 = h;
            break;
    }
    const float x = drawBetween(x0, x1);
    const float y = drawBetween(y0, y1);
    return {x, y};
}

void SlotUIScene_morva::buttlefly(float) {
    if (!background) {
        return;
    }
    engine::Armature* butterfly = engine::Armature::create(kButterfly);
    background->addChild(butterfly);
    butterfly->getAnimation()->play(engine::lrand48() % 2 == 1 ? "fast" : "slow");

    const engine::Vec2 start = getRandPos();
    const engine::Vec2 end = getRandPos();
    butterfly->setPosition(start);
    const engine::Vec2 way = end - start;
    const float distance = way.length();
    // The picture's head points up; the rotation turns it along the way, and the negative
    // scale (a half turn) turns it round when it flies to the right.
    // Two equal points (only possible at the corner the bottom and left strips share) leave
    // the butterfly upright instead of a rotation of 0 / 0.
    const float rotation =
        distance > 0.0f ? -std::atan(way.y / way.x) * 180.0f / static_cast<float>(M_PI) - 90.0f : -90.0f;
    butterfly->setRotation(rotation);
    butterfly->setScale(end.x > start.x ? -0.5f : 0.5f);

    const auto red = static_cast<uint8_t>(engine::lrand48() % 255);
    const auto green = static_cast<uint8_t>(engine::lrand48() % 255);
    const auto blue = static_cast<uint8_t>(engine::lrand48() % 255);
    butterfly->runAction(engine::Sequence::create(engine::TintTo::create(0.0f, red, green, blue),
                                                  engine::MoveTo::create(distance / kButterflySpeed, end),
                                                  engine::RemoveSelf::create()));
}

ScreenContent SlotUIScene_morva::screenContent() {
    return {kClassName, {}, {kParticle, kButterflyFile}};
}
