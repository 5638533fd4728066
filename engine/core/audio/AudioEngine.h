// The audio facade: one background-music channel and any number of effects, behind a
// backend that plays them (SDL mixer) or records what was asked (headless). Volumes are
// clamped to [0, 1]; effect ids are positive and never reused within a run.
#pragma once

#include <memory>
#include <string>

namespace engine {

class AudioBackend {
  public:
    virtual ~AudioBackend() = default;

    virtual void preloadBackgroundMusic(const std::string& file) = 0;
    virtual void playBackgroundMusic(const std::string& file, bool loop) = 0;
    virtual void stopBackgroundMusic(bool releaseData) = 0;
    virtual void pauseBackgroundMusic() = 0;
    virtual void resumeBackgroundMusic() = 0;
    virtual void rewindBackgroundMusic() = 0;
    virtual bool isBackgroundMusicPlaying() const = 0;
    virtual void setBackgroundMusicVolume(float volume) = 0;

    virtual void preloadEffect(const std::string& file) = 0;
    // Returns the id the facade chose (`id`), or 0 when the effect cannot play.
    virtual unsigned playEffect(unsigned id, const std::string& file, bool loop, float pitch, float pan,
                                float gain) = 0;
    virtual void pauseEffect(unsigned id) = 0;
    virtual void resumeEffect(unsigned id) = 0;
    virtual void stopEffect(unsigned id) = 0;
    virtual void pauseAllEffects() = 0;
    virtual void resumeAllEffects() = 0;
    virtual void stopAllEffects() = 0;
    virtual void unloadEffect(const std::string& file) = 0;
    virtual void setEffectsVolume(float volume) = 0;
};

// Plays nothing; the facade's backend until another is installed.
class SilentAudioBackend : public AudioBackend {
  public:
    void preloadBackgroundMusic(const std::string&) override {}
    void playBackgroundMusic(const std::string&, bool) override { playing_ = true; }
    void stopBackgroundMusic(bool) override { playing_ = false; }
    void pauseBackgroundMusic() override { playing_ = false; }
    void resumeBackgroundMusic() override {}
    void rewindBackgroundMusic() override {}
    bool isBackgroundMusicPlaying() const override { return playing_; }
    void setBackgroundMusicVolume(float) override {}
    void preloadEffect(const std::string&) override {}
    unsigned playEffect(unsigned id, const std::string&, bool, float, float, float) override { return id; }
    void pauseEffect(unsigned) override {}
    void resumeEffect(unsigned) override {}
    void stopEffect(unsigned) override {}
    void pauseAllEffects() override {}
    void resumeAllEffects() override {}
    void stopAllEffects() override {}
    void unloadEffect(const std::string&) override {}
    void setEffectsVolume(float) override {}

  private:
    bool playing_ = false;
};

class AudioEngine {
  public:
    static AudioEngine* getInstance();

    // Installs the backend (nullptr: the silent one). Returns the previous one.
    std::unique_ptr<AudioBackend> setBackend(std::unique_ptr<AudioBackend> backend);
    AudioBackend& backend() { return *backend_; }

    // --- music ---
    void preloadBackgroundMusic(const std::string& file);
    void playBackgroundMusic(const std::string& file, bool loop = false);
    void stopBackgroundMusic(bool releaseData = false);
    void pauseBackgroundMusic();
    void resumeBackgroundMusic();
    void rewindBackgroundMusic();
    bool isBackgroundMusicPlaying() const;
    float getBackgroundMusicVolume() const { return musicVolume_; }
    void setBackgroundMusicVolume(float volume);
    // The file last asked to play (empty when stopped).
    const std::string& getCurrentBackgroundMusic() const { return currentMusic_; }

    // --- effects ---
    void preloadEffect(const std::string& file);
    // Returns the effect's id, or 0 when it could not play (empty file name).
    unsigned playEffect(const std::string& file, bool loop = false, float pitch = 1.0f, float pan = 0.0f,
                        float gain = 1.0f);
    void pauseEffect(unsigned id);
    void resumeEffect(unsigned id);
    void stopEffect(unsigned id);
    void pauseAllEffects();
    void resumeAllEffects();
    void stopAllEffects();
    void unloadEffect(const std::string& file);
    float getEffectsVolume() const { return effectsVolume_; }
    void setEffectsVolume(float volume);

  private:
    AudioEngine();

    std::unique_ptr<AudioBackend> backend_;
    std::string currentMusic_;
    float musicVolume_ = 1.0f;
    float effectsVolume_ = 1.0f;
    unsigned nextEffectId_ = 1;
};

}  // namespace engine
