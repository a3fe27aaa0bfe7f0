#pragma once
// Small helpers shared by the two SQLite stores: a prepared statement that finalizes itself, and
// a statement run to its end.

#include <sqlite3.h>

namespace plat::sqlite {

struct Statement {
    sqlite3_stmt* stmt = nullptr;
    Statement(sqlite3* db, const char* sql, int& rc) { rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr); }
    ~Statement() { sqlite3_finalize(stmt); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
};

// Prepares and runs one statement to its end; SQLITE_OK or the failing result code.
inline int execPrepared(sqlite3* db, const char* sql) {
    int rc = 0;
    Statement st(db, sql, rc);
    if (rc != SQLITE_OK) return rc;
    while ((rc = sqlite3_step(st.stmt)) == SQLITE_ROW) {
    }
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

}  // namespace plat::sqlite
