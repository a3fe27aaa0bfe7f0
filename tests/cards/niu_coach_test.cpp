// The NiuNiu coach against a computation of its own: for rigged four-card hands, whole rounds
// dealt from the unseen cards and played by the table's rules (niu_table::Strength, the computer
// seats' rule with a drawn variety, ChooseBanker, Settle), keeping only the deals in which the
// computer seats show what the situation says they showed. The coach weighs deals instead of
// rejecting them and scores hands by its own tables, so the two share no sampling code.

#include <gtest/gtest.h>

#include "platform/Texts.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "cards/Niu_Coach.h"
#include "cards/Niu_Data.h"
#include "cards/Niu_Table.h"

namespace {

using namespace niu_coach;
using niu_table::kSeats;

// A card as the deck lays it out.
CARDINFO Card(int rank, int suit) {
    std::array<CARDINFO, 52> deck{};
    Niu_Data::InitCard(deck);
    return deck[static_cast<size_t>(13 * (suit - 1) + rank - 1)];
}

Draw DrawFrom(std::mt19937_64& gen) {
    return [&gen](int n) { return std::uniform_int_distribution<int>(0, n - 1)(gen); };
}

struct Tally {
    double n = 0, sum = 0, sq = 0;
    void add(double x) {
        n += 1;
        sum += x;
        sq += x * x;
    }
    double mean() const { return sum / n; }
    double se() const { return std::sqrt((sq / n - mean() * mean()) / (n - 1)); }
};

// The player's result per unit of the base of every open choice, over `accepted` deals that
// match what the situation shows.
std::vector<Tally> PlayRounds(const Situation& s, const Advice& advice, int accepted, uint64_t seed) {
    std::mt19937_64 gen(seed);
    std::vector<Tally> out(advice.figures.size());
    std::vector<CARDINFO> unseen;
    std::array<CARDINFO, 52> all{};
    Niu_Data::InitCard(all);
    for (const CARDINFO& c : all) {
        if (std::none_of(s.own.begin(), s.own.end(), [&](const CARDINFO& o) { return o.Num == c.Num; }))
            unseen.push_back(c);
    }
    auto variety = [&gen] { return std::uniform_int_distribution<int>(0, 99)(gen); };
    // niu_table::Strength over the seat's four cards, remembered by what it depends on (each
    // card's point, and whether it is a face card), as most deals are thrown away.
    std::map<std::array<int, 4>, double> known;
    auto strengthOf = [&known](const CARDINFO* four) {
        std::array<int, 4> key{};
        for (size_t k = 0; k < 4; ++k) key[k] = four[k].cValue > 10 ? 11 : four[k].cValue;
        std::sort(key.begin(), key.end());
        auto it = known.find(key);
        if (it == known.end())
            it = known.emplace(key, niu_table::Strength(std::span<const CARDINFO, 4>(four, 4))).first;
        return it->second;
    };
    for (int kept = 0; kept < accepted;) {
        // The 21 places dealt: a partial shuffle of the unseen cards.
        for (size_t i = 0; i < 21; ++i)
            std::swap(unseen[i], unseen[i + std::uniform_int_distribution<size_t>(0, unseen.size() - 1 - i)(gen)]);
        std::array<CARDINFO, niu_table::kDealCards> deal{};
        std::copy(s.own.begin(), s.own.end(), deal.begin());
        deal[4] = unseen[0];
        for (int p = 1; p < kSeats; ++p)
            for (int k = 0; k < 5; ++k)
                deal[static_cast<size_t>(5 * p + k)] = unseen[static_cast<size_t>(5 * p + k - 4)];
        std::array<double, kSeats> strength{};
        std::array<int, kSeats> bids{}, bets{};
        bool match = true;
        for (int p = 1; p < kSeats && match; ++p) {
            const size_t ps = static_cast<size_t>(p);
            strength[ps] = strengthOf(deal.data() + 5 * p);
            bids[ps] = niu_table::ComputerGrab(strength[ps], variety());
            bets[ps] = niu_table::ComputerBet(strength[ps], variety());
            if (s.bids[ps] >= 0 && s.bids[ps] != bids[ps]) match = false;
            if (s.stage == Stage::Bet && p != s.banker.seat && s.bets[ps] > 0 && s.bets[ps] != bets[ps]) match = false;
        }
        if (!match) continue;
        ++kept;
        for (size_t c = 0; c < advice.figures.size(); ++c) {
            const int choice = advice.figures[c].choice;
            niu_table::Banker banker = s.banker;
            int bet = choice;
            if (s.stage == Stage::Grab) {
                std::array<int, kSeats> all = bids;
                all[0] = choice;
                const int tied = niu_table::TiedSeats(all);
                banker = niu_table::ChooseBanker(all, s.lastBanker,
                                                 tied > 1 ? std::uniform_int_distribution<int>(0, tied - 1)(gen) : 0);
                const int top = *std::max_element(all.begin(), all.end());
                bet = advice.betAfter[static_cast<size_t>(choice)][static_cast<size_t>(std::max(top, 0))];
            }
            std::array<int32_t, kSeats> stakes{};
            for (int p = 0; p < kSeats; ++p) {
                if (p == banker.seat) continue;
                const int m = p == 0 ? bet : bets[static_cast<size_t>(p)];
                stakes[static_cast<size_t>(p)] = static_cast<int32_t>(niu_table::Stake(s.gameBet, banker.multiple, m));
            }
            const niu_table::RoundResult r = niu_table::Settle(deal, banker, stakes);
            out[c].add(static_cast<double>(r.score(0)) / s.gameBet);
        }
    }
    return out;
}

std::mt19937_64& Gen() {
    static std::mt19937_64 gen(20260101);
    return gen;
}

struct CoachCase {
    const char* name;
    Situation s;
};

Situation Grab(std::array<CARDINFO, 4> own, std::array<int, kSeats> bids, int lastBanker) {
    Situation s;
    s.stage = Stage::Grab;
    s.own = own;
    s.balance = 1'000'000;
    s.bids = bids;
    s.lastBanker = lastBanker;
    return s;
}

Situation Bet(std::array<CARDINFO, 4> own, std::array<int, kSeats> bids, std::array<int, kSeats> bets,
              niu_table::Banker banker, int64_t balance = 1'000'000) {
    Situation s;
    s.stage = Stage::Bet;
    s.own = own;
    s.balance = balance;
    s.bids = bids;
    s.bets = bets;
    s.banker = banker;
    return s;
}

void PrintTo(const CoachCase& c, std::ostream* os) { *os << c.name; }

class CoachFigures : public ::testing::TestWithParam<CoachCase> {};

TEST_P(CoachFigures, AgreeWithRoundsPlayedByTheRules) {
    const Situation& s = GetParam().s;
    const Advice a = Advise(s, DrawFrom(Gen()));
    ASSERT_TRUE(a.valid);
    const std::vector<Tally> played = PlayRounds(s, a, s.stage == Stage::Grab ? 20000 : 15000, 77);
    for (size_t c = 0; c < a.figures.size(); ++c) {
        const Figure& f = a.figures[c];
        const double both = std::sqrt(f.se * f.se + played[c].se() * played[c].se());
        EXPECT_NEAR(f.mean, played[c].mean(), 3.5 * both)
            << "choice " << f.choice << ": coach " << f.mean << " +- " << f.se << ", rounds " << played[c].mean()
            << " +- " << played[c].se();
    }
    // The star is on the highest figure; its lead is clear, or the runner-up is marked equal.
    const Figure* best = a.find(a.best);
    ASSERT_NE(best, nullptr);
    for (const Figure& f : a.figures) EXPECT_LE(f.mean, best->mean);
    // Sampling ends clear, every figure marked equal then being the best's own; or at its cap
    // with the runner-up marked equal within the error.
    for (const Figure& f : a.figures) {
        if (a.clear && f.equal) {
            EXPECT_EQ(f.mean, best->mean) << AdviceLine(a, true);
        }
    }
    if (!a.clear) {
        EXPECT_EQ(a.samples, Solver::Limits{}.maximum);
        EXPECT_TRUE(std::any_of(a.figures.begin(), a.figures.end(), [](const Figure& f) { return f.equal; }));
    }
}

const CoachCase kCases[] = {
    // Three ten-point cards: a niu whatever comes, so the fifth card is the point.
    {"tens_grab_nothing_shown", Grab({Card(13, 1), Card(12, 2), Card(10, 3), Card(5, 1)}, {-1, -1, -1, -1, -1}, 2)},
    // A seat that grabbed x4 holds a strong hand: the grab is worth less than with nothing shown.
    {"weak_grab_after_a_x4", Grab({Card(1, 1), Card(2, 2), Card(4, 3), Card(6, 1)}, {-1, 4, -1, 0, -1}, 2)},
    // Everyone else passed and the bank comes to the player after an all-pass round.
    {"middle_grab_all_passed", Grab({Card(7, 1), Card(3, 2), Card(9, 3), Card(8, 4)}, {-1, 0, 0, 0, 0}, 4)},
    {"niu_bet_against_x2",
     Bet({Card(13, 1), Card(12, 2), Card(10, 3), Card(5, 1)}, {-1, 0, 2, 0, 0}, {0, 0, 0, 0, 0}, {2, 2})},
    {"weak_bet_against_x4",
     Bet({Card(1, 1), Card(2, 2), Card(4, 3), Card(6, 1)}, {-1, 4, 0, 0, 0}, {0, 0, 0, 0, 0}, {1, 4})},
    // After an all-pass round the banker and every seat are weak; the balance opens x1 and x2 only.
    {"pair_bet_all_passed_short_balance",
     Bet({Card(9, 1), Card(9, 2), Card(2, 3), Card(11, 4)}, {-1, 0, 0, 0, 0}, {0, 1, 0, 0, 0}, {2, 1}, 1000)},
};

INSTANTIATE_TEST_SUITE_P(Rigged, CoachFigures, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(NiuCoach, SeatViewIsTheComputerSeatsOwnRule) {
    // The coach's table of four-card compositions gives niu_table's strength exactly, and the
    // share of varieties behind each bid and bet.
    std::array<CARDINFO, 52> deck{};
    Niu_Data::InitCard(deck);
    std::mt19937_64 gen(5);
    for (int round = 0; round < 300; ++round) {
        std::shuffle(deck.begin(), deck.end(), gen);
        std::span<const CARDINFO, 4> four(deck.data(), 4);
        const SeatView& v = ViewOf(four);
        const double strength = niu_table::Strength(four);
        ASSERT_EQ(v.strength, strength);
        std::array<int, 5> bids{};
        std::array<int, 6> bets{};
        for (int variety = 0; variety < 100; ++variety) {
            ++bids[static_cast<size_t>(niu_table::ComputerGrab(strength, variety))];
            ++bets[static_cast<size_t>(niu_table::ComputerBet(strength, variety))];
        }
        for (size_t k = 0; k < bids.size(); ++k) EXPECT_NEAR(v.bid[k], bids[k] / 100.0, 1e-9);
        for (size_t m = 1; m < bets.size(); ++m) EXPECT_NEAR(v.bet[m], bets[m] / 100.0, 1e-9);
    }
}

TEST(NiuCoach, SlicesGiveTheSameAsOneRunAndStopAtTheirLimits) {
    const Situation s = Grab({Card(1, 1), Card(2, 2), Card(4, 3), Card(6, 1)}, {-1, 4, -1, 0, -1}, 2);
    Solver::Limits limits;
    limits.slice = 1024;
    limits.pilot = 2048;
    limits.minimum = 4096;
    limits.maximum = 8192;
    std::mt19937_64 g1(3), g2(3);
    Solver solver(s, DrawFrom(g1), limits);
    int steps = 0;
    while (!solver.Step()) ++steps;
    const Advice sliced = solver.Result();
    const Advice whole = Advise(s, DrawFrom(g2), limits);
    ASSERT_TRUE(sliced.valid);
    EXPECT_LE(sliced.samples, limits.maximum);
    EXPECT_GE(sliced.samples, limits.minimum);
    EXPECT_GE(steps, 2 + 4 - 1);  // the pilot's slices, then at least the minimum's
    ASSERT_EQ(sliced.figures.size(), whole.figures.size());
    for (size_t c = 0; c < whole.figures.size(); ++c) EXPECT_EQ(sliced.figures[c].mean, whole.figures[c].mean);
    EXPECT_EQ(sliced.best, whole.best);
}

TEST(NiuCoach, OpenChoicesFollowTheBalanceAndBadHandsGiveNoAdvice) {
    // 1,999 covers no grab (x1 needs 100 x base) and the bets whose stake at the top rate it
    // covers: x1 always; against x2, x2 needs 5 x 100 x 2 x 2 = 2,000; against x1, x3 needs 1,500.
    Situation s = Grab({Card(1, 1), Card(2, 2), Card(4, 3), Card(6, 1)}, {-1, -1, -1, -1, -1}, 2);
    s.balance = 1999;
    std::mt19937_64 gen(1);
    Advice a = Advise(s, DrawFrom(gen));
    ASSERT_TRUE(a.valid);
    ASSERT_EQ(a.figures.size(), 1u);
    EXPECT_EQ(a.best, 0);
    EXPECT_TRUE(a.clear);

    s = Bet(s.own, {-1, 2, 0, 0, 0}, {0, 0, 1, 1, 1}, {1, 2}, 1999);
    a = Advise(s, DrawFrom(gen));
    ASSERT_TRUE(a.valid);
    std::vector<int> open;
    for (const Figure& f : a.figures) open.push_back(f.choice);
    EXPECT_EQ(open, (std::vector<int>{1}));
    s.banker = {1, 1};
    s.bids = {-1, 1, 0, 0, 0};
    a = Advise(s, DrawFrom(gen));
    open.clear();
    for (const Figure& f : a.figures) open.push_back(f.choice);
    EXPECT_EQ(open, (std::vector<int>{1, 2, 3}));
    // The figures of a bet are the multiple times one expectation.
    EXPECT_NEAR(a.figures[1].mean, 2 * a.figures[0].mean, 1e-9);

    Situation twice = s;
    twice.own[1] = twice.own[0];
    EXPECT_FALSE(Advise(twice, DrawFrom(gen)).valid);
    Situation playerBanks = s;
    playerBanks.banker = {0, 2};
    EXPECT_FALSE(Advise(playerBanks, DrawFrom(gen)).valid);
}

TEST(NiuCoach, LineStarsTheBestAndMarksEqualFigures) {
    Advice a;
    a.valid = true;
    a.stage = Stage::Grab;
    a.figures = {{0, -0.5, 0.01, false}, {1, 0.4, 0.02, true}, {2, 0.41, 0.03, false}};
    a.best = 2;
    EXPECT_EQ(AdviceLine(a, true), "Pass -0.50±0.01  =x1 +0.40±0.02  ★x2 +0.41±0.03");
    plat::texts().choose("zh-TW");  // the Chinese texts' catalogue
    EXPECT_EQ(AdviceLine(a, false), "不搶 -0.50±0.01  =x1 +0.40±0.02  ★x2 +0.41±0.03");
}

TEST(NiuCoach, ChartRowsCoverEveryHandAndStarTheBestGrab) {
    std::mt19937_64 gen(9);
    const Chart chart = MakeChart(DrawFrom(gen), 200000);
    double share = 0;
    for (const ChartRow& r : chart.rows) {
        share += r.share;
        for (const Figure& f : r.grab) EXPECT_LE(f.mean, r.grab[static_cast<size_t>(r.bestGrab)].mean);
    }
    EXPECT_NEAR(share, 1.0, 1e-9);
    // The weakest hands pass and the strongest grab x4, and the text says so.
    EXPECT_EQ(chart.rows.front().bestGrab, 0);
    EXPECT_EQ(chart.rows.back().bestGrab, 4);
    const std::string text = ChartText(chart);
    EXPECT_NE(text.find("< 3.0"), std::string::npos);
    EXPECT_NE(text.find(">= 8.5"), std::string::npos);
}

}  // namespace
