// The Baccarat rules on plain values: the shoe, the tableau, the coup and the three bets.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "cards/Bacc_Odds.h"
#include "cards/Bacc_Rules.h"

namespace {

using Bacc_Rules::Bet;
using Bacc_Rules::Coup;
using Bacc_Rules::Outcome;
using Bacc_Rules::Payout;

// Ranks as they are numbered within a suit. A card is 13 * (suit - 1) + rank, so a bare rank is
// also the card of suit 1, and 13 + Q = 25 is the queen of suit 2. That is why the tests below can
// hand ranks straight to With and Total.
constexpr int A = 1, T = 10, J = 11, Q = 12, K = 13;

// ---- the tableau ----

struct TableauRow {
    int bankerTotal;
    // Draw (D) or stand (S): first when the player stood, then against the player's third card
    // 0 .. 9, as the tableau is printed at the table.
    const char* row;
};

// GoogleTest finds PrintTo by argument lookup and uses it to show the parameter in its messages,
// so a failure names the row.
void PrintTo(const TableauRow& r, std::ostream* os) { *os << "Banker" << r.bankerTotal; }

class Tableau : public ::testing::TestWithParam<TableauRow> {};

// The row is read by position: row[0] is the player who stood, row[1] the blank, and row[third +
// 2] the answer to a third card. For a banker on 3 against an 8 that is row[10], the only S in its
// row. The size check comes first because the loop indexes up to row[11].
TEST_P(Tableau, BankerDrawsAsPrinted) {
    const TableauRow& r = GetParam();
    const std::string row = r.row;
    ASSERT_EQ(row.size(), 12u);
    // A third card of -1 tells BankerDraws that the player took none; 0 would mean a ten or a face
    // card.
    EXPECT_EQ(Bacc_Rules::BankerDraws(r.bankerTotal, -1), row[0] == 'D') << "player stood";
    for (int third = 0; third <= 9; ++third) {
        EXPECT_EQ(Bacc_Rules::BankerDraws(r.bankerTotal, third), row[static_cast<size_t>(third + 2)] == 'D')
            << "player's third card " << third;
    }
}

// Rows end at 7 because a banker's 8 or 9 is a natural and the coup is over before this rule is
// asked. On 6 the banker stands when the player stood, yet draws against a 6 or a 7.
const TableauRow kTableau[] = {
    //          stood  0123456789
    {0, "D DDDDDDDDDD"}, {1, "D DDDDDDDDDD"}, {2, "D DDDDDDDDDD"}, {3, "D DDDDDDDDSD"},
    {4, "D SSDDDDDDSS"}, {5, "D SSSSDDDDSS"}, {6, "S SSSSSSDDSS"}, {7, "S SSSSSSSSSS"},
};

INSTANTIATE_TEST_SUITE_P(Rules, Tableau, ::testing::ValuesIn(kTableau),
                         [](const ::testing::TestParamInfo<TableauRow>& i) {
                             return "Banker" + std::to_string(i.param.bankerTotal);
                         });

// Totals 8 and 9 are left out, since as naturals they end the coup before the player's rule
// applies.
TEST(TableauTest, PlayerDrawsOnZeroToFiveAndStandsOnSixAndSeven) {
    for (int total = 0; total <= 7; ++total) EXPECT_EQ(Bacc_Rules::PlayerDraws(total), total <= 5) << total;
}

TEST(CardValuesTest, TensAndFacesCountZeroAcesOne) {
    const std::map<int, int> points = {{A, 1}, {2, 2}, {5, 5}, {9, 9}, {T, 0}, {J, 0}, {Q, 0}, {K, 0}};
    for (int suit = 1; suit <= 4; ++suit) {
        for (auto [rank, point] : points) EXPECT_EQ(Bacc_Rules::PointOf(13 * (suit - 1) + rank), point) << rank;
    }
    // A total is the last digit of the sum.
    EXPECT_EQ(Bacc_Rules::Total(std::vector<int>{9, 8}), 7);
    // The points are 0 + 0 + 5: the king, the queen of suit 2 (25) and the five of suit 3 (31).
    // Adding ranks instead of points would give 13 + 12 + 5 = 30, and so 0.
    EXPECT_EQ(Bacc_Rules::Total(std::vector<int>{K, 13 + Q, 26 + 5}), 5);
    EXPECT_EQ(Bacc_Rules::Total(std::vector<int>{7, 13 + 3}), 0);
}

// ---- whole coups ----

struct CoupCase {
    const char* name;
    std::vector<int> deal;  // ranks in the order they leave the shoe (suit 1, but the last of a pair suit 2)
    std::vector<int> player, banker;
    int playerTotal, bankerTotal;
    Outcome outcome;
};

void PrintTo(const CoupCase& c, std::ostream* os) { *os << c.name; }

class Coups : public ::testing::TestWithParam<CoupCase> {};

// A hand has three slots, filled or not; the count n says how many hold cards, and the slots past
// it are not read.
std::vector<int> RanksOf(const std::array<int, 3>& cards, int n) {
    std::vector<int> ranks;
    for (int i = 0; i < n; ++i) ranks.push_back(Bacc_Rules::RankOf(cards[static_cast<size_t>(i)]));
    return ranks;
}

// Plays one rigged coup from the front of a hand-made shoe. The position of shoe.next afterwards
// shows how many cards were taken, and the two hands show which side got them.
TEST_P(Coups, DealtByBothThirdCardRules) {
    const CoupCase& c = GetParam();
    Bacc_Rules::Shoe shoe;
    // Different suits for the cards, so a card given to the wrong hand is seen even at equal ranks.
    for (size_t i = 0; i < c.deal.size(); ++i) shoe.cards.push_back(c.deal[i] + 13 * static_cast<int>(i % 4));
    // A king adds no points, so a card too many could leave both totals right; the check on
    // shoe.next and the lists of ranks would still show it.
    for (int i = 0; i < 20; ++i) shoe.cards.push_back(K);  // what a coup must not take
    // Puts the cut at the last index, so that it lies beyond what the coup uses: a four-card deal
    // gives 24 cards, the cut at 23 and next at 4.
    shoe.cut = static_cast<int>(shoe.cards.size()) - 1;
    const Coup coup = Bacc_Rules::DealCoup(shoe);
    EXPECT_EQ(shoe.next, static_cast<int>(c.deal.size())) << "cards dealt";
    EXPECT_EQ(RanksOf(coup.player, coup.playerCards), c.player);
    EXPECT_EQ(RanksOf(coup.banker, coup.bankerCards), c.banker);
    EXPECT_EQ(coup.PlayerTotal(), c.playerTotal);
    EXPECT_EQ(coup.BankerTotal(), c.bankerTotal);
    EXPECT_EQ(coup.Result(), c.outcome);
    EXPECT_TRUE(coup.Complete());
    // A complete coup takes no further card.
    EXPECT_EQ(coup.With(5), coup);
}

// After four cards the fifth goes to the player if the player draws, otherwise to a drawing
// banker. In BankerThreeDrawsAgainstSeven the player's 2 + 3 = 5 draws the 7 and makes 12, so 2;
// the banker's 1 + 2 = 3 draws against the 7, takes the 5 and makes 8. In
// PlayerStandsOnSixBankerDrawsOnFive the fifth card, the 9, is the banker's: 2 + 3 + 9 = 14, so 4.
const CoupCase kCoups[] = {
    // The four cards go player, banker, player, banker.
    {"PlayerNaturalEight", {4, 2, 4, 3}, {4, 4}, {2, 3}, 8, 5, Outcome::Player},
    {"BankerNaturalNineStopsThePlayer", {2, 9, 3, K}, {2, 3}, {9, K}, 5, 9, Outcome::Banker},
    {"NaturalsTie", {8, 8, K, Q}, {8, K}, {8, Q}, 8, 8, Outcome::Tie},
    {"NineBeatsEight", {4, 5, 4, 4}, {4, 4}, {5, 4}, 8, 9, Outcome::Banker},
    {"PlayerNaturalStopsADrawingBanker", {9, A, K, 2}, {9, K}, {A, 2}, 9, 3, Outcome::Player},
    {"PlayerStandsOnSixBankerDrawsOnFive", {3, 2, 3, 3, 9}, {3, 3}, {2, 3, 9}, 6, 4, Outcome::Player},
    {"PlayerStandsOnSevenBankerStandsOnSix", {4, 3, 3, 3}, {4, 3}, {3, 3}, 7, 6, Outcome::Player},
    {"BothStandOnSix", {3, 3, 3, 3}, {3, 3}, {3, 3}, 6, 6, Outcome::Tie},
    {"BankerThreeDrawsAgainstSeven", {2, A, 3, 2, 7, 5}, {2, 3, 7}, {A, 2, 5}, 2, 8, Outcome::Banker},
    {"BankerThreeStandsAgainstEight", {2, A, 3, 2, 8}, {2, 3, 8}, {A, 2}, 3, 3, Outcome::Tie},
    {"BankerFourStandsAgainstAce", {2, 2, 3, 2, A}, {2, 3, A}, {2, 2}, 6, 4, Outcome::Player},
    {"BankerFiveDrawsAgainstFour", {K, Q, J, 5, 4, 3}, {K, J, 4}, {Q, 5, 3}, 4, 8, Outcome::Banker},
    {"BankerSixDrawsAgainstSix", {K, 3, K, 3, 6, 2}, {K, K, 6}, {3, 3, 2}, 6, 8, Outcome::Banker},
    {"BankerSixStandsAgainstFive", {K, 3, K, 3, 5}, {K, K, 5}, {3, 3}, 5, 6, Outcome::Banker},
    {"BankerSevenStands", {A, 4, A, 3, 4}, {A, A, 4}, {4, 3}, 6, 7, Outcome::Banker},
    {"PlayerDrawsOnZeroBankerOnZero", {T, J, Q, K, 9, 9}, {T, Q, 9}, {J, K, 9}, 9, 9, Outcome::Tie},
};

INSTANTIATE_TEST_SUITE_P(Rules, Coups, ::testing::ValuesIn(kCoups),
                         [](const ::testing::TestParamInfo<CoupCase>& i) { return std::string(i.param.name); });

// With returns the coup with one more card and leaves its own object as it was, hence the
// assignments. Due is worked out from the cards held, so it changes with each card.
TEST(CoupTest, TheSideDueFollowsTheCardsSoFar) {
    Coup c;
    EXPECT_EQ(c.Due(), Bacc_Rules::Side::Player);
    c = c.With(5);
    EXPECT_EQ(c.Due(), Bacc_Rules::Side::Banker);
    c = c.With(K).With(K);
    EXPECT_EQ(c.Due(), Bacc_Rules::Side::Banker);
    EXPECT_FALSE(c.Natural());  // three cards are no natural yet
    c = c.With(6);              // player 5, banker 6: the player draws
    EXPECT_EQ(c.Due(), Bacc_Rules::Side::Player);
    // The player's third card is still due here, and -1 is also what BankerDraws takes for a
    // player who stood. Ask Due, not this value, whether the player has finished.
    EXPECT_EQ(c.PlayerThird(), -1);
    c = c.With(7);  // third card 7 against the banker's 6: the banker draws
    EXPECT_EQ(c.PlayerThird(), 7);
    EXPECT_EQ(c.Due(), Bacc_Rules::Side::Banker);
    c = c.With(A);
    EXPECT_EQ(c.Due(), Bacc_Rules::Side::None);
    EXPECT_EQ(c.PlayerTotal(), 2);
    EXPECT_EQ(c.BankerTotal(), 7);
}

// ---- the bets ----

struct BetCase {
    const char* name;
    Bet bet;
    int64_t stake;
    Outcome outcome;
    // What comes back includes the stake and has the commission already taken off, so net is
    // returned minus stake. A push returns exactly the stake.
    int64_t returned, commission, net;
    bool push;
};

void PrintTo(const BetCase& c, std::ostream* os) { *os << c.name; }

class Bets : public ::testing::TestWithParam<BetCase> {};

TEST_P(Bets, SettleAtTheirRates) {
    const BetCase& c = GetParam();
    const Payout p = Bacc_Rules::Settle(c.bet, c.stake, c.outcome);
    EXPECT_EQ(p.returned, c.returned);
    EXPECT_EQ(p.commission, c.commission);
    EXPECT_EQ(p.net, c.net);
    EXPECT_EQ(p.push, c.push);
}

// The last row shows the rounding: 5% of 330 is 16.5, the commission is 16, and 660 - 16 = 644
// comes back for a net of 314. A zero stake settles to zeros and is no push.
const BetCase kBets[] = {
    //  name                      bet           stake  outcome           back  comm  net    push
    {"PlayerWins", Bet::Player, 100, Outcome::Player, 200, 0, 100, false},
    {"PlayerLoses", Bet::Player, 100, Outcome::Banker, 0, 0, -100, false},
    {"PlayerPushesOnTie", Bet::Player, 100, Outcome::Tie, 100, 0, 0, true},
    {"BankerWinsLessCommission", Bet::Banker, 100, Outcome::Banker, 195, 5, 95, false},
    {"BankerLoses", Bet::Banker, 100, Outcome::Player, 0, 0, -100, false},
    {"BankerPushesOnTie", Bet::Banker, 100, Outcome::Tie, 100, 0, 0, true},
    {"TiePaysEight", Bet::Tie, 100, Outcome::Tie, 900, 0, 800, false},
    {"TieLosesToPlayer", Bet::Tie, 100, Outcome::Player, 0, 0, -100, false},
    {"TieLosesToBanker", Bet::Tie, 100, Outcome::Banker, 0, 0, -100, false},
    {"NoStakeNothing", Bet::Banker, 0, Outcome::Banker, 0, 0, 0, false},
    {"BankerCommissionRoundedDown", Bet::Banker, 330, Outcome::Banker, 644, 16, 314, false},
};

INSTANTIATE_TEST_SUITE_P(Rules, Bets, ::testing::ValuesIn(kBets),
                         [](const ::testing::TestParamInfo<BetCase>& i) { return std::string(i.param.name); });

TEST(CommissionTest, FivePercentRoundedDownToWholeChips) {
    // Stakes on both sides of a step of 20, where the commission grows by one chip. The largest
    // one rules out computing stake * 5 first: that would be about 2 * 10^19, beyond int64_t,
    // while 2 * stake in the check below still fits.
    const std::pair<int64_t, int64_t> cases[] = {
        {1, 0},   {19, 0},  {20, 1},  {39, 1},          {40, 2},
        {100, 5}, {119, 5}, {120, 6}, {1000000, 50000}, {4'000'000'000'000'000'019, 200'000'000'000'000'000}};
    for (auto [stake, commission] : cases) {
        EXPECT_EQ(Bacc_Rules::Commission(stake), commission) << stake;
        EXPECT_EQ(Bacc_Rules::Settle(Bet::Banker, stake, Outcome::Banker).returned, 2 * stake - commission) << stake;
    }
    // Small stakes can be compared with the plain formula, as the product stays far from overflow.
    for (int64_t stake = 0; stake <= 2000; ++stake) ASSERT_EQ(Bacc_Rules::Commission(stake), stake * 5 / 100) << stake;
}

TEST(SettleRoundTest, TheThreeBoxesAddUp) {
    const std::array<int64_t, Bacc_Rules::kBets> stakes = {100, 200, 50};  // Player, Banker, Tie
    // Out of 350 staked, a Banker win returns 400 - 10 = 390, a net of 40. A tie gives back the
    // 100 and the 200 and pays 50 * 9 = 450, so 750 and a net of 400.
    const struct {
        Outcome outcome;
        int64_t returned, net;
    } cases[] = {{Outcome::Player, 200, -150}, {Outcome::Banker, 390, 40}, {Outcome::Tie, 750, 400}};
    for (const auto& c : cases) {
        const auto r = Bacc_Rules::SettleRound(stakes, c.outcome);
        EXPECT_EQ(r.returned, c.returned);
        EXPECT_EQ(r.net, c.net);
        int64_t sum = 0;
        for (const Payout& p : r.bets) sum += p.returned;
        EXPECT_EQ(sum, r.returned);
    }
}

// ---- the shoe ----

TEST(ShoeTest, EightDecksShuffledByFisherYates) {
    // The callback records each bound it is asked for, so the test can check the shuffle's draws
    // as well as its result.
    std::vector<int> bounds;
    std::mt19937 gen(5);
    const auto shoe = Bacc_Rules::NewShoe([&](int n) {
        bounds.push_back(n);
        return std::uniform_int_distribution<int>(0, n - 1)(gen);
    });
    ASSERT_EQ(shoe.cards.size(), 416u);
    std::map<int, int> copies;
    for (int num : shoe.cards) ++copies[num];
    ASSERT_EQ(copies.size(), 52u);
    for (auto [num, n] : copies) EXPECT_EQ(n, 8) << num;
    // One draw a place, from the last place down: j uniform in [0, i].
    ASSERT_EQ(bounds.size(), 415u);
    // The bounds run 416, 415, down to 2. The first place needs no draw, which is why there are
    // 415 and not 416.
    for (size_t k = 0; k < bounds.size(); ++k) EXPECT_EQ(bounds[k], 416 - static_cast<int>(k));
    EXPECT_EQ(shoe.next, 0);
    EXPECT_EQ(shoe.cut, 416 - Bacc_Rules::kCardsBehindCut);
    EXPECT_FALSE(std::is_sorted(shoe.cards.begin(), shoe.cards.end()));
}

TEST(ShoeTest, RiggedCardsComeFirstAndTheRestKeepsItsOrder) {
    // Each call makes a callback with a generator of its own, so both shoes see the same draws.
    // With one shared generator the second shuffle would differ and the comparison would mean
    // nothing.
    auto seeded = [](uint32_t seed) {
        return [gen = std::mt19937(seed)](int n) mutable { return std::uniform_int_distribution<int>(0, n - 1)(gen); };
    };
    const std::vector<int> rigged = {13, 1, 40, 52};
    const auto plain = Bacc_Rules::NewShoe(seeded(9));
    const auto shoe = Bacc_Rules::NewShoe(seeded(9), rigged);
    ASSERT_EQ(shoe.cards.size(), 416u);
    EXPECT_EQ(std::vector<int>(shoe.cards.begin(), shoe.cards.begin() + 4), rigged);
    // The plain shoe without the first copy of each rigged card is the rest, in order.
    std::vector<int> rest = plain.cards;
    // Erasing needs find to succeed; it does, as the plain shoe has eight copies of each card and
    // the rigged ones are all different.
    for (int num : rigged) rest.erase(std::find(rest.begin(), rest.end(), num));
    EXPECT_EQ(std::vector<int>(shoe.cards.begin() + 4, shoe.cards.end()), rest);
}

TEST(ShoeTest, CoupsAreDealtUntilTheCutCardComesOut) {
    std::mt19937 gen(11);
    auto shoe = Bacc_Rules::NewShoe([&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(gen); });
    int coups = 0;
    while (!shoe.CutCardOut()) {
        const int before = shoe.next;
        const Coup c = Bacc_Rules::DealCoup(shoe);
        EXPECT_EQ(shoe.next - before, c.playerCards + c.bankerCards);
        ++coups;
    }
    // The coup that brought out the cut card was finished from the cards behind it.
    EXPECT_GT(shoe.next, shoe.cut);
    // The last coup began with the cut card not yet out and took six cards at most.
    EXPECT_LE(shoe.next, shoe.cut + 6);
    // A coup takes four to six cards, which bounds the count for a cut at 402. That number is
    // written out here, so changing kCardsBehindCut means changing these bounds too.
    EXPECT_GT(coups, 402 / 6);
    EXPECT_LT(coups, 402 / 4 + 1);
}

// ---- the odds ----

TEST(OddsTest, EveryCoupOfTheEightDeckShoe) {
    // A coup that ends after four or five cards is still counted once for every way to fill six
    // places. This gives all deals the same weight, so the counts can be divided by the total as
    // probabilities.
    const auto c = Bacc_Odds::Enumerate(Bacc_Odds::FullShoe(8));
    // Ordered six-card deals from 416 cards, split by the winner of the coup they make.
    EXPECT_EQ(c.total(), 416ull * 415 * 414 * 413 * 412 * 411);
    EXPECT_EQ(c.banker, 2'292'252'566'437'888ull);
    EXPECT_EQ(c.player, 2'230'518'282'592'256ull);
    EXPECT_EQ(c.tie, 475'627'426'473'216ull);
    // The edges are the house's share of the stake. For Banker a tie costs nothing, so it is
    // (player - 0.95 * banker) / total, about 0.0106; for Tie it is 1 - 9 * tie / total, about
    // 0.144.
    const auto e = Bacc_Odds::EdgesOf(c);
    EXPECT_NEAR(100 * e.banker, 1.06, 0.005);
    EXPECT_NEAR(100 * e.player, 1.24, 0.005);
    EXPECT_NEAR(100 * e.tie, 14.4, 0.05);
}

TEST(OddsTest, TheEnumerationFollowsTheShoesComposition) {
    // A shoe of nothing but tens and faces: every coup is 0 to 0.
    Bacc_Odds::Composition zeros{};
    // A composition is indexed by point, so tens and faces share entry 0.
    zeros[0] = 20;
    auto c = Bacc_Odds::Enumerate(zeros);
    EXPECT_EQ(c.tie, c.total());
    EXPECT_EQ(c.total(), 20ull * 19 * 18 * 17 * 16 * 15);
    // With fewer than six cards there is no six-card deal to count, and the total is 0.
    EXPECT_EQ(Bacc_Odds::Enumerate(Bacc_Odds::Composition{}).total(), 0u);

    // Eight cards against every order they can come in: each ordered six-card deal is the start
    // of two of the 8! orders.
    std::vector<int> cards = {10, K, A, 2, 3, 4, 6, 7};
    Bacc_Odds::Composition shoe{};
    for (int num : cards) ++shoe[static_cast<size_t>(Bacc_Rules::PointOf(num))];
    uint64_t player = 0, banker = 0, tie = 0;
    // next_permutation returns false after the last order, so only a sorted start visits all 8! =
    // 40320.
    std::sort(cards.begin(), cards.end());
    do {
        Coup coup;
        size_t k = 0;
        while (!coup.Complete()) coup = coup.With(cards[k++]);
        const Outcome o = coup.Result();
        ++(o == Outcome::Player ? player : o == Outcome::Banker ? banker : tie);
    } while (std::next_permutation(cards.begin(), cards.end()));
    c = Bacc_Odds::Enumerate(shoe);
    // Six of the eight cards can be dealt in 20160 orders, and the two left over can follow in two
    // ways, hence the factor 2.
    EXPECT_EQ(2 * c.player, player);
    EXPECT_EQ(2 * c.banker, banker);
    EXPECT_EQ(2 * c.tie, tie);
    // Without these, a count of zero on both sides would pass the comparison above.
    EXPECT_GT(c.player, 0u);
    EXPECT_GT(c.banker, 0u);
    EXPECT_GT(c.tie, 0u);
}

TEST(OddsTest, TheTextNamesTheThreeEdges) {
    // Four decimals here check the edges more finely than the tolerances in the enumeration test.
    const std::string text = Bacc_Odds::EdgeText();
    EXPECT_NE(text.find("Banker  1:1 less 5%"), std::string::npos) << text;
    EXPECT_NE(text.find("1.0579%"), std::string::npos) << text;
    EXPECT_NE(text.find("1.2351%"), std::string::npos) << text;
    EXPECT_NE(text.find("14.3596%"), std::string::npos) << text;
}

}  // namespace
