/*
 * Builds small synthetic sounds in memory. soundKindOf sorts a name into a kind, synthesize
 * renders that kind from a seed, and wavFile wraps the samples as WAV through the shared encoder.
 * Rendering adds decaying notes into one float buffer, where overlaps may sum freely, and only the
 * last step clamps and converts to 16 bits. Nothing is kept between calls, so the same kind and
 * seed give the same samples.
 */
#include "SoundMaker.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <numbers>

#include "Pcm.h"

namespace placeholders {

// The first group that matches wins, so the order of the tests matters: "coin_win" is a Win
// although it also contains "coin", and "button_loop" is Music. The pieces are lower case and
// match anywhere in the lowered name; a name that matches none becomes a Tone.
SoundKind soundKindOf(const std::string& name, bool music) {
    std::string n = name;
    std::transform(n.begin(), n.end(), n.begin(), [](unsigned char c) { return std::tolower(c); });
    auto is = [&](const char* piece) { return n.find(piece) != std::string::npos; };
    if (music || is("loop") || is("_bg") || is("bg_") || is("select/")) {
        return SoundKind::Music;
    }
    if (is("click") || is("switch") || is("btn") || is("button")) {
        return SoundKind::Click;
    }
    if (is("fail") || is("nothing") || is("lose")) {
        return SoundKind::Fail;
    }
    if (is("win") || is("applaud") || is("firework") || is("level_up") || is("five_of") || is("launch") ||
        is("shout")) {
        return SoundKind::Win;
    }
    if (is("coin") || is("gem") || is("diamond") || is("light") || is("change")) {
        return SoundKind::Chime;
    }
    if (is("stop") || is("drop") || is("rock") || is("door") || is("shake") || is("turnover")) {
        return SoundKind::Thump;
    }
    return SoundKind::Tone;
}

namespace {

constexpr float kTau = 2.0f * std::numbers::pi_v<float>;

// A note of `seconds` at `hz` with a quick attack and an exponential fall, added in.
void note(std::vector<float>& out, float start, float seconds, float hz, float level, float decay,
          bool square = false) {
    const auto from = static_cast<std::size_t>(start * kSampleRate);
    const auto count = static_cast<std::size_t>(seconds * kSampleRate);
    // The buffer only grows, and samples are added to what is there, so notes may overlap and come
    // in any order.
    if (out.size() < from + count) {
        out.resize(from + count, 0.0f);
    }
    for (std::size_t i = 0; i < count; ++i) {
        const float t = static_cast<float>(i) / kSampleRate;
        const float attack = std::min(1.0f, t / 0.005f);
        const float release = std::min(1.0f, (seconds - t) / 0.01f);  // no click at the end
        float wave = std::sin(kTau * hz * t);
        if (square) {
            // Half a sine plus a square of 0.3: a brighter tone whose peak is 0.8 where the plain
            // sine reaches 1.
            wave = 0.6f * (wave >= 0 ? 1.0f : -1.0f) * 0.5f + 0.5f * wave;
        }
        out[from + i] += level * attack * release * std::exp(-decay * t) * wave;
    }
}

// Deterministic noise for clicks (a small LCG, not the game's generator).
float noise(uint32_t& state) {
    // Unsigned arithmetic wraps by definition. The upper 24 bits fit a float exactly and map to -1
    // up to, not including, 1.
    state = state * 1664525u + 1013904223u;
    return static_cast<float>(state >> 8) / static_cast<float>(1u << 24) * 2.0f - 1.0f;
}

float semitone(float base, int steps) {
    return base * std::pow(2.0f, static_cast<float>(steps) / 12.0f);
}

}  // namespace

// The key is -5 to +6 semitones around 440 Hz: seed 17 gives 17 % 12 - 5 = 0, so 440 Hz itself.
// The remainder is cast to int first because an unsigned subtraction would wrap below zero.
std::vector<int16_t> synthesize(SoundKind kind, uint32_t seed) {
    std::vector<float> mixbuf;
    // Each name gets its own key within an octave.
    const float root = semitone(440.0f, static_cast<int>(seed % 12) - 5);
    switch (kind) {
        case SoundKind::Click: {
            const std::size_t n = kSampleRate / 25;  // 40 ms
            mixbuf.resize(n);
            uint32_t state = seed | 1u;
            for (std::size_t i = 0; i < n; ++i) {
                const float t = static_cast<float>(i) / kSampleRate;
                mixbuf[i] = 0.5f * noise(state) * std::exp(-t * 120.0f) +
                            0.4f * std::sin(kTau * 1800.0f * t) * std::exp(-t * 90.0f);
            }
            break;
        }
        case SoundKind::Chime:
            note(mixbuf, 0.0f, 0.25f, semitone(root, 12), 0.45f, 9.0f);
            note(mixbuf, 0.08f, 0.3f, semitone(root, 19), 0.4f, 8.0f);
            break;
        case SoundKind::Win:
            for (int i = 0; i < 5; ++i) {
                static const int kSteps[] = {0, 4, 7, 12, 16};
                // Notes start every 0.11 s but the first four last 0.2 s, so at most two sound at
                // once; the last starts at 0.44 s and rings to 0.94 s.
                note(mixbuf, 0.11f * static_cast<float>(i), i == 4 ? 0.5f : 0.2f, semitone(root, kSteps[i]),
                     0.35f, 4.0f, true);
            }
            break;
        case SoundKind::Thump:
            note(mixbuf, 0.0f, 0.15f, root / 4.0f, 0.8f, 25.0f);
            note(mixbuf, 0.0f, 0.05f, root, 0.2f, 60.0f);
            break;
        case SoundKind::Fail:
            for (int i = 0; i < 3; ++i) {
                note(mixbuf, 0.15f * static_cast<float>(i), 0.2f, semitone(root / 2.0f, -3 * i), 0.4f, 5.0f,
                     true);
            }
            break;
        case SoundKind::Music: {
            // Eight bars of a I-vi-IV-V arpeggio over a bass, 4 s, loops seamlessly.
            static const int kChords[4][3] = {{0, 4, 7}, {-3, 0, 4}, {-7, -3, 0}, {-5, -1, 2}};
            const float beat = 0.125f;
            for (int bar = 0; bar < 8; ++bar) {
                const int* chord = kChords[bar % 4];
                const float barStart = static_cast<float>(bar) * beat * 4;
                note(mixbuf, barStart, beat * 4, semitone(root / 4.0f, chord[0]), 0.3f, 1.5f);
                for (int step = 0; step < 4; ++step) {
                    note(mixbuf, barStart + beat * static_cast<float>(step), beat,
                         semitone(root / 2.0f, chord[step % 3]), 0.18f, 6.0f, true);
                }
            }
            // Pins the length to 8 * 4 * 0.125 * 22050 = 88200 samples. Each note has faded out by
            // its end, so the two ends of the loop meet near silence.
            mixbuf.resize(static_cast<std::size_t>(8 * 4 * beat * kSampleRate));
            break;
        }
        case SoundKind::Tone:
            note(mixbuf, 0.0f, 0.3f, root, 0.4f, 7.0f);
            break;
    }
    std::vector<int16_t> samples(mixbuf.size());
    for (std::size_t i = 0; i < mixbuf.size(); ++i) {
        // Clamping comes before the scaling, so summed notes past 1 flatten at 32000 rather than
        // overflow 16 bits.
        samples[i] = static_cast<int16_t>(std::lround(std::clamp(mixbuf[i], -1.0f, 1.0f) * 32000.0f));
    }
    return samples;
}

std::string wavFile(const std::vector<int16_t>& samples) {
    return sounds::encodeWav(sounds::Pcm{kSampleRate, 1, samples});
}

}  // namespace placeholders
