#pragma once
// When the window's loop runs its next frame. While anything changes or moves, frames run at the
// full rate; once the picture has stood still for a few frames and nothing moves, the loop runs
// no frame until something is due on the clock (a delay the game waits for, an ad countdown),
// and with nothing due it sleeps until input arrives: no timer wakes it.

#include <limits>

namespace plat {
class Engine;
}

namespace plat::sdl {

class FramePacer {
public:
    static constexpr double kBusyInterval = 1.0 / 60.0;
    // Frames run at the full rate after the last change, so work that takes a few frames to
    // show (a flow that steps through states) is not left waiting.
    static constexpr int kSettleFrames = 4;
    static constexpr double kNever = std::numeric_limits<double>::infinity();

    struct Frame {
        double start = 0;     // when the frame ran, on the loop's clock (seconds)
        bool drawn = false;   // it changed the picture
        bool moving = false;  // something moves or is queued for the next frame
        double due = kNever;  // the earliest time something waits for on the same clock
    };
    // Whether the engine has something that moves or is queued for the next frame: a move that
    // needs frames (see TweenService::needsFrames) or a posted call.
    static bool moving(Engine& engine);
    // The time of the next frame on the loop's clock; kNever: only input wakes the loop.
    double next(const Frame& frame);
    // Input arrived that may change the picture: the next frames run at the full rate.
    void wake() { still_ = 0; }
    // True while the last answer was kNever: the loop is at rest.
    bool resting() const { return resting_; }

private:
    int still_ = 0;
    bool resting_ = false;
};

}  // namespace plat::sdl
