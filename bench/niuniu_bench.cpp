// The NiuNiu table: whole rounds on the headless backend (room A chosen once, then pass the grab,
// bet x1, turn the card, take the hint, wait for the round's end, again and again), CPU time per
// round and per frame; and the ten thousand rounds of five computer seats that the rules check
// plays, without the engine.

#include <benchmark/benchmark.h>

#include <string>

#include "BenchGame.h"
#include "cards/Niu_Table.h"
#include "niuniu/Play2P_Niuniu.h"
#include "platform/Random.h"
#include "state/GsData.h"

namespace {

class NiuRun {
public:
    NiuRun() : game_(1) {
        table_ = game_.engine().instantiate("NiuNiu/Prefabs/Play2P_Niuniu")->behaviour<Play2P_Niuniu>();
        // Keep every round alike: no advertisement break.
        table_->Ads_cnt = 1 << 30;
        game_.frame();
        game_.press("BTN_Room[0]");
    }

    // What a player does between two frames in the current state.
    void act() {
        const std::string& s = Play2P_Niuniu::Play_PA;
        if (s == Niu_Flow::PA_Grab && table_->Bid[0] < 0) {
            game_.press("BTN_Grab[0]");
        } else if (s == Niu_Flow::PA_Bet) {
            game_.press("BTN_Bet[0]");
        } else if (s == Niu_Flow::PA_TurnCard) {
            game_.press("BTN_Turn");
        } else if (s == Niu_Flow::PA_Reveal) {
            game_.press("BTN_Hint");
            game_.press("BTN_Niu");
            game_.press("BTN_NoNiu");
        } else if (s == Niu_Flow::PA_WaitOver1) {
            GsData::MyCoins = 100000;
            game_.press("BTN_Play");
        }
    }
    // A round takes about 6 s of frame clock; far more means the round is stuck.
    static constexpr uint64_t kMaxFrames = 100000;

    // Plays from the current state to the end of the round; returns the frames it took.
    uint64_t round() {
        return benchgame::PlayRound(
            game_, [this] { act(); }, [] { return Play2P_Niuniu::Play_PA == Niu_Flow::PA_WaitOver1; }, kMaxFrames);
    }

private:
    benchgame::HeadlessGame game_;
    Play2P_Niuniu* table_ = nullptr;
};

void BM_NiuNiuRound(benchmark::State& state) {
    NiuRun run;
    benchgame::TimeRounds(
        state, [&] { return run.round(); }, NiuRun::kMaxFrames);
}
BENCHMARK(BM_NiuNiuRound)->Unit(benchmark::kMillisecond);

// The whole seeded run of the rules check: 10,000 rounds of five computer seats, each a fresh
// deck, every seat's judgement of its four cards, the bids, the banker, the bets and settlement.
void BM_TenThousandComputerRounds(benchmark::State& state) {
    int64_t checksum = 0;
    for (auto _ : state) {
        plat::Random rng(20261224);
        int lastBanker = 0;
        for (int round = 0; round < 10000; ++round) {
            niu_table::RoundResult r = niu_table::PlayComputerRound(rng, 100, lastBanker);
            lastBanker = r.banker.seat;
            checksum += r.score(0);
        }
    }
    benchmark::DoNotOptimize(checksum);
}
BENCHMARK(BM_TenThousandComputerRounds)->Unit(benchmark::kMillisecond);

}  // namespace
