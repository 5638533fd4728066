/*
 * Finds the folder that holds the catalogue, loads the machines through a temporary DataCenter,
 * and offers a lookup by id and two listings of the result. Loading borrows two pieces of shared
 * state, the file layer's search paths and the log sink, and puts both back, while the installed
 * resource keys stay in place. A missing folder, a missing file, an empty catalogue or an unknown
 * id comes back as one line of error text. The map is ordered by id, so the listings and the error
 * text name the machines in ascending order.
 */
#include "Catalogue.h"

#include <rapidjson/ostreamwrapper.h>
#include <rapidjson/writer.h>

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "engine/core/FileUtils.h"
#include "engine/core/Log.h"
#include "game/app/SceneTable.h"
#include "game/data/DataCenter.h"
#include "game/data/ResourceKeys.h"

namespace sim {

namespace {

// Shared by the folder search and the loader, so a folder that the search accepts also passes the
// loader's own check.
constexpr const char* kCatalogueFile = "resources.txt";

// The error_code form makes a missing or unreadable folder answer false instead of throwing, so
// the search can go on to its next candidate.
bool holdsCatalogue(const std::filesystem::path& dir) {
    std::error_code ec;
    return std::filesystem::is_regular_file(dir / kCatalogueFile, ec);
}

// The separator goes in front of each id but the first: ids 1, 2 and 7 give "1, 2, 7", and an
// empty catalogue gives an empty text.
std::string idList(const Catalogue& catalogue) {
    std::string ids;
    for (const auto& [id, machine] : catalogue) {
        ids += (ids.empty() ? "" : ", ") + std::to_string(id);
    }
    return ids;
}

// The reels and rows the entry plays, as "5 x 3".
std::string shapeText(const Resource& machine) {
    // The line count here is the number of reels; the number of paylines comes from
    // getLevelLineCount.
    return std::to_string(machine.getLineCount()) + " x " + std::to_string(machine.getLineDisplayCount());
}

}  // namespace

std::string defaultResourcesDir() {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    // Where the link cannot be read, as on a system without /proc, the search beside the program
    // is skipped and the compiled-in folder is tried.
    if (!ec) {
        fs::path dir = exe.parent_path();
        // For a program /b/apps/sim/tool this tries /b/apps/sim/resources, /b/apps/resources and
        // /b/resources, in that order.
        for (int up = 0; up < 3 && !dir.empty(); ++up) {
            if (holdsCatalogue(dir / "resources")) {
                return (dir / "resources").string();
            }
            dir = dir.parent_path();
        }
    }
#ifdef SLOTS_SIM_RESOURCES_DIR
    if (holdsCatalogue(SLOTS_SIM_RESOURCES_DIR)) {
        return SLOTS_SIM_RESOURCES_DIR;
    }
#endif
    return {};
}

LoadedCatalogue loadCatalogue(const std::string& dir) {
    LoadedCatalogue loaded;
    if (dir.empty()) {
        loaded.error = "no resource folder with \"resources.txt\" was found; give one with --resources DIR";
        return loaded;
    }
    // Tested before loading, so that a wrong folder gets a different message from a file that
    // holds no machine.
    if (!holdsCatalogue(dir)) {
        loaded.error = "no level catalogue: " + (std::filesystem::path(dir) / kCatalogueFile).string() +
                       " does not exist (--resources names the build's resource folder)";
        return loaded;
    }
    ResourceKeys::install();
    engine::FileUtils* files = engine::FileUtils::getInstance();
    const std::vector<std::string> searchPaths = files->getSearchPaths();
    // The given folder is the sole search path during the load, so a file of the same name
    // elsewhere cannot be read in its place.
    files->setSearchPaths({dir});
    DataCenter center;
    {
        // The game logs why it skips an entry or loads nothing; those lines go to the caller.
        engine::LogSink previous =
            engine::setLogSink([&loaded](const std::string& line) { loaded.warnings.push_back(line); });
        center.loadResources();
        // The temporary sink refers to the local result, so it has to be taken out before this
        // function returns.
        engine::setLogSink(std::move(previous));
    }
    files->setSearchPaths(searchPaths);
    // Skipped entries alone are no failure: one loaded machine is enough, and the log lines stay
    // as warnings. With none loaded, the last log line becomes the reason in the error and the
    // list is cleared, so it is not reported twice.
    if (center.getResourceMap().empty()) {
        loaded.error = "the level catalogue " + (std::filesystem::path(dir) / kCatalogueFile).string() +
                       " holds no machine" +
                       (loaded.warnings.empty() ? std::string() : " (" + loaded.warnings.back() + ")");
        loaded.warnings.clear();
        return loaded;
    }
    // The data center ends with this function, so the machines move into a map with an owner of
    // its own.
    loaded.machines = std::make_shared<const Catalogue>(center.getResourceMap());
    return loaded;
}

// The pointer leads into the catalogue and is valid only while that map lives; error is left
// untouched on success.
const Resource* findMachine(const Catalogue& catalogue, int id, std::string& error) {
    const auto it = catalogue.find(id);
    if (it == catalogue.end()) {
        error = "no machine " + std::to_string(id) + " in the catalogue (its ids: " + idList(catalogue) + ")";
        return nullptr;
    }
    return &it->second;
}

void writeMachinesText(std::ostream& out, const Catalogue& catalogue) {
    char line[256];
    std::snprintf(line, sizeof line, "%6s  %-24s %-8s %5s  %s\n", "id", "name", "reels", "lines", "symbols");
    out << line;
    for (const auto& [id, machine] : catalogue) {
        const std::string name = machine.getSlotName();
        std::snprintf(line, sizeof line, "%6d  %-24s %-8s %5d  %zu%s\n", id, name.c_str(),
                      shapeText(machine).c_str(), machine.getLevelLineCount(), machine.getSymbols().size(),
                      id == SceneTable::kCasino ? "   (casino: bet x 10,000)" : "");
        out << line;
        // The symbol names, wrapped under the row.
        std::string names;
        // Does nothing when no text is gathered, so a machine without symbols gets no empty line
        // under its row.
        const auto flush = [&]() {
            if (!names.empty()) {
                out << "        " << names << '\n';
                names.clear();
            }
        };
        for (const auto& [symbolId, symbol] : machine.getSymbols()) {
            std::string item =
                std::to_string(symbolId) + " " + (symbol.name.empty() ? "(unnamed)" : symbol.name);
            // The 2 counts the separator: after 80 characters an item of 12 makes 94 and stays,
            // one of 13 makes 95 and wraps. An item too long for any line still gets one to
            // itself.
            if (!names.empty() && names.size() + item.size() + 2 > 94) {
                names += ',';
                flush();
            }
            names += (names.empty() ? "" : ", ") + item;
        }
        flush();
    }
    out << catalogue.size() << (catalogue.size() == 1 ? " machine\n" : " machines\n");
}

void writeMachinesJson(std::ostream& out, const Catalogue& catalogue) {
    rapidjson::OStreamWrapper stream(out);
    rapidjson::Writer<rapidjson::OStreamWrapper> w(stream);
    // The explicit length writes a name whole even if it contains a zero byte.
    const auto text = [&w](const char* key, const std::string& value) {
        w.Key(key);
        w.String(value.c_str(), static_cast<rapidjson::SizeType>(value.size()));
    };
    w.StartObject();
    w.Key("machines");
    w.StartArray();
    for (const auto& [id, machine] : catalogue) {
        w.StartObject();
        w.Key("id");
        w.Int(id);
        text("name", machine.getSlotName());
        w.Key("reels");
        w.Int(machine.getLineCount());
        w.Key("rows");
        w.Int(machine.getLineDisplayCount());
        w.Key("lines");
        w.Int(machine.getLevelLineCount());
        w.Key("casino");
        w.Bool(id == SceneTable::kCasino);
        w.Key("symbolCount");
        w.Uint64(machine.getSymbols().size());
        w.Key("symbols");
        w.StartArray();
        for (const auto& [symbolId, symbol] : machine.getSymbols()) {
            w.StartObject();
            w.Key("id");
            w.Int(symbolId);
            text("name", symbol.name);
            w.EndObject();
        }
        w.EndArray();
        w.EndObject();
    }
    w.EndArray();
    w.EndObject();
    out << '\n';
}

}  // namespace sim
