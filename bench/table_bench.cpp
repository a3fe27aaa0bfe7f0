// Whole Blackjack rounds on the headless backend: room A chosen once, then bet, confirm, stand
// and wait for the round's end, again and again. Reports CPU time per round and per frame.

#include <benchmark/benchmark.h>

#include <string>

#include "BenchGame.h"
#include "state/GsData.h"
#include "blackjack/Play2P_BJ21.h"

namespace {

class TableRun {
public:
    TableRun() : game_(1) {
        table_ = game_.engine().instantiate("BlackJack/Prefabs/Play2P_BlackJack")->behaviour<Play2P_BJ21>();
        // Keep every round alike: no advertisement break.
        table_->Ads_cnt = 1 << 30;
        game_.frame();
        game_.press("BTN_Room[0]");
    }

    void frame() { game_.frame(); }
    void press(const char* name) { game_.press(name); }
    // What a player does between two frames in the current state.
    void act() {
        const std::string& s = Play2P_BJ21::Play_PA;
        if (s == "Slt_Bet") {
            press("BTN_BetOK");
        } else if (s == "PA_Do_CallCard") {
            press("BTN_StopCard");
        } else if (s == "PA_WaitOver1") {
            GsData::MyCoins = 10000;
            press("BTN_Play");
        }
    }
    // A round takes about 8 s of frame clock; far more means the round is stuck.
    static constexpr uint64_t kMaxFrames = 100000;

    // Plays from the current state to the end of the round; returns the frames it took.
    uint64_t round() {
        return benchgame::PlayRound(
            game_, [this] { act(); }, [] { return Play2P_BJ21::Play_PA == "PA_WaitOver1"; }, kMaxFrames);
    }

private:
    benchgame::HeadlessGame game_;
    Play2P_BJ21* table_ = nullptr;
};

void BM_TableRound(benchmark::State& state) {
    TableRun run;
    benchgame::TimeRounds(
        state, [&] { return run.round(); }, TableRun::kMaxFrames);
}
BENCHMARK(BM_TableRound)->Unit(benchmark::kMillisecond);

void BM_TableFrame(benchmark::State& state) {
    TableRun run;
    for (auto _ : state) {
        run.frame();
        run.act();
    }
}
BENCHMARK(BM_TableFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
