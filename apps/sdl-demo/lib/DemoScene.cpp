/*
 * Builds the demo's node trees from engine parts and puts one of them on screen. useResources has
 * to run before a scene is built, because pictures are named relative to the search paths it sets.
 * At launch the application fixes the design size first and then builds either the showcase or the
 * widget grid from DemoWidgets.cpp, since the builders read the window size while laying things
 * out. The fountain and the figure come from JSON held in this file and can be created without the
 * rest of the showcase.
 */
#include "DemoScene.h"

#include "DemoWidgets.h"

#include <cmath>

#include "engine/core/FileUtils.h"
#include "engine/core/actions/ActionInterval.h"
#include "engine/core/base/Director.h"
#include "engine/core/scene/ClippingNode.h"
#include "engine/core/scene/DrawNode.h"
#include "engine/core/scene/Layer.h"
#include "engine/core/scene/ProgressTimer.h"
#include "engine/core/scene/Scene.h"
#include "engine/core/scene/Sprite.h"
#include "engine/core/ui/armature/Armature.h"
#include "engine/core/ui/armature/ArmatureAnimation.h"
#include "engine/core/ui/armature/ArmatureDataManager.h"
#include "engine/core/ui/particles/ParticleSystem.h"
#include "game/data/ResourceKeys.h"

using namespace engine;

namespace sdldemo {

// Names such as common/lobby/icon_coin.png resolve against the first folder, and the second lets a
// bare file name from the lobby folder resolve too. The hook goes in first so that it is in place
// before a resource is read.
void useResources(const std::string& resourceDir) {
    ResourceKeys::install();
    FileUtils::getInstance()->setSearchPaths({resourceDir, resourceDir + "/common/lobby"});
}

namespace {

// The origin becomes the position in the parent's coordinates: kRedRect, at 40, 460 and 200 by
// 140, covers x 40 to 240 and y 460 to 600.
LayerColor* colouredRect(const Rect& r, const Color4B& colour) {
    LayerColor* layer = LayerColor::create(colour, r.size.width, r.size.height);
    layer->setPosition(r.origin);
    return layer;
}

Sprite* spriteAt(const char* file, const Vec2& at) {
    Sprite* s = Sprite::create(file);
    s->setPosition(at);
    return s;
}

// A fountain of sparks rising from kFountainSource, falling back under gravity.
constexpr const char* kFountainJson = R"({
  "texture": "common/newparticle/select/particle_spark.png",
  "duration": -1, "positionType": "free", "maxParticles": 90,
  "life": 2.0, "lifeVariance": 0.4, "emissionRate": 40,
  "angle": 90, "angleVariance": 18, "speed": 150, "speedVariance": 30,
  "gravity": [0, -70], "sourcePositionVariance": [12, 2],
  "startSize": 20, "startSizeVariance": 6, "endSize": 6,
  "startColor": [255, 220, 120, 255], "endColor": [255, 90, 40, 60]
})";

// A small figure: a card for a body, a coin for an arm that waves, a gem for a head that nods.
constexpr const char* kFigureJson = R"({
  "version": 1, "frameRate": 30,
  "armatures": [{
    "name": "DemoFigure", "size": [160, 160], "anchor": [0.5, 0.5],
    "bones": [
      {"name": "root", "position": [80, 80], "displayIndex": -1},
      {"name": "body", "parent": "root", "scale": 0.5,
       "displays": [{"image": "common/lobby/doublewin_card_heart.png"}]},
      {"name": "arm", "parent": "root", "position": [52, 20], "scale": 0.6, "zOrder": 2,
       "displays": [{"image": "common/lobby/icon_coin.png"}]},
      {"name": "head", "parent": "root", "position": [0, 50], "scale": 0.6, "zOrder": 3,
       "displays": [{"image": "common/lobby/icon_gem.png"}]}
    ],
    "movements": [{
      "name": "wave", "duration": 60, "loop": true,
      "timelines": {
        "arm": [{"frame": 0, "rotation": -30}, {"frame": 30, "rotation": 30}, {"frame": 60, "rotation": -30}],
        "head": [{"frame": 0, "position": [0, 50]}, {"frame": 30, "position": [0, 58]},
                 {"frame": 60, "position": [0, 50]}]
      }
    }]
  }]
})";

}  // namespace

// Returns null when the built-in JSON cannot be turned into a particle system.
ParticleSystem* createFountain() {
    ParticleSystem* fountain = createWith<ParticleSystem>(
        [](ParticleSystem& p) { return p.initWithJson(kFountainJson, "demo-fountain"); });
    if (!fountain) {
        return nullptr;
    }
    // The emitter is placed before the updates below, because sparks of the free position type
    // stay where they were emitted and would otherwise start from the wrong spot.
    fountain->setPosition(kFountainSource);
    // Two seconds of sparks already in the air, so a first frame (or a still) shows them.
    for (int i = 0; i < 120; ++i) {
        // 120 steps of 1/60 s make 2 s, one mean spark life. At 40 sparks a second about 80 are
        // then alive, just under the limit of 90, so the fountain starts near its steady state.
        fountain->update(1.0f / 60.0f);
    }
    return fountain;
}

Armature* createFigure() {
    ArmatureDataManager* data = ArmatureDataManager::getInstance();
    // The data manager is shared, so the JSON is parsed on the first call and found by name
    // afterwards. The name must match the one inside kFigureJson.
    if (!data->getArmatureData("DemoFigure")) {
        data->addArmatureFileInfoFromJson(kFigureJson, "demo-figure.ExportJson");
    }
    return Armature::create("DemoFigure");
}

// Nodes added later are drawn over earlier ones, so the order of the addChild calls is also the
// order of the layers. Without animate no actions run, the armature's movement is not played and
// the extra turning card is left out.
Scene* createShowcaseScene(bool animate) {
    Scene* scene = Scene::create();
    const Size win = Director::getInstance()->getWinSize();
    scene->addChild(LayerColor::create(Color4B(kBackground, 255), win.width, win.height));

    scene->addChild(colouredRect(kRedRect, Color4B(220, 20, 20, 255)));
    scene->addChild(spriteAt(kSymbolPicture, kSymbolCentre));

    Sprite* coin = spriteAt(kCoinPicture, Vec2(520, 530));
    coin->setRotation(30.0f);
    coin->setScale(1.6f);
    scene->addChild(coin);

    Sprite* card = spriteAt(kCardPicture, kTurnedCardCentre);
    card->setRotationY(60.0f);  // cos 60 = half its width shows
    scene->addChild(card);

    // Opacity 140 of 255 is about 55 %, and the tint keeps red while cutting green and blue to
    // that same share.
    Sprite* faded = spriteAt(kCardPicture, Vec2(880, 530));
    faded->setOpacity(140);
    faded->setColor(Color3B(255, 140, 140));
    faded->setFlippedX(true);
    scene->addChild(faded);
    if (animate) {
        Sprite* turning = spriteAt(kCardPicture, Vec2(1040, 530));
        // One full 360 degree turn in 2 s ends where it began, so the repeat shows no jump.
        turning->runAction(RepeatForever::create(OrbitCamera::create(2.0f, 1, 0, 0, 360, 0, 0)));
        scene->addChild(turning);
        coin->runAction(RepeatForever::create(RotateBy::create(4.0f, 360.0f)));
    }

    DrawNode* shapes = DrawNode::create();
    const Rect& p = kPolygonRect;
    // The corners run counter-clockwise from the bottom left: (60, 60), (180, 60), (180, 180),
    // (60, 180).
    shapes->drawPolygon({p.origin, Vec2(p.getMaxX(), p.getMinY()), Vec2(p.getMaxX(), p.getMaxY()),
                         Vec2(p.getMinX(), p.getMaxY())},
                        Color4F(1, 0.85f, 0.1f, 1), 2.0f, Color4F(1, 1, 1, 1));
    shapes->drawSegment(Vec2(220, 60), Vec2(400, 240), 6.0f, Color4F(0.2f, 0.8f, 1, 1));
    shapes->drawLine(Vec2(220, 240), Vec2(400, 60), Color4F(1, 1, 1, 1));
    // Radii grow from 4 to 14 while the centres stay 30 apart. The last two dots need 12 + 14 =
    // 26, so none of them touch.
    for (int i = 0; i < 6; ++i) {
        shapes->drawDot(Vec2(240.0f + 30.0f * static_cast<float>(i), 300),
                        4.0f + static_cast<float>(i) * 2.0f,
                        Color4F(1, 0.3f + 0.1f * static_cast<float>(i), 0.6f, 1));
    }
    scene->addChild(shapes);

    ProgressTimer* pie = ProgressTimer::create(Sprite::create(kGemPicture));
    pie->setType(ProgressTimer::Type::RADIAL);
    pie->setPercentage(70.0f);
    pie->setScale(2.0f);
    pie->setPosition(Vec2(520, 300));
    scene->addChild(pie);

    ProgressTimer* bar = ProgressTimer::create(Sprite::create(kBarPicture));
    bar->setType(ProgressTimer::Type::BAR);
    // The midpoint pins the fill to the left edge and the change rate lets only the width grow, so
    // 60 % shows the left 60 % of the picture at full height.
    bar->setMidpoint(Vec2(0, 0.5f));
    bar->setBarChangeRate(Vec2(1, 0));
    bar->setPercentage(60.0f);
    bar->setPosition(kBarCentre);
    scene->addChild(bar);
    if (animate) {
        // The action drives the percentage itself, so the fixed 60 and 70 set above matter only
        // for a still scene.
        bar->runAction(RepeatForever::create(ProgressFromTo::create(3.0f, 0.0f, 100.0f)));
        pie->runAction(RepeatForever::create(ProgressFromTo::create(3.0f, 0.0f, 100.0f)));
    }

    // No stencil node is needed because the clip is a plain rectangle. The clipping node stays at
    // the origin, so its child uses scene coordinates. The green layer reaches past the clip on
    // all sides, so exactly kClipRect shows green.
    ClippingNode* clip = ClippingNode::create(nullptr);
    clip->setClippingRect(kClipRect);
    clip->addChild(colouredRect(kGreenLayer, Color4B(30, 200, 60, 255)));
    scene->addChild(clip);

    scene->addChild(createFountain());
    Armature* figure = createFigure();
    // When the armature cannot be made, the scene is shown without it.
    if (figure) {
        figure->setPosition(kArmatureCentre);
        scene->addChild(figure);
        if (animate) {
            figure->getAnimation()->play("wave");
        }
    }

    addWidgetPanel(scene);
    return scene;
}

// The column count is the root of count times the aspect ratio, rounded up. For 100 cells on 1136
// x 640 that is sqrt(177.5) = 13.3, so 14 columns and 8 rows with cells of about 81 x 80.
Scene* createGridScene(int count) {
    Scene* scene = Scene::create();
    const Size win = Director::getInstance()->getWinSize();
    scene->addChild(LayerColor::create(Color4B(kBackground, 255), win.width, win.height));
    // As square a grid as fits the design area.
    const int columns = std::max(
        1, static_cast<int>(std::ceil(std::sqrt(static_cast<float>(count) * win.width / win.height))));
    // Integer division rounded up, so a part-filled last row still counts. The lower bounds of 1
    // keep a count of 0 from dividing by zero.
    const int rows = std::max(1, (count + columns - 1) / columns);
    const float cellW = win.width / static_cast<float>(columns);
    const float cellH = win.height / static_cast<float>(rows);
    static const char* kPictures[] = {kCoinPicture, kGemPicture, kSymbolPicture};
    for (int i = 0; i < count; ++i) {
        const float x = cellW * static_cast<float>(i % columns);
        const float y = cellH * static_cast<float>(i / columns);
        // The colours follow from the index, so each run draws the same picture. The sums stay
        // within 40 to 199 and 90 to 239 and fit a byte.
        LayerColor* cell = LayerColor::create(Color4B(static_cast<uint8_t>(40 + (i * 37) % 160), 60,
                                                      static_cast<uint8_t>(90 + (i * 53) % 150), 255),
                                              cellW - 4, cellH - 4);
        cell->setPosition(x + 2, y + 2);
        Sprite* picture = Sprite::create(kPictures[i % 3]);
        const Size ps = picture->getContentSize();
        // A picture without a size would divide by zero and keeps its scale. Otherwise the smaller
        // ratio fits the whole picture, leaving at least 2 units to each edge of the cell.
        if (ps.width > 0 && ps.height > 0) {
            picture->setScale(std::min((cellW - 8) / ps.width, (cellH - 8) / ps.height));
        }
        picture->setPosition(Vec2((cellW - 4) / 2, (cellH - 4) / 2));
        cell->addChild(picture);
        scene->addChild(cell);
    }
    return scene;
}

bool DemoApplication::applicationDidFinishLaunching() {
    Director* director = Director::getInstance();
    // Set before a scene is built, because the builders read getWinSize. With the fixed width
    // policy the width stays 1136 and the height follows the shape of the window.
    director->getView()->setDesignResolutionSize(1136, 640, ResolutionPolicy::FIXED_WIDTH);
    director->setAnimationInterval(1.0 / 60.0);
    director->runWithScene(gridCount_ > 0 ? createWidgetGridScene(gridCount_) : createShowcaseScene());
    return true;
}

void DemoApplication::applicationDidEnterBackground() {
    Director::getInstance()->stopAnimation();
}

void DemoApplication::applicationWillEnterForeground() {
    Director::getInstance()->startAnimation();
}

}  // namespace sdldemo
