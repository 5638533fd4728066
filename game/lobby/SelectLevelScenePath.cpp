// The lobby's path lighting: the points gained since the last machine light up one by one,
// then the "you are here" marker bobs over the last.
#include "game/lobby/SelectLevelScene.h"

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/actions/ActionInstant.h"
#include "engine/core/actions/ActionInterval.h"
#include "engine/core/scene/Sprite.h"
#include "engine/core/ui/widgets/ScrollView.h"
#include "game/data/DataCenter.h"
#include "game/lobby/LobbyLayout.h"

using engine::Vec2;
using engine::ui::Widget;
using namespace lobby_layout;

// Each timer tick lights one point, and the tick after the last one ends the run: with three
// pending points, calls one to three light them and the fourth stops the timer and places the
// marker. Progress is kept in the static point_index, so it must be back at 0 before a new page's
// points are lit.
void SelectLevelScene::lightUpPathPoint(float) {
    if (point_index < static_cast<int>(pointsToLight.size())) {
        Widget* point = pointsToLight[static_cast<size_t>(point_index)];
        // The glow is a sibling of the point, one z-order higher, so growing and fading it leaves
        // the point itself unchanged; it removes itself after half a second.
        if (engine::Node* parent = point->getParent()) {
            engine::Sprite* glow = engine::Sprite::create(kPointGlow);
            glow->setName(kGlowName);
            glow->setPosition(centreIn(point, parent));
            parent->addChild(glow, point->getLocalZOrder() + 1);
            glow->runAction(engine::Sequence::create(
                engine::Spawn::create(engine::ScaleTo::create(0.5f, 4.0f), engine::FadeOut::create(0.5f)),
                engine::RemoveSelf::create()));
        }
        point->setVisible(true);
        playEffect("point_light");
        ++point_index;
        return;
    }
    // Stops the timer even when no points were pending; in that case no marker appears.
    unschedule(kPathTimerKey);
    if (!pointsToLight.empty()) {
        showMarkerOn(pointsToLight.back());
    }
}

void SelectLevelScene::showMarkerOn(Widget* point) {
    if (!levelScrollView) {
        return;
    }
    // On the map above everything else, so the tiles and later paths never cover it.
    engine::Node* map = levelScrollView->getInnerContainer();
    const engine::Size size = point->getContentSize();
    // The point and the marker have different parents, so the point's bottom centre goes through
    // world space into map coordinates.
    const Vec2 base = map->convertToNodeSpace(point->convertToWorldSpace(Vec2(size.width * 0.5f, 0.0f)));
    const float h = size.height;
    // Offsets count in point heights, so the motion scales with the point's size.
    auto at = [base, h](float heights) { return Vec2(base.x, base.y + heights * h); };
    engine::Sprite* marker = engine::Sprite::create(kHereMarker);
    marker->setName(kMarkerName);
    marker->setAnchorPoint(Vec2(0.5f, 0.0f));
    marker->setPosition(at(3.0f));
    marker->setOpacity(0);
    map->addChild(marker, kMarkerZOrder);
    // Builds a new sequence per call, so the two bobs do not share one action object.
    auto bob = [&] {
        return engine::Sequence::create(engine::MoveTo::create(0.7f, at(1.5f)),
                                        engine::MoveTo::create(0.7f, at(0.75f)));
    };
    // For a point 20 high, the marker drops from 60 to 15 above its bottom edge, rises to 30 and
    // returns twice, then fades while falling to 70 below, about 3.3 seconds in all.
    marker->runAction(engine::Sequence::create(
        engine::Spawn::create(engine::FadeIn::create(0.3f), engine::MoveTo::create(0.3f, at(0.75f))), bob(),
        bob(), engine::Spawn::create(engine::FadeOut::create(0.2f), engine::MoveTo::create(0.2f, at(-3.5f))),
        engine::RemoveSelf::create()));
}
