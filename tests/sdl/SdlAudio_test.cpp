// Sound through SDL_mixer on SDL's dummy audio driver: effects and music from the resource
// folder (WAV data under ".mp3" names), ids, loops, stopping, and bad files refused.
#include <fstream>

#include "engine/backends/sdl/SdlAudioBackend.h"
#include "engine/core/FileUtils.h"
#include "engine/core/Log.h"
#include "sdl/SdlTestSupport.h"
#include "support/TempDir.h"

namespace {

// Gives each test a freshly opened backend, which the fixture owns until a test moves it
// elsewhere. SetUp goes from driver choice to subsystem to backend, and TearDown undoes the last
// two in reverse.
class SdlAudioTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // SDL picks its audio driver while the subsystem starts, so the choice has to come before
        // SDL_InitSubSystem.
        sdltest::useHeadlessDrivers();
        sdldemo::useResources(SLOTS_RESOURCES_DIR);
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_AUDIO), 0) << SDL_GetError();
        audio_ = engine::sdl::SdlAudioBackend::open();
        ASSERT_NE(audio_, nullptr);
    }
    void TearDown() override {
        // The backend has to let go of the mixer while the audio subsystem still runs. After a
        // test has moved the backend away the pointer is null and reset does nothing.
        audio_.reset();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    std::unique_ptr<engine::sdl::SdlAudioBackend> audio_;
};

TEST_F(SdlAudioTest, EffectsPlayOnChannelsUntilStopped) {
    const std::string file = "common/music/big_win.mp3";
    // The caller chooses the id and gets it back on success; a refused sound returns 0 instead.
    EXPECT_EQ(audio_->playEffect(7, file, true, 1.0f, -0.5f, 0.8f), 7u);
    EXPECT_EQ(audio_->playEffect(8, file, true, 1.0f, 0.5f, 1.0f), 8u);
    const int first = audio_->channelOf(7);
    const int second = audio_->channelOf(8);
    EXPECT_GE(first, 0);
    EXPECT_GE(second, 0);
    EXPECT_NE(first, second);
    EXPECT_EQ(audio_->loadedEffectCount(), 1u) << "one chunk per file";
    audio_->stopEffect(7);
    EXPECT_EQ(audio_->channelOf(7), -1);
    EXPECT_GE(audio_->channelOf(8), 0);
    audio_->unloadEffect(file);  // halts what still plays it
    EXPECT_EQ(audio_->channelOf(8), -1);
    EXPECT_EQ(audio_->loadedEffectCount(), 0u);
}

TEST_F(SdlAudioTest, MusicPlaysPausesAndStops) {
    audio_->playBackgroundMusic("common/music/luckywheel_bg.mp3", true);
    EXPECT_TRUE(audio_->isBackgroundMusicPlaying());
    audio_->pauseBackgroundMusic();
    EXPECT_FALSE(audio_->isBackgroundMusicPlaying());
    audio_->resumeBackgroundMusic();
    EXPECT_TRUE(audio_->isBackgroundMusicPlaying());
    audio_->stopBackgroundMusic(true);
    EXPECT_FALSE(audio_->isBackgroundMusicPlaying());
}

TEST_F(SdlAudioTest, MissingAndBrokenFilesAreRefusedWithALogLine) {
    TempDir dir;
    const std::string broken = dir.file("broken.mp3");
    // The unnamed stream closes at the end of this statement, so the text is on disk before
    // playEffect opens the file.
    std::ofstream(broken) << "this is no sound at all";
    engine::LogCapture log;
    EXPECT_EQ(audio_->playEffect(3, "common/music/no_such_sound.mp3", false, 1, 0, 1), 0u);
    EXPECT_TRUE(log.contains("\"common/music/no_such_sound.mp3\" not found"));
    EXPECT_EQ(audio_->playEffect(4, broken, false, 1, 0, 1), 0u);
    EXPECT_TRUE(log.contains("cannot be played"));
    audio_->playBackgroundMusic(broken, true);
    EXPECT_FALSE(audio_->isBackgroundMusicPlaying());
}

TEST_F(SdlAudioTest, TheFacadeHandsOutIdsThatStopTheirEffect) {
    engine::AudioEngine* engineAudio = engine::AudioEngine::getInstance();
    // The raw pointer is taken before the move empties audio_. It stays usable only until
    // setBackend(nullptr) below, so the last channelOf check has to come before that call.
    engine::sdl::SdlAudioBackend* backend = audio_.get();
    engineAudio->setBackend(std::move(audio_));
    const unsigned id = engineAudio->playEffect("common/music/btn_click.mp3", true);
    EXPECT_GT(id, 0u);
    EXPECT_GE(backend->channelOf(id), 0);
    engineAudio->stopEffect(id);
    EXPECT_EQ(backend->channelOf(id), -1);
    engineAudio->setBackend(nullptr);  // frees the mixer backend before the subsystem goes
}

}  // namespace
