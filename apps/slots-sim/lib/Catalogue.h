// The machines' catalogue as the game ships it: "resources.txt" in the resource folder, read
// through the file layer with the resource unscrambling hook installed, as the game reads it.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "game/data/Resource.h"

namespace sim {

using Catalogue = std::map<int, Resource>;

// The resource folder a build leaves beside its programs: the first of <exe>/resources,
// <exe>/../resources, <exe>/../../resources that holds "resources.txt", else the folder this
// build made (compiled in). Empty when there is none.
std::string defaultResourcesDir();

struct LoadedCatalogue {
    std::shared_ptr<const Catalogue> machines;  // set when at least one machine loaded
    std::vector<std::string> warnings;          // the game's log lines about skipped entries
    std::string error;                          // one line, when nothing loaded
};

// Installs the scrambler keys and the read hook, reads "resources.txt" from dir through the
// file layer (the search paths are put back afterwards) and fills a data center's catalogue.
// Runs on the calling thread; call it before any worker starts.
LoadedCatalogue loadCatalogue(const std::string& dir);

// The entry of a machine id, or nothing with a one-line reason naming the ids there are.
const Resource* findMachine(const Catalogue& catalogue, int id, std::string& error);

// Reels and rows of a catalogue machine, its lines and its symbols.
void writeMachinesText(std::ostream& out, const Catalogue& catalogue);
void writeMachinesJson(std::ostream& out, const Catalogue& catalogue);

}  // namespace sim
