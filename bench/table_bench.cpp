// Whole Blackjack rounds on the headless backend: room A chosen once, then bet, confirm, stand
// and wait for the round's end, again and again; and whole Baccarat coups alike: chips on the
// banker's box, deal, and the wait for the coup's end. Reports CPU time per round and per frame.

#include <benchmark/benchmark.h>

#include <string>

#include "BenchGame.h"
#include "baccarat/Play2P_Baccarat.h"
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

class BaccaratRun {
public:
    BaccaratRun() : game_(1) {
        table_ = game_.engine().instantiate("Baccarat/Prefabs/Play2P_Baccarat")->behaviour<Play2P_Baccarat>();
        // Keep every round alike: no advertisement break.
        table_->Ads_cnt = 1 << 30;
        game_.frame();
        game_.press("BTN_Room[0]");
    }

    void frame() { game_.frame(); }
    void act() {
        const std::string& s = Play2P_Baccarat::Play_PA;
        if (s == "Slt_Bet") {
            if (table_->StakeTotal() == 0) game_.press("BTN_Box[1]");
            game_.press("BTN_Deal");
        } else if (s == "PA_WaitOver1") {
            GsData::MyCoins = 10000;
            game_.press("BTN_Play");
        }
    }
    // A coup takes about 6 s of frame clock (the shuffle of a new shoe a little more).
    static constexpr uint64_t kMaxFrames = 100000;

    uint64_t round() {
        return benchgame::PlayRound(
            game_, [this] { act(); }, [] { return Play2P_Baccarat::Play_PA == "PA_WaitOver1"; }, kMaxFrames);
    }

private:
    benchgame::HeadlessGame game_;
    Play2P_Baccarat* table_ = nullptr;
};

void BM_BaccaratTableRound(benchmark::State& state) {
    BaccaratRun run;
    benchgame::TimeRounds(
        state, [&] { return run.round(); }, BaccaratRun::kMaxFrames);
}
BENCHMARK(BM_BaccaratTableRound)->Unit(benchmark::kMillisecond);

void BM_BaccaratTableFrame(benchmark::State& state) {
    BaccaratRun run;
    for (auto _ : state) {
        run.frame();
        run.act();
    }
}
BENCHMARK(BM_BaccaratTableFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
