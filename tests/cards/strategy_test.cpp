#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "cards/BJ21_Strategy.h"

namespace {

using S = BJ21_Strategy;
using A = S::Action;

double Ev(const S::Advice& a, A act) { return a.ev[static_cast<size_t>(act)]; }

// An independent count of the same expectations, in the order the table deals: the dealer's
// face-down card first (a card that would make a dealer blackjack ends the round and is ruled
// out), then the player's cards, then the dealer's draws. It is slow and plain on purpose.
struct Brute {
    std::array<int, 11> n{};  // n[v]: unseen cards of point value v
    int total = 0;
    int up = 0;

    Brute(const std::vector<int>& seen, int dealerUp) : up(dealerUp) {
        for (int v = 1; v <= 10; ++v) n[static_cast<size_t>(v)] = v == 10 ? 16 : 4;
        total = 52;
        for (int v : seen) take(v);
        take(up);
    }
    void take(int v) {
        --n[static_cast<size_t>(v)];
        --total;
    }
    void put(int v) {
        ++n[static_cast<size_t>(v)];
        ++total;
    }
    static int Best(int hard, bool ace) { return ace && hard + 10 <= 21 ? hard + 10 : hard; }

    // Each unseen card v with its chance, in turn.
    void forEach(const std::function<void(int, double)>& f) {
        for (int v = 1; v <= 10; ++v) {
            const int c = n[static_cast<size_t>(v)];
            if (c == 0) continue;
            const double p = static_cast<double>(c) / total;
            take(v);
            f(v, p);
            put(v);
        }
    }
    // The player's result (per unit stake) against the dealer playing out from here.
    double dealer(int hard, bool ace, int cards, int playerBest, bool playerFive) {
        if (hard > 21) return playerFive ? 2 : 1;
        if (cards == 5) return playerFive ? 0 : -1;
        const int best = Best(hard, ace);
        if (hard >= 17 || best >= 20) {
            if (playerFive) return 2;
            return playerBest > best ? 1 : playerBest == best ? 0 : -1;
        }
        double r = 0;
        forEach([&](int v, double p) { r += p * dealer(hard + v, ace || v == 1, cards + 1, playerBest, playerFive); });
        return r;
    }
    // The expectation of play(), which draws the player's cards, over the face-down card.
    double withHole(const std::function<double(int)>& play) {
        double r = 0, kept = 0;
        forEach([&](int hole, double p) {
            if ((up == 1 && hole == 10) || (up == 10 && hole == 1)) return;
            kept += p;
            r += p * play(hole);
        });
        return r / kept;
    }
    double vsDealer(int hole, int playerBest, bool five) {
        return dealer(up + hole, up == 1 || hole == 1, 2, playerBest, five);
    }
};

// A player's hard 20 against a dealer 6: standing beats hitting, as any sane solver must say.
TEST(StrategyTest, HardTwentyAgainstSixStands) {
    S::Advice a = S::Solve({.hand = {10, 10}, .dealerUp = 6});
    ASSERT_TRUE(a.valid);
    EXPECT_EQ(a.best, A::Stand);
    EXPECT_GT(Ev(a, A::Stand), Ev(a, A::Hit));
    EXPECT_FALSE(a.allowed[static_cast<size_t>(A::Double)]);
    EXPECT_FALSE(a.allowed[static_cast<size_t>(A::Split)]);
}

// Standing, against each kind of face-up card (the ace and the ten rule a face-down card out).
TEST(StrategyTest, StandMatchesAnEnumerationInDealOrder) {
    struct Case {
        std::vector<int> hand;
        int up;
    };
    for (const Case& c : {Case{{10, 8}, 1}, Case{{10, 7}, 10}, Case{{9, 3}, 6}, Case{{1, 7}, 9}}) {
        Brute b(c.hand, c.up);
        int hard = 0;
        bool ace = false;
        for (int v : c.hand) hard += v, ace = ace || v == 1;
        const double want = b.withHole([&](int hole) { return b.vsDealer(hole, Brute::Best(hard, ace), false); });
        S::Advice a = S::Solve({.hand = c.hand, .dealerUp = c.up});
        ASSERT_TRUE(a.valid);
        EXPECT_NEAR(Ev(a, A::Stand), want, 1e-12) << "hand " << c.hand[0] << "," << c.hand[1] << " up " << c.up;
    }
}

// A four-card hand draws at most one more card, so hitting has no later choice: a bust loses,
// anything else is a five-card hand. This checks the chance of the player's card given that the
// face-down card is no blackjack card.
TEST(StrategyTest, FourCardHitMatchesAnEnumerationInDealOrder) {
    for (int up : {10, 1, 7}) {
        const std::vector<int> hand{2, 3, 2, 6};
        Brute b(hand, up);
        const double want = b.withHole([&](int hole) {
            double r = 0;
            b.forEach([&](int v, double p) { r += p * (13 + v > 21 ? -1.0 : b.vsDealer(hole, 0, true)); });
            return r;
        });
        S::Advice a = S::Solve({.hand = hand, .dealerUp = up});
        ASSERT_TRUE(a.valid);
        EXPECT_NEAR(Ev(a, A::Hit), want, 1e-12) << "up " << up;
        EXPECT_EQ(a.best, A::Hit) << "five cards of 21 or less win double";
    }
}

// Split aces take one card each and both hands then face one dealer: the count plays the
// whole round in the table's order (hole, first hand's card, second hand's card, dealer), so it
// also checks that a split is worth twice one hand.
TEST(StrategyTest, SplitAcesMatchAnEnumerationOfBothHands) {
    for (int up : {6, 10}) {
        Brute b({1, 1}, up);
        const double want = b.withHole([&](int hole) {
            double r = 0;
            b.forEach([&](int c1, double p1) {
                b.forEach([&](int c2, double p2) {
                    const int v1 = Brute::Best(1 + c1, true), v2 = Brute::Best(1 + c2, true);
                    // One dealer play settles both hands.
                    std::function<std::array<double, 2>(int, bool, int)> deal = [&](int hard, bool ace, int cards) {
                        std::array<double, 2> out{};
                        auto res = [&](int v, int d) { return v > d ? 1.0 : v == d ? 0.0 : -1.0; };
                        if (hard > 21) return std::array<double, 2>{1, 1};
                        if (cards == 5) return std::array<double, 2>{-1, -1};
                        const int best = Brute::Best(hard, ace);
                        if (hard >= 17 || best >= 20) return std::array<double, 2>{res(v1, best), res(v2, best)};
                        b.forEach([&](int v, double p) {
                            auto sub = deal(hard + v, ace || v == 1, cards + 1);
                            out[0] += p * sub[0];
                            out[1] += p * sub[1];
                        });
                        return out;
                    };
                    auto both = deal(up + hole, up == 1 || hole == 1, 2);
                    r += p1 * p2 * (both[0] + both[1]);
                });
            });
            return r;
        });
        S::Advice a = S::Solve({.hand = {1, 1}, .dealerUp = up, .maySplit = true});
        ASSERT_TRUE(a.valid);
        ASSERT_TRUE(a.allowed[static_cast<size_t>(A::Split)]);
        EXPECT_NEAR(Ev(a, A::Split), want, 1e-12) << "up " << up;
    }
}

// What the table offers is what the solver weighs; a decision that is no decision is refused.
TEST(StrategyTest, OnlyOfferedActionsAndRealDecisions) {
    struct Case {
        const char* name;
        S::Situation s;
        bool valid, hit, dbl, split;
    };
    const Case cases[] = {
        {"HardElevenOffered", {.hand = {5, 6}, .dealerUp = 6, .mayDouble = true}, true, true, true, false},
        {"HardElevenNotOffered", {.hand = {5, 6}, .dealerUp = 6}, true, true, false, false},
        {"DoubleOnlyOnHardEleven", {.hand = {4, 6}, .dealerUp = 6, .mayDouble = true}, true, true, false, false},
        {"PairOffered", {.hand = {8, 8}, .dealerUp = 10, .maySplit = true}, true, true, false, true},
        {"NoSecondSplit",
         {.hand = {8, 8}, .dealerUp = 10, .removed = {8}, .splitHand = true, .maySplit = true},
         true,
         true,
         false,
         false},
        {"SplitTensTwentyOneIsAHand",
         {.hand = {10, 1}, .dealerUp = 9, .removed = {10}, .splitHand = true, .mayDouble = true},
         true,
         true,
         true,
         false},
        {"SplitAcesTakeOneCard",
         {.hand = {1, 10}, .dealerUp = 9, .removed = {1}, .splitHand = true},
         false,
         false,
         false,
         false},
        {"BlackjackIsNoDecision", {.hand = {1, 10}, .dealerUp = 9}, false, false, false, false},
        {"BustIsNoDecision", {.hand = {10, 9, 5}, .dealerUp = 9}, false, false, false, false},
        {"FiveCardsIsNoDecision", {.hand = {2, 2, 3, 3, 4}, .dealerUp = 9}, false, false, false, false},
        {"FiveAcesDoNotExist", {.hand = {1, 1, 1, 1}, .dealerUp = 1}, false, false, false, false},
    };
    for (const Case& c : cases) {
        S::Advice a = S::Solve(c.s);
        EXPECT_EQ(a.valid, c.valid) << c.name;
        if (!a.valid) continue;
        EXPECT_TRUE(a.allowed[static_cast<size_t>(A::Stand)]) << c.name;
        EXPECT_EQ(a.allowed[static_cast<size_t>(A::Hit)], c.hit) << c.name;
        EXPECT_EQ(a.allowed[static_cast<size_t>(A::Double)], c.dbl) << c.name;
        EXPECT_EQ(a.allowed[static_cast<size_t>(A::Split)], c.split) << c.name;
        EXPECT_TRUE(a.allowed[static_cast<size_t>(a.best)]) << c.name;
    }
}

// Hitting a hard 21 always busts; standing on it loses only to a dealer five-card hand.
TEST(StrategyTest, HardTwentyOneHitLosesEverything) {
    S::Advice a = S::Solve({.hand = {10, 6, 5}, .dealerUp = 7});
    ASSERT_TRUE(a.valid);
    EXPECT_DOUBLE_EQ(Ev(a, A::Hit), -1.0);
    EXPECT_EQ(a.best, A::Stand);
}

}  // namespace
