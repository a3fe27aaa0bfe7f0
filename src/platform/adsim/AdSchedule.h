#pragma once
// The timetable of a stand-in ad network: callbacks fall due on the frame clock and are delivered
// between frames, never inside a behaviour's frame step, in the order they fall due.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/adsim/AdSettings.h"

namespace plat {

class Engine;

class AdSchedule {
public:
    // The frame clock is a float: a due time is reached when the clock is within this of it.
    static constexpr float kClockSlack = 1e-4f;

    explicit AdSchedule(Engine& engine);
    ~AdSchedule();
    AdSchedule(const AdSchedule&) = delete;
    AdSchedule& operator=(const AdSchedule&) = delete;

    // Delivers fn at the first frame after the current one whose clock is at least delay past now.
    void after(float delay, std::function<void()> fn);
    size_t pending() const { return events_.size(); }
    // True once the frame clock has reached the given time.
    bool reached(float time) const;
    // Whether the viewer may close a full-screen ad shown with this behaviour at openedAt: a
    // skippable ad at once, a filled one once it has run its length, a hanging one never.
    bool closeAllowed(AdBehaviour behaviour, float openedAt, float length) const;
    // How the settings say a format behaves right now.
    AdBehaviour behaviour(const std::string& format) const;

private:
    struct Event {
        float due = 0;
        uint64_t notBeforeFrame = 0;
        uint64_t seq = 0;
        std::function<void()> fn;
    };
    void pump();

    Engine& engine_;
    int hook_ = 0;
    std::vector<Event> events_;
    uint64_t nextSeq_ = 0;
};

}  // namespace plat
