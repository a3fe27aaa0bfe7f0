#pragma once
// The Blackjack rules as plain values in and out: hand totals, blackjack, five-card hand, bust,
// the computer's drawing rules, when double and split are allowed, and the settlement of a seat
// against the dealer. No engine, template or store is involved, so the table, the strategy
// solver and the tests all decide by the same code.

#include <cstdint>
#include <initializer_list>

#include "cards/CardTypes.h"

namespace BJ21_Rules {

constexpr int kMaxCards = 5;
// The computer seat that is not the dealer stops drawing after a drawn card when a roll in
// [0, kComputerRollRange) comes out below kComputerStopRolls.
constexpr int kComputerRollRange = 100;
constexpr int kComputerStopRolls = 6;

// The point value of a rank 1..13: ace 1, face cards 10.
constexpr int PointOf(int rank) { return rank >= 10 ? 10 : rank; }

// A hand's totals, built card by card in the order the cards were dealt.
struct Hand {
    int hard = 0;      // every ace counted as 1
    int withAces = 0;  // an ace counts 11 when the running total stays at 21 or less; never reduced
    int cards = 0;
    int firstRank = 0;
    int secondRank = 0;
    // A hand made by splitting a pair: 21 on its first two cards is not a blackjack.
    bool afterSplit = false;

    // The hand with one more card of this rank. A hand holds at most kMaxCards cards; a card
    // beyond that leaves it as it is.
    Hand With(int rank) const {
        if (cards >= kMaxCards) return *this;
        Hand h = *this;
        int v = PointOf(rank);
        h.hard += v;
        // The ace-counted total is built card by card and never reduced, so it can pass 21 while
        // the hard total does not; the value then falls back to the hard total.
        h.withAces += rank == 1 && withAces + 11 <= 21 ? 11 : v;
        if (cards == 0) h.firstRank = rank;
        if (cards == 1) h.secondRank = rank;
        ++h.cards;
        return h;
    }
    static Hand Of(std::initializer_list<int> ranks, bool afterSplit = false);

    bool operator==(const Hand&) const = default;
};

// The small predicates are defined here so the strategy solver's recursion, which calls them
// millions of times, can inline them.

// The totals a table's hand record holds, as a Hand: its scored totals, card count (card_inx + 1)
// and first two ranks.
Hand HandOf(const BJ21RESULT& R);

// The value compared at the showdown: the ace-counted total when it lies in 1..21, else the hard
// total (which is the bust total for a bust hand).
inline int Value(const Hand& h) { return h.withAces >= 1 && h.withAces <= 21 ? h.withAces : h.hard; }
// An ace counts 11 in the value.
inline bool IsSoft(const Hand& h) { return Value(h) != h.hard; }
inline bool IsBust(const Hand& h) { return h.hard >= 22; }
// 21 on the first two cards of a hand that was not split.
inline bool IsBlackjack(const Hand& h) { return h.cards == 2 && h.withAces == 21 && !h.afterSplit; }
// Five cards without going over 21.
inline bool IsFiveCard(const Hand& h) { return h.cards == kMaxCards && h.hard <= 21; }
// A hand takes no more cards: bust or five cards.
inline bool IsClosed(const Hand& h) { return IsBust(h) || h.cards >= kMaxCards; }

// The dealer's decision on entering its turn step: it stands at once on a hard 17 or more.
bool DealerStandsAtOnce(const Hand& h);
// The computer's stand rule, for the dealer and for a computer seat alike: a hard 17 or more, an
// ace-counted 20 or 21, or five cards. It draws to soft 17, 18 and 19.
inline bool ComputerStands(const Hand& h) {
    return (h.withAces >= 20 && h.withAces <= 21) || h.hard >= 17 || h.cards >= kMaxCards;
}
// After a drawn card, the computer seat that is not the dealer decides again only when its roll
// in [0, kComputerRollRange) is kComputerStopRolls or more.
constexpr bool ComputerDecidesAgain(int roll) { return roll >= kComputerStopRolls; }

// Double: on exactly two cards, not yet doubled, a hard 11, the player not the dealer, and the
// balance covering the stake.
bool DoubleAllowed(const Hand& h, bool doubled, bool playerIsDealer, int64_t balance, int64_t stake);
// Split: on exactly two cards of the same rank (a king and a queen are no pair), not split
// before, the player not the dealer.
bool SplitAllowed(const Hand& h, bool alreadySplit, bool playerIsDealer);

// A hand made by a split, holding its second card, plays on, except split aces: they take one
// card each.
bool SplitHandPlaysOn(const Hand& h);

// What the showdown reads of a finished hand. The table keeps these as flags set when the cards
// land; FinalOf derives them from the totals.
struct Final {
    int value = 0;
    bool blackjack = false;
    bool fiveCard = false;
    bool bust = false;
};
Final FinalOf(const Hand& h);
// The same from a table's hand record, whose flags were set as its cards landed.
Final FinalOf(const BJ21RESULT& R);

enum class Outcome { Win, Lose, Push };

// The seat against the dealer, the first rule that applies deciding: a bust seat loses; a dealer
// blackjack beats anything but a blackjack; a dealer five-card hand ties a five-card hand and
// beats the rest; a five-card seat wins; a bust dealer loses; then the higher value wins and
// equal values push (two blackjacks included).
Outcome Compare(const Final& seat, const Final& dealer);

// One seat's settlement: the chips that fly and the seat's score. stakeTaken says the stake left
// the balance when it was confirmed (the player's seat when the player is not the dealer), so it
// comes back with a win or a push.
struct Settlement {
    Outcome outcome = Outcome::Push;
    int toSeat = 0;    // chips flown from the dealer to the seat
    int toDealer = 0;  // chips flown from the seat to the dealer
    int winScore = 0;  // the seat's score: the amount won, minus the stake, or 0 for a push
    int net = 0;       // what the seat gains over the round, the stake it put up included
};
// The showdown of a seat not yet settled: a win pays the stake (twice the stake for a five-card
// hand), a loss takes the stake, a push returns it.
Settlement Settle(const Final& seat, const Final& dealer, int stake, bool stakeTaken);
// A blackjack, paid once the dealer's hand is known to be no blackjack: 3:2 on the stake, rounded
// down, plus the stake when it was taken.
Settlement BlackjackPayout(int stake, bool stakeTaken);
// A seat that goes bust loses its stake when the card lands.
Settlement BustLoss(int stake);
// A seat's whole round against the dealer's finished hand, as the table settles it piece by
// piece: a bust when its card lands, a blackjack once the deal shows the dealer has none, every
// other hand at the showdown.
Settlement SettleRound(const Final& seat, const Final& dealer, int stake, bool stakeTaken);

}  // namespace BJ21_Rules
