#pragma once
// A backend with a window: drawing, audio and the device, and the real-time loop of the
// interactive game. The app picks it for the window mode and for --driver.

#include <memory>
#include <string>

#include "platform/Audio.h"
#include "platform/Device.h"
#include "platform/Display.h"

namespace plat {

class Engine;

struct WindowOptions {
    std::string language;  // locale tag
    bool driver = false;   // frames are run by the driver on a virtual clock
    // The card deck asked for: a deck key, CardArt::kFallback, or "" for the mode's default
    // (the best installed deck in the window, the drawn art under the driver, so runs repeat).
    std::string deck;
};

class WindowBackend {
public:
    virtual ~WindowBackend() = default;
    virtual bool init(const WindowOptions& options, std::string& error) = 0;
    virtual Display& display() = 0;
    virtual AudioBackend& audio() = 0;
    virtual Device& device() = 0;
    // The interactive loop: frames on the real clock, input, drawing, until the game quits or
    // the window is closed. Returns the exit code.
    virtual int runLoop(Engine& engine) = 0;
};

}  // namespace plat
