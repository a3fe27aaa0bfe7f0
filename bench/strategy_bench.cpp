// The strategy solver: one decision from a fresh deck, as the coach and auto-play ask for it on
// the main thread, and the whole round's expectation that the strategy chart prints.

#include <benchmark/benchmark.h>

#include "cards/BJ21_Strategy.h"

namespace {

struct Case {
    const char* name;
    BJ21_Strategy::Situation s;
};

// First decisions of a round: the pairs are the slowest, since a split plays a second hand.
const Case kCases[] = {
    {"hard12_vs_10", {.hand = {10, 2}, .dealerUp = 10}},
    {"hard11_vs_6_double", {.hand = {5, 6}, .dealerUp = 6, .mayDouble = true}},
    {"soft17_vs_ace", {.hand = {1, 6}, .dealerUp = 1}},
    {"pair2_vs_6_split", {.hand = {2, 2}, .dealerUp = 6, .maySplit = true}},
    {"pair8_vs_10_split", {.hand = {8, 8}, .dealerUp = 10, .maySplit = true}},
    // The slowest first decision of all 550 (two cards against a face-up card).
    {"pair3_vs_2_split", {.hand = {3, 3}, .dealerUp = 2, .mayDouble = true, .maySplit = true}},
};

void BM_OneDecision(benchmark::State& state) {
    const Case& c = kCases[state.range(0)];
    for (auto _ : state) {
        BJ21_Strategy::Advice a = BJ21_Strategy::Solve(c.s);
        benchmark::DoNotOptimize(a);
    }
    state.SetLabel(c.name);
}
BENCHMARK(BM_OneDecision)->DenseRange(0, static_cast<int>(std::size(kCases)) - 1)->Unit(benchmark::kMillisecond);

void BM_RoundExpectation(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(BJ21_Strategy::RoundExpectation());
}
BENCHMARK(BM_RoundExpectation)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
