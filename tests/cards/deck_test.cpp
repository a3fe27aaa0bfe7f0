#include <gtest/gtest.h>

#include <algorithm>
#include <array>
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
    const Case cases[] = {{0, 1, 1, 1, 1.0f}, {9, 10, 1, 10, 10.0f}, {10, 11, 1, 11, 10.0f},
                          {12, 13, 1, 13, 10.0f}, {13, 14, 2, 1, 1.0f}, {51, 52, 4, 13, 10.0f}};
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
    std::vector<CARDINFO> deck(60);
    deck[55].Num = 777;
    deck[52].cType = 9;
    plat::Random rng(42);
    Niu_Data::InitCard(deck);
    std::vector<int> first;
    for (int round = 0; round < 3; ++round) {
        Niu_Data::RandomCard(deck, rng);  // reshuffles whatever order it is in
        std::multiset<int> nums;
        for (size_t i = 0; i < 52; ++i) {
            nums.insert(deck[i].Num);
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
    plat::Random rng2(42);
    Niu_Data::InitCard(again);
    Niu_Data::RandomCard(again, rng2);
    for (size_t i = 0; i < 52; ++i) EXPECT_EQ(again[i].Num, first[i]);
}

TEST(DeckTest, ARiggedDeckPutsItsCardsFirstAndIsUsedOnce) {
    plat::Random rng(1);
    rng.setDeckOverride({1, 23, 52});  // A1, T2, K4
    std::array<CARDINFO, 52> deck{};
    Niu_Data::InitCard(deck);
    Niu_Data::RandomCard(deck, rng);
    EXPECT_EQ(deck[0].Num, 1);
    EXPECT_EQ(deck[1].Num, 23);
    EXPECT_EQ(deck[2].Num, 52);
    std::set<int> nums;
    for (auto& c : deck) nums.insert(c.Num);
    EXPECT_EQ(nums.size(), 52u);
    EXPECT_FALSE(rng.hasDeckOverride());
    Niu_Data::InitCard(deck);
    Niu_Data::RandomCard(deck, rng);
    EXPECT_FALSE(deck[0].Num == 1 && deck[1].Num == 23 && deck[2].Num == 52);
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
    EXPECT_EQ(seen.size(), 52u);
    EXPECT_EQ(rng.range(5, 5), 5);
}

TEST(HandRecordsTest, NewRecordsAreAllZero) {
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
