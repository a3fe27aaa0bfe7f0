// The NiuNiu coach: one decision at the grab or at the bet, as the table asks for it off the
// frame, sampled until the best choice is clear; and the longest it can take, a decision that
// runs to the cap of samples (two choices too close to tell apart). Both must stay within 50 ms.

#include <benchmark/benchmark.h>

#include <random>

#include "cards/Niu_Coach.h"
#include "cards/Niu_Data.h"

namespace {

using namespace niu_coach;

// A card as the deck lays it out.
CARDINFO Card(int rank, int suit) {
    std::array<CARDINFO, 52> deck{};
    Niu_Data::InitCard(deck);
    return deck[static_cast<size_t>(13 * (suit - 1) + rank - 1)];
}

struct Case {
    const char* name;
    Situation s;
};

Situation Make(Stage stage, std::array<CARDINFO, 4> own, std::array<int, 5> bids, std::array<int, 5> bets,
               niu_table::Banker banker) {
    Situation s;
    s.stage = stage;
    s.own = own;
    s.balance = 1'000'000;
    s.bids = bids;
    s.bets = bets;
    s.banker = banker;
    s.lastBanker = 2;
    return s;
}

const Case kCases[] = {
    {"grab_nothing_shown",
     Make(Stage::Grab, {Card(13, 1), Card(12, 2), Card(10, 3), Card(5, 1)}, {-1, -1, -1, -1, -1}, {}, {1, 1})},
    {"grab_after_a_x4",
     Make(Stage::Grab, {Card(1, 1), Card(2, 2), Card(4, 3), Card(6, 1)}, {-1, 4, -1, 0, -1}, {}, {1, 1})},
    {"grab_middle_hand",
     Make(Stage::Grab, {Card(7, 1), Card(3, 2), Card(9, 3), Card(8, 4)}, {-1, -1, 0, -1, -1}, {}, {1, 1})},
    {"bet_against_x2",
     Make(Stage::Bet, {Card(13, 1), Card(12, 2), Card(10, 3), Card(5, 1)}, {-1, 0, 2, 0, 0}, {0, 1, 0, 3, 1}, {2, 2})},
    {"bet_against_x4",
     Make(Stage::Bet, {Card(1, 1), Card(2, 2), Card(4, 3), Card(6, 1)}, {-1, 4, 0, 3, 0}, {0, 0, 1, 3, 1}, {1, 4})},
};

void BM_Decision(benchmark::State& state) {
    const Case& c = kCases[state.range(0)];
    std::mt19937_64 gen(1);
    int64_t samples = 0;
    for (auto _ : state) {
        Advice a = Advise(c.s, [&gen](int n) { return std::uniform_int_distribution<int>(0, n - 1)(gen); });
        samples = a.samples;
        benchmark::DoNotOptimize(a);
    }
    state.SetLabel(c.name);
    state.counters["samples"] = static_cast<double>(samples);
}
BENCHMARK(BM_Decision)->DenseRange(0, static_cast<int>(std::size(kCases)) - 1)->Unit(benchmark::kMillisecond);

// Every sample up to the cap, the pilot of the grab included: the slowest any decision can be.
void BM_DecisionAtTheCap(benchmark::State& state) {
    const Case& c = kCases[state.range(0)];
    Solver::Limits limits;
    limits.minimum = limits.maximum;
    std::mt19937_64 gen(1);
    for (auto _ : state) {
        Advice a = Advise(
            c.s, [&gen](int n) { return std::uniform_int_distribution<int>(0, n - 1)(gen); }, limits);
        benchmark::DoNotOptimize(a);
    }
    state.SetLabel(c.name);
}
BENCHMARK(BM_DecisionAtTheCap)->Arg(0)->Arg(3)->Unit(benchmark::kMillisecond);

void BM_Chart(benchmark::State& state) {
    std::mt19937_64 gen(1);
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            MakeChart([&gen](int n) { return std::uniform_int_distribution<int>(0, n - 1)(gen); }, 2'000'000));
    }
}
BENCHMARK(BM_Chart)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
