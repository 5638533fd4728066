// sdl-demo: a window with a scene of every node kind, on the SDL backend. With
// --screenshot it writes a PNG of the window after --after seconds and ends (works on
// SDL's offscreen video driver, so no display is needed).
#include <CLI/CLI.hpp>

#include "DemoScene.h"
#include "engine/backends/sdl/SdlPlatform.h"

int main(int argc, char** argv) {
    CLI::App app{"A window with a scene of every node kind the engine draws"};
    engine::sdl::SdlOptions options;
    options.title = "Slots engine demo";
    std::string resources = SLOTS_DEMO_RESOURCES_DIR;
    int grid = 0;
    app.add_option("--resources", resources, "The built resource folder")->capture_default_str();
    app.add_option("--screenshot", options.screenshotPath, "Write a PNG of the window and end");
    app.add_option("--after", options.screenshotAfter, "Seconds before the screenshot")
        ->capture_default_str();
    app.add_option("--quit-after", options.quitAfter, "End after this many seconds (0: run until closed)");
    app.add_option("--width", options.width, "Window width")->capture_default_str();
    app.add_option("--height", options.height, "Window height")->capture_default_str();
    app.add_flag("--software", options.software, "Draw with the software renderer");
    app.add_flag("!--sound", options.audio, "No sound device");
    app.add_option("--grid", grid, "Show a layout of this many widgets instead of the showcase");
    CLI11_PARSE(app, argc, argv);
    // A screenshot needs no display.
    options.offscreenWithoutDisplay = !options.screenshotPath.empty();

    sdldemo::useResources(resources);
    sdldemo::DemoApplication demo(grid);
    engine::sdl::SdlPlatform platform(options);
    return platform.run(demo);
}
