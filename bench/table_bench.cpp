// Whole Blackjack rounds on the headless backend: room A chosen once, then bet, confirm, stand
// and wait for the round's end, again and again. Reports CPU time per round and per frame.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "app/Game.h"
#include "platform/Engine.h"
#include "platform/adsim/AdSettings.h"
#include "platform/headless/HeadlessBackend.h"
#include "state/GsData.h"
#include "table/Play2P_BJ21.h"

namespace {

class TableRun {
public:
    TableRun() : resources_(CR_RESOURCE_DIR), device_("zh-TW") {
        app::ResetAllStatics();
        app::RegisterGameBehaviours(registry_);
        engine_ = std::make_unique<plat::Engine>(
            plat::EngineServices{&resources_, &registry_, &store_, &audio_, &device_}, 1);
        engine_->setService<plat::AdSettings>(&ads_);
        root_ = engine_->instantiate("BlackJack/Prefabs/Play2P_BlackJack");
        table_ = root_->behaviour<Play2P_BJ21>();
        // Keep every round alike: no advertisement break.
        table_->Ads_cnt = 1 << 30;
        frame();
        press("BTN_Room[0]");
    }
    ~TableRun() {
        engine_.reset();
        app::ResetAllStatics();
    }

    void frame() {
        ++frames_;
        engine_->runFrame(static_cast<double>(frames_) / 60.0);
    }
    void press(const char* name) {
        if (plat::Element* e = engine_->findOne(name)) engine_->press(*e);
    }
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
        uint64_t start = frames_;
        act();
        do {
            frame();
            if (Play2P_BJ21::Play_PA == "PA_WaitOver1") break;
            act();
        } while (frames_ - start < kMaxFrames);
        return frames_ - start;
    }

private:
    plat::Resources resources_;
    plat::BehaviourRegistry registry_;
    plat::MemoryStore store_;
    plat::HeadlessAudio audio_;
    plat::HeadlessDevice device_;
    plat::AdSettings ads_;
    std::unique_ptr<plat::Engine> engine_;
    plat::Element* root_ = nullptr;
    Play2P_BJ21* table_ = nullptr;
    uint64_t frames_ = 0;
};

void BM_TableRound(benchmark::State& state) {
    TableRun run;
    run.round();
    uint64_t frames = 0;
    for (auto _ : state) {
        uint64_t n = run.round();
        if (n >= TableRun::kMaxFrames) {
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
