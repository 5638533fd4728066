// The sound build's own steps: a loop closed by folding its tail joins without a click where
// a plain cut clicks, the seam check tells the two apart, recipes read as written, and the
// decoders take what the tools write and refuse what they do not.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "Pcm.h"
#include "Render.h"

namespace {

// A 220 Hz tone of `seconds` with a quick attack from silence and a slow ring-out, as a
// rendered note is.
sounds::Pcm ringingTone(double seconds, double ringSeconds) {
    sounds::Pcm pcm;
    pcm.rate = 44100;
    pcm.channels = 2;
    // The ring-out is added to the length, so a caller that wants only the pass has to cut or fold
    // the rest.
    const auto frames = static_cast<std::size_t>((seconds + ringSeconds) * pcm.rate);
    for (std::size_t f = 0; f < frames; ++f) {
        const double t = static_cast<double>(f) / pcm.rate;
        // The attack climbs from 0 to 1 over the first 10 ms (441 frames), so frame 0 is exactly
        // silent.
        const double attack = std::min(1.0, t / 0.01);
        // The decay starts at 1 when the note ends, so the wave runs on unbroken; half a second
        // later it is down to exp(-3), about 5%.
        const double ring = t < seconds ? 1.0 : std::exp(-(t - seconds) * 6.0);
        const auto v =
            static_cast<int16_t>(12000.0 * attack * ring * std::sin(2 * std::numbers::pi * 220.0 * t));
        // Samples are interleaved, left then right, so one frame is two equal entries.
        pcm.samples.push_back(v);
        pcm.samples.push_back(v);
    }
    return pcm;
}

TEST(SoundLoops, AFoldedTailJoinsWhereACutClicks) {
    // A quarter period past a whole number of them: the cut falls on the wave's crest.
    const double pass = 1.0 + 1.0 / (4 * 220.0);
    // 1.001136 s at 44100 Hz gives 44150 whole frames, which hold 220.25 periods of the tone.
    const auto loopFrames = static_cast<std::size_t>(pass * 44100);

    sounds::Pcm cut = ringingTone(pass, 0.5);
    // The size counts samples, not frames, hence the doubling. The cut ends near 12000 and starts
    // again at 0, while neighbouring frames inside the tone differ by at most about 376.
    cut.samples.resize(loopFrames * 2);
    EXPECT_FALSE(sounds::seamJoins(sounds::seamOf(cut))) << "a cut through the ringing note clicks";

    sounds::Pcm folded = ringingTone(pass, 0.5);
    // The tail's first frame is the one that follows the end of the pass, so laid over the silent
    // start it carries the wave on across the seam.
    sounds::wrapLoop(folded, loopFrames);
    ASSERT_EQ(folded.frames(), loopFrames);
    const sounds::Seam seam = sounds::seamOf(folded);
    EXPECT_TRUE(sounds::seamJoins(seam)) << seam.joinStep << " against " << seam.typicalStep;
}

TEST(SoundLoops, LevelsTellSilenceAndClipping) {
    sounds::Pcm pcm = ringingTone(0.2, 0.0);
    sounds::normalise(pcm, 0.5);
    const sounds::Levels normal = sounds::levelsOf(pcm);
    EXPECT_NEAR(normal.peak, 0.5, 0.001);
    EXPECT_LE(normal.fullScaleRun, 1u);
    for (int16_t& s : pcm.samples) {
        // The product is an int and is clamped before the cast, since 16384 * 4 does not fit 16
        // bits. At half scale the sine stays above a quarter for a third of each period, so about
        // 67 frames in a row flatten at 32767.
        s = static_cast<int16_t>(std::clamp(s * 4, -32767, 32767));
    }
    EXPECT_GT(sounds::levelsOf(pcm).fullScaleRun, 1u) << "a clipped wave sits at full scale";
    sounds::Pcm silent = pcm;
    std::fill(silent.samples.begin(), silent.samples.end(), int16_t{0});
    EXPECT_EQ(sounds::levelsOf(silent).rms, 0.0);
}

TEST(SoundLoops, WavRoundTripsAndBadBytesAreRefused) {
    const sounds::Pcm pcm = ringingTone(0.1, 0.05);
    std::string error;
    const std::optional<sounds::Pcm> back = sounds::decodeSound(sounds::encodeWav(pcm), error);
    ASSERT_TRUE(back) << error;
    EXPECT_EQ(back->rate, pcm.rate);
    EXPECT_EQ(back->channels, 2);
    // Samples are compared exactly: 16-bit PCM in a WAV loses nothing.
    EXPECT_EQ(back->samples, pcm.samples);
    // Three ways to fail: no known header, a right first word with nonsense behind it, and a real
    // WAV cut off after 50 bytes.
    for (const std::string& bytes : {std::string("this is no sound"), std::string("OggS but not really"),
                                     sounds::encodeWav(pcm).substr(0, 50)}) {
        EXPECT_FALSE(sounds::decodeSound(bytes, error)) << bytes.substr(0, 8);
        EXPECT_FALSE(error.empty());
    }
}

TEST(SoundRecipes, ReadAsWrittenAndMistakesNameTheirLine) {
    std::string error;
    const std::vector<sounds::Recipe> recipes = sounds::parseRecipes(
        "# a comment\n"
        "effect a.mp3\n"
        "sox 0 synth 0.1 sine 440   # trailing words\n"
        "abc 0.25 7 fade q 0 1 0.5\n"
        "post reverb 20\n"
        "level -6\n"
        "loop 0.4\n"
        "effect b/c.mp3\n"
        "sox 0 synth 0.1 sine 880\n",
        error);
    // An assert, because the lines below index both recipes.
    ASSERT_EQ(recipes.size(), 2u) << error;
    EXPECT_EQ(recipes[0].file, "a.mp3");
    ASSERT_EQ(recipes[0].voices.size(), 2u);
    EXPECT_EQ(recipes[0].voices[1].kind, "abc");
    EXPECT_DOUBLE_EQ(recipes[0].voices[1].at, 0.25);
    EXPECT_EQ(recipes[0].voices[1].args.front(), "7");
    EXPECT_EQ(recipes[0].post, (std::vector<std::string>{"reverb", "20"}));
    EXPECT_DOUBLE_EQ(recipes[0].level, -6.0);
    ASSERT_TRUE(recipes[0].loop);
    EXPECT_DOUBLE_EQ(*recipes[0].loop, 0.4);
    // The loop belongs to the first effect alone; a new effect line starts without it.
    EXPECT_FALSE(recipes[1].loop);
    EXPECT_NE(recipes[0].text, recipes[1].text);

    struct Bad {
        const char* text;
        const char* says;
    };
    for (const Bad& bad :
         {Bad{"sox 0 synth 1 sine 440\n", "line 1"}, Bad{"effect a.mp3\nwobble 3\n", "line 2"},
          Bad{"effect a.mp3\nlevel -3\n", "has no voice"}}) {
        // Cleared for each case, so a message left by the one before cannot satisfy the search.
        error.clear();
        EXPECT_TRUE(sounds::parseRecipes(bad.text, error).empty()) << bad.text;
        EXPECT_NE(error.find(bad.says), std::string::npos) << error;
    }
}

TEST(SoundRecipes, ALoopsLengthComesFromItsBarsMeterAndTempo) {
    std::string error;
    // 16 bars of 4 quarters at 0.5 s each make 32 s.
    EXPECT_DOUBLE_EQ(*sounds::loopSecondsOf("X:1\n% loop: 16 bars\nM:4/4\nQ:1/4=120\n", error), 32.0);
    // A 6/8 bar is 3 quarters of 0.6 s, so 1.8 s, and 8 bars make 14.4 s.
    EXPECT_DOUBLE_EQ(*sounds::loopSecondsOf("X:1\n% loop: 8 bars\nM:6/8\nQ:1/4=100\n", error), 14.4);
    EXPECT_FALSE(sounds::loopSecondsOf("X:1\nM:4/4\nQ:1/4=120\n", error));
    EXPECT_NE(error.find("loop"), std::string::npos);
}

}  // namespace
