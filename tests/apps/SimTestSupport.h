// Runs the simulator's command line in-process for the tests.
#pragma once

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "SimCli.h"
#include "SimOptions.h"
#include "support/ResourceKeysScope.h"

struct SimCall {
    int status = -1;
    std::string out;
    std::string err;
};

namespace sim_test {
// A fresh player of the default 5 x 3 machine at level.
inline sim::MachineConfig machineAt(int level) {
    sim::MachineOptions options;
    options.level = level;
    std::string error;
    return *sim::resolveMachine(options, error);
}
}  // namespace sim_test

inline SimCall callSim(const std::vector<std::string>& args) {
    const FileHooksScope fileHooks;  // the program installs the resource keys
    std::vector<const char*> argv{"slots-sim"};
    for (const std::string& a : args) {
        argv.push_back(a.c_str());
    }
    std::ostringstream out;
    std::ostringstream err;
    SimCall call;
    call.status = sim::simMain(static_cast<int>(argv.size()), argv.data(), out, err);
    call.out = out.str();
    call.err = err.str();
    return call;
}

inline std::vector<std::string> splitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

// A refused call: status 2, nothing on standard output, one line on standard error holding says.
inline void expectRefused(const std::vector<std::string>& args, const std::string& says) {
    std::string shown;
    for (const std::string& a : args) {
        shown += a + " ";
    }
    const SimCall call = callSim(args);
    EXPECT_EQ(call.status, 2) << shown << call.err;
    EXPECT_EQ(call.out, "") << shown;
    EXPECT_EQ(splitLines(call.err).size(), 1u) << shown << call.err;
    EXPECT_NE(call.err.find(says), std::string::npos) << shown << call.err;
}
