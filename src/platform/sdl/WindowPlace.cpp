/*
 * Converts a window's place to and from a line of four numbers and keeps it in the settings, with
 * the full-screen flag under a name of its own. Loading needs a valid geometry first; without one
 * the flag is not read.
 */
#include "platform/sdl/WindowPlace.h"

#include <fmt/format.h>

#include <charconv>

#include "platform/RecordsStore.h"
#include "platform/Settings.h"

namespace plat::sdl {

std::string windowGeometryText(const WindowPlace& place) {
    return fmt::format("{} {} {} {}", place.x, place.y, place.width, place.height);
}

std::optional<WindowPlace> parseWindowGeometry(const std::string& text) {
    int values[4] = {};
    const char* p = text.data();
    const char* end = text.data() + text.size();
    for (int i = 0; i < 4; ++i) {
        if (i > 0) {
            if (p == end || *p != ' ') return std::nullopt;
            ++p;
        }
        // from_chars takes a minus sign, so negative positions pass, but it skips no spaces and
        // reports a number too large for int as an error.
        auto [next, ec] = std::from_chars(p, end, values[i]);
        if (ec != std::errc()) return std::nullopt;
        p = next;
    }
    if (p != end || values[2] <= 0 || values[3] <= 0) return std::nullopt;
    return WindowPlace{values[0], values[1], values[2], values[3], false};
}

std::optional<WindowPlace> loadWindowPlace(RecordsStore& records) {
    Settings settings(records);
    std::optional<std::string> geometry = settings.get(kWindowGeometrySetting);
    if (!geometry) return std::nullopt;
    std::optional<WindowPlace> place = parseWindowGeometry(*geometry);
    if (place) place->fullScreen = settings.get(kWindowFullScreenSetting).value_or("off") == "on";
    return place;
}

bool saveWindowPlace(RecordsStore& records, const WindowPlace& place) {
    Settings settings(records);
    bool ok = settings.set(kWindowGeometrySetting, windowGeometryText(place));
    // The flag is written even when the geometry was refused; testing ok first would skip it.
    return settings.set(kWindowFullScreenSetting, place.fullScreen ? "on" : "off") && ok;
}

}  // namespace plat::sdl
