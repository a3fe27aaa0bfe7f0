// Standard error carries the error lines only, unless debug lines are asked for with --verbose or
// CARDROOM_DEBUG=1; the --log file and the driver's log keep every line either way.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/DriverProcess.h"

namespace {

using testsupport::DataDir;
using testsupport::DriverProcess;

// Runs the game as a child process and checks where its log lines end up: in the driver's log
// reply, on captured standard error and in the --log file. Each row of the table adds its own
// arguments and one environment entry to the same run, which goes as far as the lobby so that
// debug lines have been written. Both outputs are read after finish(), once the process has ended.
// The last test damages the store before the start to provoke an error line.
struct QuietCase {
    const char* name;
    std::vector<std::string> args;
    std::string env;
    bool debugOnStderr;
};

void PrintTo(const QuietCase& c, std::ostream* os) { *os << c.name; }

class QuietLog : public ::testing::TestWithParam<QuietCase> {};

TEST_P(QuietLog, DebugLinesReachStandardErrorOnlyWhenAskedFor) {
    const QuietCase& c = GetParam();
    DataDir dir(std::string("quiet-") + c.name);
    std::string logFile = (dir.path.parent_path() / (dir.path.filename().string() + ".log")).string();
    // A file left by an earlier run could otherwise satisfy the search at the end.
    std::remove(logFile.c_str());
    std::vector<std::string> args = {"--headless", "--data-dir", dir.path.string(), "--log", logFile};
    args.insert(args.end(), c.args.begin(), c.args.end());
    DriverProcess p(args, {c.env});
    ASSERT_TRUE(p.send("until screen=GameMenu 60")["ok"]) << p.stderrText();
    nlohmann::json log = p.send("log");
    size_t debugLines = 0;
    // The comparison adds 0 or 1; the driver's log marks as info what the text outputs tag
    // [debug].
    for (auto& l : log["lines"]) debugLines += l["level"] == "info";
    EXPECT_GT(debugLines, 3u) << "the driver's log keeps the debug lines: " << log;
    p.send("quit");
    EXPECT_EQ(p.finish(), 0);
    const std::string& err = p.stderrText();
    // Comparing two bools checks both directions: the tag must be there for Verbose and absent for
    // DebugZero.
    EXPECT_EQ(err.find("[debug] ") != std::string::npos, c.debugOnStderr) << err;
    std::ifstream in(logFile);
    std::stringstream file;
    file << in.rdbuf();
    EXPECT_NE(file.str().find("[debug] "), std::string::npos) << "the --log file keeps the debug lines";
    std::remove(logFile.c_str());
}

INSTANTIATE_TEST_SUITE_P(Modes, QuietLog,
                         ::testing::Values(QuietCase{"Default", {}, "CARDROOM_DEBUG=", false},
                                           QuietCase{"DebugZero", {}, "CARDROOM_DEBUG=0", false},
                                           QuietCase{"Verbose", {"--verbose"}, "CARDROOM_DEBUG=", true},
                                           QuietCase{"Environment", {}, "CARDROOM_DEBUG=1", true}),
                         [](const ::testing::TestParamInfo<QuietCase>& i) { return std::string(i.param.name); });

// An error line still reaches standard error by default: a damaged store is reported there.
TEST(QuietLogErrors, ErrorLinesStillReachStandardError) {
    DataDir dir("quiet-error");
    std::filesystem::create_directories(dir.path);
    // The folder has to exist first, and the unnamed stream closes the file within this statement,
    // before the process starts.
    std::ofstream(dir.path / "cardroom.db") << "not a database";
    DriverProcess p({"--headless", "--data-dir", dir.path.string()}, {"CARDROOM_DEBUG="});
    p.send("quit");
    EXPECT_EQ(p.finish(), 0);
    EXPECT_NE(p.stderrText().find("[error] "), std::string::npos) << p.stderrText();
    EXPECT_EQ(p.stderrText().find("[debug] "), std::string::npos) << p.stderrText();
}

}  // namespace
