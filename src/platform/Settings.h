#pragma once
// The player's settings (sound, music, card deck, language), kept in the records store's
// settings table as texts by name. Reading a setting that was never stored gives nothing, so
// each caller keeps its own default.

#include <optional>
#include <string>

namespace plat {

class RecordsStore;

class Settings {
public:
    explicit Settings(RecordsStore& records) : records_(records) {}
    std::optional<std::string> get(const std::string& name) const;
    // The stored value as a whole number, or fallback when it is missing or not one.
    int getInt(const std::string& name, int fallback) const;
    // Stores the value at once, durably; false (with an error log line) when it could not be.
    bool set(const std::string& name, const std::string& value);

private:
    RecordsStore& records_;
};

}  // namespace plat
