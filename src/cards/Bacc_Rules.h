#pragma once
// The Punto Banco rules as plain values in and out: the eight-deck shoe and its cut card, the
// card values, the deal with both third-card rules, and the settlement of the three bets. No
// engine, template or store is involved, so the table, the odds enumeration, the benchmarks and
// the tests all decide by the same code.
//
// Cards are card numbers 1..52 (13 * (suit - 1) + rank, as CARDINFO::Num), so the table can show
// and record them; the rules read only their points.

#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

namespace Bacc_Rules {

constexpr int kDecks = 8;
constexpr int kShoeCards = 52 * kDecks;
// The cut card goes this many cards before the end of the shoe. When the first card behind it
// comes out, the coup in play is finished and the shoe is shuffled again before the next one;
// a coup takes at most six cards, so it can always be finished.
constexpr int kCardsBehindCut = 14;
constexpr int kMaxHandCards = 3;

// A uniform draw in [0, n), the caller's random generator.
using Draw = std::function<int(int n)>;

// The rank 1..13 of a card number.
constexpr int RankOf(int num) { return (num - 1) % 13 + 1; }
// A card's points: ace 1, two to nine their rank, tens and face cards 0.
constexpr int PointOf(int num) {
    const int rank = RankOf(num);
    return rank >= 10 ? 0 : rank;
}

// ---- the shoe ----

struct Shoe {
    std::vector<int> cards;  // card numbers, dealt from place 0 on
    int next = 0;            // the place of the next card to deal
    int cut = 0;             // the place of the first card behind the cut card

    int Left() const { return static_cast<int>(cards.size()) - next; }
    // The first card behind the cut card has been dealt: no new coup from this shoe.
    bool CutCardOut() const { return next > cut; }
    // Deals the next card; a shoe dealt to its end is a programming error, which the cut card
    // prevents (a coup never needs the last kCardsBehindCut cards).
    int Deal();
};

// A new shoe: kDecks decks shuffled by Fisher-Yates with `draw`, then the `rigged` card numbers
// (1..52, as the driver's deck command gives them) moved to the front in the order given, one
// copy each, the rest keeping their shuffled order. Unknown numbers in `rigged` are skipped.
Shoe NewShoe(const Draw& draw, std::span<const int> rigged = {});

// ---- the coup ----

enum class Side { Player, Banker, None };
enum class Outcome { Player, Banker, Tie };

struct Coup {
    std::array<int, kMaxHandCards> player{};  // card numbers in the order dealt
    std::array<int, kMaxHandCards> banker{};
    int playerCards = 0;
    int bankerCards = 0;

    int PlayerTotal() const;
    int BankerTotal() const;
    // Either hand holds a natural, 8 or 9 on its first two cards.
    bool Natural() const;
    // The point of the player's third card, or -1 while the player has two cards.
    int PlayerThird() const { return playerCards == 3 ? PointOf(player[2]) : -1; }
    // Who takes the next card, or None when the coup is complete.
    Side Due() const;
    // The coup with one more card, given to the side that is due; a complete coup stays as it is.
    Coup With(int num) const;
    bool Complete() const { return Due() == Side::None; }
    // The winner of a complete coup: the higher total, a tie on equal totals.
    Outcome Result() const;

    bool operator==(const Coup&) const = default;
};

// The total of a hand: the sum of its points modulo 10.
int Total(std::span<const int> cards);
// The player draws on 0 to 5 and stands on 6 and 7 (a natural ends the coup before).
bool PlayerDraws(int playerTotal);
// The banker's rule once the player has played. playerThird is the point of the player's third
// card, or -1 when the player stood. When the player stood the banker draws on 0 to 5; otherwise
// it draws on 0 to 2, on 3 unless the third card is an 8, on 4 against 2 to 7, on 5 against 4 to
// 7, on 6 against 6 and 7, and stands on 7.
bool BankerDraws(int bankerTotal, int playerThird);
// A whole coup dealt from the shoe.
Coup DealCoup(Shoe& shoe);

// ---- the bets ----

enum class Bet { Player = 0, Banker = 1, Tie = 2 };
constexpr int kBets = 3;
// The banker bet's commission on its winnings, in percent, rounded down to whole chips.
constexpr int kCommissionPercent = 5;
// The tie bet pays 8 to 1.
constexpr int kTiePays = 8;

struct Payout {
    int64_t returned = 0;    // chips that come back to the player, the stake included
    int64_t commission = 0;  // taken from a winning banker bet's winnings
    int64_t net = 0;         // returned - stake
    bool push = false;       // the stake comes back and nothing more
};
// One bet's settlement against the coup's outcome: Player pays 1:1; Banker pays 1:1 less 5% of
// the winnings, rounded down to whole chips; Tie pays 8:1. A tie pushes the Player and Banker
// bets. A stake of 0 settles to nothing.
Payout Settle(Bet bet, int64_t stake, Outcome outcome);
// The commission on a banker bet's winnings of `stake`.
constexpr int64_t Commission(int64_t stake) {
    return stake / 100 * kCommissionPercent + stake % 100 * kCommissionPercent / 100;
}

struct RoundPayout {
    std::array<Payout, kBets> bets{};
    int64_t returned = 0;  // over the three bets
    int64_t net = 0;
};
// The three boxes settled together (stakes by Bet).
RoundPayout SettleRound(const std::array<int64_t, kBets>& stakes, Outcome outcome);

}  // namespace Bacc_Rules
