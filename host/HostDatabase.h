// The one way the desktop host's records run a statement on its database: values are bound
// (never spliced into the SQL), each result row is handed over, and a failure is one log line.
#pragma once

#include <functional>

struct sqlite3;
struct sqlite3_stmt;

namespace host {

// Runs `sql` with the values `bind` binds, handing each result row to `row`; false (with the
// line "Host database: <why>") when the statement cannot be prepared or does not finish.
bool runStatement(sqlite3* db, const char* sql, const std::function<void(sqlite3_stmt*)>& bind,
                  const std::function<void(sqlite3_stmt*)>& row = {});

}  // namespace host
