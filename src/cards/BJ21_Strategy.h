#pragma once
// The exact best play at this table's Blackjack. Plain values in and out, no engine, so the
// table's coach, auto-play, the strategy chart and the tests share one solver.
//
// What it assumes is what the table does: a fresh 52-card deck shuffled fairly for every round,
// so every card not seen is equally likely to be any of the unseen cards; the dealer's blackjack
// ends the round at the deal, so every decision is taken knowing the dealer's face-down card does
// not complete one; the dealer draws to hard 16 and to soft 17, 18 and 19 and stands on hard 17 or
// more and on soft 20 and 21; five cards without a bust end a turn, win twice the stake and beat
// every hand but another five-card hand (a push); a double takes one card on a two-card hard 11;
// a push returns the stake; a split makes two hands that play in turn, split aces take one card
// each, a two-card 21 after a split is 21 and not a blackjack, and a split hand does not split
// again.
//
// Expected results come from a full recursion over the unseen cards, memoized on the unseen
// composition: composition-dependent, no approximation. A split is worked out by the standard
// exact method for one split hand at a time: the first split hand's best play is found from its
// own cards with the other hand's first card out of the deck, both hands play by that rule, and
// the split's value is twice that hand's. Because the unseen cards are exchangeable, this is the
// exact expectation of a split played that way, which is how the table's coach plays each split
// hand (it is asked with the hand's own cards and the other hand's first card).

#include <array>
#include <string>
#include <vector>

class BJ21_Strategy {
public:
    enum class Action { Hit = 0, Stand = 1, Double = 2, Split = 3 };
    static constexpr int kActions = 4;

    // One decision. Cards are point values: 1 for an ace, 2..9, 10 for a ten or a face card.
    struct Situation {
        std::vector<int> hand;       // the hand in play, in the order dealt (at least two cards)
        int dealerUp = 0;            // the dealer's face-up card
        std::vector<int> removed{};  // other cards known to be out of the deck (the other split hand's first card)
        bool splitHand = false;      // the hand came from a split
        bool mayDouble = false;      // the table offers a double now (its rule and the balance)
        bool maySplit = false;       // the table offers a split now (its rule and the balance)
    };

    struct Advice {
        // Expected result of each action per unit of the hand's stake: +1 a win, -1 a loss,
        // +2 a five-card win; a double's and a split's count both stakes.
        std::array<double, kActions> ev{};
        std::array<bool, kActions> allowed{};
        Action best = Action::Stand;
        bool valid = false;  // false when the situation is not a decision (bad cards, bust, five cards)
    };

    static Advice Solve(const Situation& s);

    // The expected result of one round of perfect play per unit stake, from a fresh deck before
    // the deal (the player's blackjack paid 3:2, the dealer's blackjack included). Its negative
    // is the house edge.
    static double RoundExpectation();

    // One line of the strategy chart: a class of starting hands against one dealer card.
    struct ChartCell {
        Action best = Action::Stand;
        double ev = 0;  // expected result of the best action, dealer blackjack excluded
    };
    struct ChartRow {
        std::string label;                   // "Hard 12", "Soft 18 (A,7)", "Pair 8,8"
        std::array<ChartCell, 10> byDealer;  // dealer 2..10, then ace
    };
    struct Chart {
        std::vector<ChartRow> hard, soft, pairs, hardFour;
        double roundExpectation = 0;
    };
    // The whole chart; rows of several compositions use their probability-weighted mean.
    static Chart MakeChart();
    // The chart as text, for cardroom --strategy.
    static std::string ChartText(const Chart& chart);

    static const char* ActionName(Action a);
    static char ActionLetter(Action a);
};
