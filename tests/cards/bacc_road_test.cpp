// The bead plate and the big road of a Baccarat shoe.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cards/Bacc_Road.h"

namespace {

using Bacc_Road::Cell;
using Bacc_Rules::Outcome;

// Results written as letters: P Player, B Banker, T tie.
std::vector<Outcome> Results(const std::string& s) {
    std::vector<Outcome> out;
    for (char ch : s) out.push_back(ch == 'P' ? Outcome::Player : ch == 'B' ? Outcome::Banker : Outcome::Tie);
    return out;
}

constexpr Outcome P = Outcome::Player, B = Outcome::Banker, T = Outcome::Tie;

struct RoadCase {
    const char* name;
    const char* results;
    std::vector<Cell> bigRoad;
};

void PrintTo(const RoadCase& c, std::ostream* os) { *os << c.name; }

class BigRoads : public ::testing::TestWithParam<RoadCase> {};

TEST_P(BigRoads, PlaceEachRunInItsColumn) {
    const RoadCase& c = GetParam();
    EXPECT_EQ(Bacc_Road::BigRoad(Results(c.results)), c.bigRoad);
}

const RoadCase kRoads[] = {
    {"Empty", "", {}},
    {"OnlyTies", "TT", {}},
    {"RunsAndATie", "BBPPPTB", {{0, 0, B, 0}, {0, 1, B, 0}, {1, 0, P, 0}, {1, 1, P, 0}, {1, 2, P, 1}, {2, 0, B, 0}}},
    {"LeadingTiesOnTheFirstCell", "TTPTTB", {{0, 0, P, 4}, {1, 0, B, 0}}},
    {"AlternatingRuns", "PBPB", {{0, 0, P, 0}, {1, 0, B, 0}, {2, 0, P, 0}, {3, 0, B, 0}}},
    // Eight Banker wins: six down, then right along the bottom row. The Player run after them
    // starts in the second column and turns right above the tail.
    {"DragonTail",
     "BBBBBBBBPPPPPPB",
     {{0, 0, B, 0},
      {0, 1, B, 0},
      {0, 2, B, 0},
      {0, 3, B, 0},
      {0, 4, B, 0},
      {0, 5, B, 0},
      {1, 5, B, 0},
      {2, 5, B, 0},
      {1, 0, P, 0},
      {1, 1, P, 0},
      {1, 2, P, 0},
      {1, 3, P, 0},
      {1, 4, P, 0},
      {2, 4, P, 0},
      {2, 0, B, 0}}},
};

INSTANTIATE_TEST_SUITE_P(Road, BigRoads, ::testing::ValuesIn(kRoads),
                         [](const ::testing::TestParamInfo<RoadCase>& i) { return std::string(i.param.name); });

TEST(BeadPlateTest, EveryCoupDownTheColumnsTiesIncluded) {
    const auto cells = Bacc_Road::BeadPlate(Results("BPTBBPPT"));
    const std::vector<Cell> want = {{0, 0, B, 0}, {0, 1, P, 0}, {0, 2, T, 0}, {0, 3, B, 0},
                                    {0, 4, B, 0}, {0, 5, P, 0}, {1, 0, P, 0}, {1, 1, T, 0}};
    EXPECT_EQ(cells, want);
}

TEST(RoadTest, TheNewestColumnIsAlwaysShown) {
    EXPECT_EQ(Bacc_Road::FirstShownColumn({}, 10), 0);
    const auto bead = Bacc_Road::BeadPlate(Results(std::string(61, 'B')));  // columns 0 .. 10
    EXPECT_EQ(Bacc_Road::FirstShownColumn(bead, 10), 1);
    EXPECT_EQ(Bacc_Road::FirstShownColumn(bead, 11), 0);
    const auto big = Bacc_Road::BigRoad(Results("PBPBPB"));  // columns 0 .. 5
    EXPECT_EQ(Bacc_Road::FirstShownColumn(big, 4), 2);
}

}  // namespace
