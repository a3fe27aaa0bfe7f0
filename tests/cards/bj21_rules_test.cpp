// The Blackjack rules on plain values: no engine, template or store.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cards/BJ21_Rules.h"

namespace {

using BJ21_Rules::Final;
using BJ21_Rules::Hand;
using BJ21_Rules::Outcome;
using BJ21_Rules::Settlement;

constexpr int A = 1, J = 11, Q = 12, K = 13;

// Each With returns a new hand with one more card, so the result must be assigned back and ranks
// are dealt from left to right. The split flag is set before the first card and has to survive
// each With; the TwentyOneAfterSplit row depends on that.
Hand HandOfRanks(const std::vector<int>& ranks, bool afterSplit = false) {
    Hand h;
    h.afterSplit = afterSplit;
    for (int r : ranks) h = h.With(r);
    return h;
}

// In `hard` an ace counts 1. In `withAces` an ace may count 11, so the two totals differ by at
// most 10. `value` is whichever of them the hand is finally worth.
struct HandCase {
    const char* name;
    std::vector<int> ranks;
    bool afterSplit;
    int hard, withAces, value;
    bool soft, blackjack, fiveCard, bust;
};

// GoogleTest finds this overload by argument-dependent lookup, so it must stay in the namespace of
// HandCase. Failure messages then show the row's name instead of a dump of its bytes.
void PrintTo(const HandCase& c, std::ostream* os) { *os << c.name; }

class Hands : public ::testing::TestWithParam<HandCase> {};

TEST_P(Hands, TotalsAndKinds) {
    const HandCase& c = GetParam();
    const Hand h = HandOfRanks(c.ranks, c.afterSplit);
    EXPECT_EQ(h.hard, c.hard);
    EXPECT_EQ(h.withAces, c.withAces);
    EXPECT_EQ(BJ21_Rules::Value(h), c.value);
    EXPECT_EQ(BJ21_Rules::IsSoft(h), c.soft);
    EXPECT_EQ(BJ21_Rules::IsBlackjack(h), c.blackjack);
    EXPECT_EQ(BJ21_Rules::IsFiveCard(h), c.fiveCard);
    EXPECT_EQ(BJ21_Rules::IsBust(h), c.bust);
    // The expectation is derived instead of having a column of its own: a hand takes no more cards
    // once it is bust or holds five.
    EXPECT_EQ(BJ21_Rules::IsClosed(h), c.bust || h.cards == 5);
    // The same columns are checked again through FinalOf, so the summary used for settling a round
    // cannot drift from the separate predicates.
    const Final f = BJ21_Rules::FinalOf(h);
    EXPECT_EQ(f.value, c.value);
    EXPECT_EQ(f.blackjack, c.blackjack);
    EXPECT_EQ(f.fiveCard, c.fiveCard);
    EXPECT_EQ(f.bust, c.bust);
}

// An ace becomes 11 only if the running total stays within 21 as it lands. In AceFiveNine it lands
// first, giving 11, 16, then 25, so the value drops to the hard 15. In FiveNineAce it meets 14,
// where 11 would make 25, so it counts 1 and both totals are 15. In FiveCardsTwentyOne the first
// ace brings the total to 20 after the 4, and the second adds 1.
const HandCase kHands[] = {
    //  name              ranks            split  hard  aces  value  soft   bj     five   bust
    {"HardSeventeen", {10, 7}, false, 17, 17, 17, false, false, false, false},
    {"FaceCardsCountTen", {K, Q}, false, 20, 20, 20, false, false, false, false},
    {"SoftSeventeen", {A, 6}, false, 7, 17, 17, true, false, false, false},
    {"TwoAces", {A, A}, false, 2, 12, 12, true, false, false, false},
    // The ace counted 11 stays 11; past 21 the value falls back to the hard total.
    {"AceFiveNine", {A, 5, 9}, false, 15, 25, 15, false, false, false, false},
    {"FiveNineAce", {5, 9, A}, false, 15, 15, 15, false, false, false, false},
    {"SoftSeventeenThenTen", {A, 6, 10}, false, 17, 27, 17, false, false, false, false},
    {"Blackjack", {A, K}, false, 11, 21, 21, true, true, false, false},
    {"BlackjackTenFirst", {10, A}, false, 11, 21, 21, true, true, false, false},
    {"TwentyOneAfterSplit", {A, J}, true, 11, 21, 21, true, false, false, false},
    {"TwentyOneOnThreeCards", {7, 7, 7}, false, 21, 21, 21, false, false, false, false},
    {"FiveCards", {2, 3, 2, 4, 5}, false, 16, 16, 16, false, false, true, false},
    {"FiveCardsTwentyOne", {A, 2, 3, 4, A}, false, 11, 21, 21, true, false, true, false},
    {"Bust", {10, 6, K}, false, 26, 26, 26, false, false, false, true},
    {"FiveCardsBust", {10, 2, 3, 4, 5}, false, 24, 24, 24, false, false, false, true},
    {"NoSixthCard", {2, 2, 2, 2, 2, 9}, false, 10, 10, 10, false, false, true, false},
};

// Row names become part of the test names, so they must be unique and use only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Rules, Hands, ::testing::ValuesIn(kHands),
                         [](const ::testing::TestParamInfo<HandCase>& i) { return std::string(i.param.name); });

TEST(HandsTest, ATableRecordReadsAsTheHandItsCardsMake) {
    BJ21RESULT R;
    R.BJ_Point = 7;
    R.BJ_PointWith_A = 17;
    // This is the place of the last card and not a count: 1 means that places 0 and 1 are filled,
    // which gives the two-card hand expected below.
    R.card_inx = 1;
    R.card[0].cValue = A;
    R.card[1].cValue = 6;
    EXPECT_EQ(BJ21_Rules::HandOf(R), Hand::Of({A, 6}));
    R.IsBoom = true;  // the record's flags, set as its cards landed, are what the showdown reads
    // Two cards worth 17 are neither bust nor a five-card hand, so the true answers below can only
    // come from the flags and not from recounting the cards.
    R.Is5Dragon = true;
    EXPECT_TRUE(BJ21_Rules::FinalOf(R).bust);
    EXPECT_TRUE(BJ21_Rules::FinalOf(R).fiveCard);
    EXPECT_FALSE(BJ21_Rules::FinalOf(R).blackjack);
    EXPECT_EQ(BJ21_Rules::FinalOf(R).value, 17);
}

struct DealerCase {
    const char* name;
    std::vector<int> ranks;
    // Only a hard total decides this early. A soft 20 is false here and true in `stands`, so it
    // goes through the pause before standing.
    bool standsAtOnce;  // decided on entering the turn step
    bool stands;        // the decision after the pause
};

void PrintTo(const DealerCase& c, std::ostream* os) { *os << c.name; }

class Dealer : public ::testing::TestWithParam<DealerCase> {};

TEST_P(Dealer, DrawsToSixteenAndSoftNineteenStandsOnHardSeventeenAndSoftTwenty) {
    const DealerCase& c = GetParam();
    const Hand h = HandOfRanks(c.ranks);
    EXPECT_EQ(BJ21_Rules::DealerStandsAtOnce(h), c.standsAtOnce);
    EXPECT_EQ(BJ21_Rules::ComputerStands(h), c.stands);
}

// FiveCardsUnderSeventeen totals 11 and still stands after the pause, because a full hand cannot
// draw. Soft 19 draws although it is worth more than the hard 17 that stands.
const DealerCase kDealer[] = {
    {"Hard16", {10, 6}, false, false},
    {"Hard17", {10, 7}, true, true},
    {"Soft17", {A, 6}, false, false},
    {"Soft19", {A, 8}, false, false},
    {"Soft20", {A, 9}, false, true},
    {"Soft21", {A, 5, 5}, false, true},
    {"AceFiveNineIsHard15", {A, 5, 9}, false, false},
    {"FiveCardsUnderSeventeen", {2, 2, 2, 2, 3}, false, true},
};

INSTANTIATE_TEST_SUITE_P(Rules, Dealer, ::testing::ValuesIn(kDealer),
                         [](const ::testing::TestParamInfo<DealerCase>& i) { return std::string(i.param.name); });

TEST(ComputerSeatTest, StopsDrawingOnSixRollsInAHundred) {
    int again = 0;
    // Each true result adds 1, so the sum counts the rolls that lead to another decision.
    for (int roll = 0; roll < BJ21_Rules::kComputerRollRange; ++roll) again += BJ21_Rules::ComputerDecidesAgain(roll);
    EXPECT_EQ(again, 94);
    // The count alone would not show which rolls stop. These two calls fix the boundary: 0 to 5
    // stop and 6 goes on.
    EXPECT_FALSE(BJ21_Rules::ComputerDecidesAgain(5));
    EXPECT_TRUE(BJ21_Rules::ComputerDecidesAgain(6));
}

TEST(PlayerActionsTest, DoubleOnlyOnTwoCardsOfHardElevenCoveredByTheBalance) {
    struct Case {
        const char* name;
        std::vector<int> ranks;
        bool doubled, playerIsDealer;
        int64_t balance, stake;
        bool allowed;
    };
    // Each refused row breaks a single condition and meets the others, so a failure points at one
    // check. The rule reads the hard total: ace and king are 1 + 10 = 11 and qualify although they
    // are worth 21, while ace and nine are only 10. A balance equal to the stake is enough.
    const Case cases[] = {
        {"FiveSix", {5, 6}, false, false, 900, 100, true},
        {"BalanceJustCovers", {5, 6}, false, false, 100, 100, true},
        {"BlackjackIsHardEleven", {A, K}, false, false, 900, 100, true},
        {"BalanceShort", {5, 6}, false, false, 500, 1000, false},
        {"AlreadyDoubled", {5, 6}, true, false, 900, 100, false},
        {"PlayerIsDealer", {5, 6}, false, true, 900, 100, false},
        {"ThreeCards", {2, 3, 6}, false, false, 900, 100, false},
        {"HardTen", {4, 6}, false, false, 900, 100, false},
        {"AceNineIsSoftTwenty", {A, 9}, false, false, 900, 100, false},
    };
    for (const Case& c : cases) {
        // All rows share one test body, so the trace is what tells a failure's row.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(BJ21_Rules::DoubleAllowed(HandOfRanks(c.ranks), c.doubled, c.playerIsDealer, c.balance, c.stake),
                  c.allowed);
    }
}

TEST(PlayerActionsTest, SplitOnlyOnAPairOfOneRank) {
    struct Case {
        const char* name;
        std::vector<int> ranks;
        bool split, playerIsDealer, allowed;
    };
    // The comparison is by rank and not by points: king and queen both count ten and still may not
    // be split.
    const Case cases[] = {
        {"TwoEights", {8, 8}, false, false, true},      {"KingQueen", {K, Q}, false, false, false},
        {"TwoAces", {A, A}, false, false, true},        {"SplitBefore", {8, 8}, true, false, false},
        {"PlayerIsDealer", {8, 8}, false, true, false}, {"ThreeCards", {8, 8, 2}, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(BJ21_Rules::SplitAllowed(HandOfRanks(c.ranks), c.split, c.playerIsDealer), c.allowed);
    }
}

// One row per settlement of the player's round against the computer dealer, stake 300 taken at
// confirmation (600 after a double); `net` is the balance change over the whole round.
struct RoundCase {
    const char* name;
    std::vector<int> seat, dealer;
    int stake;
    // True when the stake has already left the balance, so that a win or a push has to hand it
    // back.
    bool stakeTaken;
    Outcome outcome;
    // With the stake taken, `net` is `toSeat` minus the stake, as in 750 - 300 = 450. With it
    // untaken, `net` equals `toSeat` on a win or push and minus the stake on a loss. `winScore` is
    // 0 on a push even when `toSeat` returns 300.
    int toSeat, toDealer, winScore, net;
};

void PrintTo(const RoundCase& c, std::ostream* os) { *os << c.name; }

class Rounds : public ::testing::TestWithParam<RoundCase> {};

TEST_P(Rounds, ChipsScoreAndNet) {
    const RoundCase& c = GetParam();
    // Both hands are built without the split flag, so ace and ten-card count as a blackjack on
    // either side. SettleRound sees only the two summaries, never the cards.
    const Settlement s = BJ21_Rules::SettleRound(BJ21_Rules::FinalOf(HandOfRanks(c.seat)),
                                                 BJ21_Rules::FinalOf(HandOfRanks(c.dealer)), c.stake, c.stakeTaken);
    EXPECT_EQ(s.outcome, c.outcome);
    EXPECT_EQ(s.toSeat, c.toSeat);
    EXPECT_EQ(s.toDealer, c.toDealer);
    EXPECT_EQ(s.winScore, c.winScore);
    EXPECT_EQ(s.net, c.net);
}

const Outcome W = Outcome::Win, L = Outcome::Lose, P = Outcome::Push;

// A blackjack returns two and a half times a taken stake, with the fraction dropped: 101 gives
// 252.5, paid as 252. Five cards return three times the stake and beat a plain 21 even with a
// total of 20, but lose to a dealer's blackjack. Two five-card hands push although they are worth
// 16 and 12, so their totals are not compared. A bust seat loses even when the dealer is bust too.
const RoundCase kRounds[] = {
    // name                    seat               dealer              stake taken  out toSeat toDealer score  net
    {"Blackjack", {A, K}, {9, 7, 5}, 300, true, W, 750, 0, 750, 450},
    {"BlackjackOddStake", {A, K}, {9, 7}, 101, true, W, 252, 0, 252, 151},
    {"FiveCardHand", {2, 3, 2, 4, 5}, {10, 7}, 300, true, W, 900, 0, 900, 600},
    {"FiveCardAgainstTwentyOne", {2, 3, 2, 4, 9}, {10, 5, 6}, 300, true, W, 900, 0, 900, 600},
    {"TwoFiveCardHands", {2, 3, 2, 4, 5}, {2, 3, 2, 4, A}, 300, true, P, 300, 0, 0, 0},
    {"HigherValue", {10, 9}, {10, 8}, 300, true, W, 600, 0, 600, 300},
    {"SoftEighteenBeatsSeventeen", {A, 7}, {10, 7}, 300, true, W, 600, 0, 600, 300},
    {"DealerBust", {10, 2}, {10, 6, K}, 300, true, W, 600, 0, 600, 300},
    {"EqualValue", {10, 8}, {10, 8}, 300, true, P, 300, 0, 0, 0},
    {"LowerValue", {10, 7}, {10, 9}, 300, true, L, 0, 300, -300, -300},
    {"AceFiveNineIsFifteen", {A, 5, 9}, {10, 7}, 300, true, L, 0, 300, -300, -300},
    {"DealerBlackjack", {10, 10}, {A, K}, 300, true, L, 0, 300, -300, -300},
    {"DealerBlackjackBeatsFiveCards", {2, 3, 2, 4, 5}, {A, K}, 300, true, L, 0, 300, -300, -300},
    {"DealerFiveCards", {10, 5, 6}, {2, 3, 2, 4, 5}, 300, true, L, 0, 300, -300, -300},
    {"TwoBlackjacks", {A, K}, {K, A}, 300, true, P, 300, 0, 0, 0},
    {"Bust", {10, 6, K}, {10, 7}, 300, true, L, 0, 300, -300, -300},
    {"BustAgainstABustDealer", {10, 6, K}, {10, 6, Q}, 300, true, L, 0, 300, -300, -300},
    {"DoubledAndWon", {5, 6, 10}, {10, 8}, 600, true, W, 1200, 0, 1200, 600},
    // A seat whose stake stayed on the balance (the player as dealer's opponent) wins the
    // stake alone and gets nothing back from a push.
    {"UntakenStakeWins", {10, 9}, {10, 8}, 300, false, W, 300, 0, 300, 300},
    {"UntakenStakeBlackjack", {A, K}, {10, 8}, 300, false, W, 450, 0, 450, 450},
    {"UntakenStakePush", {10, 8}, {10, 8}, 300, false, P, 0, 0, 0, 0},
    {"UntakenStakeLoses", {10, 7}, {10, 8}, 300, false, L, 0, 300, -300, -300},
};

INSTANTIATE_TEST_SUITE_P(Rules, Rounds, ::testing::ValuesIn(kRounds),
                         [](const ::testing::TestParamInfo<RoundCase>& i) { return std::string(i.param.name); });

}  // namespace
