#include "platform/adsim/AdSchedule.h"

#include <algorithm>

#include "platform/Engine.h"

namespace plat {

AdSchedule::AdSchedule(Engine& engine) : engine_(engine) {
    hook_ = engine_.addFrameHook([this] { pump(); });
    // Nothing is due yet; the hook wakes with the first event.
    engine_.setFrameHookIdle(hook_, true);
}

AdSchedule::~AdSchedule() { engine_.removeFrameHook(hook_); }

void AdSchedule::after(float delay, std::function<void()> fn) {
    if (events_.empty()) engine_.setFrameHookIdle(hook_, false);
    events_.push_back({engine_.time() + delay, engine_.frame() + 1, nextSeq_++, std::move(fn)});
    engine_.noteDue(events_.back().due - kClockSlack);
}

bool AdSchedule::reached(float time) const {
    if (engine_.time() + kClockSlack >= time) return true;
    engine_.noteDue(time - kClockSlack);
    return false;
}

bool AdSchedule::closeAllowed(AdBehaviour behaviour, float openedAt, float length) const {
    switch (behaviour) {
        case AdBehaviour::Hang:
            return false;
        case AdBehaviour::Skip:
            return true;
        default:
            return reached(openedAt + length);
    }
}

AdBehaviour AdSchedule::behaviour(const std::string& format) const {
    const AdSettings* settings = engine_.service<AdSettings>();
    return settings ? settings->behaviour(format) : AdBehaviour::Fill;
}

void AdSchedule::pump() {
    // Due events in the order they fall due, ties in the order they were asked for. Events that
    // the delivered callbacks schedule wait for a later frame.
    std::vector<Event> due;
    uint64_t frame = engine_.frame();
    for (auto it = events_.begin(); it != events_.end();) {
        if (frame < it->notBeforeFrame) {
            engine_.noteDue(it->due - kClockSlack);
            ++it;
        } else if (reached(it->due)) {
            due.push_back(std::move(*it));
            it = events_.erase(it);
        } else {
            ++it;
        }
    }
    std::stable_sort(due.begin(), due.end(),
                     [](const Event& a, const Event& b) { return a.due < b.due || (a.due == b.due && a.seq < b.seq); });
    // Idle once nothing is left; a callback below that schedules again wakes it.
    if (events_.empty()) engine_.setFrameHookIdle(hook_, true);
    for (auto& e : due) e.fn();
}

}  // namespace plat
