#pragma once
// The real game on the game's host (headless, memory store, no log sink), for benchmarks that
// play the table frame by frame.

#include <benchmark/benchmark.h>

#include <cstdint>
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

// Plays one round: act() between frames until done() holds after a frame, at most maxFrames
// frames. Returns the frames it took.
template <class Act, class Done>
uint64_t PlayRound(HeadlessGame& game, Act act, Done done, uint64_t maxFrames) {
    uint64_t start = game.frames();
    act();
    do {
        game.frame();
        if (done()) break;
        act();
    } while (game.frames() - start < maxFrames);
    return game.frames() - start;
}

// Times whole rounds, one an iteration: CPU per round, with the frames of a round and the CPU of
// a frame as counters. A round that takes maxFrames is stuck and ends the benchmark.
template <class Round>
void TimeRounds(benchmark::State& state, Round round, uint64_t maxFrames) {
    round();
    uint64_t frames = 0;
    for (auto _ : state) {
        uint64_t n = round();
        if (n >= maxFrames) {
            state.SkipWithError("a round did not reach its end");
            break;
        }
        frames += n;
    }
    state.counters["frames"] = benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kAvgIterations);
    // Seconds of CPU per frame.
    state.counters["per_frame"] =
        benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

}  // namespace benchgame
