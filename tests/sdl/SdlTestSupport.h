// Shared set-up of the SDL tests: SDL's offscreen video and dummy audio drivers (unless the
// environment chose others), the built resource folder, and a software-rendered window.
#pragma once

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "DemoScene.h"
#include "engine/backends/sdl/SdlPlatform.h"
#include "engine/core/Log.h"
#include "engine/core/base/Director.h"
#include "engine/core/renderer/TextureCache.h"
#include "engine/core/scene/Scene.h"
#include "engine/core/ui/touch/TouchDispatcher.h"
#include "support/ResourceKeysScope.h"

namespace sdltest {

inline void useHeadlessDrivers() {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
}

struct Pixel {
    uint8_t r = 0, g = 0, b = 0, a = 0;
};

// The pixel of an RGBA32 surface (as SdlRenderer::readPixels gives) at frame pixel (x, y).
inline Pixel pixelOf(SDL_Surface* s, int x, int y) {
    const uint8_t* p =
        static_cast<const uint8_t*>(s->pixels) + static_cast<std::ptrdiff_t>(y) * s->pitch + x * 4;
    return Pixel{p[0], p[1], p[2], p[3]};
}

inline bool near(const Pixel& p, const engine::Color3B& c, int tolerance = 12) {
    return std::abs(p.r - c.r) <= tolerance && std::abs(p.g - c.g) <= tolerance &&
           std::abs(p.b - c.b) <= tolerance;
}

class SdlWindowTest : public ::testing::Test {
  protected:
    // Before anything else: the file layer goes back to what it was after the test (the demo's resources
    // install the resource keys).
    FileHooksScope fileHooks;

    void SetUp() override {
        useHeadlessDrivers();
        engine::Director::getInstance()->reset();
        engine::TouchDispatcher::getInstance()->reset();
        sdldemo::useResources(SLOTS_RESOURCES_DIR);
        engine::sdl::SdlOptions options;
        options.audio = false;
        options.software = true;
        options.title = "sdl test";
        platform_ = std::make_unique<engine::sdl::SdlPlatform>(options);
        ASSERT_TRUE(platform_->open());
        director()->getView()->setDesignResolutionSize(1136, 640, engine::ResolutionPolicy::FIXED_WIDTH);
        // Read back before the frame is shown, as SDL wants.
        platform_->renderer()->setPresentEnabled(false);
    }

    void TearDown() override {
        engine::Director::getInstance()->reset();
        engine::TouchDispatcher::getInstance()->reset();
        platform_.reset();
        engine::TextureCache::getInstance()->removeAllTextures();
    }

    static engine::Director* director() { return engine::Director::getInstance(); }

    // Shows the scene and draws two frames (the first runs the scene change).
    void show(engine::Scene* scene) {
        director()->runWithScene(scene);
        director()->mainLoop(0.0f);
        director()->mainLoop(0.0f);
    }

    // The last frame's pixels; freed by the fixture.
    SDL_Surface* pixels() {
        frame_.reset(platform_->renderer()->readPixels());
        return frame_.get();
    }

    // The drawn pixel at a design point.
    Pixel at(const engine::Vec2& design) {
        SDL_Surface* s = frame_ ? frame_.get() : pixels();
        const engine::Vec2 f = director()->getView()->designToFrame(design);
        const int x = std::clamp(static_cast<int>(f.x), 0, s->w - 1);
        const int y = std::clamp(static_cast<int>(f.y), 0, s->h - 1);
        return pixelOf(s, x, y);
    }

    struct SurfaceFree {
        void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
    };
    std::unique_ptr<engine::sdl::SdlPlatform> platform_;
    std::unique_ptr<SDL_Surface, SurfaceFree> frame_;
};

}  // namespace sdltest
