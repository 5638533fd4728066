// What the JSON reports of `run` and `run --levels` share: their writer and the machine
// and timeline members of their "config" object.
#pragma once

#include <rapidjson/ostreamwrapper.h>
#include <rapidjson/writer.h>

#include "SimOptions.h"

namespace sim {

using ReportWriter = rapidjson::Writer<rapidjson::OStreamWrapper>;

// "machine" (catalogue id or null), "reels", "rows", "lines", "casino", "level",
// "betIndex", "startCoins", "start", "step", written into the open "config" object.
void writeMachineConfig(ReportWriter& w, const MachineConfig& m, const Timeline& timeline);

}  // namespace sim
