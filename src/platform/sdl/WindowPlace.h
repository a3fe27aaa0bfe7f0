#pragma once
// Where the window was and how large, and whether it filled the screen, kept in the records
// store's settings so the next run opens the window the same way.

#include <optional>
#include <string>

namespace plat {
class RecordsStore;
}

namespace plat::sdl {

struct WindowPlace {
    // The window's place when not full screen, in the desktop's coordinates.
    int x = 0, y = 0, width = 0, height = 0;
    bool fullScreen = false;
};

// The setting names: "x y width height" and "on" or "off".
inline constexpr const char* kWindowGeometrySetting = "window_geometry";
inline constexpr const char* kWindowFullScreenSetting = "window_fullscreen";

// The stored place, or nothing when none is stored or it is not four whole numbers with a
// positive size.
std::optional<WindowPlace> loadWindowPlace(RecordsStore& records);
// Stores the place; false (with an error line) when the records refuse it.
bool saveWindowPlace(RecordsStore& records, const WindowPlace& place);
// The place text as stored, and read back; nothing for a text that is not one.
std::string windowGeometryText(const WindowPlace& place);
std::optional<WindowPlace> parseWindowGeometry(const std::string& text);

}  // namespace plat::sdl
