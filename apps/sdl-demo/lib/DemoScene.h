// The SDL demo's scenes: one showing every node kind the engine offers (the screenshot
// tests look for its pixels at the places named below) and a grid of many small nodes for
// the frame-time benchmark. Pictures come from the built resource folder.
#pragma once

#include <string>

#include "engine/core/base/Application.h"
#include "engine/core/base/Types.h"

namespace engine {
class Scene;
class Node;
class ParticleSystem;
class Armature;
}  // namespace engine

namespace sdldemo {

// Design-space places the tests check (x, y from the bottom-left, 1136 x 640 design).
inline constexpr engine::Color3B kBackground{24, 32, 56};
inline constexpr engine::Rect kRedRect{40, 460, 200, 140};       // a red LayerColor
inline constexpr engine::Vec2 kSymbolCentre{350, 530};           // a sprite of a placeholder symbol
inline constexpr engine::Rect kClipRect{900, 40, 200, 120};      // a clipping node over a green layer
inline constexpr engine::Rect kGreenLayer{850, 0, 300, 300};     // the green layer, larger than the clip
inline constexpr engine::Rect kPolygonRect{60, 60, 120, 120};    // a yellow draw-node polygon
inline constexpr engine::Vec2 kTurnedCardCentre{720, 530};       // a card half turned about its vertical axis
inline constexpr engine::Vec2 kBarCentre{568, 80};               // a progress bar
inline constexpr engine::Vec2 kFountainSource{115, 215};         // a particle system's emitter
inline constexpr engine::Rect kFountainArea{40, 205, 150, 230};  // where its particles fly
inline constexpr engine::Vec2 kArmatureCentre{330, 385};  // an armature: a card body, coin arm, gem head

// Picture files the scene shows (in the resource folder).
inline constexpr const char* kSymbolPicture = "slot_1/symbol_04.png";
inline constexpr const char* kCardPicture = "common/lobby/doublewin_card_heart.png";
inline constexpr const char* kCoinPicture = "common/lobby/icon_coin.png";
inline constexpr const char* kGemPicture = "common/lobby/icon_gem.png";
inline constexpr const char* kBarPicture = "common/lobby/progress.png";

// Makes the resource folder the search path and installs the resource unscrambling hook.
void useResources(const std::string& resourceDir);

// Every node kind: layers, sprites (plain, rotated and scaled, card-turned, faded and
// tinted), draw-node shapes, progress timers, a clipping node, a particle fountain (two
// seconds old, so a still picture shows it) and an armature. `animate` adds actions and
// plays the armature's movement.
engine::Scene* createShowcaseScene(bool animate = true);

// The showcase's particle fountain at kFountainSource and its armature (not placed).
engine::ParticleSystem* createFountain();
engine::Armature* createFigure();

// `count` small nodes (panels with a picture and a frame) over a full-screen background.
engine::Scene* createGridScene(int count);

// The demo as an application: design resolution 1136 x 640 (fixed width), 60 frames a
// second, the showcase scene; background and foreground stop and restart the frame loop.
class DemoApplication : public engine::Application {
  public:
    explicit DemoApplication(int gridCount = 0) : gridCount_(gridCount) {}
    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;

  private:
    int gridCount_;
};

}  // namespace sdldemo
