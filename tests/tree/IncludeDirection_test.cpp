// The layers hold in the build: every #include of the source tree is read and checked
// against the direction the layers promise (docs/ARCHITECTURE.md). The rule table is written
// by pattern, so folders that arrive later (game/machine, game/bonus, game/gamble,
// game/poker, game/rewards, game/social) are covered the day their first file lands.
//
// Folders of game/:
// - data side: game/data, game/slot. Plain data and rules; never a screen, never app or
//   content (which pull screens in), not even through the headers it includes.
// - shared: game/services, game/ui. Used by every screen; never app, content or a feature.
// - navigation: game/app (start-up, scene and popup tables) and game/content (the content
//   registry). They know every screen.
// - feature folders: every other folder of game/ (lobby, menus, store, machine, bonus, ...).
//   A feature shares its plain rule and data classes freely, but never includes another
//   feature's screen: it opens one through SceneTable or PopupTable.
// A screen header is one named after a screen class: "Layer" + capital first (LayerMenu.h)
// or containing "Scene" (SelectLevelScene.h, SlotUIScene_morva.h), but not the listener,
// table and manager interfaces (SlotUISceneListener.h, SceneTable.h, SceneManager.h).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// One include of one file, paths relative to the repository root.
struct Edge {
    std::string from;  // "game/lobby/SelectLevelSceneHud.cpp"
    std::string to;    // "game/menus/LayerMenu.h", or a system header as written ("SDL.h")
    bool system;       // written <...>
    int line = 0;
};

bool startsWith(const std::string& s, const std::string& prefix) {
    return s.compare(0, prefix.size(), prefix) == 0;
}

// "game/<folder>/" of a game path, or "".
std::string gameFolder(const std::string& path) {
    static const std::regex folder(R"(^game/([^/]+)/)");
    std::smatch m;
    return std::regex_search(path, m, folder) ? m[1].str() : std::string();
}

bool isDataSide(const std::string& path) {
    const std::string f = gameFolder(path);
    return f == "data" || f == "slot";
}
bool isShared(const std::string& path) {
    const std::string f = gameFolder(path);
    return f == "services" || f == "ui";
}
bool isNavigation(const std::string& path) {
    const std::string f = gameFolder(path);
    return f == "app" || f == "content";
}
// Every other folder of game/ is a feature, the ones to come included.
bool isFeature(const std::string& path) {
    return !gameFolder(path).empty() && !isDataSide(path) && !isShared(path) && !isNavigation(path);
}

bool isScreenHeader(const std::string& path) {
    const std::string name = fs::path(path).stem().string();
    static const std::regex layer(R"(^Layer[A-Z].*)");
    static const std::regex notScreen(R"(.*(Listener|Table|Manager)$)");
    const bool named = std::regex_match(name, layer) || name.find("Scene") != std::string::npos;
    return startsWith(path, "game/") && named && !std::regex_match(name, notScreen);
}

bool isSdl(const Edge& e) {
    return startsWith(e.to, "SDL") || startsWith(e.to, "SDL2/");
}

// A rule: the files it applies to, and what of theirs is forbidden (with why).
struct Rule {
    const char* name;
    std::function<bool(const std::string& from)> appliesTo;
    std::function<bool(const Edge& edge)> forbids;
};

const std::vector<Rule>& rules() {
    static const std::vector<Rule> table = {
        {"the engine never includes the game, the host, the apps or the tools",
         [](const std::string& f) { return startsWith(f, "engine/"); },
         [](const Edge& e) {
             return !e.system && (startsWith(e.to, "game/") || startsWith(e.to, "host/") ||
                                  startsWith(e.to, "apps/") || startsWith(e.to, "tools/"));
         }},
        {"the engine core never includes a backend, the test driver or SDL",
         [](const std::string& f) { return startsWith(f, "engine/core/"); },
         [](const Edge& e) {
             return isSdl(e) || (!e.system && (startsWith(e.to, "engine/backends/") ||
                                               startsWith(e.to, "engine/testing/")));
         }},
        {"the game never includes SDL, a backend, the test driver, the host, the apps or the tools",
         [](const std::string& f) { return startsWith(f, "game/"); },
         [](const Edge& e) {
             return isSdl(e) ||
                    (!e.system &&
                     (startsWith(e.to, "engine/backends/") || startsWith(e.to, "engine/testing/") ||
                      startsWith(e.to, "host/") || startsWith(e.to, "apps/") || startsWith(e.to, "tools/")));
         }},
        {"the host never includes the game, the apps or the tools",
         [](const std::string& f) { return startsWith(f, "host/"); },
         [](const Edge& e) {
             return !e.system &&
                    (startsWith(e.to, "game/") || startsWith(e.to, "apps/") || startsWith(e.to, "tools/"));
         }},
        {"the data side never includes a screen, game/app or game/content",
         [](const std::string& f) { return isDataSide(f); },
         [](const Edge& e) { return isScreenHeader(e.to) || isNavigation(e.to); }},
        {"the shared helpers never include game/app, game/content or a feature folder",
         [](const std::string& f) { return isShared(f); },
         [](const Edge& e) { return isNavigation(e.to) || isFeature(e.to); }},
        {"a feature never includes another feature's screen (SceneTable and PopupTable open it)",
         [](const std::string& f) { return isFeature(f); },
         [](const Edge& e) {
             return isFeature(e.to) && isScreenHeader(e.to) && gameFolder(e.to) != gameFolder(e.from);
         }},
    };
    return table;
}

// The names of the rules the edge breaks.
std::vector<std::string> broken(const Edge& e) {
    std::vector<std::string> names;
    for (const Rule& rule : rules()) {
        if (rule.appliesTo(e.from) && rule.forbids(e)) {
            names.push_back(rule.name);
        }
    }
    return names;
}

// Every include of the source files below the layers' folders.
std::vector<Edge> readTree(const fs::path& root) {
    static const std::regex include(R"(^\s*#\s*include\s*([<"])([^>"]+)[>"])");
    std::vector<Edge> edges;
    for (const char* layer : {"engine", "game", "host", "apps", "tools"}) {
        if (!fs::is_directory(root / layer)) {
            continue;
        }
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root / layer)) {
            const std::string ext = entry.path().extension().string();
            if (!entry.is_regular_file() || (ext != ".h" && ext != ".cpp")) {
                continue;
            }
            const std::string from = fs::relative(entry.path(), root).generic_string();
            std::ifstream in(entry.path());
            std::string text;
            int line = 0;
            while (std::getline(in, text)) {
                ++line;
                std::smatch m;
                if (std::regex_search(text, m, include)) {
                    edges.push_back({from, m[2].str(), m[1].str() == "<", line});
                }
            }
        }
    }
    return edges;
}

std::string describe(const Edge& e, const std::string& rule) {
    return e.from + ":" + std::to_string(e.line) + " includes " + e.to + ": " + rule;
}

TEST(IncludeRules, CatchTheEdgesAgainstTheDirection) {
    struct Case {
        const char* from;
        const char* to;
        bool system;
        bool allowed;
    };
    const Case cases[] = {
        // The engine and its core.
        {"engine/core/Log.cpp", "engine/core/Clock.h", false, true},
        {"engine/core/FileUtils.cpp", "game/data/ResourceKeys.h", false, false},
        {"engine/testing/SceneDriver.cpp", "host/DesktopHost.h", false, false},
        {"engine/backends/sdl/SdlPlatform.cpp", "SDL.h", true, true},
        {"engine/core/renderer/Renderer.cpp", "SDL.h", true, false},
        {"engine/core/base/Director.cpp", "engine/backends/headless/HeadlessBackend.h", false, false},
        {"engine/backends/headless/HeadlessBackend.cpp", "apps/slots/lib/SlotsRun.h", false, false},
        // The game against the outside.
        {"game/ui/Tools.cpp", "SDL2/SDL.h", true, false},
        {"game/app/AppDelegate.cpp", "engine/backends/sdl/SdlPlatform.h", false, false},
        {"game/store/MarketPurchase.cpp", "host/BillingSandbox.h", false, false},
        {"game/machine/SlotUIScene.cpp", "engine/testing/SceneDriver.h", false, false},
        {"game/lobby/SelectLevelScene.cpp", "apps/slots-sim/lib/Run.h", false, false},
        {"host/DesktopHost.cpp", "game/services/HostInterface.h", false, false},
        {"host/DesktopHost.cpp", "engine/core/NativeBridge.h", false, true},
        // The data side.
        {"game/data/DataCenter.h", "game/store/PurchaseListener.h", false, true},
        {"game/data/DataGlobal.h", "game/gamble/PokerCard.h", false, true},
        {"game/slot/SlotController.h", "game/slot/SlotUISceneListener.h", false, true},
        {"game/data/DataCenterPurchase.cpp", "game/app/SceneManager.h", false, false},
        {"game/data/DataCenter.cpp", "game/content/ScreenContent.h", false, false},
        {"game/slot/RTPManager.cpp", "game/lobby/SelectLevelScene.h", false, false},
        {"game/slot/SlotController.cpp", "game/machine/SlotUIScene_morva.h", false, false},
        {"game/data/DataCenter.cpp", "game/bonus/LayerBonusPickGrape.h", false, false},
        // The shared helpers.
        {"game/ui/Tools.cpp", "game/services/HostInterface.h", false, true},
        {"game/ui/ToolsFont.cpp", "game/app/SceneManager.h", false, false},
        {"game/services/AdManager.cpp", "game/rewards/WheelRules.h", false, false},
        // Features: their own screens, the tables, plain classes of others; not others' screens.
        {"game/lobby/SelectLevelSceneHud.cpp", "game/lobby/SelectLevelScene.h", false, true},
        {"game/lobby/SelectLevelSceneHud.cpp", "game/app/PopupTable.h", false, true},
        {"game/menus/LayerRate.cpp", "game/lobby/LobbyHostCallbacks.h", false, true},
        {"game/lobby/SelectLevelSceneHud.cpp", "game/menus/LayerMenu.h", false, false},
        {"game/machine/SlotUIScene.cpp", "game/gamble/LayerDoubleWin.h", false, false},
        {"game/machine/SlotUIScene.cpp", "game/gamble/DoubleWinGame.h", false, true},
        {"game/bonus/LayerBonusPickGrape.cpp", "game/machine/SlotUIScene.h", false, false},
        {"game/poker/JacksOrBetterScene.cpp", "game/store/LayerPurchase.h", false, false},
        {"game/rewards/LayerLuckyWheel.cpp", "game/social/FacebookLogin.h", false, true},
        {"game/social/LayerInvite.cpp", "game/rewards/LayerDailyBonus.h", false, false},
        {"game/bonus/LayerBonusFindTwo.cpp", "game/bonus/LayerBonusBase.h", false, true},
        // Navigation knows every screen; apps and tools may include anything.
        {"game/app/SceneTable.cpp", "game/machine/SlotUIScene_morva.h", false, true},
        {"game/content/ScreenContent.cpp", "game/bonus/LayerBonusPickGrape.h", false, true},
        {"apps/slots/lib/SlotsRun.cpp", "host/DesktopHost.h", false, true},
        {"tools/scramble/main.cpp", "game/data/ResourceKeys.h", false, true},
    };
    for (const Case& c : cases) {
        const Edge e{c.from, c.to, c.system, 1};
        EXPECT_EQ(broken(e).empty(), c.allowed) << c.from << " -> " << c.to;
    }
}

TEST(IncludeRules, ScreenHeadersAreToldByTheirNames) {
    for (const char* screen : {"game/menus/LayerMenu.h", "game/lobby/SelectLevelSceneOne.h",
                               "game/machine/SlotUIScene_morva.h", "game/app/LoadGameScene.h"}) {
        EXPECT_TRUE(isScreenHeader(screen)) << screen;
    }
    for (const char* plain :
         {"game/slot/SlotUISceneListener.h", "game/app/SceneTable.h", "game/app/SceneManager.h",
          "game/store/PurchaseListener.h", "game/gamble/PokerCard.h", "engine/core/scene/Layer.h",
          "game/ui/WidgetBinding.h"}) {
        EXPECT_FALSE(isScreenHeader(plain)) << plain;
    }
}

TEST(IncludeDirection, EveryIncludeOfTheTreeFollowsTheLayers) {
    const fs::path root = SLOTS_SOURCE_DIR;
    const std::vector<Edge> edges = readTree(root);
    ASSERT_GT(edges.size(), 500u) << "the tree was not read from " << root;
    std::vector<std::string> violations;
    for (const Edge& e : edges) {
        for (const std::string& rule : broken(e)) {
            violations.push_back(describe(e, rule));
        }
    }
    EXPECT_TRUE(violations.empty()) << [&] {
        std::string text;
        for (const std::string& v : violations) {
            text += v + "\n";
        }
        return text;
    }();
}

// The data side must not reach a screen through a header it includes either.
TEST(IncludeDirection, TheDataSideReachesNoScreenThroughItsHeaders) {
    const fs::path root = SLOTS_SOURCE_DIR;
    std::map<std::string, std::vector<const Edge*>> byFile;
    const std::vector<Edge> edges = readTree(root);
    for (const Edge& e : edges) {
        byFile[e.from].push_back(&e);
    }
    std::vector<std::string> violations;
    for (const auto& [file, ignored] : byFile) {
        if (!isDataSide(file)) {
            continue;
        }
        // Breadth first over the game headers the file reaches, remembering the road.
        std::map<std::string, std::string> via{{file, ""}};
        std::vector<std::string> queue{file};
        for (size_t i = 0; i < queue.size(); ++i) {
            const auto it = byFile.find(queue[i]);
            if (it == byFile.end()) {
                continue;
            }
            for (const Edge* e : it->second) {
                if (e->system || !startsWith(e->to, "game/") || via.count(e->to)) {
                    continue;
                }
                via[e->to] = queue[i];
                if (isScreenHeader(e->to) || isNavigation(e->to)) {
                    std::string road = e->to;
                    for (std::string at = queue[i]; !at.empty(); at = via[at]) {
                        road = at + " -> " + road;
                    }
                    violations.push_back(road);
                }
                queue.push_back(e->to);
            }
        }
    }
    EXPECT_TRUE(violations.empty()) << [&] {
        std::string text;
        for (const std::string& v : violations) {
            text += v + "\n";
        }
        return text;
    }();
}

}  // namespace
