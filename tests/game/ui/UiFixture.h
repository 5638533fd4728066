// Game state plus the headless engine: a running scene to put widgets in, virtual time,
// the audio record, and a sound set loaded so that the helpers' sounds can play.
#pragma once

#include <memory>

#include "engine/backends/headless/HeadlessBackend.h"
#include "engine/core/base/Director.h"
#include "engine/core/scene/Scene.h"
#include "game/ui/AudioManager.h"
#include "support/GameFixture.h"

class UiFixture : public GameFixture {
  protected:
    void SetUp() override {
        GameFixture::SetUp();
        AudioManager::destroyInstance();
        makeBackend(1136.0f, 640.0f);
    }

    void TearDown() override {
        AudioManager::destroyInstance();
        scene = nullptr;
        backend.reset();
        GameFixture::TearDown();
    }

    // A fresh engine with a frame of the given pixel size, the game's design resolution,
    // a running scene and the lobby's sounds.
    void makeBackend(float frameWidth, float frameHeight) {
        scene = nullptr;
        backend.reset();
        engine::HeadlessBackend::Options options;
        options.startTime = 1700000000.0;
        options.frameWidth = frameWidth;
        options.frameHeight = frameHeight;
        backend = std::make_unique<engine::HeadlessBackend>(options);
        engine::Director* director = engine::Director::getInstance();
        director->getView()->setDesignResolutionSize(1136.0f, 640.0f, engine::ResolutionPolicy::FIXED_WIDTH);
        scene = engine::Scene::create();
        director->runWithScene(scene);
        backend->stepFrame();
        AudioManager::getInstance()->loadSceneAudioRes(1002);
        backend->audio().clear();
    }

    // Requests to play an effect file so far.
    std::size_t effectsPlayed(const std::string& file) const {
        return backend->audio().count(engine::AudioCall::PlayEffect, file);
    }

    std::unique_ptr<engine::HeadlessBackend> backend;
    engine::Scene* scene = nullptr;
};
