#pragma once
// The exact odds of the three Baccarat bets, by enumerating every way a coup can be dealt from a
// shoe of a given composition, without replacement: composition-dependent, no approximation.
// The deal is decided by Bacc_Rules, the same code the table plays.

#include <array>
#include <cstdint>
#include <string>

namespace Bacc_Odds {

// How many cards of each point value 0..9 the shoe holds.
using Composition = std::array<int, 10>;
// A full shoe of `decks` decks: 16 cards of point 0 a deck (tens and faces), 4 of each other.
Composition FullShoe(int decks);

// Ordered deals of six cards from the shoe, counted by the winner of the coup their first cards
// make (a coup uses four to six; the cards it leaves are counted over every way they can come,
// so each coup weighs in by its probability). total() is n (n-1) ... (n-5) for n cards.
struct Counts {
    uint64_t player = 0, banker = 0, tie = 0;
    uint64_t total() const { return player + banker + tie; }
};
// Every coup dealt from `shoe`. The shoe must hold at least six cards and fewer than 1,600, so
// that the six-card count fits in 64 bits.
Counts Enumerate(const Composition& shoe);

// Expected result per unit stake of each bet, the winner's probabilities and the house edge.
struct Edges {
    double pPlayer = 0, pBanker = 0, pTie = 0;
    double player = 0, banker = 0, tie = 0;  // house edge: minus the expected result per unit stake
};
// The banker bet's commission is taken at its exact 5 % here; rounded down to whole chips, as the
// table takes it, it is the same on every stake that is a multiple of 20.
Edges EdgesOf(const Counts& c);

// The edges of the eight-deck shoe as text, for cardroom --strategy.
std::string EdgeText();

}  // namespace Bacc_Odds
