// What a start does before its first frame is drawn, on the headless host: the data folder's
// stores opened, the first scene booted and its first frame run. A new folder (a first run) and
// one a run has used before (a returning player's). Nothing here may wait for the disk: the
// balance a first run sets is stored after the first frame (see GameLoading).

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "app/GameHost.h"

namespace {

namespace fs = std::filesystem;

app::HostOptions StartOptions(const fs::path& dir) {
    app::HostOptions o;
    o.resources = CR_RESOURCE_DIR;
    o.dataDir = dir.string();
    return o;
}

fs::path BenchDir(const char* tag) {
    return fs::temp_directory_path() / ("cardroom-start-bench-" + std::string(tag) + "-" + std::to_string(getpid()));
}

// A start up to its first frame; the game's teardown is not timed.
void FirstFrame(const fs::path& dir, benchmark::State& state) {
    auto host = std::make_unique<app::GameHost>(StartOptions(dir));
    host->boot();
    host->step(1);
    state.PauseTiming();
    host.reset();
    state.ResumeTiming();
}

void BM_FirstFrameOnANewDataFolder(benchmark::State& state) {
    const fs::path dir = BenchDir("new");
    for (auto _ : state) {
        state.PauseTiming();
        fs::remove_all(dir);
        state.ResumeTiming();
        FirstFrame(dir, state);
    }
    fs::remove_all(dir);
}
BENCHMARK(BM_FirstFrameOnANewDataFolder)->Unit(benchmark::kMillisecond);

void BM_FirstFrameOnAUsedDataFolder(benchmark::State& state) {
    const fs::path dir = BenchDir("used");
    fs::remove_all(dir);
    {
        app::GameHost first(StartOptions(dir));
        first.boot();
        first.step(60);
    }
    for (auto _ : state) FirstFrame(dir, state);
    fs::remove_all(dir);
}
BENCHMARK(BM_FirstFrameOnAUsedDataFolder)->Unit(benchmark::kMillisecond);

}  // namespace
