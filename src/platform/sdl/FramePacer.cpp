#include "platform/sdl/FramePacer.h"

#include "platform/Engine.h"

namespace plat::sdl {

bool FramePacer::moving(Engine& engine) { return engine.tweens().needsFrames(); }

bool FramePacer::queued(Engine& engine) { return engine.pendingPosts() > 0; }

double FramePacer::next(const Frame& frame) {
    still_ = frame.drawn ? 0 : still_ + 1;
    const bool settled = sinceWake_ >= kSettleFrames;
    if (!settled) ++sinceWake_;
    resting_ = false;
    if (frame.queued) return frame.start + kBusyInterval;
    // The frames right after input run at the full rate whatever they draw: what the input
    // started may take a few of them to show.
    if (frame.moving) {
        bool slow = !frame.drawn && settled;
        return frame.start + (slow ? kSlowMoveInterval : kBusyInterval);
    }
    if (still_ < kSettleFrames) return frame.start + kBusyInterval;
    if (frame.due == kNever) {
        resting_ = true;
        return kNever;
    }
    // Something waits on the clock: the frame runs when it is due, not before. What is already
    // due runs in the next frame at the full rate.
    if (frame.due <= frame.start) return frame.start + kBusyInterval;
    return frame.due;
}

}  // namespace plat::sdl
