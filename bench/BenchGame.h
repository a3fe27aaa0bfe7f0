#pragma once
// The real game on the game's host (headless, memory store, no log sink), for benchmarks that
// play the table frame by frame.

#include <memory>
#include <string>

#include "app/GameHost.h"
#include "platform/Engine.h"

namespace benchgame {

inline app::HostOptions BenchOptions(uint64_t seed) {
    app::HostOptions o;
    o.resources = CR_RESOURCE_DIR;
    o.seed = seed;
    return o;
}

class HeadlessGame {
public:
    explicit HeadlessGame(uint64_t seed) : host_(BenchOptions(seed)) {}

    // Runs one frame of a 60 Hz virtual clock.
    void frame() { host_.runFrame(); }
    // Presses the button of that name when there is exactly one.
    void press(const std::string& name) {
        if (plat::Element* e = host_.engine().findOne(name)) host_.engine().press(*e);
    }
    plat::Engine& engine() { return host_.engine(); }
    uint64_t frames() const { return host_.clock().frames(); }

private:
    app::GameHost host_;
};

}  // namespace benchgame
