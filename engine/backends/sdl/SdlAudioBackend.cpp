/*
 * Plays music and effects through SDL_mixer for the audio facade. loadMusic and loadChunk turn a
 * file name into a mixer object and keep it in a map until it is released, so repeated requests
 * skip the file. Music is tracked by name in currentMusic_; effects are tracked by the caller's id
 * in channels_, whose index is the mixer channel number. Pausing, resuming or stopping one effect
 * goes from id to channel through channelOf. An instance comes from open() once the mixer runs,
 * and its destructor closes the mixer again.
 */
#include "engine/backends/sdl/SdlAudioBackend.h"

#include <algorithm>
#include <cmath>

#include "engine/core/FileUtils.h"
#include "engine/core/Log.h"

namespace engine::sdl {

namespace {
constexpr int kInitialChannels = 16;
// Growth doubles: 16 channels become 32, then 64, when playEffect finds none free.
constexpr int kMaxChannels = 64;

// MIX_MAX_VOLUME is 128, so 0.5 gives 64 and 1.7 is clamped to 128. Negative input must become 0,
// because SDL_mixer takes a negative volume as a query and changes nothing.
int mixVolume(float volume) {
    return static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME));
}
}  // namespace

std::unique_ptr<SdlAudioBackend> SdlAudioBackend::open(std::string* error) {
    // Compressed formats are optional: WAV always works, the rest when the mixer has them.
    Mix_Init(MIX_INIT_OGG | MIX_INIT_MP3);
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        if (error) {
            *error = Mix_GetError();
        } else {
            log("SdlAudio: no sound device (%s); playing silently", Mix_GetError());
        }
        // Undoes Mix_Init; the error text has to be read before this.
        Mix_Quit();
        return nullptr;
    }
    // The constructor is private, so std::make_unique cannot be used here.
    std::unique_ptr<SdlAudioBackend> backend(new SdlAudioBackend());
    // Sized by what the mixer reports it allocated, so an index into channels_ is a valid mixer
    // channel.
    backend->channels_.resize(static_cast<std::size_t>(Mix_AllocateChannels(kInitialChannels)));
    return backend;
}

SdlAudioBackend::~SdlAudioBackend() {
    // Playback stops before its data is freed, and the mixer closes last. The buffers in music_
    // die with the map after this body, so each Mix_Music is gone before the bytes it streams
    // from.
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    for (auto& [name, music] : music_) {
        Mix_FreeMusic(music.music);
    }
    for (auto& [name, chunk] : chunks_) {
        Mix_FreeChunk(chunk);
    }
    Mix_CloseAudio();
    Mix_Quit();
}

// The returned pointer stays valid while other files load, since std::map does not move its
// elements; it dies when stopBackgroundMusic releases the entry. A failed load leaves no entry, so
// the next request tries the file again.
SdlAudioBackend::Music* SdlAudioBackend::loadMusic(const std::string& file) {
    if (auto it = music_.find(file); it != music_.end()) {
        return &it->second;
    }
    std::optional<std::string> bytes = FileUtils::getInstance()->getDataFromFile(file);
    if (!bytes) {
        log("SdlAudio: music \"%s\" not found", file.c_str());
        return nullptr;
    }
    // Stored first: Mix_Music streams from this buffer for as long as it lives.
    Music& entry = music_[file];
    entry.bytes = std::move(*bytes);
    SDL_RWops* rw = SDL_RWFromConstMem(entry.bytes.data(), static_cast<int>(entry.bytes.size()));
    // The 1 hands rw to SDL_mixer, which closes it on failure too.
    entry.music = rw ? Mix_LoadMUS_RW(rw, 1) : nullptr;
    if (!entry.music) {
        log("SdlAudio: music \"%s\" cannot be played: %s", file.c_str(), Mix_GetError());
        music_.erase(file);
        return nullptr;
    }
    return &entry;
}

// Unlike music, an effect is converted whole into the chunk's own memory, so the file's bytes may
// go at return. The map owns the chunk until unloadEffect or the destructor frees it.
Mix_Chunk* SdlAudioBackend::loadChunk(const std::string& file) {
    if (auto it = chunks_.find(file); it != chunks_.end()) {
        return it->second;
    }
    const std::optional<std::string> bytes = FileUtils::getInstance()->getDataFromFile(file);
    if (!bytes) {
        log("SdlAudio: effect \"%s\" not found", file.c_str());
        return nullptr;
    }
    SDL_RWops* rw = SDL_RWFromConstMem(bytes->data(), static_cast<int>(bytes->size()));
    Mix_Chunk* chunk = rw ? Mix_LoadWAV_RW(rw, 1) : nullptr;
    if (!chunk) {
        log("SdlAudio: effect \"%s\" cannot be played: %s", file.c_str(), Mix_GetError());
        return nullptr;
    }
    chunks_[file] = chunk;
    return chunk;
}

void SdlAudioBackend::preloadBackgroundMusic(const std::string& file) {
    loadMusic(file);
}

void SdlAudioBackend::playBackgroundMusic(const std::string& file, bool loop) {
    Music* music = loadMusic(file);
    if (!music) {
        return;
    }
    // For music the mixer counts plays: 1 is once, -1 is endless.
    if (Mix_PlayMusic(music->music, loop ? -1 : 1) != 0) {
        log("SdlAudio: music \"%s\" did not start: %s", file.c_str(), Mix_GetError());
        return;
    }
    currentMusic_ = file;
}

// Releasing drops just the current piece; other preloaded music stays in the map. The halt comes
// first, so the stream is idle when its memory goes.
void SdlAudioBackend::stopBackgroundMusic(bool releaseData) {
    Mix_HaltMusic();
    if (releaseData && !currentMusic_.empty()) {
        if (auto it = music_.find(currentMusic_); it != music_.end()) {
            Mix_FreeMusic(it->second.music);
            music_.erase(it);
        }
    }
    currentMusic_.clear();
}

void SdlAudioBackend::pauseBackgroundMusic() {
    Mix_PauseMusic();
}

void SdlAudioBackend::resumeBackgroundMusic() {
    Mix_ResumeMusic();
}

void SdlAudioBackend::rewindBackgroundMusic() {
    Mix_RewindMusic();
}

bool SdlAudioBackend::isBackgroundMusicPlaying() const {
    // Paused music still counts as playing for Mix_PlayingMusic, hence the second test.
    return Mix_PlayingMusic() != 0 && Mix_PausedMusic() == 0;
}

void SdlAudioBackend::setBackgroundMusicVolume(float volume) {
    Mix_VolumeMusic(mixVolume(volume));
}

void SdlAudioBackend::preloadEffect(const std::string& file) {
    loadChunk(file);
}

// Returns the caller's id once the effect sounds and 0 when it could not be loaded or placed. The
// first use of a file loads it here, so preloadEffect avoids that delay.
unsigned SdlAudioBackend::playEffect(unsigned id, const std::string& file, bool loop, float pitch, float pan,
                                     float gain) {
    (void)pitch;  // SDL_mixer cannot change pitch; the effect plays at its own
    Mix_Chunk* chunk = loadChunk(file);
    if (!chunk) {
        return 0;
    }
    // For channels the mixer counts repeats, not plays: 0 is once, -1 is endless. The channel -1
    // asks for the first free one.
    int channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
    if (channel < 0 && static_cast<int>(channels_.size()) < kMaxChannels) {
        // Every channel busy: open more, up to a limit, rather than drop the sound.
        channels_.resize(static_cast<std::size_t>(
            Mix_AllocateChannels(std::min(kMaxChannels, static_cast<int>(channels_.size()) * 2))));
        channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
    }
    if (channel < 0 || channel >= static_cast<int>(channels_.size())) {
        log("SdlAudio: no free channel for \"%s\"", file.c_str());
        return 0;
    }
    // The slot's former id is overwritten, so an older effect that ended on this channel can no
    // longer be found. The gain must be stored before applyChannelVolume reads it, and a reused
    // channel would otherwise keep the last effect's volume.
    channels_[static_cast<std::size_t>(channel)] = ChannelState{id, std::clamp(gain, 0.0f, 1.0f)};
    applyChannelVolume(channel);
    const float p = std::clamp(pan, -1.0f, 1.0f);
    // Panning lowers the far side and leaves the near one full: a pan of 0.5 gives left 128 and
    // right 255, and 0 gives 255 on both.
    const auto left = static_cast<Uint8>(std::lround(255.0f * std::min(1.0f, 1.0f - p)));
    const auto right = static_cast<Uint8>(std::lround(255.0f * std::min(1.0f, 1.0f + p)));
    Mix_SetPanning(channel, left, right);
    return id;
}

void SdlAudioBackend::applyChannelVolume(int channel) {
    // The two factors multiply: an effects volume of 0.5 and a gain of 0.5 give 0.25, which is 32
    // of 128.
    Mix_Volume(channel, mixVolume(effectsVolume_ * channels_[static_cast<std::size_t>(channel)].gain));
}

// A paused channel still counts as playing in SDL_mixer, so resumeEffect can find it.
int SdlAudioBackend::channelOf(unsigned id) const {
    // 0 marks a cleared slot, so it must not match one.
    if (id == 0) {
        return -1;
    }
    for (std::size_t c = 0; c < channels_.size(); ++c) {
        // A finished effect leaves its id behind; only a channel still sounding counts.
        if (channels_[c].id == id && Mix_Playing(static_cast<int>(c)) != 0) {
            return static_cast<int>(c);
        }
    }
    return -1;
}

void SdlAudioBackend::pauseEffect(unsigned id) {
    if (const int c = channelOf(id); c >= 0) {
        Mix_Pause(c);
    }
}

void SdlAudioBackend::resumeEffect(unsigned id) {
    if (const int c = channelOf(id); c >= 0) {
        Mix_Resume(c);
    }
}

void SdlAudioBackend::stopEffect(unsigned id) {
    if (const int c = channelOf(id); c >= 0) {
        Mix_HaltChannel(c);
        channels_[static_cast<std::size_t>(c)].id = 0;
    }
}

void SdlAudioBackend::pauseAllEffects() {
    Mix_Pause(-1);
}

void SdlAudioBackend::resumeAllEffects() {
    Mix_Resume(-1);
}

void SdlAudioBackend::stopAllEffects() {
    Mix_HaltChannel(-1);
    for (ChannelState& state : channels_) {
        state.id = 0;
    }
}

void SdlAudioBackend::unloadEffect(const std::string& file) {
    auto it = chunks_.find(file);
    if (it == chunks_.end()) {
        return;
    }
    // A chunk must not be freed while a channel still plays it.
    for (std::size_t c = 0; c < channels_.size(); ++c) {
        // Mix_GetChunk keeps reporting the last chunk after it has ended, so the playing test
        // tells a live use from an old one.
        if (Mix_GetChunk(static_cast<int>(c)) == it->second && Mix_Playing(static_cast<int>(c)) != 0) {
            Mix_HaltChannel(static_cast<int>(c));
            channels_[c].id = 0;
        }
    }
    Mix_FreeChunk(it->second);
    chunks_.erase(it);
}

void SdlAudioBackend::setEffectsVolume(float volume) {
    // Sounding effects change at once; later ones pick the value up in playEffect.
    effectsVolume_ = std::clamp(volume, 0.0f, 1.0f);
    for (std::size_t c = 0; c < channels_.size(); ++c) {
        applyChannelVolume(static_cast<int>(c));
    }
}

}  // namespace engine::sdl
