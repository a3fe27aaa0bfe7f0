// The game host: what it builds, the clock it runs the game on, and the lock it holds on a data
// directory.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "app/GameHost.h"
#include "platform/KeyValueStore.h"
#include "platform/RecordsStore.h"
#include "platform/StoreSyncWatch.h"
#include "platform/WindowBackend.h"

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

// A window that opens nothing: it notes when it asked for the records, and fails its start when
// told to.
class NoWindow : public plat::WindowBackend {
public:
    explicit NoWindow(bool fail = false) : fail_(fail) {}
    bool init(const plat::WindowOptions& options, std::string& error) override {
        if (fail_) {
            error = "cannot open a window: no display";
            return false;
        }
        records = options.records ? options.records() : nullptr;
        // Reached only when the records could be had.
        opened = true;
        return true;
    }
    plat::Display& display() override { return display_; }
    plat::AudioBackend& audio() override { return audio_; }
    plat::Device& device() override { return device_; }
    int runLoop(plat::Engine&) override { return 0; }
    bool frame(plat::Engine&, double) override { return false; }
    bool show(plat::Engine&) override { return false; }
    double idleFor(double) const override { return 0; }

    plat::RecordsStore* records = nullptr;
    bool opened = false;

private:
    bool fail_;
    plat::NullDisplay display_;
    plat::HeadlessAudio audio_;
    plat::HeadlessDevice device_{"en"};
};

// What a host that cannot start reports (with exit code 1), or "" when it starts.
std::string StartFailure(const app::HostOptions& o) {
    try {
        app::GameHost host(o);
    } catch (const app::HostError& e) {
        EXPECT_EQ(e.exitCode(), 1);
        return e.what();
    }
    return "";
}

// The balance entry and the start entries of the ledger, as the files in dir hold them.
struct StoredStart {
    std::optional<std::string> balance;
    std::vector<std::pair<int64_t, int64_t>> startEntries;  // amount, balance after
};

StoredStart ReadStart(const fs::path& dir) {
    plat::SqliteStore store((dir / app::GameHost::kStoreFile).string());
    plat::RecordsStore records(store, (dir / app::GameHost::kRecordsFile).string());
    StoredStart s;
    if (store.hasKey("Tamber_Credit")) s.balance = store.getString("Tamber_Credit");
    records.query("SELECT amount, balance_after FROM ledger WHERE kind = 'start' ORDER BY id", {},
                  [&](const plat::SqlRow& row) { s.startEntries.emplace_back(row.getInt(0), row.getInt(1)); });
    return s;
}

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

TEST(GameHostTest, TheStoresOpenBesideTheWindowWhichGetsTheRecordsAndHearsOfAStoreInUseFirst) {
    TempDir dir("beside");
    app::HostOptions o = Options();
    o.dataDir = dir.path.string();
    o.virtualClock = false;
    NoWindow window;
    o.window = &window;
    {
        app::GameHost first(o);
        ASSERT_TRUE(window.opened);
        ASSERT_NE(window.records, nullptr);
        EXPECT_EQ(window.records, &first.records());
        // What the window reads of them is what the host's engine has.
        first.records().exec("INSERT INTO settings (name, value) VALUES (?, ?)", {"window_fullscreen", "1"});
        EXPECT_EQ(window.records->queryInt("SELECT value FROM settings WHERE name = 'window_fullscreen'"), 1);

        // A second game on the same folder: its window never opens, whether its own start
        // would have failed or not, and the folder in use is what is reported.
        for (bool windowFails : {false, true}) {
            SCOPED_TRACE(windowFails ? "the window fails too" : "the window would open");
            NoWindow second(windowFails);
            app::HostOptions o2 = o;
            o2.window = &second;
            const std::string error = StartFailure(o2);
            EXPECT_NE(error.find("is in use"), std::string::npos) << error;
            EXPECT_FALSE(second.opened);
        }
    }
    // With the stores fine, a window that cannot start is what is reported.
    NoWindow failing(true);
    o.window = &failing;
    EXPECT_EQ(StartFailure(o), "cannot open a window: no display");
}

// The balance a start sets when the store has none to keep (a first run, a balance below 100,
// a damaged entry) is stored once the first frame is on screen: nothing waits for the disk
// before it. A run killed right after that frame leaves the files as they were, and the next
// start sets the same balance and stores it once, with one ledger entry.
TEST(GameHostTest, AStartsNewBalanceIsStoredAfterTheFirstFrameAndAKillBeforeItLosesNothing) {
    struct Case {
        const char* name;
        std::optional<std::string> before;  // the stored balance, if any
        int64_t entry;                      // the start's ledger entry
    };
    const Case cases[] = {
        {"first-run", std::nullopt, 10000},
        {"low", "50", 9950},
        {"damaged", "12x", 10000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir(std::string("start-") + c.name);
        fs::create_directories(dir.path);
        if (c.before) {
            plat::SqliteStore store((dir.path / app::GameHost::kStoreFile).string());
            store.setString("Tamber_Credit", *c.before);
            ASSERT_TRUE(store.save());
        }
        app::HostOptions o = Options();
        o.dataDir = dir.path.string();

        // A run killed (no teardown) right after its first frame; it says whether anything
        // waited for the disk up to then.
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            std::string error;
            if (!plat::installStoreSyncWatch(error)) _exit(2);
            app::GameHost host(o);
            uint64_t before = plat::storeSyncCount();
            host.boot();
            host.step(1);
            _exit(plat::storeSyncCount() == before ? 0 : 3);
        }
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0) << "a sync before the first frame was on screen";
        StoredStart killed = ReadStart(dir.path);
        EXPECT_EQ(killed.balance, c.before);
        EXPECT_TRUE(killed.startEntries.empty());

        // The next start: the same balance, stored once the first frame is up.
        {
            app::GameHost host(o);
            host.boot();
            host.step(1);
            EXPECT_EQ(host.store().savedEntries().count("Tamber_Credit") != 0, c.before.has_value());
            host.step(1);
            EXPECT_EQ(host.store().getString("Tamber_Credit"), "10000");
            EXPECT_EQ(host.store().savedEntries(), host.store().entries());
            host.step(60);
        }
        StoredStart stored = ReadStart(dir.path);
        EXPECT_EQ(stored.balance, "10000");
        EXPECT_EQ(stored.startEntries, (std::vector<std::pair<int64_t, int64_t>>{{c.entry, 10000}}));

        // A start with the balance stored writes nothing more.
        {
            app::GameHost host(o);
            host.boot();
            host.step(60);
        }
        EXPECT_EQ(ReadStart(dir.path).startEntries.size(), 1u);
    }
}
