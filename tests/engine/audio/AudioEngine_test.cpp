/*
 * Sends music and effect requests through the shared AudioEngine and reads them back from the log
 * kept by the headless backend. Each test creates its own backend before asking for the engine.
 * Log entries keep the order of the calls, so the indexes in the checks depend on the sequence of
 * requests above them.
 */
#include "engine/core/audio/AudioEngine.h"

#include <gtest/gtest.h>

#include "engine/backends/headless/HeadlessBackend.h"
#include "engine/core/Log.h"

namespace {

using engine::AudioCall;
using engine::AudioEngine;
using engine::HeadlessBackend;

TEST(AudioEngineTest, HeadlessBackendRecordsEveryRequestWithItsTime) {
    HeadlessBackend backend;
    AudioEngine* audio = AudioEngine::getInstance();
    audio->preloadBackgroundMusic("cancer_music/forest.mp3");
    audio->playBackgroundMusic("select/Ancient_Egypt.mp3", true);
    // Puts two simulated seconds between the music and the first effect, which the time stamps
    // must show.
    backend.advance(2.0);
    const unsigned click = audio->playEffect("btn_click.mp3");
    const unsigned roll = audio->playEffect("luckywheel_roll.mp3", true, 1.0f, 0.0f, 1.0f);
    audio->stopEffect(roll);
    audio->pauseBackgroundMusic();
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());
    audio->resumeBackgroundMusic();
    EXPECT_TRUE(audio->isBackgroundMusicPlaying());
    audio->stopBackgroundMusic();

    const auto& log = backend.audio().requests();
    // One entry for each request: preload, play, two effects, stop, pause, resume and stop. The
    // isBackgroundMusicPlaying queries add none.
    ASSERT_EQ(log.size(), 8u);
    EXPECT_EQ(log[0].call, AudioCall::PreloadMusic);
    EXPECT_TRUE(backend.audio().isMusicPreloaded("cancer_music/forest.mp3"));
    EXPECT_EQ(log[1].call, AudioCall::PlayMusic);
    EXPECT_TRUE(log[1].loop);
    EXPECT_DOUBLE_EQ(log[2].time - log[1].time, 2.0);
    EXPECT_EQ(log[2].file, "btn_click.mp3");
    EXPECT_FALSE(log[2].loop);
    EXPECT_EQ(log[2].id, click);
    EXPECT_EQ(log[3].id, roll);
    EXPECT_TRUE(log[3].loop);
    EXPECT_NE(click, roll);
    EXPECT_EQ(log[4].call, AudioCall::StopEffect);
    EXPECT_EQ(log[4].id, roll);
    EXPECT_TRUE(backend.audio().loopingEffects().empty());
    EXPECT_EQ(log[5].call, AudioCall::PauseMusic);
    EXPECT_EQ(log[6].call, AudioCall::ResumeMusic);
    EXPECT_EQ(log[7].call, AudioCall::StopMusic);
    // The stop call names no file; the entry carries that of the music that was playing.
    EXPECT_EQ(log[7].file, "select/Ancient_Egypt.mp3");
    EXPECT_EQ(backend.audio().playedEffects(),
              (std::vector<std::string>{"btn_click.mp3", "luckywheel_roll.mp3"}));
}

TEST(AudioEngineTest, BadArgumentsAreLoggedAndCorrected) {
    HeadlessBackend backend;
    engine::LogCapture capture;
    AudioEngine* audio = AudioEngine::getInstance();
    // 0 is the id for an effect that was not started.
    EXPECT_EQ(audio->playEffect(""), 0u);
    audio->playBackgroundMusic("");
    // Pitch -2 is replaced by the normal 1, while pan 7 and gain 3 are cut to their upper limit of
    // 1.
    audio->playEffect("coin_add.mp3", false, -2.0f, 7.0f, 3.0f);
    audio->setEffectsVolume(1.5f);
    audio->setBackgroundMusicVolume(-1.0f);
    // Only the coin effect counts; the requests with an empty name never reach the log.
    EXPECT_EQ(backend.audio().count(AudioCall::PlayEffect), 1u);
    EXPECT_EQ(backend.audio().count(AudioCall::PlayMusic), 0u);
    const auto played = backend.audio().requestsOf(AudioCall::PlayEffect, "coin_add.mp3");
    ASSERT_EQ(played.size(), 1u);
    EXPECT_EQ(played[0].pitch, 1.0f);
    EXPECT_EQ(played[0].pan, 1.0f);
    EXPECT_EQ(played[0].gain, 1.0f);
    EXPECT_EQ(audio->getEffectsVolume(), 1.0f);
    EXPECT_EQ(audio->getBackgroundMusicVolume(), 0.0f);
    EXPECT_TRUE(capture.contains("no file name"));
}

}  // namespace
