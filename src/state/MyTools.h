#pragma once
// Stored-value helpers: a signed 64-bit value kept as decimal text in the key-value store, and
// date formatting.

#include <cstdint>
#include <optional>
#include <string>

namespace plat {
class KeyValueStore;
}

class MyTools {
public:
    // The balance key and the advertisement countdown key.
    static constexpr const char* kBalanceKey = "Tamber_Credit";
    static constexpr const char* kAdsCountKey = "Ads_cnt";

    // Stores value as decimal text under key. Does not save.
    static void SetLong(plat::KeyValueStore& store, const std::string& key, int64_t value);
    // Parses the text under key as a signed decimal 64-bit integer; 0 when it does not parse.
    static int64_t GetLong(const plat::KeyValueStore& store, const std::string& key);
    // The value under key when it is present and a signed 64-bit decimal (optional sign, digits,
    // nothing else); nothing otherwise, so a damaged entry can be treated as missing.
    static std::optional<int64_t> TryGetLong(const plat::KeyValueStore& store, const std::string& key);
    static std::optional<int64_t> ParseLong(const std::string& text);

    // Formats _RecTime (seconds after 1970-01-01 00:00:00 UTC) in the local time zone by a
    // custom date-and-time pattern: yyyy yy y MM M MMM MMMM dd d ddd dddd HH H hh h mm m ss s
    // f.. F.. tt t K z zz zzz, ':' '/', 'quoted' "quoted" literals, \ escapes and %. A single
    // letter is a standard pattern (d D f F g G M m s t T u Y y). A bad pattern or an instant
    // outside years 1..9999 gives the empty text and an error log line.
    static std::string ChangeTimeData(int64_t _RecTime, const std::string& _mode);
};
