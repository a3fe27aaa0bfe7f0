/*
 * Keeps string and integer entries in memory and writes them to an SQLite file when saved. Reads
 * and changes work on the live map; a change also marks its key, so a save passes on which keys to
 * write or delete. Opening the file loads the whole table into that map. A damaged file is moved
 * aside with its journal files and a new one is started, while a locked or otherwise unopenable
 * one stays in place and the constructor throws. A save can also run inside another store's
 * transaction, which that store then commits.
 */
#include "platform/KeyValueStore.h"

#include <sqlite3.h>

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include <fmt/format.h>

#include "platform/Log.h"
#include "platform/SqliteStatement.h"

namespace plat {

std::string KeyValueStore::getString(const std::string& key, const std::string& fallback) const {
    auto it = live_.find(key);
    if (it == live_.end()) return fallback;
    // An entry of the other kind counts as absent: a key holding an integer gives the fallback
    // here, and getInt does the same for a string.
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
    // False marks a deletion, true a write. A key has one mark, so the last change before a save
    // decides: set then delete ends as a deletion, delete then set as a write.
    changed_[key] = false;
}

bool KeyValueStore::save() {
    // Work waiting in the joined store is reason enough to go on, even when no entry has changed
    // here.
    if (changed_.empty() && !(join_ && join_->hasWork())) return true;
    auto write = [this] { return changed_.empty() || writeAll(live_, changed_); };
    // With a joined store, that store is handed the write to run as part of its own commit. The
    // marks are cleared only after success, so a failed save leaves them in place and the next one
    // tries the same keys again.
    if (!(join_ ? join_->commitWith(write) : write())) {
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
    // What was just loaded equals what is on file, so nothing is marked and a save straight after
    // loading writes no entries.
    changed_.clear();
}

// ---- SQLite ----

using sqlite::execPrepared;
using sqlite::Statement;

namespace {

constexpr const char* kSideFiles[] = {"-journal", "-wal", "-shm"};

// Renames from to to unless to exists; false with errno EEXIST when it does.
bool renameNoReplace(const std::string& from, const std::string& to) {
#ifdef RENAME_NOREPLACE
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
    // These two codes mean the flag or the call is not supported here, so the next way is tried.
    // Others, EEXIST among them, are a real answer and stay in errno for the caller.
    if (errno != EINVAL && errno != ENOSYS) return false;
#endif
    // A file system without the no-replace rename: a hard link fails on an existing name too.
    if (::link(from.c_str(), to.c_str()) == 0) {
        ::unlink(from.c_str());
        return true;
    }
    if (errno != EMLINK && errno != EPERM && errno != ENOSYS && errno != EOPNOTSUPP) return false;
    // Neither (the browser's memory file system): only this game uses the folder, as it holds
    // the folder's lock, so a name that is free now is still free for a plain rename.
    struct stat st {};
    // lstat looks at the name itself, so even a symbolic link that points nowhere counts as taken.
    if (::lstat(to.c_str(), &st) == 0) {
        errno = EEXIST;
        return false;
    }
    return ::rename(from.c_str(), to.c_str()) == 0;
}

bool anyExists(const std::string& base) {
    std::error_code ec;
    // A name that cannot be checked counts as taken, so the caller moves on to another.
    if (std::filesystem::exists(base, ec) || ec) return true;
    for (const char* suffix : kSideFiles) {
        if (std::filesystem::exists(base + suffix, ec) || ec) return true;
    }
    return false;
}

}  // namespace

std::string moveDamagedAside(const std::string& file) {
    auto stamp =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
    // For game.db moved in second 1700000000 the names tried are game.db.damaged-1700000000, then
    // the same with -2, -3 and so on up to -9999.
    const std::string base = fmt::format("{}.damaged-{}", file, stamp);
    for (int n = 1; n < 10000; ++n) {
        std::string aside = n == 1 ? base : fmt::format("{}-{}", base, n);
        // The journal files follow the store under the same name, so the whole name must be free.
        if (anyExists(aside)) continue;
        if (!renameNoReplace(file, aside)) {
            // The name was taken between the check and the rename; try the next number.
            if (errno == EEXIST) continue;
            throw std::runtime_error(fmt::format("{} cannot be moved aside: {}", file, std::strerror(errno)));
        }
        // The side files must follow the main file: SQLite finds a journal by name alone and would
        // take one left here as belonging to the new database.
        for (const char* suffix : kSideFiles) {
            std::error_code ec;
            if (std::filesystem::exists(file + suffix, ec)) renameNoReplace(file + suffix, aside + suffix);
        }
        return aside;
    }
    throw std::runtime_error(fmt::format("{} cannot be moved aside: no free name beside it", file));
}

OpenFailure classifyOpenFailure(int rc) {
    // The low byte of an extended result code is its primary code: SQLITE_BUSY_RECOVERY, 261,
    // becomes 5, which is SQLITE_BUSY.
    switch (rc & 0xff) {
        case SQLITE_NOTADB:
        case SQLITE_CORRUPT:
            return OpenFailure::Damaged;
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
            return OpenFailure::Busy;
        default:
            return OpenFailure::Other;
    }
}

bool looksLikeDatabase(const std::string& file, std::string& why) {
    std::error_code ec;
    auto size = std::filesystem::file_size(file, ec);
    if (ec || size == 0) return true;  // missing or empty: SQLite starts a new database
    auto journal = std::filesystem::file_size(file + "-journal", ec);
    // A filled journal may hold the pages an interrupted write was replacing, the first one
    // included, so the header proves nothing yet and SQLite gets to judge.
    if (!ec && journal > 0) return true;
    constexpr char kHeader[16] = {'S', 'Q', 'L', 'i', 't', 'e', ' ', 'f', 'o', 'r', 'm', 'a', 't', ' ', '3', '\0'};
    char head[sizeof kHeader] = {};
    std::ifstream in(file, std::ios::binary);
    in.read(head, sizeof head);
    // An SQLite header takes 100 bytes, so a shorter file is refused even if it starts with the
    // right 16.
    if (size >= 100 && in.gcount() == sizeof head && std::memcmp(head, kHeader, sizeof head) == 0) return true;
    why = fmt::format("file is not a database ({} bytes without the database header)", size);
    return false;
}

bool holdsNothingYet(const std::string& file) {
    std::error_code ec;
    for (const char* suffix : kSideFiles) {
        // Errors count as "may hold something", because a true answer lets openAndLoad turn
        // syncing off while it creates the table.
        if (std::filesystem::exists(file + suffix, ec) || ec) return false;
    }
    if (!std::filesystem::exists(file, ec)) return !ec;
    auto size = std::filesystem::file_size(file, ec);
    return !ec && size == 0;
}

SqliteStore::SqliteStore(const std::string& file, int busyTimeoutMs) : file_(file), busyTimeoutMs_(busyTimeoutMs) {
    std::string error;
    int rc = openAndLoad(error);
    if (rc == SQLITE_OK) return;
    // A failed open can still leave a handle, which must be closed before the file is renamed and
    // db_ is used again.
    closeDb();
    std::error_code exists;
    if (!std::filesystem::exists(file_, exists)) {
        throw std::runtime_error(fmt::format("The store {} cannot be created: {}", file_, error));
    }
    // Only damage goes past this switch; the other cases throw and leave the file where it is.
    switch (classifyOpenFailure(rc)) {
        case OpenFailure::Busy:
            throw std::runtime_error(fmt::format(
                "The store {} is locked by another program and stayed locked for {} s; it was left as it is.", file_,
                busyTimeoutMs_ / 1000.0));
        case OpenFailure::Other:
            throw std::runtime_error(
                fmt::format("The store {} cannot be opened ({}); it was left as it is.", file_, error));
        case OpenFailure::Damaged:
            break;
    }
    // Keep the unreadable file: move it aside under a name that says when and why.
    try {
        movedAside_ = moveDamagedAside(file_);
    } catch (const std::runtime_error& e) {
        throw std::runtime_error(fmt::format("The store {} cannot be read ({}) and {}", file_, error, e.what()));
    }
    logError(fmt::format("The store {} could not be read ({}); it was moved to {} and a new store was started.", file_,
                         error, movedAside_));
    std::string error2;
    if (openAndLoad(error2) != SQLITE_OK) {
        closeDb();
        throw std::runtime_error(fmt::format("A new store {} cannot be created: {}", file_, error2));
    }
}

SqliteStore::~SqliteStore() { closeDb(); }

void SqliteStore::closeDb() {
    if (db_) sqlite3_close(db_);
    db_ = nullptr;
}

int SqliteStore::openAndLoad(std::string& error) {
    // Checked before SQLite touches the file. The code returned here is one that
    // classifyOpenFailure sorts as damaged, so the constructor moves the file aside.
    if (!looksLikeDatabase(file_, error)) return SQLITE_NOTADB;
    // Must be asked before the open, since the steps below create and fill the file.
    const bool fresh = holdsNothingYet(file_);
    int rc = sqlite3_open_v2(file_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        error = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
        return rc;
    }
    sqlite3_extended_result_codes(db_, 1);
    sqlite3_busy_timeout(db_, busyTimeoutMs_);
    // Run in this order. A fresh file has no data to lose, so its table is created without waiting
    // for the disk; the last statement restores full syncing before any save.
    for (const char* sql : {"PRAGMA journal_mode=DELETE", fresh ? "PRAGMA synchronous=OFF" : "PRAGMA synchronous=FULL",
                            "CREATE TABLE IF NOT EXISTS entries (key TEXT PRIMARY KEY NOT NULL, "
                            "kind INTEGER NOT NULL, text_value TEXT, int_value INTEGER)",
                            "PRAGMA synchronous=FULL"}) {
        rc = execPrepared(db_, sql);
        if (rc != SQLITE_OK) {
            error = sqlite3_errmsg(db_);
            return rc;
        }
    }
    // Rows gather in a local map, so a read that fails halfway leaves the live entries untouched.
    std::map<std::string, StoreValue> loaded;
    Statement st(db_, "SELECT key, kind, text_value, int_value FROM entries", rc);
    if (rc != SQLITE_OK) {
        error = sqlite3_errmsg(db_);
        return rc;
    }
    while ((rc = sqlite3_step(st.stmt)) == SQLITE_ROW) {
        std::string key(reinterpret_cast<const char*>(sqlite3_column_text(st.stmt, 0)));
        int kind = sqlite3_column_int(st.stmt, 1);
        if (kind == 1) {
            loaded[key] = static_cast<int64_t>(sqlite3_column_int64(st.stmt, 3));
        } else {
            const unsigned char* t = sqlite3_column_text(st.stmt, 2);
            // Asked after the text call, so it counts the bytes of that UTF-8 form. The length
            // keeps zero bytes inside a value, and a NULL text gives length 0.
            int n = sqlite3_column_bytes(st.stmt, 2);
            loaded[key] = std::string(t ? reinterpret_cast<const char*>(t) : "", static_cast<size_t>(n));
        }
    }
    // The loop ends on any code but a row; only SQLITE_DONE means that the whole table was read.
    if (rc != SQLITE_DONE) {
        error = sqlite3_errmsg(db_);
        return rc;
    }
    loadInitial(std::move(loaded));
    return SQLITE_OK;
}

bool SqliteStore::writeAll(const std::map<std::string, StoreValue>& entries,
                           const std::map<std::string, bool>& changed) {
    if (!db_) return false;
    // Inside a transaction the records store opened, the entries are written as part of it and
    // it commits; otherwise the save is a transaction of its own. That one writes this file
    // only, so it is begun deferred: an immediate one would also take the records attached to
    // this connection, and its commit would go through a journal naming both files.
    const bool own = sqlite3_get_autocommit(db_) != 0;
    if (own && execPrepared(db_, "BEGIN") != SQLITE_OK) {
        logError(fmt::format("Store save failed to begin: {}", sqlite3_errmsg(db_)));
        return false;
    }
    int rc = 0;
    Statement put(db_, "INSERT OR REPLACE INTO entries (key, kind, text_value, int_value) VALUES (?1, ?2, ?3, ?4)", rc);
    // The next statement reuses rc, so this result has to be taken first.
    bool ok = rc == SQLITE_OK;
    Statement del(db_, "DELETE FROM entries WHERE key = ?1", rc);
    ok = ok && rc == SQLITE_OK;
    for (auto it = changed.begin(); ok && it != changed.end(); ++it) {
        const std::string& key = it->first;
        auto found = entries.find(key);
        if (!it->second || found == entries.end()) {
            // A statement that has been stepped must be reset before it accepts new bindings.
            sqlite3_reset(del.stmt);
            sqlite3_bind_text(del.stmt, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
            ok = sqlite3_step(del.stmt) == SQLITE_DONE;
            continue;
        }
        sqlite3_reset(put.stmt);
        sqlite3_clear_bindings(put.stmt);
        sqlite3_bind_text(put.stmt, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
        if (auto* s = std::get_if<std::string>(&found->second)) {
            // Kind 0 is text and 1 an integer, as openAndLoad reads them; the column of the other
            // kind is set to NULL.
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
        // A transaction opened elsewhere is not rolled back here; its opener gets false from this
        // write.
        if (own) execPrepared(db_, "ROLLBACK");
        return false;
    }
    if (own && execPrepared(db_, "COMMIT") != SQLITE_OK) {
        logError(fmt::format("Store save failed to commit: {}", sqlite3_errmsg(db_)));
        // A failed commit can leave the transaction open. The next save would then take it for
        // another store's and never commit it.
        execPrepared(db_, "ROLLBACK");
        return false;
    }
    return true;
}

}  // namespace plat
