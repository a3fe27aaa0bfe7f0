// The game host: what it builds, the clock it runs the game on, and the lock it holds on a data
// directory.

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/GameHost.h"
#include "platform/KeyValueStore.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

// Leaves dataDir and virtualClock at their defaults, which give an in-memory store and a clock
// that moves only with frames. Tests change the returned copy when they need something else.
app::HostOptions Options(int fps = 60) {
    app::HostOptions o;
    o.resources = CR_SOURCE_DIR "/resources";
    o.fps = fps;
    return o;
}

// The tag keeps the tests of one process apart and the process id keeps parallel runs apart. The
// constructor clears the path but does not create it, so a host has to make its own directory.
struct TempDir {
    explicit TempDir(const std::string& tag)
        : path(fs::temp_directory_path() / ("cardroom-host-" + tag + "-" + std::to_string(getpid()))) {
        fs::remove_all(path);
    }
    ~TempDir() { fs::remove_all(path); }
    fs::path path;
};

}  // namespace

// The frame counts add up at 60 frames a second: 30 steps are 0.5 s, 0.25 s adds 15 to make 45,
// and the wait that never succeeds uses its full second, 60 more, to reach 105.
TEST(GameHostTest, BootsTheFirstSceneOnTheVirtualClock) {
    app::GameHost host(Options());
    ASSERT_NE(host.memoryStore(), nullptr);
    EXPECT_EQ(&host.store(), host.memoryStore());
    host.boot();
    ASSERT_NE(host.engine().currentScreen(), nullptr);
    EXPECT_EQ(host.engine().currentScreen()->name(), "GameLoading");
    host.step(30);
    EXPECT_EQ(host.clock().frames(), 30u);
    EXPECT_FLOAT_EQ(host.engine().time(), 0.5f);
    host.advance(0.25);
    EXPECT_EQ(host.clock().frames(), 45u);
    EXPECT_FALSE(host.until([] { return false; }, 1));
    EXPECT_EQ(host.clock().frames(), 105u);
}

// Four hours are 14400 s, which at 10 frames a second is 144000 frames; the low rate keeps that
// count down. The virtual clock starts near the system's time, and the exact 4 h difference shows
// that real time does not leak in afterwards.
TEST(GameHostTest, UtcTimeMovesWithTheFramesOnTheVirtualClockAndIsTheSystemsInTheWindow) {
    app::GameHost virtualHost(Options(10));
    const auto start = virtualHost.engine().utcClock().utcNow();
    EXPECT_LT(std::chrono::abs(start - std::chrono::system_clock::now()), 5s);
    virtualHost.advance(14400);
    EXPECT_EQ(virtualHost.engine().utcClock().utcNow() - start, 4h);

    app::HostOptions window = Options();
    window.virtualClock = false;
    app::GameHost windowHost(window);
    EXPECT_LT(std::chrono::abs(windowHost.engine().utcClock().utcNow() - std::chrono::system_clock::now()), 5s);
}

// Declared before the hosts, the directory outlives them and is removed last.
TEST(GameHostTest, HoldsItsDataDirectoryForItselfUntilItIsGone) {
    TempDir dir("lock");
    app::HostOptions o = Options();
    o.dataDir = (dir.path / "nested").string();
    {
        app::GameHost first(o);
        EXPECT_EQ(first.memoryStore(), nullptr);
        EXPECT_TRUE(fs::exists(dir.path / "nested" / app::GameHost::kStoreFile));
        // The lock also holds against a second host in the same process, and the refusal carries
        // exit code 1.
        try {
            app::GameHost second(o);
            ADD_FAILURE() << "a second host opened the same data directory";
        } catch (const app::HostError& e) {
            EXPECT_EQ(e.exitCode(), 1);
            EXPECT_NE(std::string(e.what()).find("is in use"), std::string::npos) << e.what();
        }
    }
    // The first host went out of scope above and gave up its lock, so the same directory opens
    // again.
    app::GameHost again(o);
    EXPECT_TRUE(fs::exists(dir.path / "nested" / app::GameHost::kLockFile));
}

// A regular file cannot have children, so creating "store" beneath it has to fail. Exit code 2
// sets this apart from the 1 of a directory in use.
TEST(GameHostTest, ADataDirectoryThatCannotBeMadeIsAnErrorOfTheOption) {
    TempDir dir("file");
    fs::create_directories(dir.path);
    std::ofstream(dir.path / "plain-file") << "x";
    app::HostOptions o = Options();
    o.dataDir = (dir.path / "plain-file" / "store").string();
    try {
        app::GameHost host(o);
        ADD_FAILURE() << "a host opened a data directory inside a file";
    } catch (const app::HostError& e) {
        EXPECT_EQ(e.exitCode(), 2);
        EXPECT_EQ(std::string(e.what()).rfind("--data-dir: cannot create", 0), 0u) << e.what();
    }
}
