/*
 * Resolves logical sound names to files through two tables and starts, loops and stops those
 * sounds on the engine's audio. Static arrays describe the sound sets; setsForScene picks the ones
 * a scene id adds, and loadSceneAudioRes merges them behind the common effects. Until
 * loadSceneAudioRes has run, both tables are empty and every play call by name does nothing. The
 * two switches are copied from the data center when the instance is made and tested only when a
 * sound is started, so changing one does not affect what already plays.
 */
#include "game/ui/AudioManager.h"

#include <span>
#include <vector>

#include "engine/core/audio/AudioEngine.h"
#include "game/data/DataCenter.h"

// Being thread_local, each thread that calls getInstance gets its own tables and switches; a scene
// loaded on one thread leaves the tables of another empty.
thread_local std::unique_ptr<AudioManager> AudioManager::pInstance;

namespace {

// One table entry; without a file the file is the logical name followed by ".mp3".
struct SoundEntry {
    const char* name;
    const char* file = nullptr;
};

// A sound set: its music and its effects.
struct SoundSet {
    // The spans own nothing. They view the constant arrays below, which live as long as the
    // program, so a set must not be built over a temporary list.
    std::span<const SoundEntry> music;
    std::span<const SoundEntry> effects;
};

using Table = std::map<std::string, std::string>;

// Adds entries to a table; a name already present keeps its first file.
void addEntries(Table& table, std::span<const SoundEntry> entries) {
    for (const SoundEntry& entry : entries) {
        std::string file = entry.file ? entry.file : std::string(entry.name) + ".mp3";
        // emplace leaves a present key alone. The repeats in these sets, such as "switch_off_on"
        // in the common and the slot effects, name the same file, so the order of the sets starts
        // to matter only when two of them give one name different files.
        table.emplace(entry.name, std::move(file));
    }
}

const SoundEntry kCommonEffects[] = {{"btn_click"}, {"coin_add"}, {"gem_add"}, {"switch_off_on"}};

const SoundEntry kLobbyEffects[] = {{"lock_shake"},      {"point_light"}, {"popup_dialog"}, {"reel_stop"},
                                    {"reel_stop_bonus"}, {"spin_click"},  {"next_scene"}};
// The three lobby sets are the only ones that list "bg_music", the name playbgMusic() asks for
// without arguments. In the slot, poker and wheel scenes that call finds no entry, and music there
// has to be started by its own name.
const SoundEntry kLobbyMusic1002[] = {{"bg_music", "select/The_Ultimate_Ocean_Adventure_2.mp3"}};
const SoundEntry kLobbyMusic1003[] = {{"bg_music", "select/Ancient_Egypt.mp3"}};
const SoundEntry kLobbyMusic1004[] = {{"bg_music", "select/Deep_Night_LOOP.mp3"}};

const SoundEntry kSlotMusic[] = {{"doublewin_bg", "luckywheel_bg.mp3"}};
const SoundEntry kSlotEffects[] = {
    {"spin_click"},
    {"auto_spin_active"},
    {"increase_bet"},
    {"decrease_bet"},
    {"popup_dialog"},
    {"exp_diamond"},
    {"reel_stop"},
    {"reel_stop_bonus"},
    {"reel_stop_drum_roll"},
    {"switch_off_on"},
    {"bonus_launch"},
    {"applaud"},
    {"big_win"},
    {"mega_win"},
    {"five_of_kind"},
    {"three_two_one_go"},
    {"new_level_up"},
    {"luckywheel_change"},
    {"doublewin_fail", "doublewin/doublewin_fail.mp3"},
    {"doublewin_win", "doublewin/doublewin_win.mp3"},
    {"fireworks"},
    {"win_short_0"},
    {"win_short_1"},
    {"win_short_2"},
    {"win_short_3"},
    {"win_short_4"},
    {"win_short_5"},
    {"win_short_6"},
    {"win_short_7"},
    {"win_mid_0"},
    {"win_mid_1"},
    {"win_mid_2"},
    {"win_mid_3"},
    // The win sound draws one of five "win_mid_N" names (SlotMachine::playMatchLineEffect);
    // the fifth keeps one draw in five from being silent.
    {"win_mid_4"},
    {"win_long_0"},
    {"win_long_1"},
    {"win_long_2"},
};

const SoundEntry kGeminiEffects[] = {
    {"gemini_close_door", "gemini_music/outside_close_door.mp3"},
    {"gemini_open_door", "gemini_music/outside_open_door.mp3"},
    {"gemini_button_click", "gemini_music/button_click.mp3"},
    {"gemini_ghost", "gemini_music/ghost.mp3"},
};
const SoundEntry kCancerMusic[] = {{"cancer_forest", "cancer_music/forest.mp3"},
                                   {"cancer_rainning", "cancer_music/rainning.mp3"}};
const SoundEntry kCancerEffects[] = {
    {"cancer_deer", "cancer_music/deer.mp3"},
    {"cancer_elephant", "cancer_music/elephant.mp3"},
    {"cancer_tiger", "cancer_music/tiger.mp3"},
    {"cancer_rhino", "cancer_music/rhino.mp3"},
    {"cancer_orangutan", "cancer_music/orangutan.mp3"},
    {"cancer_bigwind", "cancer_music/big_wind.mp3"},
    {"point_light"},
};
const SoundEntry kTaurusEffects[] = {
    {"taurus_turnover_nothing", "taurus_music/turnover_nothing.mp3"},
    {"taurus_turnover_coin", "taurus_music/turnover_coin.mp3"},
};
const SoundEntry kMorvaEffects[] = {
    {"morva_turnover_simple", "morva_music/turnover_simple.mp3"},
    {"morva_turnover_high", "morva_music/turnover_high.mp3"},
};
const SoundEntry kLeoMusic[] = {{"leo_desert", "leo_music/desert.mp3"}};
const SoundEntry kLeoEffects[] = {
    {"bonus_leo_rock", "leo_music/rock.mp3"},
    {"bonus_leo_rock_overturn", "leo_music/rock_overturn.mp3"},
};
// These names borrow files from elsewhere: "snake_failed" plays the file the slot set lists as
// "win_short_1". Both names are in the table of a scene with both sets, so its preload loop passes
// that path to the engine twice.
const SoundEntry kVirgoEffects[] = {
    {"open_box", "lock_shake.mp3"},
    {"coin_drop", "coin_drop.mp3"},
    {"snake_failed", "win_short_1.mp3"},
};

const SoundEntry kPokerMusic[] = {{"jacks_poker_bg", "luckywheel_bg.mp3"}};
// The shout names count from 0 but their files from 1, so "poker_shout_0" plays
// luckywheel_shout_1.mp3.
const SoundEntry kPokerEffects[] = {
    {"coin_drop"},
    {"flip_card", "doublewin/doublewin_win.mp3"},
    {"btn_click"},
    {"increase_bet"},
    {"decrease_bet"},
    {"poker_shout_0", "luckywheel_shout_1.mp3"},
    {"poker_shout_1", "luckywheel_shout_2.mp3"},
    {"poker_shout_2", "luckywheel_shout_3.mp3"},
};
const SoundEntry kWheelMusic[] = {{"luckywheel_bg", "luckywheel_bg.mp3"}};
const SoundEntry kWheelEffects[] = {
    {"luckywheel_spin"},    {"luckywheel_roll"},    {"gem_add"},
    {"luckywheel_change"},  {"coin_drop"},          {"reel_stop_bonus"},
    {"luckywheel_shout_1"}, {"luckywheel_shout_2"}, {"luckywheel_shout_3"},
};

// Used both to choose the cancer sets and to decide on the preload in loadSceneAudioRes; the two
// places have to agree on the id.
constexpr int kCancer = 4;
constexpr int kVideoPoker = 2002;
constexpr int kLuckyWheel = 2003;

// The sets a scene id adds after the common set, in order.
std::vector<const SoundSet*> setsForScene(int id) {
    // The sets are static because the function returns pointers to them, which must outlive the
    // call.
    static const SoundSet lobby1002{kLobbyMusic1002, kLobbyEffects};
    static const SoundSet lobby1003{kLobbyMusic1003, kLobbyEffects};
    static const SoundSet lobby1004{kLobbyMusic1004, kLobbyEffects};
    static const SoundSet slot{kSlotMusic, kSlotEffects};
    static const SoundSet gemini{{}, kGeminiEffects};
    static const SoundSet cancer{kCancerMusic, kCancerEffects};
    static const SoundSet taurus{{}, kTaurusEffects};
    static const SoundSet morva{{}, kMorvaEffects};
    static const SoundSet leo{kLeoMusic, kLeoEffects};
    static const SoundSet virgo{{}, kVirgoEffects};
    static const SoundSet poker{kPokerMusic, kPokerEffects};
    static const SoundSet wheel{kWheelMusic, kWheelEffects};

    switch (id) {
        case 1002:
            return {&lobby1002};
        case 1003:
            return {&lobby1003};
        case 1004:
            return {&lobby1004};
        case kVideoPoker:
            return {&poker};
        case kLuckyWheel:
            return {&wheel};
        case 2:
            return {&gemini, &slot};
        case kCancer:
            return {&cancer, &slot};
        case 6:
            return {&taurus, &slot};
        case 7:
            return {&morva, &slot};
        case 8:
            return {&leo, &slot};
        case 3:
        case 5:
        case 9:
        case 10:
        case 11:
        case 12:
            // These ids take the effects of four machines besides the slot set, and
            // loadSceneAudioRes preloads all of them.
            return {&virgo, &morva, &taurus, &gemini, &slot};
        default:
            // An id without a case of its own, 1 for example, is treated as a slot machine and
            // never as an error.
            return {&virgo, &slot};
    }
}

}  // namespace

// pInstance is set before init runs, so a call that came back here from init would get the same
// object. The switches are read at this moment, so the settings must be loaded into the data
// center before the first call.
AudioManager* AudioManager::getInstance() {
    if (!pInstance) {
        pInstance = std::make_unique<AudioManager>();
        pInstance->init();
    }
    return pInstance.get();
}

// Pointers obtained from getInstance earlier dangle after this. The tables go too, so a new
// instance stays mute until loadSceneAudioRes runs again.
void AudioManager::destroyInstance() {
    pInstance.reset();
}

// Only the value 1 means on; 0 and anything else mean off. Calling it again overwrites what the
// switch setters stored.
void AudioManager::init() {
    const DataGlobal& global = DataCenter::getInstance()->globalData();
    globalMusicSwitch = global.bgMusicOn == 1;
    globalEffectSwitch = global.effectMusicOn == 1;
}

// Only the tables are replaced: sounds of the previous scene that still play are not stopped here.
void AudioManager::loadSceneAudioRes(int id) {
    musicTable.clear();
    effectTable.clear();
    addEntries(effectTable, kCommonEffects);
    for (const SoundSet* set : setsForScene(id)) {
        addEntries(musicTable, set->music);
        addEntries(effectTable, set->effects);
    }

    engine::AudioEngine* audio = engine::AudioEngine::getInstance();
    // The forest track is the cancer machine's ambience; it is loaded ahead so that it
    // starts without a gap when the scene asks for it.
    if (id == kCancer) {
        // at() throws when the name is missing, so "cancer_forest" has to stay in the music set
        // that setsForScene returns for this id.
        audio->preloadBackgroundMusic(musicTable.at("cancer_forest"));
    }
    // The effect switch is not consulted, so effects are already requested if the player turns
    // them on in mid-scene. Music files are left to playbgMusic, apart from the forest track
    // above.
    for (const auto& [name, file] : effectTable) {
        audio->preloadEffect(file);
    }
}

void AudioManager::playbgMusic() {
    playbgMusic("bg_music", true);
}

void AudioManager::playbgMusic(const std::string& name, bool loop) {
    auto found = musicTable.find(name);
    // A request refused while music is off is not remembered. After the switch is turned on, the
    // caller has to ask for the track again.
    if (found == musicTable.end() || !globalMusicSwitch) {
        return;
    }
    engine::AudioEngine* audio = engine::AudioEngine::getInstance();
    audio->preloadBackgroundMusic(found->second);
    audio->playBackgroundMusic(found->second, loop);
}

int AudioManager::playEffectMusic(const std::string& name) {
    return playEffectMusicLoop(name, false);
}

int AudioManager::playEffectMusicLoop(const std::string& name, bool loop) {
    auto found = effectTable.find(name);
    if (found == effectTable.end() || !globalEffectSwitch) {
        return -1;
    }
    unsigned id = engine::AudioEngine::getInstance()->playEffect(found->second, loop, 1.0f, 0.0f, 1.0f);
    // The engine answers 0 when it could not play; callers only know -1 as "nothing plays".
    return id == 0 ? -1 : static_cast<int>(id);
}

// The parameter is unsigned while the play methods return int: their -1 would arrive here as the
// largest unsigned value, so callers test for -1 before stopping.
void AudioManager::stopEffectMusic(unsigned id) {
    engine::AudioEngine::getInstance()->stopEffect(id);
}

void AudioManager::pauseBGMusic() {
    engine::AudioEngine::getInstance()->pauseBackgroundMusic();
}

// Pausing and resuming go straight to the engine without reading globalMusicSwitch, so the caller
// decides whether music may resume while the switch is off.
void AudioManager::resumeBGMusic() {
    engine::AudioEngine::getInstance()->resumeBackgroundMusic();
}
