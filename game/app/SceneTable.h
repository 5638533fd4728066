// Which scene class each scene id builds, and the factories that build them.
//
// The table of ids is fixed: 0 to 11 are the lobby machines (also their catalogue ids),
// 1002 to 1004 the lobby pages, 2001 the casino machine, 2002 video poker, 2003 the lucky
// wheel; every other id is a machine played on the generic scene `SlotUISceneLevels`.
// A screen becomes available when its factory is installed: each screen adds one line to
// installGameScenes() in SceneTable.cpp. Until then the id still names its class, so the
// scene manager can say which screen is missing.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace engine {
class Scene;
}

class SceneTable {
  public:
    using Factory = std::function<engine::Scene*()>;

    static constexpr int kLobbyPageOne = 1002;
    static constexpr int kLobbyPageTwo = 1003;
    static constexpr int kLobbyPageThree = 1004;
    static constexpr int kCasino = 2001;
    static constexpr int kVideoPoker = 2002;
    static constexpr int kLuckyWheel = 2003;
    // The tag every lobby page carries: the purchase flow's screens know the lobby by it.
    static constexpr int kLobbyTag = 555555;
    // The class of every machine id the table does not name.
    static constexpr const char* kGenericMachineClass = "SlotUISceneLevels";

    // The class that scene `id` is built from.
    static std::string className(int id);
    // The ids the table names, plus the machine ids that use the generic scene (3, 5, 9,
    // 10, 11): every id the game switches to.
    static std::vector<int> knownIds();

    // The factory for `id`: its own, else (for an id of the generic scene) the generic
    // machine factory; empty when the screen is not available yet.
    static Factory factoryFor(int id);
    // Builds scene `id`, or nullptr when its screen is not available (or its create failed).
    static engine::Scene* build(int id);

    // Installs the factory of a screen the table names (ids with a class of their own).
    // False, with a log line, for an id that the generic machine scene serves.
    static bool setFactory(int id, Factory factory);
    // Installs the factory of the generic machine scene.
    static void setGenericMachineFactory(Factory factory);
    // Back to the factories of installGameScenes() (tests that installed stand-ins).
    static void reset();
};
