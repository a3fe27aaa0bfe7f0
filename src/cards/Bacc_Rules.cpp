/*
 * Carries a coup from the shuffled shoe to the settled bets. Coup::Due holds the drawing order,
 * and With, Complete and DealCoup all rely on it, so a change there reaches the table's deal and
 * the odds enumeration alike. Result compares the final totals, and the settlement works from that
 * outcome and the stakes alone.
 */
#include "cards/Bacc_Rules.h"

#include <algorithm>
#include <cstdlib>

#include "cards/Niu_Data.h"

namespace Bacc_Rules {

int Shoe::Deal() {
    if (next >= static_cast<int>(cards.size())) std::abort();
    return cards[static_cast<size_t>(next++)];
}

Shoe NewShoe(const Draw& draw, std::span<const int> rigged) {
    Shoe shoe;
    shoe.cards.reserve(kShoeCards);
    for (int d = 0; d < kDecks; ++d) {
        for (int num = 1; num <= 52; ++num) shoe.cards.push_back(num);
    }
    Niu_Data::Shuffle(std::span<int>(shoe.cards), draw);
    // Each rigged card takes the first copy of its number not yet taken, so a number asked for
    // twice takes two of its eight copies.
    size_t front = 0;
    for (int num : rigged) {
        if (num < 1 || num > 52) continue;
        auto it = std::find(shoe.cards.begin() + static_cast<std::ptrdiff_t>(front), shoe.cards.end(), num);
        // A number with no copy left past the front is skipped as well; front counts only the
        // cards placed, so they stay packed together.
        if (it == shoe.cards.end()) continue;
        // Moving it forward by a rotation keeps the order of the cards it passes.
        std::rotate(shoe.cards.begin() + static_cast<std::ptrdiff_t>(front), it, it + 1);
        ++front;
    }
    // The cut lies at 416 - 14 = 402, so a coup begun before CutCardOut turns true has at least 14
    // cards left for its six at most.
    shoe.cut = kShoeCards - kCardsBehindCut;
    return shoe;
}

int Total(std::span<const int> cards) {
    int sum = 0;
    for (int num : cards) sum += PointOf(num);
    return sum % 10;
}

int Coup::PlayerTotal() const { return Total(std::span<const int>(player).first(static_cast<size_t>(playerCards))); }

int Coup::BankerTotal() const { return Total(std::span<const int>(banker).first(static_cast<size_t>(bankerCards))); }

bool Coup::Natural() const {
    if (playerCards < 2 || bankerCards < 2) return false;
    // Only the first two cards count: 2, 3 and a third card of 3 total 8 but make no natural.
    auto natural = [](int num1, int num2) { return (PointOf(num1) + PointOf(num2)) % 10 >= 8; };
    return natural(player[0], player[1]) || natural(banker[0], banker[1]);
}

bool PlayerDraws(int playerTotal) { return playerTotal <= 5; }

bool BankerDraws(int bankerTotal, int playerThird) {
    if (playerThird < 0) return bankerTotal <= 5;
    switch (bankerTotal) {
        case 0:
        case 1:
        case 2:
            return true;
        case 3:
            return playerThird != 8;
        case 4:
            return playerThird >= 2 && playerThird <= 7;
        case 5:
            return playerThird >= 4 && playerThird <= 7;
        case 6:
            return playerThird == 6 || playerThird == 7;
        default:
            return false;
    }
}

Side Coup::Due() const {
    // The first four cards alternate, player first.
    if (playerCards + bankerCards < 4) return playerCards == bankerCards ? Side::Player : Side::Banker;
    // The banker's third card is the last of a coup, so nothing is due after it, whatever the
    // totals.
    if (Natural() || bankerCards == 3) return Side::None;
    if (playerCards == 2) {
        if (PlayerDraws(PlayerTotal())) return Side::Player;
        // The player stood: the banker plays once, by its own total alone.
        return bankerCards == 2 && BankerDraws(BankerTotal(), -1) ? Side::Banker : Side::None;
    }
    return BankerDraws(BankerTotal(), PlayerThird()) ? Side::Banker : Side::None;
}

// Works on a copy, so the odds walk can try several next cards from the same coup without undoing
// any.
Coup Coup::With(int num) const {
    Coup c = *this;
    switch (Due()) {
        case Side::Player:
            c.player[static_cast<size_t>(c.playerCards++)] = num;
            break;
        case Side::Banker:
            c.banker[static_cast<size_t>(c.bankerCards++)] = num;
            break;
        case Side::None:
            break;
    }
    return c;
}

Outcome Coup::Result() const {
    const int p = PlayerTotal(), b = BankerTotal();
    return p > b ? Outcome::Player : b > p ? Outcome::Banker : Outcome::Tie;
}

Coup DealCoup(Shoe& shoe) {
    Coup c;
    while (!c.Complete()) c = c.With(shoe.Deal());
    return c;
}

Payout Settle(Bet bet, int64_t stake, Outcome outcome) {
    Payout p;
    if (stake <= 0) return p;
    const bool tie = outcome == Outcome::Tie;
    switch (bet) {
        case Bet::Player:
        case Bet::Banker: {
            if (tie) {
                p.returned = stake;
                p.push = true;
                break;
            }
            // Ties have left the switch already, so the two comparisons agree exactly when the bet
            // named the winner.
            const bool won = (bet == Bet::Player) == (outcome == Outcome::Player);
            if (!won) break;
            p.commission = bet == Bet::Banker ? Commission(stake) : 0;
            // A winning banker bet of 50 pays a commission of 2 (2.5 rounded down), returns 98 and
            // nets 48.
            p.returned = 2 * stake - p.commission;
            break;
        }
        case Bet::Tie:
            p.returned = tie ? (kTiePays + 1) * stake : 0;
            break;
    }
    // A lost bet leaves returned at 0, so its net is minus the stake; a push nets 0.
    p.net = p.returned - stake;
    return p;
}

RoundPayout SettleRound(const std::array<int64_t, kBets>& stakes, Outcome outcome) {
    RoundPayout r;
    for (int b = 0; b < kBets; ++b) {
        const Payout p = Settle(static_cast<Bet>(b), stakes[static_cast<size_t>(b)], outcome);
        r.bets[static_cast<size_t>(b)] = p;
        r.returned += p.returned;
        r.net += p.net;
    }
    return r;
}

}  // namespace Bacc_Rules
