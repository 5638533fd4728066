// The short scene shown during every scene switch: the loading layout over the whole
// screen, and 0.1 s after it appears, the listener builds the next scene.
#pragma once

#include "engine/core/scene/Layer.h"
#include "engine/core/scene/Scene.h"
#include "game/app/LoadGameListener.h"
#include "game/content/ScreenContent.h"

namespace engine::ui {
class TextBMFont;
class Widget;
}  // namespace engine::ui

class LoadGameScene : public engine::Scene {
  public:
    static constexpr const char* kLayoutFile = "slots_loading.json";
    static constexpr const char* kBackgroundName = "Image_bg";
    static constexpr const char* kLoadingLabelName = "Label_loading";
    // How long the loading layout shows before the next scene is built.
    static constexpr float kBuildDelay = 0.1f;

    ENGINE_CREATE_FUNC(LoadGameScene)
    static LoadGameScene* create(LoadGameListener* listener);

    LoadGameScene() = default;
    explicit LoadGameScene(LoadGameListener* value) : listener(value) {}

    void setListener(LoadGameListener* value) { listener = value; }
    LoadGameListener* getListener() const { return listener; }

    // Builds the view and schedules initData, once.
    void onEnter() override;
    // Removes the root layer and releases the layout reader.
    void onExit() override;

    // Loads the layout, fits its background to the screen and finds the loading label.
    void initView();
    // Asks the listener for the next scene's data; on success the listener shows it.
    void initData(float dt);

    // The listener's answer (true without a listener).
    bool onLoadGameData();
    void onLoadGameSucceeded();
    void onLoadGameFailed();

    bool initUIView() { return true; }
    void loadOver() { removeFromParent(); }

    engine::ui::Widget* getLoadingLayout() const { return loadingLayout; }
    engine::ui::TextBMFont* getLoadingLabel() const { return loadingLabel; }

    // The files and widgets this screen names.
    static ScreenContent screenContent();

  private:
    engine::Layer* rootLayer = nullptr;           // child of this scene
    engine::ui::Widget* loadingLayout = nullptr;  // child of rootLayer
    LoadGameListener* listener = nullptr;         // not owned
    engine::ui::TextBMFont* loadingLabel = nullptr;
};
