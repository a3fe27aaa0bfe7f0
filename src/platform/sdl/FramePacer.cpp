#include "platform/sdl/FramePacer.h"

#include "platform/Engine.h"

namespace plat::sdl {

bool FramePacer::moving(Engine& engine) { return engine.tweens().needsFrames() || engine.pendingPosts() > 0; }

double FramePacer::next(const Frame& frame) {
    still_ = frame.drawn ? 0 : still_ + 1;
    resting_ = false;
    if (still_ < kSettleFrames || frame.moving) return frame.start + kBusyInterval;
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
