/*
 * Adds looping theme music and drifting clouds to the base machine. initSlotUIScene loads the
 * cloud frames and starts a repeating timer. Each tick calls cloud, which hangs one picture on the
 * background, sends it across and lets it remove itself, so the scene stores no cloud.
 */
#include "game/machine/SlotUIScene_leo.h"

#include "engine/core/Random.h"
#include "engine/core/actions/ActionInstant.h"
#include "engine/core/actions/ActionInterval.h"
#include "engine/core/base/Director.h"
#include "engine/core/ui/sprites/SpriteFrameCache.h"
#include "engine/core/ui/widgets/ImageView.h"
#include "game/bonus/BonusChoice.h"
#include "game/ui/AudioManager.h"

namespace {
constexpr const char* kCloudTimer = "SlotUIScene_leo::cloud";
}

SlotUIScene_leo* SlotUIScene_leo::create() {
    return engine::createWith<SlotUIScene_leo>([](SlotUIScene_leo& scene) { return scene.init(); });
}

bool SlotUIScene_leo::initSlotUIScene() {
    if (!SlotUIScene::initSlotUIScene()) {
        return false;
    }
    // The sheet has to be in the cache before the first cloud, which asks for its picture by frame
    // name.
    engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(kCloudSheet);
    schedule([this](float dt) { cloud(dt); }, kCloudSeconds, kCloudTimer);
    return true;
}

void SlotUIScene_leo::launchBonusGame() {
    openBonusLayer(bonus_choice::chooseLayer(kClassName));
}

void SlotUIScene_leo::playThemeMusic() {
    AudioManager::getInstance()->playbgMusic(kMusic, true);
}

void SlotUIScene_leo::cloud(float) {
    engine::ui::Widget* background = seek("Image_bg");
    if (!background) {
        return;
    }
    auto* cloud = engine::ui::ImageView::create(kCloudFrame, engine::ui::TextureResType::PLIST);
    background->addChild(cloud);
    const engine::Size visible = engine::Director::getInstance()->getVisibleSize();
    const float half = visible.height * 0.5f;
    // With a visible height of 720 the draw is 0 to 359, so y lies between 360 and 719. The
    // modulus needs a visible height of at least 2.
    const float y = half + static_cast<float>(engine::lrand48() % static_cast<long>(half));
    cloud->setPosition(-kCloudMargin, y);
    const auto seconds = static_cast<float>(10 + engine::lrand48() % 20);
    // A crossing outlasts the timer's interval, so several clouds fly at once, up to about ten;
    // without RemoveSelf they would pile up outside the screen.
    cloud->runAction(engine::Sequence::create(
        engine::MoveTo::create(seconds, engine::Vec2(visible.width + kCloudMargin, y)),
        engine::RemoveSelf::create()));
}

ScreenContent SlotUIScene_leo::screenContent() {
    return {kClassName, {}, {kCloudSheet}};
}
