// The five-seat NiuNiu table's decisions without an engine: which buttons a balance opens, who
// banks, how the computer seats judge their four cards, and how a round is settled.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <climits>
#include <numeric>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "cards/CardValue.h"
#include "cards/Niu_Data.h"
#include "cards/Niu_Table.h"
#include "platform/Random.h"

namespace {

using namespace niu_table;

// Cards as "A1 T3 Q2", as the driver's deck command takes them.
std::vector<CARDINFO> Cards(std::string_view text) {
    std::vector<CARDINFO> out;
    std::istringstream in{std::string(text)};
    std::string w;
    while (in >> w) {
        const CardValue v = CardValue::Parse(w).value();
        CARDINFO c;
        c.cSw = 1;
        c.cValue = v.rank;
        c.cType = v.suit;
        c.Num = v.Num();
        c.ccValue = static_cast<float>(std::min(c.cValue, 10));
        out.push_back(c);
    }
    return out;
}

std::array<CARDINFO, kDealCards> Deal(std::string_view text) {
    auto v = Cards(text);
    EXPECT_EQ(v.size(), static_cast<size_t>(kDealCards));
    std::array<CARDINFO, kDealCards> d{};
    std::copy_n(v.begin(), std::min<size_t>(v.size(), kDealCards), d.begin());
    return d;
}

template <class T>
std::string CaseName(const ::testing::TestParamInfo<T>& i) {
    return i.param.name;
}

// ---- grab and bet buttons by balance ----

struct ButtonsCase {
    const char* name;
    int64_t balance;
    int gameBet;
    int grab;              // the banker's multiple, for the bet buttons
    const char* grabOpen;  // Pass, x1..x4: 1 open, 0 closed
    const char* betOpen;   // x1..x5
};

void PrintTo(const ButtonsCase& c, std::ostream* os) { *os << c.name; }

const ButtonsCase kButtons[] = {
    {"RoomA25000", 25000, 100, 1, "11100", "11111"},
    {"RoomA9999", 9999, 100, 1, "10000", "11111"},
    {"RoomA7000BankerX4", 7000, 100, 4, "10000", "11100"},
    {"RoomA40000BankerX4", 40000, 100, 4, "11111", "11111"},
    {"RoomA2000BankerX2", 2000, 100, 2, "10000", "11000"},
    {"RoomA1999BankerX2", 1999, 100, 2, "10000", "10000"},
    {"RoomB100000BankerX3", 100000, 500, 3, "11100", "11111"},
    {"RoomC49999BankerX3", 49999, 1000, 3, "10000", "11100"},
    {"RoomD3999999BankerX4", 3999999, 10000, 4, "11110", "11111"},
};

class Buttons : public ::testing::TestWithParam<ButtonsCase> {};

TEST_P(Buttons, OpenByBalance) {
    const auto& c = GetParam();
    std::string grab, bet;
    for (int k = 0; k <= kMaxGrab; ++k) grab += GrabEnabled(c.balance, c.gameBet, k) ? '1' : '0';
    for (int m = 1; m <= kMaxBet; ++m) bet += BetEnabled(c.balance, c.gameBet, c.grab, m) ? '1' : '0';
    EXPECT_EQ(grab, c.grabOpen);
    EXPECT_EQ(bet, c.betOpen);
}

INSTANTIATE_TEST_SUITE_P(Balances, Buttons, ::testing::ValuesIn(kButtons), CaseName<ButtonsCase>);

TEST(NiuStakes, StakeIsBaseTimesBothMultiplesWithoutWrapping) {
    EXPECT_EQ(Stake(100, 1, 1), 100);
    EXPECT_EQ(Stake(500, 3, 4), 6000);
    EXPECT_EQ(Stake(10000, 4, 5), 200000);
    EXPECT_EQ(BankerWorstCase(100, 1), 10000);
    EXPECT_EQ(BankerWorstCase(10000, 4), 4000000);
    // A round needs the dearest x1 stake (x4 banker) and its top-rate loss covered: 5 x GameBet.
    EXPECT_FALSE(CanStartRound(499, 100));
    EXPECT_TRUE(CanStartRound(500, 100));
}

// ---- the banker ----

struct BankerCase {
    const char* name;
    std::array<int, kSeats> bids;
    int lastBanker;
    int tieDraw;
    Banker expected;
};

void PrintTo(const BankerCase& c, std::ostream* os) { *os << c.name; }

const BankerCase kBankers[] = {
    {"HighestBidBanks", {1, 3, 0, 2, 0}, 0, 0, {1, 3}},
    {"PlayerGrabsHighest", {4, 3, 0, 2, 0}, 2, 0, {0, 4}},
    {"TieFirstDraw", {0, 2, 0, 2, 1}, 0, 0, {1, 2}},
    {"TieSecondDraw", {0, 2, 0, 2, 1}, 0, 1, {3, 2}},
    {"AllPassNextAfterLast", {0, 0, 0, 0, 0}, 2, 0, {3, 1}},
    {"AllPassPlayerBanksInTurn", {0, 0, 0, 0, 0}, 4, 0, {0, 1}},
};

class BankerChoice : public ::testing::TestWithParam<BankerCase> {};

TEST_P(BankerChoice, Chosen) {
    const auto& c = GetParam();
    EXPECT_EQ(ChooseBanker(c.bids, c.lastBanker, c.tieDraw), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Bids, BankerChoice, ::testing::ValuesIn(kBankers), CaseName<BankerCase>);

TEST(NiuBanker, EveryTiedSeatCanBankAndNoOtherCan) {
    const std::array<int, kSeats> bids{3, 1, 3, 0, 3};
    ASSERT_EQ(TiedSeats(bids), 3);
    std::vector<int> seats;
    for (int d = 0; d < 3; ++d) seats.push_back(ChooseBanker(bids, 0, d).seat);
    EXPECT_EQ(seats, (std::vector<int>{0, 2, 4}));
    EXPECT_EQ(TiedSeats({0, 0, 0, 0, 0}), 0);
}

// ---- the computer seats ----

TEST(NiuComputer, StrengthIsTheMeanOverTheUnseenFifthCards) {
    // Four face cards: 8 faces make five faces (11 + 5), 4 tens niu-niu (10 + 3), and each of
    // A..9 (four of each) niu n at its rate: (408 / 48) = 8.5.
    auto four = Cards("J1 Q2 K3 J4");
    EXPECT_DOUBLE_EQ(Strength(std::span<const CARDINFO, 4>(four.data(), 4)), 8.5);
    EXPECT_EQ(ComputerGrab(8.5, 50), kMaxGrab);
    EXPECT_EQ(ComputerBet(8.5, 50), kMaxBet);
}

TEST(NiuComputer, OrderOfItsOwnCardsDoesNotMatter) {
    auto four = Cards("72 A3 94 K1");
    const double s = Strength(std::span<const CARDINFO, 4>(four.data(), 4));
    std::sort(four.begin(), four.end(), [](const CARDINFO& a, const CARDINFO& b) { return a.Num < b.Num; });
    do {
        EXPECT_DOUBLE_EQ(Strength(std::span<const CARDINFO, 4>(four.data(), 4)), s);
    } while (std::next_permutation(four.begin(), four.end(),
                                   [](const CARDINFO& a, const CARDINFO& b) { return a.Num < b.Num; }));
}

TEST(NiuComputer, GrabsOnlyWhenClearlyAheadAndBetsHigherWhenStronger) {
    // A hand below the average strength (about 5) never grabs and bets x1 whatever the variety.
    for (int v : {0, 50, 99}) {
        EXPECT_EQ(ComputerGrab(4.5, v), 0) << v;
        EXPECT_EQ(ComputerBet(4.5, v), 1) << v;
    }
    // Stronger never bids or bets lower at the same variety.
    for (int v = 0; v < 100; v += 9) {
        for (double s = 3.0; s < 9.0; s += 0.25) {
            EXPECT_LE(ComputerGrab(s, v), ComputerGrab(s + 0.25, v)) << s << " " << v;
            EXPECT_LE(ComputerBet(s, v), ComputerBet(s + 0.25, v)) << s << " " << v;
        }
    }
}

// ---- settlement ----

// Hands used below (dealt order), all cards distinct within a deal: no niu "A1 A2 21 31 41"
// (MaxCard 4 3 2 A A), niu 8 "T1 J1 Q1 52 32", niu 3 "73 33 T4 K3 34", no niu
// "A3 A4 22 23 24" (MaxCard 2 2 2 A A, below the other no niu), niu-niu "T2 J2 Q2 K2 T3" and
// "T1 51 T2 T3 53", five face cards "K2 Q1 J1 J2 Q2" (MaxCard K2 Q1 Q2 J1 J2) and
// "K1 Q3 J3 Q4 J4" (MaxCard K1 Q3 Q4 J3 J4).
struct SettleCase {
    const char* name;
    const char* deal;  // seats 0..4, five cards each
    Banker banker;
    std::array<int32_t, kSeats> stakes;
    std::array<int32_t, kSeats> scores;
    std::array<int32_t, kSeats> rates;  // 0 for the banker
};

void PrintTo(const SettleCase& c, std::ostream* os) { *os << c.name; }

const SettleCase kSettle[] = {
    // Seat 0's niu 8 wins at its own rate 2 against the banker's no niu; seat 2's niu 3 at 1;
    // seat 3's lower no niu loses at the banker's rate 1; seat 4's niu-niu wins at 3.
    {"SeatWinsAtItsOwnRate",
     "T1 J1 Q1 52 32  A1 A2 21 31 41  73 33 T4 K3 34  A3 A4 22 23 24  T2 J2 Q2 K2 T3",
     {1, 1},
     {100, 0, 100, 100, 100},
     {200, -500, 100, -100, 300},
     {2, 0, 1, 1, 3}},
    // The banker's niu-niu takes three times every lower stake.
    {"SeatLosesAtTheBankersRate",
     "T1 J1 Q1 52 32  A1 A2 21 31 41  73 33 T4 K3 34  A3 A4 22 23 24  T2 J2 Q2 K2 T3",
     {4, 2},
     {200, 100, 300, 400, 0},
     {-600, -300, -900, -1200, 3000},
     {3, 3, 3, 3, 0}},
    // Five face cards against five face cards: MaxCard decides (K2 above K1 at place 0), so
    // it must be filled for type 11 too; seat 0 wins at rate 5, every other hand loses at 5.
    {"FiveFacesAgainstFiveFacesByMaxCard",
     "K2 Q1 J1 J2 Q2  K1 Q3 J3 Q4 J4  A1 A2 21 31 41  A3 A4 22 23 24  T1 51 T2 T3 53",
     {1, 1},
     {100, 0, 100, 100, 100},
     {500, 1000, -500, -500, -500},
     {5, 0, 5, 5, 5}},
    // The player banks against four seats: wins from the two no niu hands and the niu 3 at its
    // niu 8's rate 2, pays the niu-niu at 3.
    {"PlayerBanksAgainstFourSeats",
     "T1 J1 Q1 52 32  A1 A2 21 31 41  73 33 T4 K3 34  A3 A4 22 23 24  T2 J2 Q2 K2 T3",
     {0, 2},
     {0, 200, 400, 600, 200},
     {1800, -400, -800, -1200, 600},
     {0, 2, 2, 2, 3}},
};

class Settlement : public ::testing::TestWithParam<SettleCase> {
protected:
    void SetUp() override { Niu_Data::ResetStatics(); }
};

TEST_P(Settlement, Row) {
    const auto& c = GetParam();
    const auto deal = Deal(c.deal);
    RoundResult r = Settle(deal, c.banker, c.stakes);
    std::array<int32_t, kSeats> scores{}, rates{};
    for (int p = 0; p < kSeats; ++p) {
        scores[static_cast<size_t>(p)] = r.score(p);
        rates[static_cast<size_t>(p)] = p == c.banker.seat ? 0 : r.rate(p);
    }
    EXPECT_EQ(scores, c.scores);
    EXPECT_EQ(rates, c.rates);
    EXPECT_EQ(std::accumulate(scores.begin(), scores.end(), 0), 0);
    // Losers pay the banker first, then the banker pays the winners; together they carry
    // every seat's result.
    bool paying = false;
    std::array<int64_t, kSeats> moved{};
    for (const Transfer& t : r.flights) {
        if (t.from == c.banker.seat) paying = true;
        EXPECT_FALSE(paying && t.to == c.banker.seat) << "a loser pays after the banker began to pay";
        moved[static_cast<size_t>(t.from)] -= t.amount;
        moved[static_cast<size_t>(t.to)] += t.amount;
    }
    for (int p = 0; p < kSeats; ++p) EXPECT_EQ(moved[static_cast<size_t>(p)], c.scores[static_cast<size_t>(p)]) << p;
}

INSTANTIATE_TEST_SUITE_P(Rounds, Settlement, ::testing::ValuesIn(kSettle), CaseName<SettleCase>);

// ---- the player's balance ----

struct BalanceCase {
    const char* name;
    int64_t balance;  // after the stake left it, when the player does not bank
    Transfer flight;
    bool playerBanks;
    int32_t stake;
    int64_t expected;
};

void PrintTo(const BalanceCase& c, std::ostream* os) { *os << c.name; }

const BalanceCase kBalances[] = {
    {"WinBringsTheStakeBack", 900, {1, 0, 200}, false, 100, 1200},
    {"LossTakesWhatTheStakeDidNotCover", 900, {0, 1, 300}, false, 100, 700},
    {"LossAtRateOneChangesNothing", 900, {0, 1, 100}, false, 100, 900},
    {"LossNeverBelowZero", 100, {0, 1, 500}, false, 100, 0},
    {"BankerGains", 1000, {2, 0, 300}, true, 0, 1300},
    {"BankerPaysNeverBelowZero", 1000, {0, 3, 1500}, true, 0, 0},
    {"OtherSeatsLeaveItAlone", 1000, {2, 3, 700}, false, 100, 1000},
    {"SaturatesAtTheTop", LLONG_MAX - 10, {1, 0, 100}, false, 100, LLONG_MAX},
};

class PlayerBalance : public ::testing::TestWithParam<BalanceCase> {};

TEST_P(PlayerBalance, AfterFlight) {
    const auto& c = GetParam();
    EXPECT_EQ(PlayerBalanceAfter(c.balance, c.flight, c.playerBanks, c.stake), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Flights, PlayerBalance, ::testing::ValuesIn(kBalances), CaseName<BalanceCase>);

// ---- ten thousand rounds of five computer seats ----

TEST(NiuComputerRounds, TenThousandSeededRoundsBalanceAndDecideEverySeat) {
    plat::Random rng(20261224);
    int lastBanker = 0;
    std::array<int, kSeats> banked{};
    for (int round = 0; round < 10000; ++round) {
        RoundResult r = PlayComputerRound(rng, 100, lastBanker);
        int64_t sum = 0;
        for (int p = 0; p < kSeats; ++p) {
            sum += r.score(p);
            if (p != r.banker.seat) {
                ASSERT_NE(r.score(p), 0) << "round " << round << " seat " << p;
                ASSERT_EQ(std::abs(r.score(p)), r.stakes[static_cast<size_t>(p)] * r.rate(p)) << "round " << round;
            }
        }
        ASSERT_EQ(sum, 0) << "round " << round;
        ++banked[static_cast<size_t>(r.banker.seat)];
        lastBanker = r.banker.seat;
    }
    // Every seat banks now and then: by its grab or by its turn when all pass.
    for (int p = 0; p < kSeats; ++p) EXPECT_GT(banked[static_cast<size_t>(p)], 500) << p;
}

// ---- the player loses only what it holds ----

// A settled round given by its scores: the banker's seat, each seat's stake and signed result,
// with the flights Settle makes of them (losers to the banker, then the banker to the winners).
RoundResult Scored(int banker, std::array<int32_t, kSeats> stakes, std::array<int32_t, kSeats> scores) {
    RoundResult r;
    r.banker = {banker, 4};
    r.stakes = stakes;
    for (int p = 0; p < kSeats; ++p) r.hands[static_cast<size_t>(p)].WinScore = scores[static_cast<size_t>(p)];
    for (int p = 0; p < kSeats; ++p) {
        if (p != banker && scores[static_cast<size_t>(p)] < 0)
            r.flights.push_back({p, banker, -scores[static_cast<size_t>(p)]});
    }
    for (int p = 0; p < kSeats; ++p) {
        if (p != banker && scores[static_cast<size_t>(p)] > 0)
            r.flights.push_back({banker, p, scores[static_cast<size_t>(p)]});
    }
    return r;
}

struct CapCase {
    const char* name;
    int banker;
    int64_t holds;
    std::array<int32_t, kSeats> scores;  // before
    std::array<int32_t, kSeats> capped;  // after
    std::vector<Transfer> flights;       // after
};

void PrintTo(const CapCase& c, std::ostream* os) { *os << c.name; }

class PlayerCap : public ::testing::TestWithParam<CapCase> {};

TEST_P(PlayerCap, ScoresAndFlightsSayWhatMoves) {
    const CapCase& c = GetParam();
    RoundResult r = Scored(c.banker, {400, 400, 400, 400, 400}, c.scores);
    CapPlayer(r, c.holds);
    std::array<int32_t, kSeats> scores{};
    for (int p = 0; p < kSeats; ++p) scores[static_cast<size_t>(p)] = r.score(p);
    EXPECT_EQ(scores, c.capped);
    EXPECT_EQ(r.flights, c.flights);
    EXPECT_EQ(std::accumulate(scores.begin(), scores.end(), 0), 0) << "what one seat loses another wins";
    int64_t paid = 0;
    for (const Transfer& t : r.flights) paid += t.from == 0 ? t.amount : 0;
    const int64_t received = [&] {
        int64_t n = 0;
        for (const Transfer& t : r.flights) n += t.to == 0 ? t.amount : 0;
        return n;
    }();
    EXPECT_LE(paid, c.holds + (c.banker == 0 ? received : 400)) << "never more than the player holds";
}

INSTANTIATE_TEST_SUITE_P(
    Edges, PlayerCap,
    ::testing::Values(
        // The banker's five faces take x5 of the player's 400: 2000, covered by 1600 and the stake.
        CapCase{"LossCoveredExactly",
                1,
                1600,
                {-2000, 2800, -400, -400, 0},
                {-2000, 2800, -400, -400, 0},
                {{0, 1, 2000}, {2, 1, 400}, {3, 1, 400}}},
        CapCase{"LossOneChipShort",
                1,
                1599,
                {-2000, 2800, -400, -400, 0},
                {-1999, 2799, -400, -400, 0},
                {{0, 1, 1999}, {2, 1, 400}, {3, 1, 400}}},
        CapCase{"NothingHeldLosesTheStakeOnly", 1, 0, {-2000, 2000, 0, 0, 0}, {-400, 400, 0, 0, 0}, {{0, 1, 400}}},
        // The player banks: 400 from seat 2 and what it holds pay seats 1 and 3 in seat order.
        CapCase{"BankerCoversEveryWinnerExactly",
                0,
                1600,
                {-1600, 1000, -400, 1000, 0},
                {-1600, 1000, -400, 1000, 0},
                {{2, 0, 400}, {0, 1, 1000}, {0, 3, 1000}}},
        CapCase{"BankerShortPaysInSeatOrder",
                0,
                1000,
                {-1600, 1000, -400, 1000, 0},
                {-1000, 1000, -400, 400, 0},
                {{2, 0, 400}, {0, 1, 1000}, {0, 3, 400}}},
        CapCase{"BankerWithNothingLeftForALaterWinner",
                0,
                600,
                {-1600, 1000, -400, 1000, 0},
                {-600, 1000, -400, 0, 0},
                {{2, 0, 400}, {0, 1, 1000}}}),
    [](const auto& i) { return std::string(i.param.name); });

}  // namespace
