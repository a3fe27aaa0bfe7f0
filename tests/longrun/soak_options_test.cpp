// The soak run's command line and verdict: options read as the game reads its own, and a limit
// missed counted as a failure.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../../longrun/SoakOptions.h"

namespace {

// Checks the soak run's two decisions without playing a round: soak::Parse turns a command line
// into options or a refusal, and soak::Judge turns the figures of a finished run into a failure
// count with reasons. Both are driven by tables of cases, one named test per row.
struct ArgsCase {
    const char* name;
    std::vector<const char*> args;
    bool runs;
    int exitCode;
    const char* says;  // in the output or the error line
};

void PrintTo(const ArgsCase& c, std::ostream* os) { *os << c.name; }

class SoakArgs : public ::testing::TestWithParam<ArgsCase> {};

TEST_P(SoakArgs, AreReadAsTheGameReadsItsOwn) {
    const ArgsCase& c = GetParam();
    // Parse gets an argument list shaped like main's, with the program name first.
    std::vector<const char*> argv = {"cardroom_soak"};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    soak::Options o;
    const app::ParseResult r = soak::Parse(static_cast<int>(argv.size()), argv.data(), o);
    EXPECT_EQ(r.run, c.runs);
    EXPECT_EQ(r.exitCode, c.exitCode);
    // Output and error are searched together, so a row need not say which of them carries the
    // text.
    EXPECT_NE((r.output + r.error).find(c.says), std::string::npos) << r.output << r.error;
    EXPECT_EQ(r.error.find('\n'), std::string::npos) << "one line: " << r.error;
}

// The seed in Good is 2^64 - 1, the largest 64-bit unsigned value. It must be taken while -1 is
// refused, so a negative seed may not wrap round to it.
INSTANTIATE_TEST_SUITE_P(
    Lines, SoakArgs,
    ::testing::Values(ArgsCase{"Help", {"--help"}, false, 0, "--rounds"},
                      ArgsCase{"UnknownOption", {"--bogus"}, false, 2, "--bogus"},
                      ArgsCase{"RoundsNotANumber", {"--rounds", "many"}, false, 2, "--rounds"},
                      ArgsCase{"NoRounds", {"--rounds", "0"}, false, 2, "--rounds"},
                      ArgsCase{"NegativeSeed", {"--seed", "-1"}, false, 2, "--seed"},
                      ArgsCase{"MissingValue", {"--fps"}, false, 2, "--fps"},
                      ArgsCase{"EmptyFolder", {"--data-dir", ""}, false, 2, "--data-dir"},
                      ArgsCase{
                          "Good", {"--rounds", "5", "--seed", "18446744073709551615", "--fps", "30"}, true, 0, ""}),
    [](const auto& i) { return std::string(i.param.name); });

TEST(SoakArgs, GoodOptionsAreTaken) {
    std::vector<const char*> argv = {"cardroom_soak", "--rounds", "5", "--seed", "9", "--data-dir", "/tmp/x"};
    soak::Options o;
    ASSERT_TRUE(soak::Parse(static_cast<int>(argv.size()), argv.data(), o).run);
    EXPECT_EQ(o.rounds, 5);
    EXPECT_EQ(o.seed, 9u);
    EXPECT_EQ(o.dataDir, "/tmp/x");
}

struct VerdictCase {
    const char* name;
    long roundFailures, done, asked, rssAt1000, rssEnd;
    long failures;
};

void PrintTo(const VerdictCase& c, std::ostream* os) { *os << c.name; }

class SoakVerdict : public ::testing::TestWithParam<VerdictCase> {};

TEST_P(SoakVerdict, CountsEveryLimitMissed) {
    const VerdictCase& c = GetParam();
    const soak::Verdict v = soak::Judge(c.roundFailures, c.done, c.asked, c.rssAt1000, c.rssEnd);
    EXPECT_EQ(v.failures, c.failures);
    // Reasons are given exactly when something failed.
    EXPECT_EQ(v.reasons.empty(), c.failures == 0);
}

// Growth from 40000 to 42047 is 2047 and passes; 42048 makes it 2048 and fails. Going far over
// still counts once. Failed rounds are added one by one, so 3 of them plus memory make 4. ShortRun
// has -1 for its early reading and fails for its missing rounds alone.
INSTANTIATE_TEST_SUITE_P(Runs, SoakVerdict,
                         ::testing::Values(VerdictCase{"Clean", 0, 100000, 100000, 40000, 42047, 0},
                                           VerdictCase{"MemoryAtTheLimit", 0, 100000, 100000, 40000, 42048, 1},
                                           VerdictCase{"MemoryFarOver", 0, 100000, 100000, 40000, 58324, 1},
                                           VerdictCase{"ShortRun", 0, 500, 100000, -1, 30000, 1},
                                           VerdictCase{"RoundsAndMemory", 3, 100000, 100000, 40000, 60000, 4}),
                         [](const auto& i) { return std::string(i.param.name); });

}  // namespace
