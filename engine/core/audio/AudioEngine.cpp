/*
 * Passes audio requests to the installed backend, after bringing numbers into range and refusing
 * empty file names for playing and preloading. Between calls it keeps only the music name, the two
 * volumes and the next effect id. The constructor and setBackend both leave a backend in place, so
 * the other methods use backend_ without a null check.
 */
#include "engine/core/audio/AudioEngine.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"

namespace engine {

namespace {
float clampVolume(float volume, const char* what) {
    if (std::isnan(volume)) {
        log("AudioEngine: %s volume is not a number; taken as 0", what);
        return 0.0f;
    }
    return std::clamp(volume, 0.0f, 1.0f);
}
}  // namespace

AudioEngine::AudioEngine() : backend_(std::make_unique<SilentAudioBackend>()) {}

AudioEngine* AudioEngine::getInstance() {
    // Allocated once and not deleted, so it can still be used while static objects are destroyed
    // at exit.
    static AudioEngine* instance = new AudioEngine();
    return instance;
}

// The caller owns the returned backend; ignoring the result destroys it. The music name is cleared
// because the new backend has not been asked to play it.
std::unique_ptr<AudioBackend> AudioEngine::setBackend(std::unique_ptr<AudioBackend> backend) {
    std::unique_ptr<AudioBackend> previous = std::move(backend_);
    backend_ = backend ? std::move(backend) : std::make_unique<SilentAudioBackend>();
    currentMusic_.clear();
    return previous;
}

void AudioEngine::preloadBackgroundMusic(const std::string& file) {
    if (file.empty()) {
        log("AudioEngine: preloadBackgroundMusic with no file name");
        return;
    }
    backend_->preloadBackgroundMusic(file);
}

void AudioEngine::playBackgroundMusic(const std::string& file, bool loop) {
    if (file.empty()) {
        log("AudioEngine: playBackgroundMusic with no file name");
        return;
    }
    currentMusic_ = file;
    backend_->playBackgroundMusic(file, loop);
}

void AudioEngine::stopBackgroundMusic(bool releaseData) {
    currentMusic_.clear();
    backend_->stopBackgroundMusic(releaseData);
}

void AudioEngine::pauseBackgroundMusic() {
    backend_->pauseBackgroundMusic();
}

void AudioEngine::resumeBackgroundMusic() {
    backend_->resumeBackgroundMusic();
}

void AudioEngine::rewindBackgroundMusic() {
    backend_->rewindBackgroundMusic();
}

bool AudioEngine::isBackgroundMusicPlaying() const {
    return backend_->isBackgroundMusicPlaying();
}

void AudioEngine::setBackgroundMusicVolume(float volume) {
    musicVolume_ = clampVolume(volume, "music");
    backend_->setBackgroundMusicVolume(musicVolume_);
}

void AudioEngine::preloadEffect(const std::string& file) {
    if (file.empty()) {
        log("AudioEngine: preloadEffect with no file name");
        return;
    }
    backend_->preloadEffect(file);
}

unsigned AudioEngine::playEffect(const std::string& file, bool loop, float pitch, float pan, float gain) {
    if (file.empty()) {
        log("AudioEngine: playEffect with no file name");
        return 0;
    }
    // The negated test catches NaN as well as zero and negative values; pitch <= 0 would let NaN
    // pass.
    if (!(pitch > 0.0f)) {
        log("AudioEngine: pitch %f of \"%s\" taken as 1", static_cast<double>(pitch), file.c_str());
        pitch = 1.0f;
    }
    pan = std::isnan(pan) ? 0.0f : std::clamp(pan, -1.0f, 1.0f);
    gain = clampVolume(gain, "effect gain");
    // The number is used up even if the backend then returns 0, so a later effect does not get it.
    const unsigned id = nextEffectId_++;
    return backend_->playEffect(id, file, loop, pitch, pan, gain);
}

// The facade keeps no list of running effects, so an ended or unknown id is left to the backend.
void AudioEngine::pauseEffect(unsigned id) {
    backend_->pauseEffect(id);
}

void AudioEngine::resumeEffect(unsigned id) {
    backend_->resumeEffect(id);
}

void AudioEngine::stopEffect(unsigned id) {
    backend_->stopEffect(id);
}

void AudioEngine::pauseAllEffects() {
    backend_->pauseAllEffects();
}

void AudioEngine::resumeAllEffects() {
    backend_->resumeAllEffects();
}

void AudioEngine::stopAllEffects() {
    backend_->stopAllEffects();
}

void AudioEngine::unloadEffect(const std::string& file) {
    backend_->unloadEffect(file);
}

void AudioEngine::setEffectsVolume(float volume) {
    effectsVolume_ = clampVolume(volume, "effects");
    backend_->setEffectsVolume(effectsVolume_);
}

}  // namespace engine
