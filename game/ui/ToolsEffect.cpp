/*
 * Sends icons flying by queueing actions on the parent. playRollerCoin returns at once after
 * looking to the sprite sheet; the parent's sequence then calls playParticle once per icon, and
 * each icon removes itself at the end. Stopping the parent's actions therefore cuts off the
 * launches still due, while icons already in flight carry on with their own actions.
 */
#include "game/ui/ToolsEffect.h"

#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/actions/ActionInstant.h"
#include "engine/core/actions/ActionInterval.h"
#include "engine/core/scene/Node.h"
#include "engine/core/ui/sprites/SpriteFrameCache.h"
#include "engine/core/ui/widgets/ImageView.h"

bool ToolsEffect::iconSheetAdded = false;

namespace {
constexpr float kFlightSeconds = 1.0f;
constexpr float kIconScale = 0.8f;
// Pixels of path per second of the icons' turn.
constexpr float kTurnDistancePerSecond = 1000.0f;
}  // namespace

void ToolsEffect::playRollerCoin(engine::Node* parent, const engine::Vec2& origin, const engine::Vec2& target,
                                 float totalTime, int count, bool isCoin) {
    if (!parent) {
        engine::log("ToolsEffect::playRollerCoin: no parent for the icons");
        return;
    }
    if (count <= 0) {
        return;
    }
    // The flag is checked with the cache too, so that a purged cache gets its sheet back.
    engine::SpriteFrameCache* cache = engine::SpriteFrameCache::getInstance();
    if (!iconSheetAdded || !cache->isSpriteFramesWithFileLoaded(kIconSheet)) {
        iconSheetAdded = cache->addSpriteFramesWithFile(kIconSheet);
    }
    // Points 500 apart give a turn of 0.5 s; the flight itself takes one second at any distance.
    const float rotateTime = origin.distance(target) / kTurnDistancePerSecond;
    // Ten icons over 2 s leave 0.2 s apart. Without a positive time the interval is 0 and they
    // leave together.
    const float interval = totalTime > 0.0f ? totalTime / static_cast<float>(count) : 0.0f;

    std::vector<engine::FiniteTimeAction*> launches;
    launches.reserve(static_cast<std::size_t>(count) * 2);
    for (int i = 0; i < count; ++i) {
        // The values are captured by copy because the launches run after this method has returned.
        // The node passed in is the one running the sequence, which is the parent.
        launches.push_back(
            engine::CallFuncN::create([origin, target, rotateTime, isCoin](engine::Node* node) {
                playParticle(node, origin, target, rotateTime, isCoin);
            }));
        launches.push_back(engine::DelayTime::create(interval));
    }
    parent->runAction(engine::Sequence::create(launches));
}

void ToolsEffect::playParticle(engine::Node* parent, const engine::Vec2& origin, const engine::Vec2& target,
                               float rotateTime, bool isCoin) {
    if (!parent) {
        engine::log("ToolsEffect::playParticle: no parent for the icon");
        return;
    }
    engine::ui::ImageView* icon = engine::ui::ImageView::create(isCoin ? "icon_coin.png" : "icon_gem.png",
                                                                engine::ui::TextureResType::PLIST);
    icon->setScale(kIconScale);

    // Drawn in this order: the path's spread, the start's spread, the turn.
    const long r2 = engine::lrand48() % 300;
    const long r1 = engine::lrand48() % 100;
    const long r3 = engine::lrand48() % 60;

    const engine::Vec2 travel = target - origin;
    engine::BezierConfig path;
    path.endPosition = travel;
    path.controlPoint_1 = engine::Vec2(0.0f, 300.0f);
    path.controlPoint_2 = engine::Vec2(travel.x + static_cast<float>(r2), 200.0f);

    parent->addChild(icon, -1);
    // The path is relative to where the icon starts, so this offset carries over to the end: an
    // icon finishes 101 to 200 to the right of target and 50 above it.
    icon->setPosition(origin + engine::Vec2(200.0f - static_cast<float>(r1), 50.0f));
    // Removal waits for the longer of flight and turn. With points more than 1000 apart the icon
    // goes on turning at the end of its path before it disappears.
    icon->runAction(engine::Sequence::create(
        engine::Spawn::create(engine::BezierBy::create(kFlightSeconds, path),
                              engine::RotateBy::create(rotateTime, static_cast<float>(r3))),
        engine::RemoveSelf::create()));
}
