#include "game/app/AppDelegate.h"

#include <filesystem>
#include <system_error>

#include "engine/core/FileUtils.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/base/Director.h"
#include "game/app/SceneManager.h"
#include "game/data/ResourceKeys.h"
#include "game/services/AdManager.h"
#include "game/social/SocialLogin.h"

const std::vector<std::string>& AppDelegate::searchFolders() {
    static const std::vector<std::string> folders{"common/music", "common/lobby", "common/newparticle",
                                                  "common/newfonts"};
    return folders;
}

std::vector<std::string> AppDelegate::searchPathsFor(const std::string& resourceRoot) {
    namespace fs = std::filesystem;
    const fs::path base = resourceRoot.empty() ? fs::path(".") : fs::path(resourceRoot);
    std::vector<std::string> paths;
    for (const std::string& folder : searchFolders()) {
        paths.push_back((base / folder).string());
    }
    paths.push_back(base.string());
    return paths;
}

AppDelegate::AppDelegate(std::string resourceRoot) : root(std::move(resourceRoot)) {}

AppDelegate::~AppDelegate() {
    SceneManager::destroyInstance();
}

bool AppDelegate::applicationDidFinishLaunching() {
    std::error_code ec;
    if (!root.empty() && !std::filesystem::is_directory(root, ec)) {
        engine::log("AppDelegate: the resource folder %s does not exist", root.c_str());
        return false;
    }
    // The backend made the view (and, with a window, titled it kWindowTitle).
    engine::Director* director = engine::Director::getInstance();
    engine::FileUtils::getInstance()->setSearchPaths(searchPathsFor(root));
    ResourceKeys::install();
    SocialLogin::install();
    director->getView()->setDesignResolutionSize(kDesignWidth, kDesignHeight,
                                                 engine::ResolutionPolicy::FIXED_WIDTH);
    director->setAnimationInterval(kFrameInterval);
    // The engine draws in two dimensions only, so there is no projection to choose.
    // The generator is seeded once here from the game's clock: without it the first draws of
    // a session (the lobby's offer choice, its ad draws) come from the same unseeded state
    // at every launch, so a level-25 player would always be offered the first purchase and
    // never the 9.99 or 19.99 offer. Tests keep a fixed clock, so they stay repeatable.
    engine::reseedFromClock();
    SceneManager::getInstance()->showLoadingGame();
    return true;
}

void AppDelegate::applicationDidEnterBackground() {
    engine::Director::getInstance()->stopAnimation();
}

void AppDelegate::applicationWillEnterForeground() {
    engine::Director::getInstance()->startAnimation();
    AdManager::showAd();
}
