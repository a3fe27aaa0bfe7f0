/*
 * Keeps no copy of the settings: each read queries the records store and each write goes straight
 * to it.
 */
#include "platform/Settings.h"

#include <charconv>

#include "platform/RecordsStore.h"

namespace plat {

std::optional<std::string> Settings::get(const std::string& name) const {
    std::optional<std::string> value;
    records_.query("SELECT value FROM settings WHERE name = ?", {name},
                   [&](const SqlRow& row) { value = row.getText(0); });
    return value;
}

int Settings::getInt(const std::string& name, int fallback) const {
    std::optional<std::string> v = get(name);
    if (!v) return fallback;
    int out = 0;
    auto [end, ec] = std::from_chars(v->data(), v->data() + v->size(), out);
    // The number must fill the whole text: "12" gives 12, while "12px", " 12", an empty text or a
    // value too large for int gives the fallback.
    return ec == std::errc() && end == v->data() + v->size() ? out : fallback;
}

bool Settings::set(const std::string& name, const std::string& value) {
    return records_.exec(
        "INSERT INTO settings (name, value) VALUES (?, ?) "
        "ON CONFLICT(name) DO UPDATE SET value = excluded.value",
        {name, value});
}

}  // namespace plat
