#include "platform/KeyValueStore.h"

#include <sqlite3.h>

#include <chrono>
#include <filesystem>
#include <stdexcept>

#include <fmt/format.h>

#include "platform/Log.h"

namespace plat {

std::string KeyValueStore::getString(const std::string& key, const std::string& fallback) const {
    auto it = live_.find(key);
    if (it == live_.end()) return fallback;
    if (auto* s = std::get_if<std::string>(&it->second)) return *s;
    return fallback;
}

void KeyValueStore::setString(const std::string& key, const std::string& value) {
    live_[key] = value;
    changed_[key] = true;
}

int64_t KeyValueStore::getInt(const std::string& key, int64_t fallback) const {
    auto it = live_.find(key);
    if (it == live_.end()) return fallback;
    if (auto* i = std::get_if<int64_t>(&it->second)) return *i;
    return fallback;
}

void KeyValueStore::setInt(const std::string& key, int64_t value) {
    live_[key] = value;
    changed_[key] = true;
}

void KeyValueStore::deleteKey(const std::string& key) {
    live_.erase(key);
    changed_[key] = false;
}

bool KeyValueStore::save() {
    if (changed_.empty()) return true;
    if (!writeAll(live_, changed_)) {
        logError("The store could not save; the changes are kept for the next save.");
        return false;
    }
    saved_ = live_;
    changed_.clear();
    return true;
}

void KeyValueStore::loadInitial(std::map<std::string, StoreValue> entries) {
    live_ = entries;
    saved_ = std::move(entries);
    changed_.clear();
}

// ---- SQLite ----

namespace {

struct Statement {
    sqlite3_stmt* stmt = nullptr;
    Statement(sqlite3* db, const char* sql, int& rc) { rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr); }
    ~Statement() { sqlite3_finalize(stmt); }
};

int execPrepared(sqlite3* db, const char* sql) {
    int rc = 0;
    Statement st(db, sql, rc);
    if (rc != SQLITE_OK) return rc;
    while ((rc = sqlite3_step(st.stmt)) == SQLITE_ROW) {
    }
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

}  // namespace

SqliteStore::SqliteStore(const std::string& file) : file_(file) {
    std::string error;
    if (openAndLoad(error)) return;
    closeDb();
    std::error_code exists;
    if (!std::filesystem::exists(file_, exists)) {
        throw std::runtime_error(fmt::format("The store {} cannot be created: {}", file_, error));
    }
    // Keep the unreadable file: move it aside under a name that says when and why.
    auto stamp = std::chrono::duration_cast<std::chrono::seconds>(
                     std::chrono::system_clock::now().time_since_epoch())
                     .count();
    movedAside_ = fmt::format("{}.damaged-{}", file_, stamp);
    std::error_code ec;
    std::filesystem::rename(file_, movedAside_, ec);
    if (ec) {
        throw std::runtime_error(fmt::format("The store {} cannot be read ({}) and cannot be moved aside: {}",
                                             file_, error, ec.message()));
    }
    for (const char* suffix : {"-journal", "-wal", "-shm"}) {
        std::filesystem::rename(file_ + suffix, movedAside_ + suffix, ec);
    }
    logError(fmt::format("The store {} could not be read ({}); it was moved to {} and a new store was started.",
                         file_, error, movedAside_));
    std::string error2;
    if (!openAndLoad(error2)) {
        closeDb();
        throw std::runtime_error(fmt::format("A new store {} cannot be created: {}", file_, error2));
    }
}

SqliteStore::~SqliteStore() { closeDb(); }

void SqliteStore::closeDb() {
    if (db_) sqlite3_close(db_);
    db_ = nullptr;
}

bool SqliteStore::openAndLoad(std::string& error) {
    int rc = sqlite3_open_v2(file_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        error = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
        return false;
    }
    sqlite3_busy_timeout(db_, 2000);
    for (const char* sql : {"PRAGMA journal_mode=DELETE", "PRAGMA synchronous=FULL",
                            "CREATE TABLE IF NOT EXISTS entries (key TEXT PRIMARY KEY NOT NULL, "
                            "kind INTEGER NOT NULL, text_value TEXT, int_value INTEGER)"}) {
        rc = execPrepared(db_, sql);
        if (rc != SQLITE_OK) {
            error = sqlite3_errmsg(db_);
            return false;
        }
    }
    std::map<std::string, StoreValue> loaded;
    Statement st(db_, "SELECT key, kind, text_value, int_value FROM entries", rc);
    if (rc != SQLITE_OK) {
        error = sqlite3_errmsg(db_);
        return false;
    }
    while ((rc = sqlite3_step(st.stmt)) == SQLITE_ROW) {
        std::string key(reinterpret_cast<const char*>(sqlite3_column_text(st.stmt, 0)));
        int kind = sqlite3_column_int(st.stmt, 1);
        if (kind == 1) {
            loaded[key] = static_cast<int64_t>(sqlite3_column_int64(st.stmt, 3));
        } else {
            const unsigned char* t = sqlite3_column_text(st.stmt, 2);
            int n = sqlite3_column_bytes(st.stmt, 2);
            loaded[key] = std::string(t ? reinterpret_cast<const char*>(t) : "", static_cast<size_t>(n));
        }
    }
    if (rc != SQLITE_DONE) {
        error = sqlite3_errmsg(db_);
        return false;
    }
    loadInitial(std::move(loaded));
    return true;
}

bool SqliteStore::writeAll(const std::map<std::string, StoreValue>& entries,
                           const std::map<std::string, bool>& changed) {
    if (!db_) return false;
    if (execPrepared(db_, "BEGIN IMMEDIATE") != SQLITE_OK) {
        logError(fmt::format("Store save failed to begin: {}", sqlite3_errmsg(db_)));
        return false;
    }
    int rc = 0;
    Statement put(db_, "INSERT OR REPLACE INTO entries (key, kind, text_value, int_value) VALUES (?1, ?2, ?3, ?4)", rc);
    bool ok = rc == SQLITE_OK;
    Statement del(db_, "DELETE FROM entries WHERE key = ?1", rc);
    ok = ok && rc == SQLITE_OK;
    for (auto it = changed.begin(); ok && it != changed.end(); ++it) {
        const std::string& key = it->first;
        auto found = entries.find(key);
        if (!it->second || found == entries.end()) {
            sqlite3_reset(del.stmt);
            sqlite3_bind_text(del.stmt, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
            ok = sqlite3_step(del.stmt) == SQLITE_DONE;
            continue;
        }
        sqlite3_reset(put.stmt);
        sqlite3_clear_bindings(put.stmt);
        sqlite3_bind_text(put.stmt, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
        if (auto* s = std::get_if<std::string>(&found->second)) {
            sqlite3_bind_int(put.stmt, 2, 0);
            sqlite3_bind_text(put.stmt, 3, s->data(), static_cast<int>(s->size()), SQLITE_TRANSIENT);
            sqlite3_bind_null(put.stmt, 4);
        } else {
            sqlite3_bind_int(put.stmt, 2, 1);
            sqlite3_bind_null(put.stmt, 3);
            sqlite3_bind_int64(put.stmt, 4, std::get<int64_t>(found->second));
        }
        ok = sqlite3_step(put.stmt) == SQLITE_DONE;
    }
    if (!ok) {
        logError(fmt::format("Store save failed: {}", sqlite3_errmsg(db_)));
        execPrepared(db_, "ROLLBACK");
        return false;
    }
    if (execPrepared(db_, "COMMIT") != SQLITE_OK) {
        logError(fmt::format("Store save failed to commit: {}", sqlite3_errmsg(db_)));
        execPrepared(db_, "ROLLBACK");
        return false;
    }
    return true;
}

}  // namespace plat
