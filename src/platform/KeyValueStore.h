#pragma once
// The persistent key-value store: string and integer entries by key. Changes are kept in
// memory until save(), which writes them all at once.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <variant>

struct sqlite3;

namespace plat {

using StoreValue = std::variant<std::string, int64_t>;

class KeyValueStore {
public:
    // A partner whose writes commit together with this store's saves (the records store): save()
    // hands it the write of the entries, and it runs that write inside its own transaction, so
    // both are stored or neither is.
    class SaveJoin {
    public:
        virtual ~SaveJoin() = default;
        // True while the partner has writes waiting for the next save.
        virtual bool hasWork() const = 0;
        // Writes the partner's waiting work and then writeEntries() in one transaction; false
        // when anything failed, in which case nothing of either is stored.
        virtual bool commitWith(const std::function<bool()>& writeEntries) = 0;
    };

    virtual ~KeyValueStore() = default;

    bool hasKey(const std::string& key) const { return live_.count(key) != 0; }
    // The string entry under key, or fallback when there is none (or it is an integer).
    std::string getString(const std::string& key, const std::string& fallback = "") const;
    void setString(const std::string& key, const std::string& value);
    int64_t getInt(const std::string& key, int64_t fallback = 0) const;
    void setInt(const std::string& key, int64_t value);
    void deleteKey(const std::string& key);
    // Writes every change since the last save; false (with an error log line) when the device
    // refused the write, in which case the changes stay pending for the next save.
    bool save();

    // Joins saves to a partner (nullptr: none); the partner outlives the join.
    void joinSaves(SaveJoin* join) { join_ = join; }

    // Every entry as last saved.
    const std::map<std::string, StoreValue>& savedEntries() const { return saved_; }
    const std::map<std::string, StoreValue>& entries() const { return live_; }

protected:
    // Writes the full set of entries; the backend decides how.
    virtual bool writeAll(const std::map<std::string, StoreValue>& entries,
                          const std::map<std::string, bool>& changed) = 0;
    // Called by backends after loading what the device holds.
    void loadInitial(std::map<std::string, StoreValue> entries);

private:
    std::map<std::string, StoreValue> live_;
    std::map<std::string, StoreValue> saved_;
    std::map<std::string, bool> changed_;  // key -> still present
    SaveJoin* join_ = nullptr;
};

// Moves a damaged store file (and the journal files beside it) aside under a name that is not
// taken, <file>.damaged-<seconds> with a -2, -3 ... suffix when that exists; never replaces an
// existing file. Returns the new name; throws std::runtime_error when the file cannot be moved.
std::string moveDamagedAside(const std::string& file);

// How an SQLite result code is read when a store is opened.
enum class OpenFailure {
    Damaged,  // not a database, or corrupt: the file is moved aside and a new store started
    Busy,     // locked by another connection: waited for, then reported; nothing is moved
    Other,    // cannot be opened or read for another reason: reported; nothing is moved
};
OpenFailure classifyOpenFailure(int sqliteResultCode);

// SQLite opens a short file that is not a database (a single byte, say) as if it were a new one
// and writes over it. A file is a database when it is empty (a new store) or begins with the
// SQLite header; false, with the reason in why, otherwise. A file with a journal beside it is
// left to SQLite, which restores it from the journal.
bool looksLikeDatabase(const std::string& file, std::string& why);

// True when file holds nothing yet (missing or empty, with no journal beside it): what is
// written to make it a store is then written without waiting for the disk. A power cut before
// the disk has it leaves at worst a damaged store that held nothing, which is moved aside and
// started again; every write after it waits for the disk as before.
bool holdsNothingYet(const std::string& file);

// How long a store waits for another connection's lock before it reports the store busy.
constexpr int kStoreBusyTimeoutMs = 5000;

// Lives only in memory; nothing reaches the disk.
class MemoryStore : public KeyValueStore {
public:
    MemoryStore() = default;
    explicit MemoryStore(std::map<std::string, StoreValue> initial) { loadInitial(std::move(initial)); }
    int saveCount = 0;
    bool failSaves = false;

protected:
    bool writeAll(const std::map<std::string, StoreValue>&, const std::map<std::string, bool>&) override {
        if (failSaves) return false;
        ++saveCount;
        return true;
    }
};

// One SQLite file. A save is one transaction with synchronous FULL, so a crash at any moment
// leaves the last saved state whole. A file SQLite reports as not a database or corrupt (a file
// of one byte, say) is moved aside (kept) and a new store is started; an empty file is a new
// store. A store locked by another connection is waited for up to busyTimeoutMs, then reported.
class SqliteStore : public KeyValueStore {
public:
    // Opens or creates the file; never throws for a damaged file. Throws std::runtime_error when
    // the store stays locked by another connection, cannot be opened or read for a reason other
    // than damage, or not even a fresh file can be created (for example an unwritable folder);
    // in those cases the file is left as it is.
    explicit SqliteStore(const std::string& file, int busyTimeoutMs = kStoreBusyTimeoutMs);
    ~SqliteStore() override;
    const std::string& file() const { return file_; }
    // The open connection; the records store attaches its file to it so one transaction spans both.
    ::sqlite3* connection() const { return db_; }
    // Where a damaged file was moved, when one was.
    const std::string& movedAside() const { return movedAside_; }

protected:
    bool writeAll(const std::map<std::string, StoreValue>& entries,
                  const std::map<std::string, bool>& changed) override;

private:
    // SQLITE_OK, or the result code of the failure with its message in error.
    int openAndLoad(std::string& error);
    void closeDb();
    std::string file_;
    int busyTimeoutMs_;
    std::string movedAside_;
    ::sqlite3* db_ = nullptr;
};

}  // namespace plat
