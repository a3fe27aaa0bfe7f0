#pragma once
// A backend with a window: drawing, audio and the device, and the real-time loop of the
// interactive game. The app picks it for the window mode and for --driver.

#include <functional>
#include <memory>
#include <string>

#include "platform/Audio.h"
#include "platform/Device.h"
#include "platform/Display.h"

namespace plat {

class Engine;
class RecordsStore;

struct WindowOptions {
    std::string language;  // locale tag
    bool driver = false;   // frames are run by the driver on a virtual clock
    // The card deck asked for: a deck key, CardArt::kFallback, or "" for the mode's default
    // (the best installed deck in the window, the drawn art under the driver, so runs repeat).
    std::string deck;
    // The page owns the loop (the browser build): frames come through frame() and show(), the
    // window fills the page at its pixel density, the sound device stays open once opened (a
    // page may open it again only after a touch) and nothing is cached in a user folder.
    bool browser = false;
    // Where the window keeps its size, position and full screen between runs (its settings):
    // the host's records, which may still be opening beside the window's start, so init calls
    // this once its display is open and before it reads them; what opening them threw leaves
    // init. None, or one giving nullptr, and always under the driver and in the page: the
    // window opens at its default place.
    std::function<RecordsStore*()> records;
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
    // The same loop for a host that owns it (the browser calls these once a browser frame):
    // frame takes the input that arrived since the last call and runs the frame at time now
    // (seconds of the frame clock) when one is due, true when it ran; show then draws and shows
    // what changed. A host may hold show back (until what the frame saved is on disk); input
    // waits meanwhile. Both return false once the game has quit or the window is closed.
    virtual bool frame(Engine& engine, double now) = 0;
    virtual bool show(Engine& engine) = 0;
    // Seconds of the frame clock after now before frame has anything to do, unless input
    // arrives: 0 while frames are due or work is left to do ahead, infinity when the picture is
    // at rest and nothing waits for a time. A host may stop calling frame meanwhile.
    virtual double idleFor(double now) const = 0;
};

}  // namespace plat
