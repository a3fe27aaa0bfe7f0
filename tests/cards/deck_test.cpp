/*
 * Checks how a 52-card deck is laid out and shuffled, and that new hand records start out zeroed.
 * Most deck tests follow one path: InitCard writes the cards in number order, then RandomCard
 * permutes them with draws from a seeded plat::Random, so results repeat from run to run. Fairness
 * is tested twice, by counting the outcomes of many shuffles and by feeding Shuffle every possible
 * sequence of draws for a tiny deck. A deck override set on the generator must be in place before
 * RandomCard, which uses it up.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <map>
#include <set>
#include <vector>

#include "cards/Niu_Data.h"
#include "platform/Random.h"

namespace {

TEST(DeckTest, InitCardLaysTheCardsInNumberOrder) {
    std::array<CARDINFO, 52> deck{};
    deck[3].cSlt = 7;  // fields the deal does not own are left alone
    deck[3].cSee = 9;
    Niu_Data::InitCard(deck);
    struct Case {
        int place, num, type, value;
        float cc;
    };
    // Numbers run through one suit after another, so 14 is the first card of type 2 and 52 is 13 *
    // 3 + 13. Values 11 to 13 keep their rank in cValue but count 10 in ccValue.
    const Case cases[] = {{0, 1, 1, 1, 1.0f},     {9, 10, 1, 10, 10.0f}, {10, 11, 1, 11, 10.0f},
                          {12, 13, 1, 13, 10.0f}, {13, 14, 2, 1, 1.0f},  {51, 52, 4, 13, 10.0f}};
    for (const Case& c : cases) {
        const CARDINFO& card = deck[static_cast<size_t>(c.place)];
        EXPECT_EQ(card.Num, c.num) << c.place;
        EXPECT_EQ(card.cType, c.type) << c.place;
        EXPECT_EQ(card.cValue, c.value) << c.place;
        EXPECT_EQ(card.ccValue, c.cc) << c.place;
        EXPECT_EQ(card.cSw, 1) << c.place;
    }
    for (const CARDINFO& card : deck) EXPECT_EQ(card.Num, 13 * (card.cType - 1) + card.cValue);
    EXPECT_EQ(deck[3].cSlt, 7);
    EXPECT_EQ(deck[3].cSee, 9);
}

TEST(DeckTest, ShufflesArePermutationsAndLeaveLaterPlacesAlone) {
    // The deck is longer than 52 on purpose. Place 52 is the first one past the shuffled part, so
    // a draw that reaches one too far would disturb its mark.
    std::vector<CARDINFO> deck(60);
    deck[55].Num = 777;
    deck[52].cType = 9;
    plat::Random rng(42);
    Niu_Data::InitCard(deck);
    std::vector<int> first;
    for (int round = 0; round < 3; ++round) {
        Niu_Data::RandomCard(deck, rng);  // reshuffles whatever order it is in
        // Comparing the whole multiset with 1 to 52 catches a lost card as well as a repeated one.
        std::multiset<int> nums;
        for (size_t i = 0; i < 52; ++i) {
            nums.insert(deck[i].Num);
            // Number, type, value and points must still agree after the move, which shows that
            // cards travel as whole records.
            EXPECT_EQ(deck[i].Num, 13 * (deck[i].cType - 1) + deck[i].cValue);
            EXPECT_EQ(deck[i].ccValue, deck[i].cValue <= 10 ? deck[i].cValue : 10);
        }
        std::multiset<int> all;
        for (int n = 1; n <= 52; ++n) all.insert(n);
        EXPECT_EQ(nums, all);
        if (round == 0) {
            for (size_t i = 0; i < 52; ++i) first.push_back(deck[i].Num);
        }
    }
    EXPECT_EQ(deck[55].Num, 777);
    EXPECT_EQ(deck[52].cType, 9);
    // The same seed gives the same shuffle.
    std::array<CARDINFO, 52> again{};
    // The generator must be new and the deck back in number order, because a shuffle permutes
    // whatever order it finds. Only then can the result match the first round above.
    plat::Random rng2(42);
    Niu_Data::InitCard(again);
    Niu_Data::RandomCard(again, rng2);
    for (size_t i = 0; i < 52; ++i) EXPECT_EQ(again[i].Num, first[i]);
}

TEST(DeckTest, ARiggedDeckPutsItsCardsFirstAndIsUsedOnce) {
    plat::Random rng(1);
    // The override lists card numbers: 23 is 13 + 10, the ten of the second suit.
    rng.setDeckOverride({1, 23, 52});  // A1, T2, K4
    std::array<CARDINFO, 52> deck{};
    Niu_Data::InitCard(deck);
    Niu_Data::RandomCard(deck, rng);
    EXPECT_EQ(deck[0].Num, 1);
    EXPECT_EQ(deck[1].Num, 23);
    EXPECT_EQ(deck[2].Num, 52);
    std::set<int> nums;
    for (auto& c : deck) nums.insert(c.Num);
    // The other 49 places must hold the remaining cards, so the chosen ones are moved to the front
    // and not written over others.
    EXPECT_EQ(nums.size(), 52u);
    EXPECT_FALSE(rng.hasDeckOverride());
    Niu_Data::InitCard(deck);
    Niu_Data::RandomCard(deck, rng);
    EXPECT_FALSE(deck[0].Num == 1 && deck[1].Num == 23 && deck[2].Num == 52);
}

// Pearson's statistic of observed counts against one expected count per cell.
double ChiSquare(const std::vector<int>& counts, double expected) {
    double chi = 0;
    // A cell expected to hold 1000 that holds 1030 adds 30 * 30 / 1000 = 0.9.
    for (int c : counts) chi += (c - expected) * (c - expected) / expected;
    return chi;
}

TEST(FairShuffleTest, EveryCardIsEquallyLikelyAtEveryPlace) {
    constexpr int kShuffles = 20000;
    // The 99.99th percentile of the chi-square distribution with 51 degrees of freedom. The
    // shuffle that exchanges each place with any place of the deck exceeds it several times over.
    constexpr double kBound = 97.5;
    // Card numbers start at 1, so each place has 53 counters and counter 0 stays empty. It is
    // skipped when the counts are copied out below.
    std::vector<std::vector<int>> atPlace(52, std::vector<int>(53, 0));
    plat::Random rng(3);
    std::array<CARDINFO, 52> deck{};
    for (int n = 0; n < kShuffles; ++n) {
        // Laying the deck out again before each shuffle keeps a bias tied to the starting place
        // visible. Reshuffling the previous order would blur it.
        Niu_Data::InitCard(deck);
        Niu_Data::RandomCard(deck, rng);
        for (size_t p = 0; p < 52; ++p) ++atPlace[p][static_cast<size_t>(deck[p].Num)];
    }
    for (size_t p = 0; p < 52; ++p) {
        std::vector<int> counts(atPlace[p].begin() + 1, atPlace[p].end());
        EXPECT_LT(ChiSquare(counts, kShuffles / 52.0), kBound) << "place " << p;
    }
}

TEST(FairShuffleTest, EveryDrawSequenceGivesADifferentOrder) {
    // All 4 x 3 x 2 sequences of draws over a four-card deck: each of the 24 orders comes out of
    // exactly one, so a uniform draw makes every order equally likely.
    std::map<std::vector<int>, int> orders;
    for (int seq = 0; seq < 24; ++seq) {
        std::vector<int> deck{0, 1, 2, 3};
        // `seq` is read as digits of changing base. With bounds 4, 3 and 2, sequence 23 gives 3,
        // leaving 5, then 2, leaving 1, then 1.
        int rest = seq;
        Niu_Data::Shuffle(std::span<int>(deck), [&rest](int n) {
            int j = rest % n;
            rest /= n;
            return j;
        });
        ++orders[deck];
    }
    EXPECT_EQ(orders.size(), 24u);
    for (const auto& [order, count] : orders) EXPECT_EQ(count, 1);
}

TEST(FairShuffleTest, ASmallDecksOrdersAreEquallyLikelyWithTheGameGenerator) {
    constexpr int kShuffles = 24000;
    constexpr double kBound = 49.7;  // 99.9th percentile of chi-square with 23 degrees of freedom
    plat::Random rng(11);
    std::map<std::vector<int>, int> orders;
    for (int n = 0; n < kShuffles; ++n) {
        std::vector<int> deck{0, 1, 2, 3};
        Niu_Data::Shuffle(std::span<int>(deck), [&rng](int k) { return rng.range(0, k); });
        ++orders[deck];
    }
    // This must stop the test: an order that never came up has no entry in the map, so the
    // statistic below would leave it out.
    ASSERT_EQ(orders.size(), 24u);
    std::vector<int> counts;
    for (const auto& [order, count] : orders) counts.push_back(count);
    EXPECT_LT(ChiSquare(counts, kShuffles / 24.0), kBound);
}

TEST(DeckTest, RandomRangeStaysInBounds) {
    plat::Random rng(7);
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) {
        int v = rng.range(0, 52);
        ASSERT_GE(v, 0);
        ASSERT_LT(v, 52);
        seen.insert(v);
    }
    // With 2000 draws over 52 values, a value that never appears points to a wrong range and not
    // to bad luck.
    EXPECT_EQ(seen.size(), 52u);
    // An empty range gives its lower bound.
    EXPECT_EQ(rng.range(5, 5), 5);
}

TEST(HandRecordsTest, NewRecordsAreAllZero) {
    // Both records are declared without braces, so the zeros must come from the types themselves.
    BJ21RESULT bj;
    CARDRESULT cr;
    EXPECT_EQ(bj.card.size(), 5u);
    EXPECT_EQ(cr.card.size(), 5u);
    EXPECT_EQ(cr.MaxCard.size(), 5u);
    for (auto& c : bj.card) EXPECT_EQ(c, CARDINFO{});
    for (auto& c : cr.MaxCard) EXPECT_EQ(c, CARDINFO{});
    EXPECT_EQ(bj.WinScore, 0);
    EXPECT_FALSE(bj.IsBJ21 || bj.Is5Dragon || bj.IsSplite || bj.IsDouble || bj.IsBoom);
    EXPECT_EQ(cr.NiuType, 0);
}

}  // namespace
