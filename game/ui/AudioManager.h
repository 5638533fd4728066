// Sounds by logical name: two name tables (music and effects) rebuilt for every scene the
// scene manager builds, the scene's effects preloaded, and the player's music and effect
// switches honoured. A name the current scene's set does not list plays nothing.
#pragma once

#include <map>
#include <memory>
#include <string>

class AudioManager {
  public:
    // The singleton of this thread; created on first call and its switches read from the
    // data center.
    static AudioManager* getInstance();
    // Releases the singleton (application end, tests). The next getInstance makes a new one.
    static void destroyInstance();

    AudioManager() = default;
    AudioManager(const AudioManager&) = delete;
    AudioManager& operator=(const AudioManager&) = delete;

    // Reads both switches from the data center's settings.
    void init();

    // Empties both tables, adds the common set and the set of scene `id`, then preloads
    // every effect of the new tables.
    void loadSceneAudioRes(int id);

    // "bg_music" of the current scene, looping, when the scene has one and music is on.
    void playbgMusic();
    void playbgMusic(const std::string& name, bool loop);
    // The engine's sound id, or -1 when the name is not in the scene's set, effects are
    // off, or the engine could not play it.
    int playEffectMusic(const std::string& name);
    int playEffectMusicLoop(const std::string& name, bool loop);
    void stopEffectMusic(unsigned id);
    void pauseBGMusic();
    void resumeBGMusic();

    bool getGlobalEffectSwitch() const { return globalEffectSwitch; }
    void setGlobalEffectSwitch(bool on) { globalEffectSwitch = on; }
    bool getGlobalMusicSwitch() const { return globalMusicSwitch; }
    void setGlobalMusicSwitch(bool on) { globalMusicSwitch = on; }

    // The tables of the scene built last (logical name -> file).
    const std::map<std::string, std::string>& getMusicTable() const { return musicTable; }
    const std::map<std::string, std::string>& getEffectTable() const { return effectTable; }

  private:
    static thread_local std::unique_ptr<AudioManager> pInstance;

    std::map<std::string, std::string> musicTable;
    std::map<std::string, std::string> effectTable;
    bool globalEffectSwitch = true;
    bool globalMusicSwitch = true;
};
