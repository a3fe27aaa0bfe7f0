#pragma once
// The records store: everything kept beyond the key-value store's two entries (pending credits,
// settings, the history of rounds) in one SQLite database.
//
// Beside a file key-value store the records are a file of their own, attached to the key-value
// store's connection, so one transaction spans both files and SQLite commits them together
// (rollback journals with synchronous FULL; a crash leaves both as before or both as after).
// Without a data folder the records live in memory beside the memory key-value store.
//
// The schema is versioned (the database's user_version) and brought up to date on open by the
// ordered list of migrations in RecordsSchema.cpp; a new table or column is a new entry at the
// end of that list, never an edit of an old one. Table names are plain (no schema prefix) and
// must not be "entries", the key-value store's table.
//
// A records file that SQLite reports as not a database or corrupt is moved aside (kept, under a
// name no other file has) and a new one is started; the key-value store, and so the balance, is
// not touched. A records file locked by another program is waited for, then reported.

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "platform/KeyValueStore.h"

struct sqlite3;
struct sqlite3_stmt;

namespace plat {

using SqlValue = std::variant<std::nullptr_t, int64_t, double, std::string>;

// One result row of a query.
class SqlRow {
public:
    explicit SqlRow(sqlite3_stmt* stmt) : stmt_(stmt) {}
    int columns() const;
    bool isNull(int column) const;
    int64_t getInt(int column) const;
    double getDouble(int column) const;
    std::string getText(int column) const;

private:
    sqlite3_stmt* stmt_;
};

// One step of the schema: its SQL (one or more statements) takes the records from the version
// before it to its own version (its place in the list, counted from 1).
struct RecordsMigration {
    const char* name;
    const char* sql;
};

// Every migration, oldest first (RecordsSchema.cpp).
const std::vector<RecordsMigration>& recordsMigrations();

class RecordsStore : public KeyValueStore::SaveJoin {
public:
    // Records in memory; writes given to commit() are stored together with kv's saves.
    explicit RecordsStore(KeyValueStore& kv, const std::vector<RecordsMigration>& migrations = recordsMigrations());
    // The records file beside an SQLite key-value store, attached to its connection. Throws
    // std::runtime_error when the file stays locked, cannot be opened or read for a reason other
    // than damage, or cannot be created; the file is then left as it is.
    RecordsStore(SqliteStore& kv, const std::string& file, int busyTimeoutMs = kStoreBusyTimeoutMs,
                 const std::vector<RecordsMigration>& migrations = recordsMigrations());
    ~RecordsStore() override;
    RecordsStore(const RecordsStore&) = delete;
    RecordsStore& operator=(const RecordsStore&) = delete;

    // Runs one statement with its ? parameters bound to args, in order. False, with an error
    // log line, when it fails. Outside commit() the statement is a transaction of its own.
    bool exec(const std::string& sql, const std::vector<SqlValue>& args = {});
    // Runs a query and calls row for every result row. False, with an error log line, on failure.
    bool query(const std::string& sql, const std::vector<SqlValue>& args,
               const std::function<void(const SqlRow&)>& row);
    // The first column of the first row, when there is a row and it is not NULL.
    std::optional<int64_t> queryInt(const std::string& sql, const std::vector<SqlValue>& args = {});
    // The row id of the last row inserted through this store's connection.
    int64_t lastInsertId() const;

    // Stores work (writes through exec) and the key-value store's unsaved changes in one
    // transaction: both are stored or neither. Returns whether it was stored. When it was not,
    // the key-value store keeps its changes (as a failed save does) and work is run again in the
    // transaction of each later save until one is stored, so a record and the entries it goes
    // with never part. work may therefore run more than once, but only one run is ever stored;
    // it returns false to give up (nothing of that commit is stored, and it is not run again).
    bool commit(std::function<bool()> work);

    // The schema version the records are at, and where a damaged file was moved (when one was).
    int schemaVersion() const { return version_; }
    const std::string& file() const { return file_; }
    const std::string& movedAside() const { return movedAside_; }

    // KeyValueStore::SaveJoin
    bool hasWork() const override { return !waiting_.empty(); }
    bool commitWith(const std::function<bool()>& writeEntries) override;

private:
    sqlite3_stmt* prepare(const std::string& sql, const std::vector<SqlValue>& args);
    void openFile(int busyTimeoutMs, const std::vector<RecordsMigration>& migrations);
    void closeStatements();

    KeyValueStore& kv_;
    std::string file_;
    std::string movedAside_;
    sqlite3* db_ = nullptr;  // the key-value store's connection, or our own in memory
    bool ownDb_ = false;
    int version_ = 0;
    std::map<std::string, sqlite3_stmt*> statements_;
    // Work of commits not yet stored, run in order in the next save's transaction.
    std::vector<std::function<bool()>> waiting_;
};

}  // namespace plat
