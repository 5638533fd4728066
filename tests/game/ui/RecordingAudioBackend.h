// An audio backend that writes down every request, one line each, for tests that check
// which sounds the game asked for.
#pragma once

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/audio/AudioEngine.h"

// Lines are added in the order in which the engine makes its requests. Volume changes, unloading,
// and the effect calls for pausing, resuming and stopping everything leave no line, so a test
// cannot conclude from their absence that they were not made.
class RecordingAudioBackend : public engine::AudioBackend {
  public:
    // Open to tests, which may clear it between steps; doing so does not reset playing.
    std::vector<std::string> calls;

    // Lines that start with the prefix ("playEffect ", "preloadEffect " ...).
    std::vector<std::string> callsStartingWith(const std::string& prefix) const {
        std::vector<std::string> found;
        // rfind with position 0 can match only at the very start of a line. The space at the end
        // of a prefix belongs to the match: "stopMusic" has no file after it and is found only
        // without that space. An empty prefix returns every line.
        std::copy_if(calls.begin(), calls.end(), std::back_inserter(found),
                     [&](const std::string& line) { return line.rfind(prefix, 0) == 0; });
        return found;
    }

    void preloadBackgroundMusic(const std::string& file) override { calls.push_back("preloadMusic " + file); }
    void playBackgroundMusic(const std::string& file, bool loop) override {
        playing = true;
        calls.push_back("playMusic " + file + (loop ? " loop" : " once"));
    }
    // The flag is ignored, so both ways of stopping write the same line.
    void stopBackgroundMusic(bool) override {
        playing = false;
        calls.push_back("stopMusic");
    }
    // Pausing and resuming do not touch playing, so a paused track still counts as playing.
    void pauseBackgroundMusic() override { calls.push_back("pauseMusic"); }
    void resumeBackgroundMusic() override { calls.push_back("resumeMusic"); }
    void rewindBackgroundMusic() override { calls.push_back("rewindMusic"); }
    bool isBackgroundMusicPlaying() const override { return playing; }
    void setBackgroundMusicVolume(float) override {}

    void preloadEffect(const std::string& file) override { calls.push_back("preloadEffect " + file); }
    // The caller chooses the id and gets it back unchanged, or 0 for a refusal. The line is
    // written in both cases, so a refused effect still shows up as "playEffect btn_click.mp3 once
    // pitch=1.0 pan=0.0 gain=1.0".
    unsigned playEffect(unsigned id, const std::string& file, bool loop, float pitch, float pan,
                        float gain) override {
        calls.push_back("playEffect " + file + (loop ? " loop" : " once") + " pitch=" + number(pitch) +
                        " pan=" + number(pan) + " gain=" + number(gain));
        return refuseEffects ? 0 : id;
    }
    void pauseEffect(unsigned) override {}
    void resumeEffect(unsigned) override {}
    void stopEffect(unsigned id) override { calls.push_back("stopEffect " + std::to_string(id)); }
    void pauseAllEffects() override {}
    void resumeAllEffects() override {}
    void stopAllEffects() override {}
    void unloadEffect(const std::string&) override {}
    void setEffectsVolume(float) override {}

    bool playing = false;
    // Makes every effect fail to play (the engine then answers 0).
    bool refuseEffects = false;

  private:
    // One fixed decimal keeps the expected lines short: 1 becomes "1.0", where std::to_string
    // would give "1.000000".
    static std::string number(float value) {
        char text[32];
        std::snprintf(text, sizeof text, "%.1f", static_cast<double>(value));
        return text;
    }
};

// Installs a recording backend on the engine's audio facade for the scope's lifetime.
class ScopedRecordingAudio {
  public:
    ScopedRecordingAudio() {
        auto backend = std::make_unique<RecordingAudioBackend>();
        // The pointer must be taken before the move, which leaves backend empty. From then on the
        // engine owns the recorder.
        recorder_ = backend.get();
        previous_ = engine::AudioEngine::getInstance()->setBackend(std::move(backend));
    }
    // Once the earlier backend is back, the engine no longer holds the recorder, so references
    // obtained through this object must not outlive it.
    ~ScopedRecordingAudio() { engine::AudioEngine::getInstance()->setBackend(std::move(previous_)); }
    ScopedRecordingAudio(const ScopedRecordingAudio&) = delete;
    ScopedRecordingAudio& operator=(const ScopedRecordingAudio&) = delete;

    RecordingAudioBackend& operator*() const { return *recorder_; }
    RecordingAudioBackend* operator->() const { return recorder_; }

  private:
    RecordingAudioBackend* recorder_ = nullptr;
    std::unique_ptr<engine::AudioBackend> previous_;
};
