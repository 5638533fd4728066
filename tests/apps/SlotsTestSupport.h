// Runs the slots program in-process for the tests (callSlots), and the soak tests' fixture:
// the program with the built resources and a log in a temporary folder, and afterwards back
// what a run changes process-wide (the search paths, the scene and popup factories).
#pragma once

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "SlotsProgram.h"
#include "engine/core/FileUtils.h"
#include "game/app/PopupTable.h"
#include "game/app/SceneTable.h"
#include "support/ResourceKeysScope.h"
#include "support/TempDir.h"

namespace slots_test {

struct Outcome {
    int status = 0;
    std::string out;
    std::string err;
};

// args without the program name.
inline Outcome callSlots(const std::vector<std::string>& args) {
    const FileHooksScope fileHooks;  // the program installs the resource keys
    std::vector<const char*> argv{"slots"};
    for (const std::string& a : args) {
        argv.push_back(a.c_str());
    }
    std::ostringstream out;
    std::ostringstream err;
    Outcome o;
    o.status = slots::runSlots(static_cast<int>(argv.size()), argv.data(), out, err);
    o.out = out.str();
    o.err = err.str();
    return o;
}

class SoakTest : public ::testing::Test {
  protected:
    void SetUp() override { savedPaths = engine::FileUtils::getInstance()->getSearchPaths(); }
    void TearDown() override {
        SceneTable::reset();
        PopupTable::reset();
        engine::FileUtils::getInstance()->setSearchPaths(savedPaths);
    }
    Outcome run(std::vector<std::string> args) {
        args.insert(args.begin(), {"--resources", SLOTS_RESOURCES_DIR, "--log", dir.file("log.txt")});
        return callSlots(args);
    }
    static int64_t number(const rapidjson::Value& v, const char* key) { return v[key].GetInt64(); }

    TempDir dir;
    std::vector<std::string> savedPaths;
};

}  // namespace slots_test
