// Sound samples in memory and the measures a sound file is checked by: decoding WAV and Ogg
// Vorbis by content (the game names both ".mp3"), writing WAV, closing a loop, and the
// level, clipping and seam figures the build and the sound check share.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sounds {

// 16-bit samples, channels interleaved.
struct Pcm {
    int rate = 0;
    int channels = 0;
    std::vector<int16_t> samples;

    std::size_t frames() const {
        return channels > 0 ? samples.size() / static_cast<std::size_t>(channels) : 0;
    }
    double seconds() const { return rate > 0 ? static_cast<double>(frames()) / rate : 0.0; }
};

// PCM WAV (16-bit) from its bytes; nullopt with `error` set when the bytes are no such file.
std::optional<Pcm> decodeWav(std::string_view bytes, std::string& error);
// Ogg Vorbis from its bytes, decoded whole.
std::optional<Pcm> decodeOgg(std::string_view bytes, std::string& error);
// WAV or Ogg Vorbis, told apart by the first bytes as the mixer does.
std::optional<Pcm> decodeSound(std::string_view bytes, std::string& error);
// The bytes of a RIFF/WAVE file holding `pcm`.
std::string encodeWav(const Pcm& pcm);

// Folds everything past `loopFrames` back onto the start, adding it in: what a player hears
// when the sound repeats, the last notes ringing into the next pass. A rendering that
// starts from silence then ends where its start goes on, so the loop joins without a click.
void wrapLoop(Pcm& pcm, std::size_t loopFrames);
// Scales the samples so that the loudest one reaches `peak` (0..1 of full scale).
void normalise(Pcm& pcm, double peak);
// Cuts the end quieter than `floor` (of the sound's peak) and fades the last `fadeSeconds` out.
void trimTail(Pcm& pcm, double floor, double fadeSeconds);
// Mono: the channels' average.
Pcm toMono(const Pcm& pcm);

struct Levels {
    double peak = 0;               // of full scale
    double rms = 0;                // of full scale, over the whole sound
    std::size_t fullScaleRun = 0;  // the longest run of samples at full scale (clipping)
};
Levels levelsOf(const Pcm& pcm);

// How the end of a sound meets its start when it repeats.
struct Seam {
    double joinStep = 0;     // the step from the last sample to the first, of full scale
    double typicalStep = 0;  // the root mean square of the sound's own sample steps
};
Seam seamOf(const Pcm& pcm);
// A seam a listener does not hear: no step bigger than the sound's own steps make. (A beat
// on the loop's first note is music, not a click: its attack rises from silence.)
bool seamJoins(const Seam& seam);

}  // namespace sounds
