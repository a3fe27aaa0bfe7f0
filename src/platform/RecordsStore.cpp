#include "platform/RecordsStore.h"

#include <sqlite3.h>

#include <filesystem>
#include <map>
#include <stdexcept>

#include <fmt/format.h>

#include "platform/Log.h"
#include "platform/SqliteStatement.h"

namespace plat {

using sqlite::execPrepared;
using sqlite::Statement;

int SqlRow::columns() const { return sqlite3_column_count(stmt_); }

bool SqlRow::isNull(int column) const { return sqlite3_column_type(stmt_, column) == SQLITE_NULL; }

int64_t SqlRow::getInt(int column) const { return sqlite3_column_int64(stmt_, column); }

double SqlRow::getDouble(int column) const { return sqlite3_column_double(stmt_, column); }

std::string SqlRow::getText(int column) const {
    const unsigned char* t = sqlite3_column_text(stmt_, column);
    int n = sqlite3_column_bytes(stmt_, column);
    return t ? std::string(reinterpret_cast<const char*>(t), static_cast<size_t>(n)) : std::string();
}

namespace {

// Runs every statement of a migration's SQL text, one prepared statement at a time.
int execScript(sqlite3* db, const char* sql) {
    const char* next = sql;
    while (next && *next) {
        sqlite3_stmt* stmt = nullptr;
        const char* tail = nullptr;
        int rc = sqlite3_prepare_v2(db, next, -1, &stmt, &tail);
        if (rc != SQLITE_OK) return rc;
        if (stmt) {
            while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
            }
            sqlite3_finalize(stmt);
            if (rc != SQLITE_DONE) return rc;
        }
        next = tail;
    }
    return SQLITE_OK;
}

int readUserVersion(sqlite3* db, int& version) {
    int rc = 0;
    Statement st(db, "PRAGMA user_version", rc);
    if (rc != SQLITE_OK) return rc;
    rc = sqlite3_step(st.stmt);
    if (rc != SQLITE_ROW) return rc;
    version = sqlite3_column_int(st.stmt, 0);
    return SQLITE_OK;
}

// The tables of db's main database and, for each, its columns as "name type notnull".
using Shape = std::map<std::string, std::vector<std::string>>;

int readShape(sqlite3* db, Shape& shape) {
    int rc = 0;
    Statement tables(
        db,
        "SELECT m.name, c.name, c.type, c.\"notnull\" FROM sqlite_master AS m, pragma_table_info(m.name) AS c "
        "WHERE m.type = 'table' AND m.name NOT LIKE 'sqlite_%' ORDER BY m.name, c.cid",
        rc);
    if (rc != SQLITE_OK) return rc;
    while ((rc = sqlite3_step(tables.stmt)) == SQLITE_ROW) {
        auto text = [&](int i) {
            const unsigned char* t = sqlite3_column_text(tables.stmt, i);
            return t ? std::string(reinterpret_cast<const char*>(t)) : std::string();
        };
        shape[text(0)].push_back(text(1) + " " + text(2) + " " + text(3));
    }
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

// The shape a store has at `version`: the first `version` migrations run on an empty database.
Shape shapeAt(const std::vector<RecordsMigration>& migrations, int version) {
    Shape shape;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(":memory:", &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) == SQLITE_OK) {
        for (int i = 0; i < version; ++i) execScript(db, migrations[static_cast<size_t>(i)].sql);
        readShape(db, shape);
    }
    sqlite3_close(db);
    return shape;
}

// Records whose tables are not those their schema version has (a table dropped, one of another
// shape, one no version makes) cannot be trusted with a round: SQLITE_CORRUPT, with what differs.
int checkShape(sqlite3* db, const std::vector<RecordsMigration>& migrations, std::string& error) {
    int version = 0;
    int rc = readUserVersion(db, version);
    if (rc != SQLITE_OK) return rc;
    // A newer build's records are used as they are (see migrate).
    if (version < 0 || version > static_cast<int>(migrations.size())) return SQLITE_OK;
    Shape found;
    rc = readShape(db, found);
    if (rc != SQLITE_OK) return rc;
    const Shape expected = shapeAt(migrations, version);
    if (found == expected) return SQLITE_OK;
    std::string what;
    for (const auto& [table, columns] : expected) {
        auto it = found.find(table);
        if (it == found.end()) {
            what = "table " + table + " is missing";
        } else if (it->second != columns) {
            what = "table " + table + " is of another shape";
        }
        if (!what.empty()) break;
    }
    if (what.empty()) {
        for (const auto& [table, columns] : found) {
            if (!expected.count(table)) {
                what = "table " + table + " does not belong there";
                break;
            }
        }
    }
    error = fmt::format("they are not as schema version {} makes them: {}", version, what);
    return SQLITE_CORRUPT;
}

// Brings the schema of db (its main database) from its version to the newest: every step not
// yet run and the new version number in one transaction, so new records are made with one commit
// (each commit waits for the disk several times) and a step that fails leaves the records as
// they were before the first.
int migrate(sqlite3* db, const std::vector<RecordsMigration>& migrations, int& version, std::string& error) {
    int rc = readUserVersion(db, version);
    if (rc != SQLITE_OK) {
        error = sqlite3_errmsg(db);
        return rc;
    }
    const int newest = static_cast<int>(migrations.size());
    if (version > newest) {
        // A newer build's records: kept as they are, never moved aside or rewritten.
        logError(
            fmt::format("The records are at schema version {}, newer than this build's {}; they are used as they are.",
                        version, newest));
        return SQLITE_OK;
    }
    if (version == newest) return SQLITE_OK;
    rc = execPrepared(db, "BEGIN IMMEDIATE");
    int step = version;
    while (rc == SQLITE_OK && step < newest) {
        rc = execScript(db, migrations[static_cast<size_t>(step)].sql);
        if (rc == SQLITE_OK) ++step;
    }
    if (rc == SQLITE_OK) rc = execScript(db, fmt::format("PRAGMA user_version = {}", newest).c_str());
    if (rc == SQLITE_OK) rc = execPrepared(db, "COMMIT");
    if (rc != SQLITE_OK) {
        error = step < newest ? fmt::format("migration {} \"{}\": {}", step + 1,
                                            migrations[static_cast<size_t>(step)].name, sqlite3_errmsg(db))
                              : fmt::format("migrations up to {}: {}", newest, sqlite3_errmsg(db));
        execPrepared(db, "ROLLBACK");
        return rc;
    }
    version = newest;
    return SQLITE_OK;
}

// Opens the records file on a connection of its own, checks it and migrates it.
int checkAndMigrate(const std::string& file, int busyTimeoutMs, const std::vector<RecordsMigration>& migrations,
                    int& version, std::string& error) {
    if (!looksLikeDatabase(file, error)) return SQLITE_NOTADB;
    // New records are made without waiting for the disk (see holdsNothingYet). This connection
    // only checks and migrates; the records' own writes go through the main connection, which
    // waits for the disk at every commit.
    const bool fresh = holdsNothingYet(file);
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc == SQLITE_OK) {
        sqlite3_extended_result_codes(db, 1);
        sqlite3_busy_timeout(db, busyTimeoutMs);
        for (const char* sql :
             {"PRAGMA journal_mode=DELETE", fresh ? "PRAGMA synchronous=OFF" : "PRAGMA synchronous=FULL"}) {
            rc = execPrepared(db, sql);
            if (rc != SQLITE_OK) break;
        }
    }
    if (rc == SQLITE_OK) {
        // A damaged page would otherwise surface in the middle of a game.
        Statement st(db, "PRAGMA quick_check", rc);
        if (rc == SQLITE_OK) rc = sqlite3_step(st.stmt);
        if (rc == SQLITE_ROW) {
            std::string verdict(reinterpret_cast<const char*>(sqlite3_column_text(st.stmt, 0)));
            rc = SQLITE_OK;
            if (verdict != "ok") {
                error = verdict;
                rc = SQLITE_CORRUPT;
            }
        }
    }
    if (rc == SQLITE_OK) rc = checkShape(db, migrations, error);
    if (rc != SQLITE_OK && error.empty()) error = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    if (rc == SQLITE_OK) rc = migrate(db, migrations, version, error);
    sqlite3_close(db);
    return rc;
}

}  // namespace

RecordsStore::RecordsStore(KeyValueStore& kv, const std::vector<RecordsMigration>& migrations) : kv_(kv) {
    int rc = sqlite3_open_v2(":memory:", &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    std::string error;
    if (rc == SQLITE_OK) rc = migrate(db_, migrations, version_, error);
    if (rc != SQLITE_OK) {
        if (error.empty()) error = sqlite3_errstr(rc);
        sqlite3_close(db_);
        throw std::runtime_error(fmt::format("The records cannot be kept in memory: {}", error));
    }
    ownDb_ = true;
    kv_.joinSaves(this);
}

RecordsStore::RecordsStore(SqliteStore& kv, const std::string& file, int busyTimeoutMs,
                           const std::vector<RecordsMigration>& migrations)
    : kv_(kv), file_(file), db_(kv.connection()) {
    openFile(busyTimeoutMs, migrations);
    kv_.joinSaves(this);
}

void RecordsStore::openFile(int busyTimeoutMs, const std::vector<RecordsMigration>& migrations) {
    for (int attempt = 0;; ++attempt) {
        std::string error;
        int rc = checkAndMigrate(file_, busyTimeoutMs, migrations, version_, error);
        if (rc == SQLITE_OK) break;
        std::error_code ec;
        if (!std::filesystem::exists(file_, ec)) {
            throw std::runtime_error(fmt::format("The records {} cannot be created: {}", file_, error));
        }
        OpenFailure kind = classifyOpenFailure(rc);
        if (kind == OpenFailure::Busy) {
            throw std::runtime_error(fmt::format(
                "The records {} are locked by another program and stayed locked for {} s; they were left as they are.",
                file_, busyTimeoutMs / 1000.0));
        }
        if (kind == OpenFailure::Other || attempt > 0) {
            throw std::runtime_error(
                fmt::format("The records {} cannot be opened ({}); they were left as they are.", file_, error));
        }
        try {
            movedAside_ = moveDamagedAside(file_);
        } catch (const std::runtime_error& e) {
            throw std::runtime_error(fmt::format("The records {} cannot be read ({}) and {}", file_, error, e.what()));
        }
        logError(fmt::format(
            "The records {} could not be read ({}); they were moved to {} and new records were started. The balance "
            "is not affected.",
            file_, error, movedAside_));
    }
    int rc = 0;
    {
        Statement attach(db_, "ATTACH DATABASE ?1 AS records", rc);
        if (rc == SQLITE_OK) {
            sqlite3_bind_text(attach.stmt, 1, file_.data(), static_cast<int>(file_.size()), SQLITE_TRANSIENT);
            rc = sqlite3_step(attach.stmt) == SQLITE_DONE ? SQLITE_OK : sqlite3_errcode(db_);
        }
    }
    // The records grow with every round played while the game reads little of them at a time: a
    // page cache of 1 MiB keeps a long run's memory flat however large the file becomes.
    for (const char* sql :
         {"PRAGMA records.journal_mode=DELETE", "PRAGMA records.synchronous=FULL", "PRAGMA records.cache_size=-1024"}) {
        if (rc == SQLITE_OK) rc = execPrepared(db_, sql);
    }
    if (rc != SQLITE_OK) {
        std::string error = sqlite3_errmsg(db_);
        execPrepared(db_, "DETACH DATABASE records");
        throw std::runtime_error(
            fmt::format("The records {} cannot be opened ({}); they were left as they are.", file_, error));
    }
}

RecordsStore::~RecordsStore() {
    kv_.joinSaves(nullptr);
    closeStatements();
    if (ownDb_) {
        sqlite3_close(db_);
    } else if (db_) {
        execPrepared(db_, "DETACH DATABASE records");
    }
}

void RecordsStore::closeStatements() {
    for (auto& [sql, stmt] : statements_) sqlite3_finalize(stmt);
    statements_.clear();
}

sqlite3_stmt* RecordsStore::prepare(const std::string& sql, const std::vector<SqlValue>& args) {
    sqlite3_stmt*& stmt = statements_[sql];
    if (!stmt) {
        if (sqlite3_prepare_v2(db_, sql.c_str(), static_cast<int>(sql.size()), &stmt, nullptr) != SQLITE_OK) {
            logError(fmt::format("Records statement failed to prepare: {} ({})", sqlite3_errmsg(db_), sql));
            sqlite3_finalize(stmt);
            statements_.erase(sql);
            return nullptr;
        }
    }
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    for (size_t i = 0; i < args.size(); ++i) {
        int at = static_cast<int>(i) + 1;
        const SqlValue& v = args[i];
        if (const auto* n = std::get_if<int64_t>(&v)) {
            sqlite3_bind_int64(stmt, at, *n);
        } else if (const auto* d = std::get_if<double>(&v)) {
            sqlite3_bind_double(stmt, at, *d);
        } else if (const auto* s = std::get_if<std::string>(&v)) {
            sqlite3_bind_text(stmt, at, s->data(), static_cast<int>(s->size()), SQLITE_TRANSIENT);
        } else {
            sqlite3_bind_null(stmt, at);
        }
    }
    return stmt;
}

bool RecordsStore::query(const std::string& sql, const std::vector<SqlValue>& args,
                         const std::function<void(const SqlRow&)>& row) {
    sqlite3_stmt* stmt = prepare(sql, args);
    if (!stmt) return false;
    int rc = 0;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        if (row) row(SqlRow(stmt));
    }
    if (rc != SQLITE_DONE) logError(fmt::format("Records statement failed: {} ({})", sqlite3_errmsg(db_), sql));
    sqlite3_reset(stmt);
    return rc == SQLITE_DONE;
}

bool RecordsStore::exec(const std::string& sql, const std::vector<SqlValue>& args) { return query(sql, args, {}); }

std::optional<int64_t> RecordsStore::queryInt(const std::string& sql, const std::vector<SqlValue>& args) {
    std::optional<int64_t> out;
    bool first = true;
    query(sql, args, [&](const SqlRow& r) {
        if (first && r.columns() > 0 && !r.isNull(0)) out = r.getInt(0);
        first = false;
    });
    return out;
}

int64_t RecordsStore::lastInsertId() const { return sqlite3_last_insert_rowid(db_); }

bool RecordsStore::commit(std::function<bool()> work) {
    waiting_.push_back(std::move(work));
    return kv_.save();
}

bool RecordsStore::commitWith(const std::function<bool()>& writeEntries) {
    // Entries alone are saved in a transaction of the key-value store's own, on its file only:
    // one begun on both files is committed through a journal naming both, with several more
    // waits for the disk, though the records did not change.
    if (waiting_.empty()) return writeEntries();
    if (execPrepared(db_, "BEGIN IMMEDIATE") != SQLITE_OK) {
        logError(fmt::format("Records transaction failed to begin: {}", sqlite3_errmsg(db_)));
        return false;
    }
    bool ok = true;
    for (auto it = waiting_.begin(); ok && it != waiting_.end();) {
        if ((*it)()) {
            ++it;
            continue;
        }
        // Given up by its own work: dropped, and this transaction is not stored.
        it = waiting_.erase(it);
        ok = false;
    }
    ok = ok && writeEntries();
    if (ok && execPrepared(db_, "COMMIT") == SQLITE_OK) {
        waiting_.clear();
        return true;
    }
    if (ok) logError(fmt::format("Records transaction failed to commit: {}", sqlite3_errmsg(db_)));
    execPrepared(db_, "ROLLBACK");
    return false;
}

}  // namespace plat
