#pragma once
// When to load an ad again after it failed to load or to show: 5 s after the first failure, then
// twice as long after each further one, at most 5 minutes; a load that succeeds starts again at
// 5 s. Times are the frame clock's; an attempt is due once the clock is strictly past its time,
// as with every delay of the game.

#include <algorithm>

class LoadBackoff {
public:
    static constexpr float kFirstDelay = 5.0f;
    static constexpr float kLongestDelay = 300.0f;

    // A failure at now: the next attempt is due after the current delay, which then doubles.
    // A failure while an attempt is already waiting changes nothing.
    void Failed(float now) {
        if (waiting_) return;
        waiting_ = true;
        dueAt_ = now + delay_;
        delay_ = std::min(delay_ * 2.0f, kLongestDelay);
    }
    // The ad loaded: the next failure waits the first delay again.
    void Succeeded() {
        waiting_ = false;
        delay_ = kFirstDelay;
    }
    // True, once, when an attempt is waiting and now is past its time.
    bool Due(float now) {
        if (!waiting_ || !(now > dueAt_)) return false;
        waiting_ = false;
        return true;
    }
    bool Waiting() const { return waiting_; }
    // The delay the next failure will wait.
    float NextDelay() const { return delay_; }

private:
    float delay_ = kFirstDelay;
    float dueAt_ = 0.0f;
    bool waiting_ = false;
};
