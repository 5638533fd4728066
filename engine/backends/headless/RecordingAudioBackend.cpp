/*
 * Turns each audio call into an AudioRequest at the end of one list, and keeps a little state
 * beside it: the current music, whether it plays or is paused, what is preloaded and which effects
 * loop. The queries at the end read only the list, while the state is updated by the calls
 * themselves. Clearing the list therefore leaves the state as it was.
 */
#include "engine/backends/headless/RecordingAudioBackend.h"

#include "engine/core/Clock.h"

namespace engine {

// The switch has no default; a value outside the enum falls through to the "?".
const char* audioCallName(AudioCall call) {
    switch (call) {
        case AudioCall::PreloadMusic:
            return "PreloadMusic";
        case AudioCall::PlayMusic:
            return "PlayMusic";
        case AudioCall::StopMusic:
            return "StopMusic";
        case AudioCall::PauseMusic:
            return "PauseMusic";
        case AudioCall::ResumeMusic:
            return "ResumeMusic";
        case AudioCall::RewindMusic:
            return "RewindMusic";
        case AudioCall::MusicVolume:
            return "MusicVolume";
        case AudioCall::PreloadEffect:
            return "PreloadEffect";
        case AudioCall::PlayEffect:
            return "PlayEffect";
        case AudioCall::PauseEffect:
            return "PauseEffect";
        case AudioCall::ResumeEffect:
            return "ResumeEffect";
        case AudioCall::StopEffect:
            return "StopEffect";
        case AudioCall::PauseAllEffects:
            return "PauseAllEffects";
        case AudioCall::ResumeAllEffects:
            return "ResumeAllEffects";
        case AudioCall::StopAllEffects:
            return "StopAllEffects";
        case AudioCall::UnloadEffect:
            return "UnloadEffect";
        case AudioCall::EffectsVolume:
            return "EffectsVolume";
    }
    return "?";
}

// Callers fill in the remaining fields through the returned reference. It holds only until the
// next record() or clear(), since growing the vector may move its elements.
AudioRequest& RecordingAudioBackend::record(AudioCall call, const std::string& file) {
    AudioRequest request;
    request.call = call;
    request.file = file;
    request.time = clock().now();
    requests_.push_back(std::move(request));
    return requests_.back();
}

void RecordingAudioBackend::preloadBackgroundMusic(const std::string& file) {
    record(AudioCall::PreloadMusic, file);
    preloadedMusic_.insert(file);
}

void RecordingAudioBackend::playBackgroundMusic(const std::string& file, bool loop) {
    record(AudioCall::PlayMusic, file).loop = loop;
    // Starting new music replaces the current one without a StopMusic request, and also ends a
    // pause.
    currentMusic_ = file;
    musicPlaying_ = true;
    musicPaused_ = false;
}

void RecordingAudioBackend::stopBackgroundMusic(bool releaseData) {
    // Recorded before the name is cleared, so the request tells which music was stopped. With no
    // music the file is empty.
    record(AudioCall::StopMusic, currentMusic_).releaseData = releaseData;
    if (releaseData) {
        preloadedMusic_.erase(currentMusic_);
    }
    currentMusic_.clear();
    musicPlaying_ = false;
    musicPaused_ = false;
}

void RecordingAudioBackend::pauseBackgroundMusic() {
    record(AudioCall::PauseMusic, currentMusic_);
    // The request is recorded either way, but only playing music becomes paused. A pause with
    // nothing playing thus gives a later resume nothing to start.
    if (musicPlaying_) {
        musicPlaying_ = false;
        musicPaused_ = true;
    }
}

void RecordingAudioBackend::resumeBackgroundMusic() {
    record(AudioCall::ResumeMusic, currentMusic_);
    // Only paused music starts again; after a stop, a resume is recorded and changes nothing.
    if (musicPaused_) {
        musicPlaying_ = true;
        musicPaused_ = false;
    }
}

void RecordingAudioBackend::rewindBackgroundMusic() {
    // Leaves the playing and paused flags alone, so paused music stays paused.
    record(AudioCall::RewindMusic, currentMusic_);
}

void RecordingAudioBackend::setBackgroundMusicVolume(float volume) {
    record(AudioCall::MusicVolume).volume = volume;
}

void RecordingAudioBackend::preloadEffect(const std::string& file) {
    record(AudioCall::PreloadEffect, file);
    preloadedEffects_.insert(file);
}

// The caller chooses the id and gets it back unchanged; no id is made here and no call is refused.
unsigned RecordingAudioBackend::playEffect(unsigned id, const std::string& file, bool loop, float pitch,
                                           float pan, float gain) {
    AudioRequest& request = record(AudioCall::PlayEffect, file);
    request.loop = loop;
    request.pitch = pitch;
    request.pan = pan;
    request.gain = gain;
    request.id = id;
    // Only loops are tracked, by id, so a repeated id is held once.
    if (loop) {
        loopingEffects_.insert(id);
    }
    return id;
}

void RecordingAudioBackend::pauseEffect(unsigned id) {
    // A paused loop stays in loopingEffects_; only stopping takes it out.
    record(AudioCall::PauseEffect).id = id;
}

void RecordingAudioBackend::resumeEffect(unsigned id) {
    record(AudioCall::ResumeEffect).id = id;
}

void RecordingAudioBackend::stopEffect(unsigned id) {
    record(AudioCall::StopEffect).id = id;
    // Erasing the id of a one-shot or unknown effect does nothing.
    loopingEffects_.erase(id);
}

void RecordingAudioBackend::pauseAllEffects() {
    record(AudioCall::PauseAllEffects);
}

void RecordingAudioBackend::resumeAllEffects() {
    record(AudioCall::ResumeAllEffects);
}

void RecordingAudioBackend::stopAllEffects() {
    record(AudioCall::StopAllEffects);
    loopingEffects_.clear();
}

void RecordingAudioBackend::unloadEffect(const std::string& file) {
    record(AudioCall::UnloadEffect, file);
    // Drops only the preload mark; a loop of this file stays listed, as loops are known by id and
    // not by file.
    preloadedEffects_.erase(file);
}

void RecordingAudioBackend::setEffectsVolume(float volume) {
    record(AudioCall::EffectsVolume).volume = volume;
}

std::vector<AudioRequest> RecordingAudioBackend::requestsOf(AudioCall call, const std::string& file) const {
    std::vector<AudioRequest> out;
    for (const AudioRequest& r : requests_) {
        // An empty file name matches every request of the kind, so requests recorded without a
        // file cannot be singled out this way.
        if (r.call == call && (file.empty() || r.file == file)) {
            out.push_back(r);
        }
    }
    return out;
}

// Applies the same test as requestsOf() without copying the requests.
std::size_t RecordingAudioBackend::count(AudioCall call, const std::string& file) const {
    std::size_t n = 0;
    for (const AudioRequest& r : requests_) {
        if (r.call == call && (file.empty() || r.file == file)) {
            ++n;
        }
    }
    return n;
}

// A file played twice is listed twice, and later stops do not remove it.
std::vector<std::string> RecordingAudioBackend::playedEffects() const {
    std::vector<std::string> out;
    for (const AudioRequest& r : requests_) {
        if (r.call == AudioCall::PlayEffect) {
            out.push_back(r.file);
        }
    }
    return out;
}

}  // namespace engine
