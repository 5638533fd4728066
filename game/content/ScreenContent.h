// What a screen names in the resource folder, declared beside the code that looks it up, so
// the content check can prove that the built resources hold every file and that each layout
// holds every widget the code asks it for. Each screen adds its declaration to
// screenContents() in ScreenContent.cpp.
#pragma once

#include <string>
#include <vector>

struct WidgetLookup {
    // A name path below the layout's root ("Panel_Bottom/Button_spin", or one name).
    std::string path;
    // The widget kind the code treats it as ("TextBMFont", "Button", ...; the layout
    // reader's type names); empty when any widget will do.
    std::string type;
};

struct ScreenContent {
    std::string screen;  // the class that names these files
    // The layout files the screen loads, each with the widgets the code looks up in it.
    struct Layout {
        std::string file;
        std::vector<WidgetLookup> widgets;
    };
    std::vector<Layout> layouts;
    // Any other file the code names: pictures, fonts, sprite sheets, armatures, particles.
    std::vector<std::string> files;
};

// Every screen's declaration.
std::vector<ScreenContent> screenContents();
