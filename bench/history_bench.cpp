// The record of rounds: storing one round with its booking in a file store, reading a long
// history back, and the statistics made of it (what the statistics screen and --stats do).

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/KeyValueStore.h"
#include "platform/RecordsStore.h"
#include "state/RoundHistory.h"

namespace {

namespace fs = std::filesystem;

RoundRecord Sample(int i) {
    RoundRecord r;
    r.time = 1798000000 + i;
    r.game = i % 5 == 4 ? RoundHistory::kNiuNiu : RoundHistory::kBlackjack;
    r.room = std::string(1, "ABCD"[i % 4]);
    r.stake = 300;
    r.hands = {{"player", "T1 91", "19"}, {"dealer", "T2 82 43", "bust"}};
    r.net = i % 3 == 0 ? -300 : 300;
    r.outcome = RoundHistory::OutcomeOf(r.net);
    r.balanceAfter = 10000 + i;
    return r;
}

struct Folder {
    Folder() : dir(fs::temp_directory_path() / ("cardroom-bench-" + std::to_string(getpid()))) {
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    ~Folder() { fs::remove_all(dir); }
    fs::path dir;
};

// One round and its balance in one durable transaction (synchronous FULL): the cost a table
// pays at a round's last booking.
void BM_RecordRoundWithItsBooking(benchmark::State& state) {
    Folder f;
    plat::SqliteStore kv((f.dir / "cardroom.db").string());
    plat::RecordsStore records(kv, (f.dir / "records.db").string());
    int i = 0;
    for (auto _ : state) {
        kv.setString("Tamber_Credit", std::to_string(10000 + i));
        benchmark::DoNotOptimize(records.commit(RoundHistory::Writer(records, Sample(i++))));
    }
}
BENCHMARK(BM_RecordRoundWithItsBooking)->Unit(benchmark::kMillisecond);

// Reading back and summarizing a history of N rounds.
void BM_LoadAndSummarize(benchmark::State& state) {
    Folder f;
    plat::SqliteStore kv((f.dir / "cardroom.db").string());
    plat::RecordsStore records(kv, (f.dir / "records.db").string());
    const int n = static_cast<int>(state.range(0));
    records.commit([&] {
        for (int i = 0; i < n; ++i) {
            if (!RoundHistory::Writer(records, Sample(i))()) return false;
        }
        return true;
    });
    for (auto _ : state) {
        auto rounds = RoundHistory::Load(records);
        benchmark::DoNotOptimize(RoundHistory::Summarize(rounds));
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_LoadAndSummarize)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
