// The audio facade's backend on SDL_mixer: background music as Mix_Music, effects as
// Mix_Chunk on mixer channels. Every file is read through FileUtils (the resource hook
// applies) and handed to SDL_mixer from memory, which recognises the format by content,
// so WAV data under an ".mp3" name plays. Pitch has no mixer equivalent and is ignored;
// pan is approximated with Mix_SetPanning.
#pragma once

#include <SDL_mixer.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/audio/AudioEngine.h"

namespace engine::sdl {

class SdlAudioBackend : public AudioBackend {
  public:
    // Opens the mixer on the SDL audio subsystem (which must be initialised); nullptr when no
    // device opens, so the caller keeps the silent backend. Why goes to `error` when given
    // (the caller then decides what to log), else into a log line.
    static std::unique_ptr<SdlAudioBackend> open(std::string* error = nullptr);
    ~SdlAudioBackend() override;
    SdlAudioBackend(const SdlAudioBackend&) = delete;
    SdlAudioBackend& operator=(const SdlAudioBackend&) = delete;

    void preloadBackgroundMusic(const std::string& file) override;
    void playBackgroundMusic(const std::string& file, bool loop) override;
    void stopBackgroundMusic(bool releaseData) override;
    void pauseBackgroundMusic() override;
    void resumeBackgroundMusic() override;
    void rewindBackgroundMusic() override;
    bool isBackgroundMusicPlaying() const override;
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

    // The mixer channel an effect id plays on, or -1 when it is not playing.
    int channelOf(unsigned id) const;
    std::size_t loadedEffectCount() const { return chunks_.size(); }

  private:
    SdlAudioBackend() = default;

    struct Music {
        std::string bytes;  // Mix_Music streams from this memory while it plays
        Mix_Music* music = nullptr;
    };
    Music* loadMusic(const std::string& file);
    Mix_Chunk* loadChunk(const std::string& file);
    void applyChannelVolume(int channel);

    std::map<std::string, Music> music_;
    std::string currentMusic_;
    std::map<std::string, Mix_Chunk*> chunks_;
    struct ChannelState {
        unsigned id = 0;
        float gain = 1.0f;
    };
    std::vector<ChannelState> channels_;
    float effectsVolume_ = 1.0f;
};

}  // namespace engine::sdl
