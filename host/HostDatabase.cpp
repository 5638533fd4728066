/*
 * Takes one statement from prepare to finalize, calling back to bind its values and to read its
 * rows.
 */
#include "host/HostDatabase.h"

#include <sqlite3.h>

#include "engine/core/Log.h"

namespace host {

bool runStatement(sqlite3* db, const char* sql, const std::function<void(sqlite3_stmt*)>& bind,
                  const std::function<void(sqlite3_stmt*)>& row) {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) != SQLITE_OK) {
        engine::log("Host database: %s", sqlite3_errmsg(db));
        return false;
    }
    if (bind) {
        bind(stmt);
    }
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        if (row) {
            row(stmt);
        }
    }
    sqlite3_finalize(stmt);
    // SQLITE_DONE marks success; another code means failure, even when some rows were already
    // handed over.
    if (rc != SQLITE_DONE) {
        engine::log("Host database: %s", sqlite3_errmsg(db));
        return false;
    }
    return true;
}

}  // namespace host
