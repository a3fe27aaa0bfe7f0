#pragma once
// The soak run's command line, read as the game reads its own (a bad option is one line naming
// it and exit code 2; --help prints the options and exits), and the run's verdict, in which a
// limit missed is a failure like any other.

#include <cstdint>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>
#include <fmt/format.h>

#include "app/Options.h"

namespace soak {

struct Options {
    long rounds = 100000;
    uint64_t seed = 7;
    int fps = 20;
    std::string dataDir;  // empty: the stores live in memory
};

inline app::ParseResult Parse(int argc, const char* const* argv, Options& o) {
    app::ParseResult result;
    CLI::App cli{
        "cardroom_soak: headless Blackjack rounds with random legal actions and random ad behaviours, "
        "every round's balance checked; exits 1 on any failure.",
        "cardroom_soak"};
    std::string seed;
    cli.add_option("--rounds", o.rounds, "Rounds to play")->check(CLI::Range(1L, 1000000000L));
    auto* seedOpt = cli.add_option("--seed", seed, "Seed of the random generator, 0 to 18446744073709551615");
    cli.add_option("--fps", o.fps, "Frames per second of the headless frame clock")->check(CLI::Range(1, 1000));
    auto* dirOpt = cli.add_option("--data-dir", o.dataDir, "Keep the stores as files in this folder (emptied first)");
    cli.set_help_flag("-h,--help", "Print this help and exit");
    auto fail = [&](std::string error) {
        result.run = false;
        result.exitCode = 2;
        result.error = "cardroom_soak: " + std::move(error);
        return result;
    };
    if (!app::parseCommandLine(cli, argc, argv, "cardroom_soak", result)) return result;
    if (*seedOpt && !app::parseSeed(seed, o.seed)) {
        return fail("--seed needs a whole number from 0 to 18446744073709551615, not \"" + seed + "\"");
    }
    if (*dirOpt && o.dataDir.empty()) return fail("--data-dir needs a folder");
    return result;
}

// The peak resident memory may grow by less than this from round 1,000 to the end.
inline constexpr long kGrowthLimitKb = 2048;

struct Verdict {
    long failures = 0;
    std::vector<std::string> reasons;  // one line for each limit missed
};

// The run's failures: those counted round by round, a run that ended short of its rounds, and
// memory grown past the limit after round 1,000.
inline Verdict Judge(long roundFailures, long done, long asked, long rssAt1000Kb, long rssEndKb) {
    Verdict v;
    v.failures = roundFailures;
    if (roundFailures > 0) v.reasons.push_back(fmt::format("{} round(s) failed their checks", roundFailures));
    if (done < asked) {
        ++v.failures;
        v.reasons.push_back(fmt::format("{} of {} rounds were played", done, asked));
    }
    if (done >= 1000 && rssEndKb - rssAt1000Kb >= kGrowthLimitKb) {
        ++v.failures;
        v.reasons.push_back(fmt::format("peak memory grew by {} kB after round 1000, over the limit of {} kB",
                                        rssEndKb - rssAt1000Kb, kGrowthLimitKb));
    }
    return v;
}

}  // namespace soak
