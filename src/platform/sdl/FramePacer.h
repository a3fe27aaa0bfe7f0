#pragma once
// When the window's loop runs its next frame. While anything changes or moves, frames run at the
// full rate; once the picture has stood still for a few frames and nothing moves, the loop runs
// no frame until something is due on the clock (a delay the game waits for, an ad countdown),
// and with nothing due it sleeps until input arrives: no timer wakes it. A move that changed no
// pixel in its frame (slower than a pixel a frame, like a turn marker's bob, or hidden) gets its
// next frame after two intervals, not one: it is still drawn each time it has moved a pixel or
// so, at about half the frames.

#include <limits>

namespace plat {
class Engine;
}

namespace plat::sdl {

class FramePacer {
public:
    static constexpr double kBusyInterval = 1.0 / 60.0;
    static constexpr double kSlowMoveInterval = 2 * kBusyInterval;
    // Frames run at the full rate after the last change, so work that takes a few frames to
    // show (a flow that steps through states) is not left waiting.
    static constexpr int kSettleFrames = 4;
    static constexpr double kNever = std::numeric_limits<double>::infinity();

    struct Frame {
        double start = 0;     // when the frame ran, on the loop's clock (seconds)
        bool drawn = false;   // it changed the picture on screen (a redraw that came out the same does not)
        bool moving = false;  // a move runs that needs frames (see TweenService::needsFrames)
        double due = kNever;  // the earliest time something waits for on the same clock
        bool queued = false;  // a call is posted for the next frame
    };
    static bool moving(Engine& engine);
    static bool queued(Engine& engine);
    // The time of the next frame on the loop's clock; kNever: only input wakes the loop.
    double next(const Frame& frame);
    // Input arrived that may change the picture: the next frames run at the full rate.
    void wake() {
        still_ = 0;
        sinceWake_ = 0;
    }
    // True while the last answer was kNever: the loop is at rest.
    bool resting() const { return resting_; }

private:
    int still_ = 0;
    int sinceWake_ = kSettleFrames;
    bool resting_ = false;
};

}  // namespace plat::sdl
