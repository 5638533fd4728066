// Short synthesized sounds as WAV (PCM, 16-bit, mono, 22050 Hz). The name picks the
// sound: clicks, coin and gem chimes, win fanfares, reel thumps, failure falls, and a
// looping tune for music; anything else is a short tone pitched by the name.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace placeholders {

constexpr int kSampleRate = 22050;

enum class SoundKind { Click, Chime, Win, Thump, Fail, Music, Tone };

SoundKind soundKindOf(const std::string& name, bool music);
std::vector<int16_t> synthesize(SoundKind kind, uint32_t seed);
// The bytes of a RIFF/WAVE file holding the samples.
std::string wavFile(const std::vector<int16_t>& samples);

}  // namespace placeholders
