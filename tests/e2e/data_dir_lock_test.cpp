// One game per data directory: a second cardroom on a folder in use says so in one line and
// leaves the store alone; the folder is free again once the first one ends, however it ends.

#include <gtest/gtest.h>
#include <signal.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "support/DriverProcess.h"

namespace fs = std::filesystem;
using testsupport::DataDir;
using testsupport::DriverProcess;
using testsupport::ok;
using testsupport::RunBinary;

namespace {

std::string Bytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

TEST(DataDirLockE2E, ASecondGameOnAFolderInUseStopsWithoutTouchingTheStore) {
    DataDir dir("lock");
    DriverProcess first({"--headless", "--data-dir", dir.path.string()});
    ok(first, "until screen=GameMenu 40");
    const fs::path store = dir.path / "cardroom.db";
    const std::string before = Bytes(store);
    ASSERT_FALSE(before.empty());
    const auto stamp = fs::last_write_time(store);

    for (const char* mode : {"--headless", "--driver"}) {
        SCOPED_TRACE(mode);
        testsupport::RunResult second = RunBinary({mode, "--data-dir", dir.path.string()}, "state\nquit\n");
        EXPECT_NE(second.code, 0);
        EXPECT_EQ(second.out, "");
        EXPECT_EQ(second.err, "cardroom: the data directory " + dir.path.string() + " is in use by another cardroom\n");
    }
    EXPECT_EQ(Bytes(store), before);
    EXPECT_EQ(fs::last_write_time(store), stamp);
    // The first game goes on with its store.
    ok(first, "state");
    ok(first, "quit");
    EXPECT_EQ(first.finish(), 0);

    // Free again after a plain end, and after a kill.
    DriverProcess third({"--headless", "--data-dir", dir.path.string()});
    ok(third, "state");
    kill(third.pid(), SIGKILL);
    third.finish();
    DriverProcess fourth({"--headless", "--data-dir", dir.path.string()});
    ok(fourth, "state");
    ok(fourth, "quit");
    EXPECT_EQ(fourth.finish(), 0);
}
