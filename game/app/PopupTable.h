// The popup layers that the lobby and other screens open but that later screens supply
// (the daily missions board, the roller, ...), by class name. A screen asks the table for a
// new layer; until that layer's screen installs its factory, the table writes one line
// naming the missing layer and gives nullptr, so the button does nothing else and play goes on.
#pragma once

#include <functional>
#include <string>

namespace engine {
class Node;
}

class PopupTable {
  public:
    using Factory = std::function<engine::Node*()>;
    // A layer that needs one number to open (a machine id, a reward kind).
    using FactoryWithArgument = std::function<engine::Node*(int)>;

    static constexpr const char* kMenu = "LayerMenu";
    static constexpr const char* kDailyMission = "LayerDailyMission";
    static constexpr const char* kRoller = "LayerRoller";
    static constexpr const char* kWatchVideo = "LayerWatchVideo";

    // A new layer of that class (autoreleased), or nullptr with the line
    // "PopupTable: LayerX is not available yet".
    static engine::Node* create(const std::string& className);
    // The same for a layer that takes one number; a layer installed without it opens
    // through its plain factory and ignores the number.
    static engine::Node* create(const std::string& className, int argument);
    static bool isAvailable(const std::string& className);

    // Installs (or, with an empty factory, removes) the factory of a layer.
    static void setFactory(const std::string& className, Factory factory);
    static void setFactoryWithArgument(const std::string& className, FactoryWithArgument factory);
    // Back to the factories of installPopups() in PopupTable.cpp (tests that installed stand-ins).
    static void reset();
};
