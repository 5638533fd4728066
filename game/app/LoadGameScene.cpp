/*
 * Shows a loading picture while a listener prepares the next scene. Entering the scene builds the
 * layout first and then schedules a single delayed call, which asks the listener for its data and
 * reports the result back to it. Leaving drops the whole view, so a later entry starts over with a
 * new layout and a new build.
 */
#include "game/app/LoadGameScene.h"

#include "engine/core/Log.h"
#include "engine/core/base/Director.h"
#include "engine/core/ui/layout/LayoutReader.h"
#include "engine/core/ui/widgets/Helper.h"
#include "engine/core/ui/widgets/TextBMFont.h"
#include "game/ui/Tools.h"

namespace {
constexpr const char* kInitDataKey = "LoadGameScene::initData";
}

LoadGameScene* LoadGameScene::create(LoadGameListener* listener) {
    return engine::createWith<LoadGameScene>([listener](LoadGameScene& scene) {
        scene.setListener(listener);
        return scene.init();
    });
}

void LoadGameScene::onEnter() {
    engine::Scene::onEnter();
    // A root layer still in place means the view is built and the build scheduled, so a repeated
    // enter must not do either twice.
    if (rootLayer) {
        return;
    }
    rootLayer = engine::Layer::create();
    const engine::Size visible = engine::Director::getInstance()->getVisibleSize();
    // The layout is anchored at its middle, so a 1136 by 640 view centres it at (568, 320).
    rootLayer->setPosition(0.5f * visible.width, 0.5f * visible.height);
    addChild(rootLayer);
    initView();
    scheduleOnce([this](float dt) { initData(dt); }, kBuildDelay, kInitDataKey);
}

void LoadGameScene::onExit() {
    engine::Scene::onExit();
    if (rootLayer) {
        rootLayer->removeFromParent();
        // These pointers own nothing; cleared, they cannot dangle, and the null root lets onEnter
        // build again.
        rootLayer = nullptr;
        loadingLayout = nullptr;
        loadingLabel = nullptr;
    }
    engine::ui::LayoutReader::destroyInstance();
}

void LoadGameScene::initView() {
    loadingLayout = engine::ui::LayoutReader::getInstance()->widgetFromJsonFile(kLayoutFile);
    if (!loadingLayout) {
        // The reader has said why; the scene still switches, just without its picture.
        return;
    }
    loadingLayout->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    rootLayer->addChild(loadingLayout);
    if (engine::ui::Widget* background =
            engine::ui::Helper::seekWidgetByName(loadingLayout, kBackgroundName)) {
        Tools::adjustByFrameSize(background);
    } else {
        engine::log("LoadGameScene: \"%s\" has no widget \"%s\"", kLayoutFile, kBackgroundName);
    }
    loadingLabel = dynamic_cast<engine::ui::TextBMFont*>(
        engine::ui::Helper::seekWidgetByName(loadingLayout, kLoadingLabelName));
    // The cast also gives null for a widget of another type, so this covers both cases.
    if (!loadingLabel) {
        engine::log("LoadGameScene: \"%s\" has no bitmap-font text \"%s\"", kLayoutFile, kLoadingLabelName);
    }
}

void LoadGameScene::initData(float) {
    if (onLoadGameData()) {
        onLoadGameSucceeded();
    } else {
        onLoadGameFailed();
    }
}

bool LoadGameScene::onLoadGameData() {
    // Without a listener the load counts as succeeded, and the success call then does nothing.
    return listener ? listener->onLoadGameData() : true;
}

void LoadGameScene::onLoadGameSucceeded() {
    if (listener) {
        listener->onLoadGameSucceeded();
    }
}

void LoadGameScene::onLoadGameFailed() {
    if (listener) {
        listener->onLoadGameFailed();
    }
}

ScreenContent LoadGameScene::screenContent() {
    // The type names are plain strings, so keep them in step with the cast in initView.
    return {"LoadGameScene",
            {{kLayoutFile, {{kBackgroundName, "ImageView"}, {kLoadingLabelName, "TextBMFont"}}}},
            {}};
}
