#pragma once
// The persistent key-value store: string and integer entries by key. Changes are kept in
// memory until save(), which writes them all at once.

#include <cstdint>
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
};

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
// leaves the last saved state whole. A file that cannot be opened or read is moved aside (kept)
// and a new store is started.
class SqliteStore : public KeyValueStore {
public:
    // Opens or creates the file; never throws for a damaged file. Throws std::runtime_error
    // only when not even a fresh file can be created (for example an unwritable folder).
    explicit SqliteStore(const std::string& file);
    ~SqliteStore() override;
    const std::string& file() const { return file_; }
    // Where a damaged file was moved, when one was.
    const std::string& movedAside() const { return movedAside_; }

protected:
    bool writeAll(const std::map<std::string, StoreValue>& entries, const std::map<std::string, bool>& changed) override;

private:
    bool openAndLoad(std::string& error);
    void closeDb();
    std::string file_;
    std::string movedAside_;
    ::sqlite3* db_ = nullptr;
};

}  // namespace plat
