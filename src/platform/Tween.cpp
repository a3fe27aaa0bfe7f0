/*
 * Moves elements over time by keeping a list of running tweens and placing each element from the
 * frame clock on every step. New moves append to the list, and step() sets positions, removes the
 * one-way moves that arrived and then runs their completions. The tweens hold raw element
 * pointers, so dropDestroyed() has to run before destroyed elements are freed. Positions are
 * computed from the start time rather than accumulated, so a skipped frame causes no drift.
 */
#include "platform/Tween.h"

#include <algorithm>
#include <cmath>

#include "platform/Behaviour.h"
#include "platform/Element.h"
#include "platform/Engine.h"

namespace plat {

Color lerpColor(Color a, Color b, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    // The difference is taken as a signed int so a falling channel works: 200 to 100 at t = 0.5
    // gives 150. The cast drops the fraction, so 0 to 255 at 0.5 gives 127.
    auto ch = [t](uint8_t x, uint8_t y) { return static_cast<uint8_t>(x + (static_cast<int>(y) - x) * t); };
    return {ch(a.r, b.r), ch(a.g, b.g), ch(a.b, b.b), ch(a.a, b.a)};
}

float applyEase(Ease ease, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    switch (ease) {
        case Ease::Linear:
            return t;
        case Ease::OutQuad:
            // Fast start, slow end: t = 0.5 already gives 0.75.
            return 1 - (1 - t) * (1 - t);
        case Ease::InOutSine:
            return 0.5f - 0.5f * std::cos(t * 3.14159265f);
    }
    return t;
}

uint64_t TweenService::moveTo(Element& element, Vec3 screenTarget, float seconds, Behaviour* owner,
                              std::function<void()> onComplete, Ease ease) {
    uint64_t id = nextId_++;
    // The start point is taken on the tween step of the frame it begins in, so a move that is
    // started and then re-placed in the same frame starts from where the element really is.
    tweens_.push_back(Tween{id, element.id(), &element, owner, element.position(), screenTarget, engine_.time(),
                            std::max(seconds, 0.0f), false, false, ease, std::move(onComplete)});
    return id;
}

uint64_t TweenService::loopMove(Element& element, Vec3 screenTarget, float seconds, Ease ease) {
    // Only the looping move is replaced; one-way moves of the element keep running.
    tweens_.erase(
        std::remove_if(tweens_.begin(), tweens_.end(), [&](const Tween& t) { return t.loop && t.element == &element; }),
        tweens_.end());
    uint64_t id = nextId_++;
    // Unlike moveTo, this one is marked begun, so its start point is fixed at the call. The
    // minimum duration keeps step() from dividing by zero.
    tweens_.push_back(Tween{id, element.id(), &element, nullptr, element.position(), screenTarget, engine_.time(),
                            std::max(seconds, 0.001f), true, true, ease, nullptr});
    return id;
}

void TweenService::stopAll(const Element& element) {
    tweens_.erase(std::remove_if(tweens_.begin(), tweens_.end(), [&](const Tween& t) { return t.element == &element; }),
                  tweens_.end());
}

void TweenService::dropDestroyed() {
    tweens_.erase(std::remove_if(tweens_.begin(), tweens_.end(), [](const Tween& t) { return t.element->destroyed(); }),
                  tweens_.end());
}

Vec3 TweenService::placed(const Tween& t, Vec3 from, float now, bool* arrived) {
    float elapsed = now - t.start;
    // A small tolerance keeps float rounding of the frame clock from adding a frame.
    *arrived = t.duration <= 0 || elapsed >= t.duration - 1e-5f;
    // Returning the target itself lands the element exactly on it, and a zero duration never
    // reaches the division below.
    if (*arrived) return t.to;
    return from + (t.to - from) * applyEase(t.ease, elapsed / t.duration);
}

std::optional<Vec3> TweenService::placement(uint64_t id, float now) const {
    for (const Tween& t : tweens_) {
        if (t.id != id || t.loop || t.element->destroyed()) continue;
        bool there = false;
        // A move not yet begun starts from where its element is now.
        return placed(t, t.begun ? t.from : t.element->position(), now, &there);
    }
    return std::nullopt;
}

bool TweenService::hasLoop(const Element& element) const {
    return std::any_of(tweens_.begin(), tweens_.end(), [&](const Tween& t) { return t.loop && t.element == &element; });
}

bool TweenService::needsFrames() const {
    return std::any_of(tweens_.begin(), tweens_.end(),
                       [](const Tween& t) { return !t.loop || (!t.element->destroyed() && t.element->shown()); });
}

void TweenService::step(float now) {
    // Positions first.
    std::vector<size_t> arrived;
    for (size_t i = 0; i < tweens_.size(); ++i) {
        Tween& t = tweens_[i];
        if (t.element->destroyed()) continue;
        if (!t.begun) {
            t.begun = true;
            t.from = t.element->position();
        }
        float elapsed = now - t.start;
        if (t.loop) {
            // Ping-pong: out in `duration`, back in `duration`.
            float phase = std::fmod(std::max(elapsed, 0.0f), 2 * t.duration) / t.duration;
            float k = phase <= 1 ? phase : 2 - phase;
            float e = applyEase(t.ease, k);
            t.element->setPosition(t.from + (t.to - t.from) * e);
            continue;
        }
        bool there = false;
        t.element->setPosition(placed(t, t.from, now, &there));
        if (there) arrived.push_back(i);
    }
    // Then completions. Take the arrived tweens out first: a completion may start new tweens.
    std::vector<Tween> done;
    // Going from the highest index down keeps the remaining indices valid while erasing; the
    // reverse afterwards restores list order for the completions.
    for (auto it = arrived.rbegin(); it != arrived.rend(); ++it) {
        done.push_back(std::move(tweens_[*it]));
        tweens_.erase(tweens_.begin() + static_cast<long>(*it));
    }
    std::reverse(done.begin(), done.end());
    dropDestroyed();
    for (auto& t : done) {
        if (!t.done) continue;
        // Checked again for each tween, because an earlier completion in this loop may have
        // destroyed the element or ended the owner.
        if (t.element->destroyed()) continue;
        if (t.owner && !t.owner->alive()) continue;
        t.done();
    }
}

}  // namespace plat
