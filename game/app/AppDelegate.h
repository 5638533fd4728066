// The game's application object: the start-up steps, the background and foreground hooks,
// and at its destruction the end of the scene manager (and with it every game singleton).
//
// Resource folders: the game names files bare ("btn_click.mp3", "slots_loading.json") and
// finds them in the search folders "common/music", "common/lobby", "common/newparticle" and
// "common/newfonts", in that order, each below the resource root; the root itself comes
// last, so the catalogue "resources.txt", the machine folders ("slot_0/thumb.png") and paths
// that spell their folder out ("common/newparticle/slots/x.plist") resolve too.
#pragma once

#include <string>
#include <vector>

#include "engine/core/base/Application.h"

class AppDelegate : public engine::Application {
  public:
    // The desktop window's title; backends with a window use it.
    static constexpr const char* kWindowTitle = "My Game";
    static constexpr float kDesignWidth = 1136.0f;
    static constexpr float kDesignHeight = 640.0f;
    static constexpr double kFrameInterval = 1.0 / 60.0;
    // The folder name of the player's files below the user's data directory.
    static constexpr const char* kDataFolderName = "slots";

    // The search folders below the resource root, in lookup order.
    static const std::vector<std::string>& searchFolders();
    // The full search paths for a resource root (empty: the working folder).
    static std::vector<std::string> searchPathsFor(const std::string& resourceRoot);

    explicit AppDelegate(std::string resourceRoot = {});
    // Destroys the scene manager.
    ~AppDelegate() override;

    // Search paths, key words, design resolution, frame interval, then the loading scene
    // of the first launch. False, with a log line, when the resource root is no folder.
    bool applicationDidFinishLaunching() override;
    // Stops the frame loop (sounds are left alone).
    void applicationDidEnterBackground() override;
    // Restarts the frame loop and asks for an interstitial ad.
    void applicationWillEnterForeground() override;

    const std::string& resourceRoot() const { return root; }

  private:
    std::string root;
};
