// The headless audio backend: plays nothing and records every request in order, with the
// virtual time it was made at, so tests can read what the game asked to hear.
#pragma once

#include <set>
#include <string>
#include <vector>

#include "engine/core/audio/AudioEngine.h"

namespace engine {

enum class AudioCall {
    PreloadMusic,
    PlayMusic,
    StopMusic,
    PauseMusic,
    ResumeMusic,
    RewindMusic,
    MusicVolume,
    PreloadEffect,
    PlayEffect,
    PauseEffect,
    ResumeEffect,
    StopEffect,
    PauseAllEffects,
    ResumeAllEffects,
    StopAllEffects,
    UnloadEffect,
    EffectsVolume,
};

const char* audioCallName(AudioCall call);

struct AudioRequest {
    AudioCall call = AudioCall::PlayEffect;
    std::string file;
    bool loop = false;
    float pitch = 1.0f;
    float pan = 0.0f;
    float gain = 1.0f;
    float volume = 1.0f;
    unsigned id = 0;
    bool releaseData = false;
    double time = 0.0;  // engine::clock().now() when asked
};

class RecordingAudioBackend : public AudioBackend {
  public:
    void preloadBackgroundMusic(const std::string& file) override;
    void playBackgroundMusic(const std::string& file, bool loop) override;
    void stopBackgroundMusic(bool releaseData) override;
    void pauseBackgroundMusic() override;
    void resumeBackgroundMusic() override;
    void rewindBackgroundMusic() override;
    bool isBackgroundMusicPlaying() const override { return musicPlaying_; }
    void setBackgroundMusicVolume(float volume) override;

    void preloadEffect(const std::string& file) override;
    unsigned playEffect(unsigned id, const std::string& file, bool loop, float pitch, float pan,
                        float gain) override;
    void pauseEffect(unsigned id) override;
    void resumeEffect(unsigned id) override;
    void stopEffect(unsigned id) override;
    void pauseAllEffects() override;
    void resumeAllEffects() override;
    void stopAllEffects() override;
    void unloadEffect(const std::string& file) override;
    void setEffectsVolume(float volume) override;

    const std::vector<AudioRequest>& requests() const { return requests_; }
    void clear() { requests_.clear(); }
    // Requests of one kind, optionally for one file.
    std::vector<AudioRequest> requestsOf(AudioCall call, const std::string& file = {}) const;
    std::size_t count(AudioCall call, const std::string& file = {}) const;
    // The files of every PlayEffect request, in order.
    std::vector<std::string> playedEffects() const;

    const std::string& currentMusic() const { return currentMusic_; }
    bool isMusicPreloaded(const std::string& file) const { return preloadedMusic_.count(file) > 0; }
    bool isEffectPreloaded(const std::string& file) const { return preloadedEffects_.count(file) > 0; }
    // Looping effects still playing (one-shot effects end at once here).
    const std::set<unsigned>& loopingEffects() const { return loopingEffects_; }

  private:
    AudioRequest& record(AudioCall call, const std::string& file = {});

    std::vector<AudioRequest> requests_;
    bool musicPlaying_ = false;
    bool musicPaused_ = false;
    std::string currentMusic_;
    std::set<std::string> preloadedMusic_;
    std::set<std::string> preloadedEffects_;
    std::set<unsigned> loopingEffects_;
};

}  // namespace engine
