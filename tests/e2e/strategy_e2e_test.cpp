#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "support/DriverProcess.h"

namespace {

using testsupport::RunBinary;

// The chart names every section and dealer card and gives the house edge, followed by the
// Baccarat bets' edges; nothing of the game starts.
TEST(StrategyE2eTest, PrintsTheChartAndExits) {
    auto r = RunBinary({"--strategy"});
    EXPECT_EQ(r.code, 0);
    for (const char* text : {"Hard, 2 cards", "Soft, 2 cards", "Pairs", "Hard, 4 cards", "Hard 16 ", "Soft 18 (A,7)",
                             "Pair 8,8", "House edge of perfect play: ", "Baccarat: the house edge of each bet",
                             "Banker  1:1 less 5%", "Player  1:1", "Tie     8:1"}) {
        EXPECT_NE(r.out.find(text), std::string::npos) << text;
    }
    // A hard 20 stands against every dealer card; a hard 11 doubles against a 6.
    size_t hard20 = r.out.find("Hard 20 ");
    ASSERT_NE(hard20, std::string::npos);
    std::string row = r.out.substr(hard20, r.out.find('\n', hard20) - hard20);
    EXPECT_EQ(std::count(row.begin(), row.end(), 'S'), 10) << row;
    size_t hard11 = r.out.find("Hard 11 ");
    ASSERT_NE(hard11, std::string::npos);
    std::istringstream row11(r.out.substr(hard11, r.out.find('\n', hard11) - hard11));
    std::vector<std::string> cells{std::istream_iterator<std::string>(row11), {}};
    ASSERT_EQ(cells.size(), 12u);  // "Hard", "11", then dealer 2..10 and A
    EXPECT_EQ(cells[2 + 4].front(), 'D') << "hard 11 against a 6";
    EXPECT_EQ(r.err.find("[error]"), std::string::npos) << r.err;

    // The NiuNiu chart follows, by four-card strength: the weakest hands pass, the strongest grab
    // x4, each row with its share of hands, the grab's five figures and the bets after it.
    const size_t niu = r.out.find("NiuNiu: the best grab and bet");
    ASSERT_NE(niu, std::string::npos);
    auto rowOf = [&](const char* label) {
        const size_t at = r.out.find(std::string("\n") + label, niu);
        EXPECT_NE(at, std::string::npos) << label;
        std::istringstream in(r.out.substr(at + 1, r.out.find('\n', at + 1) - at - 1));
        return std::vector<std::string>{std::istream_iterator<std::string>(in), {}};
    };
    const auto weakest = rowOf("< 3.0");
    ASSERT_EQ(weakest.size(), 3u + 5u + 5u) << "label, share, five grabs, five bets";
    EXPECT_EQ(weakest[3].front(), '*') << "the weakest hands pass";
    const auto strongest = rowOf(">= 8.5");
    ASSERT_EQ(strongest.size(), 3u + 5u + 5u);
    EXPECT_EQ(strongest[7].front(), '*') << "the strongest hands grab x4";
}

}  // namespace
