#pragma once
// Wall-clock time in UTC, as the game reads it (for example the age of a loaded ad). The window
// reads the system's clock; the headless backend's virtual clock starts at the real time of the
// start and moves on with its frames, so runs under the driver are repeatable.

#include <chrono>

namespace plat {

class UtcClock {
public:
    using TimePoint = std::chrono::system_clock::time_point;
    virtual ~UtcClock() = default;
    virtual TimePoint utcNow() const = 0;
};

class SystemUtcClock : public UtcClock {
public:
    TimePoint utcNow() const override { return std::chrono::system_clock::now(); }
};

}  // namespace plat
