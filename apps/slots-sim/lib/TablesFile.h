// The what-if tables file: the game's math tables as one documented JSON object, written by
// `slots-sim tables --export FILE` and read back by every command's --tables FILE.
#pragma once

#include <memory>
#include <ostream>
#include <string>

#include "game/slot/MathTables.h"

namespace sim {

// Writes tables as the file's JSON object.
void writeTablesFile(std::ostream& out, const MathTables& tables);

// Reads and checks a tables file. On success returns the tables and leaves error empty; on
// any broken rule returns nullptr and sets error to one line naming the member and the rule
// (e.g. "reelSets[1][4].reels[2]: the strip holds 12 cells, a strip holds 13").
std::shared_ptr<const MathTables> readTablesFile(const std::string& path, std::string& error);
// The same over the file's text (the fuzz target and the tests read from memory). Its
// messages name no file; readTablesFile's begin with "PATH: ".
std::shared_ptr<const MathTables> parseTables(const std::string& text, std::string& error);

// 16 hex digits that tell tables apart: a hash of their export, so that an unchanged export
// has the built-in tables' fingerprint. Stored in the shards' partial results.
std::string tablesFingerprint(const MathTables& tables);

}  // namespace sim
