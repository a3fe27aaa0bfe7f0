#pragma once
// The frame clock of headless and driver runs: frames happen only when asked for, each moving the
// clock on by exactly 1/fps seconds. Its UTC time starts at the real time of the start and moves
// with the frames. A page's own frames move it by the time that passed between them (pass).

#include <cstdint>

#include "platform/Clock.h"

namespace plat {

class VirtualClock : public UtcClock {
public:
    explicit VirtualClock(int fps = 60, TimePoint start = std::chrono::system_clock::now())
        : fps_(fps), start_(start) {}

    // Moves on by one frame and returns the new time in seconds since start.
    double tick() {
        ++frames_;
        return seconds();
    }
    // Moves on by time that passed outside the counted frames (never back).
    double pass(double seconds) {
        if (seconds > 0) passed_ += seconds;
        return this->seconds();
    }
    double seconds() const { return static_cast<double>(frames_) / fps_ + passed_; }
    uint64_t frames() const { return frames_; }
    int fps() const { return fps_; }
    TimePoint start() const { return start_; }
    TimePoint utcNow() const override {
        return start_ + std::chrono::duration_cast<std::chrono::system_clock::duration>(
                            std::chrono::duration<double>(seconds()));
    }

private:
    int fps_;
    TimePoint start_;
    uint64_t frames_ = 0;
    double passed_ = 0;
};

}  // namespace plat
