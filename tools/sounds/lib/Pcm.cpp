/*
 * Decodes WAV and Ogg Vorbis bytes to 16-bit interleaved samples, encodes samples as WAV, and
 * edits or measures them. A sound can come in through decodeSound, be folded by wrapLoop or cut by
 * trimTail, then be scaled by normalise and written by encodeWav. The editing functions compute in
 * double and go back to 16 bits through toSample, which rounds and clamps. Scaling to a wanted
 * peak belongs last, because folding can change the peak. The decoders report failure with nullopt
 * and a message in error.
 */
#include "Pcm.h"

#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace sounds {

namespace {

// Little-endian whatever the host: 44 AC 00 00 reads as 44100. Going through unsigned char keeps
// bytes of 0x80 and up from being sign-extended. The caller must make sure that four bytes exist
// at `at`.
uint32_t read32(std::string_view b, std::size_t at) {
    return static_cast<uint32_t>(static_cast<unsigned char>(b[at])) |
           static_cast<uint32_t>(static_cast<unsigned char>(b[at + 1])) << 8 |
           static_cast<uint32_t>(static_cast<unsigned char>(b[at + 2])) << 16 |
           static_cast<uint32_t>(static_cast<unsigned char>(b[at + 3])) << 24;
}

uint16_t read16(std::string_view b, std::size_t at) {
    return static_cast<uint16_t>(static_cast<unsigned char>(b[at]) | static_cast<unsigned char>(b[at + 1])
                                                                         << 8);
}

// Vorbisfile reads through these from memory.
struct Reader {
    std::string_view bytes;
    // Never exceeds bytes.size(): readFrom advances by no more than what is left and seekIn
    // refuses other targets, so the subtraction in readFrom cannot wrap.
    std::size_t at = 0;
};

size_t readFrom(void* into, size_t size, size_t count, void* source) {
    auto* reader = static_cast<Reader*>(source);
    const std::size_t wanted = size * count;
    const std::size_t n = std::min(wanted, reader->bytes.size() - reader->at);
    std::memcpy(into, reader->bytes.data() + reader->at, n);
    reader->at += n;
    return size == 0 ? 0 : n / size;
}

// Follows fseek: a target outside the data fails and leaves the position alone. The very end is
// allowed, since vorbisfile seeks there and then asks tellIn for the length.
int seekIn(void* source, ogg_int64_t offset, int whence) {
    auto* reader = static_cast<Reader*>(source);
    const auto size = static_cast<ogg_int64_t>(reader->bytes.size());
    ogg_int64_t to = offset;
    if (whence == SEEK_CUR) {
        to += static_cast<ogg_int64_t>(reader->at);
    } else if (whence == SEEK_END) {
        to += size;
    }
    if (to < 0 || to > size) {
        return -1;
    }
    reader->at = static_cast<std::size_t>(to);
    return 0;
}

long tellIn(void* source) {
    return static_cast<long>(static_cast<Reader*>(source)->at);
}

int16_t toSample(double v) {
    return static_cast<int16_t>(std::lround(std::clamp(v, -32768.0, 32767.0)));
}

}  // namespace

std::optional<Pcm> decodeWav(std::string_view b, std::string& error) {
    if (b.size() < 12 || b.substr(0, 4) != "RIFF" || b.substr(8, 4) != "WAVE") {
        error = "not a RIFF/WAVE file";
        return std::nullopt;
    }
    Pcm pcm;
    int bits = 0;
    bool haveFormat = false;
    for (std::size_t at = 12; at + 8 <= b.size();) {
        const std::string_view id = b.substr(at, 4);
        const std::size_t size = read32(b, at + 4);
        const std::size_t body = at + 8;
        // The loop condition guarantees body <= b.size(), so this subtraction cannot wrap. Past
        // this test the whole chunk may be read without further checks.
        if (size > b.size() - body) {
            error = "a chunk runs past the end of the file";
            return std::nullopt;
        }
        if (id == "fmt " && size >= 16) {
            const uint16_t format = read16(b, body);
            pcm.channels = read16(b, body + 2);
            pcm.rate = static_cast<int>(read32(b, body + 4));
            bits = read16(b, body + 14);
            // 0xFFFE is the extensible form; its sub-format is PCM for what the tools write.
            if ((format != 1 && format != 0xFFFE) || bits != 16 || pcm.channels < 1 || pcm.rate <= 0) {
                error = "only 16-bit PCM is read";
                return std::nullopt;
            }
            haveFormat = true;
        } else if (id == "data") {
            // Samples cannot be split into frames without the channel count, so the format chunk
            // must come first. One shorter than 16 bytes is skipped and counts as absent.
            if (!haveFormat) {
                error = "the data comes before its format";
                return std::nullopt;
            }
            pcm.samples.resize(size / 2);
            for (std::size_t i = 0; i < pcm.samples.size(); ++i) {
                pcm.samples[i] = static_cast<int16_t>(read16(b, body + 2 * i));
            }
            // Drops an incomplete last frame: 7 stereo samples are 3 frames, so 6 stay.
            pcm.samples.resize(pcm.frames() * static_cast<std::size_t>(pcm.channels));
            return pcm;
        }
        // Chunks are padded to an even length: a body of 5 bytes moves on by 8 + 5 + 1 = 14.
        at = body + size + (size & 1);
    }
    error = "no sample data";
    return std::nullopt;
}

std::optional<Pcm> decodeOgg(std::string_view bytes, std::string& error) {
    Reader reader{bytes};
    OggVorbis_File file;
    // No close callback: the reader is a local over borrowed bytes, so ov_clear has nothing to
    // close.
    const ov_callbacks callbacks{readFrom, seekIn, nullptr, tellIn};
    if (ov_open_callbacks(&reader, &file, nullptr, 0, callbacks) != 0) {
        error = "not an Ogg Vorbis stream";
        return std::nullopt;
    }
    const vorbis_info* info = ov_info(&file, -1);
    Pcm pcm;
    pcm.rate = static_cast<int>(info->rate);
    pcm.channels = info->channels;
    char buffer[8192];
    int section = 0;
    for (;;) {
        // Asks for little-endian, 16-bit, signed samples. The result is a byte count and often
        // less than the buffer, so the loop runs until it is 0.
        const long got = ov_read(&file, buffer, sizeof buffer, 0, 2, 1, &section);
        if (got == 0) {
            break;
        }
        // A negative result is an error code; what was decoded so far is dropped rather than
        // returned as a shorter sound.
        if (got < 0) {
            ov_clear(&file);
            error = "the stream is damaged";
            return std::nullopt;
        }
        const std::size_t from = pcm.samples.size();
        pcm.samples.resize(from + static_cast<std::size_t>(got) / 2);
        std::memcpy(pcm.samples.data() + from, buffer, static_cast<std::size_t>(got) / 2 * 2);
    }
    ov_clear(&file);
    return pcm;
}

std::optional<Pcm> decodeSound(std::string_view bytes, std::string& error) {
    if (bytes.substr(0, 4) == "OggS") {
        return decodeOgg(bytes, error);
    }
    if (bytes.substr(0, 4) == "RIFF") {
        return decodeWav(bytes, error);
    }
    error = "neither WAV nor Ogg Vorbis";
    return std::nullopt;
}

std::string encodeWav(const Pcm& pcm) {
    std::string out;
    auto put32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i) {
            out += static_cast<char>((v >> (8 * i)) & 0xFF);
        }
    };
    auto put16 = [&](uint16_t v) {
        out += static_cast<char>(v & 0xFF);
        out += static_cast<char>(v >> 8);
    };
    const auto dataBytes = static_cast<uint32_t>(pcm.samples.size() * 2);
    const auto channels = static_cast<uint16_t>(pcm.channels);
    const auto rate = static_cast<uint32_t>(pcm.rate);
    out += "RIFF";
    // The size excludes the first 8 bytes: 4 for WAVE, 24 for the format chunk and 8 for the data
    // header make 36. Two samples give 40 here and a file of 48 bytes.
    put32(36 + dataBytes);
    out += "WAVE";
    out += "fmt ";
    put32(16);
    put16(1);
    put16(channels);
    put32(rate);
    put32(rate * channels * 2);
    put16(static_cast<uint16_t>(channels * 2));
    put16(16);
    out += "data";
    put32(dataBytes);
    for (int16_t s : pcm.samples) {
        put16(static_cast<uint16_t>(s));
    }
    return out;
}

void wrapLoop(Pcm& pcm, std::size_t loopFrames) {
    const auto channels = static_cast<std::size_t>(pcm.channels);
    const std::size_t loop = loopFrames * channels;
    if (loop == 0) {
        return;
    }
    std::vector<double> mixed(loop, 0.0);
    for (std::size_t i = 0; i < pcm.samples.size(); ++i) {
        // The loop is a whole number of frames, so the remainder keeps each sample in its own
        // channel: with a loop of 4 stereo frames, index 9 lands on 1, still the second channel. A
        // sound shorter than the loop leaves the rest silent.
        mixed[i % loop] += pcm.samples[i];
    }
    pcm.samples.resize(loop);
    double peak = 0;
    for (double v : mixed) {
        peak = std::max(peak, std::abs(v));
    }
    // The folded tail may add up past full scale; the loop is scaled down rather than clipped.
    const double scale = peak > 32767.0 ? 32767.0 / peak : 1.0;
    for (std::size_t i = 0; i < loop; ++i) {
        pcm.samples[i] = toSample(mixed[i] * scale);
    }
}

void normalise(Pcm& pcm, double peak) {
    int loudest = 0;
    for (int16_t s : pcm.samples) {
        loudest = std::max(loudest, std::abs(static_cast<int>(s)));
    }
    if (loudest == 0) {
        return;
    }
    const double scale = peak * 32767.0 / loudest;
    for (int16_t& s : pcm.samples) {
        s = toSample(s * scale);
    }
}

void trimTail(Pcm& pcm, double floor, double fadeSeconds) {
    const auto channels = static_cast<std::size_t>(pcm.channels);
    // Relative to the sound's own peak: with a floor of 0.01 a peak of 20000 sets the limit near
    // 200. A silent sound has limit 0 and is cut to nothing.
    const auto limit = static_cast<int>(floor * levelsOf(pcm).peak * 32767.0);
    std::size_t frames = pcm.frames();
    while (frames > 0) {
        bool quiet = true;
        for (std::size_t c = 0; c < channels; ++c) {
            quiet = quiet && std::abs(static_cast<int>(pcm.samples[(frames - 1) * channels + c])) <= limit;
        }
        if (!quiet) {
            break;
        }
        --frames;
    }
    pcm.samples.resize(frames * channels);
    const auto fade = std::min(frames, static_cast<std::size_t>(fadeSeconds * pcm.rate));
    for (std::size_t f = 0; f < fade; ++f) {
        // f counts back from the end, so the last frame gets 0 and the gain rises towards 1 going
        // backwards. With no frames left the loop does not run and nothing is divided by zero.
        const double gain = static_cast<double>(f) / static_cast<double>(fade);
        for (std::size_t c = 0; c < channels; ++c) {
            int16_t& s = pcm.samples[(frames - 1 - f) * channels + c];
            s = toSample(s * gain);
        }
    }
}

Pcm toMono(const Pcm& pcm) {
    Pcm mono;
    mono.rate = pcm.rate;
    mono.channels = 1;
    const auto channels = static_cast<std::size_t>(pcm.channels);
    mono.samples.resize(pcm.frames());
    for (std::size_t f = 0; f < mono.samples.size(); ++f) {
        double sum = 0;
        for (std::size_t c = 0; c < channels; ++c) {
            sum += pcm.samples[f * channels + c];
        }
        mono.samples[f] = toSample(sum / static_cast<double>(channels));
    }
    return mono;
}

Levels levelsOf(const Pcm& pcm) {
    Levels levels;
    double sum = 0;
    std::size_t run = 0;
    for (int16_t s : pcm.samples) {
        const int a = std::abs(static_cast<int>(s));
        levels.peak = std::max(levels.peak, a / 32767.0);
        sum += static_cast<double>(s) * s;
        // Counts interleaved samples, not frames: three stereo frames at full scale make a run of
        // 6.
        run = a >= 32767 ? run + 1 : 0;
        levels.fullScaleRun = std::max(levels.fullScaleRun, run);
    }
    if (!pcm.samples.empty()) {
        levels.rms = std::sqrt(sum / static_cast<double>(pcm.samples.size())) / 32767.0;
    }
    return levels;
}

Seam seamOf(const Pcm& pcm) {
    Seam seam;
    const auto channels = static_cast<std::size_t>(pcm.channels);
    const std::size_t frames = pcm.frames();
    // A single frame has no steps to measure; the zeros returned count as a good join in
    // seamJoins.
    if (frames < 2) {
        return seam;
    }
    for (std::size_t c = 0; c < channels; ++c) {
        double sum = 0;
        for (std::size_t f = 1; f < frames; ++f) {
            const double step = pcm.samples[f * channels + c] - pcm.samples[(f - 1) * channels + c];
            sum += step * step;
        }
        seam.typicalStep =
            std::max(seam.typicalStep, std::sqrt(sum / static_cast<double>(frames - 1)) / 32767.0);
        const double join = pcm.samples[c] - pcm.samples[(frames - 1) * channels + c];
        seam.joinStep = std::max(seam.joinStep, std::abs(join) / 32767.0);
    }
    return seam;
}

// A typical step of 0.01 allows a join of up to 0.042 of full scale.
bool seamJoins(const Seam& seam) {
    // A few steps' worth, and a floor of lossy coding's noise for near-silent joins.
    return seam.joinStep <= 4.0 * seam.typicalStep + 0.002;
}

}  // namespace sounds
