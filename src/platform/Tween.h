#pragma once
// Moves elements to screen positions over time. The default easing is ease-out quadratic:
// a move starts fast and settles on its end point. Tests rely only on end points and times.

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "platform/Math.h"

namespace plat {

class Element;
class Behaviour;
class Engine;

enum class Ease { Linear, OutQuad, InOutSine };

class TweenService {
public:
    explicit TweenService(Engine& engine) : engine_(engine) {}

    // Moves element to the screen position over seconds and then calls onComplete exactly once,
    // unless the element or the owner has been destroyed by then. Several moves on one element
    // run side by side; each completes once. Returns the tween's id.
    uint64_t moveTo(Element& element, Vec3 screenTarget, float seconds, Behaviour* owner,
                    std::function<void()> onComplete, Ease ease = Ease::OutQuad);
    // A back-and-forth move of one element between its current screen position and the target,
    // for ever. It replaces the looping move the element had.
    uint64_t loopMove(Element& element, Vec3 screenTarget, float seconds, Ease ease = Ease::InOutSine);
    // Stops every tween of the element, without completions.
    void stopAll(const Element& element);
    // Drops the tweens of destroyed elements, without completions (before they are freed).
    void dropDestroyed();
    // Advances positions, then runs the completions of tweens that arrived.
    void step(float now);
    size_t count() const { return tweens_.size(); }
    // True while a tween needs frames to run: a one-way move (its completion falls due on time)
    // or a looping move of a shown element. A looping move of a hidden element changes nothing
    // on screen; its place follows the clock, whenever frames run again.
    bool needsFrames() const;
    // Where the move `id` places its element on the tween step at `now`, the frame clock's time:
    // a behaviour's Update, which runs before that step, can arrange what is drawn with the
    // element this frame. Nullopt when no such move (or a looping one) is running.
    std::optional<Vec3> placement(uint64_t id, float now) const;
    bool hasLoop(const Element& element) const;

private:
    struct Tween {
        uint64_t id;
        uint64_t elementId;
        Element* element;
        Behaviour* owner;
        Vec3 from;
        Vec3 to;
        float start;
        float duration;
        bool loop;
        bool begun;
        Ease ease;
        std::function<void()> done;
    };
    // The position a one-way move gives its element at `now`, and whether it has arrived.
    static Vec3 placed(const Tween& t, Vec3 from, float now, bool* arrived);
    Engine& engine_;
    std::vector<Tween> tweens_;
    uint64_t nextId_ = 1;
};

float applyEase(Ease ease, float t);

}  // namespace plat
