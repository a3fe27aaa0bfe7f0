/*
 * Finds the exact chances of a coup by walking depth first through each point value the next card
 * can have, then turns the counts into house edges and a text table. Enumerate copies the
 * composition into a Walk, whose From asks the coup whether it is finished and otherwise deals it
 * one more card and recurses. Finished coups add their weights to one shared Counts. EdgesOf needs
 * nothing but those counts, and EdgeText runs the whole chain for the full shoe.
 */
#include "cards/Bacc_Odds.h"

#include <fmt/format.h>

#include "cards/Bacc_Rules.h"

namespace Bacc_Odds {

namespace {

constexpr int kCoupMaxCards = 2 * Bacc_Rules::kMaxHandCards;

// A card number of each point value, for the rules, which read only the points: the ten of the
// first suit for 0, the ace .. nine of the first suit for 1 .. 9.
constexpr int CardOfPoint(int point) { return point == 0 ? 10 : point; }

struct Walk {
    Composition shoe;
    Counts out;

    // `weight` counts the ordered ways the `dealt` cards so far can come; `left` cards remain.
    void From(const Bacc_Rules::Coup& coup, int dealt, int left, uint64_t weight) {
        // Short coups are scaled up to six cards so that all weights share one denominator. A
        // four-card coup from 416 cards arrives with left = 412 and is multiplied by 412 * 411; a
        // six-card coup skips the loop.
        if (coup.Complete()) {
            // The cards up to the sixth that this coup leaves can come in left (left - 1) ... ways.
            for (int k = dealt; k < kCoupMaxCards; ++k) weight *= static_cast<uint64_t>(left - (k - dealt));
            switch (coup.Result()) {
                case Bacc_Rules::Outcome::Player:
                    out.player += weight;
                    break;
                case Bacc_Rules::Outcome::Banker:
                    out.banker += weight;
                    break;
                case Bacc_Rules::Outcome::Tie:
                    out.tie += weight;
                    break;
            }
            return;
        }
        for (int point = 0; point < 10; ++point) {
            int& n = shoe[static_cast<size_t>(point)];
            if (n == 0) continue;
            // The weight takes the count before the removal: from 128 zeros the first brings a
            // factor of 128, the next 127.
            const uint64_t w = weight * static_cast<uint64_t>(n);
            --n;
            From(coup.With(CardOfPoint(point)), dealt + 1, left - 1, w);
            // All levels of the recursion share one shoe, so the card must go back before the next
            // point is tried.
            ++n;
        }
    }
};

}  // namespace

Composition FullShoe(int decks) {
    Composition c;
    c.fill(4 * decks);
    c[0] = 16 * decks;
    return c;
}

Counts Enumerate(const Composition& shoe) {
    Walk walk{shoe, {}};
    int cards = 0;
    for (int n : shoe) cards += n;
    // Below 1,600 cards the total stays under 1600^6, about 1.68e19, which a uint64_t can hold. A
    // refused shoe gives zero counts, and EdgesOf turns those into zero edges instead of dividing
    // by zero.
    if (cards < kCoupMaxCards || cards >= 1600) return {};
    walk.From(Bacc_Rules::Coup{}, 0, cards, 1);
    return walk.out;
}

Edges EdgesOf(const Counts& c) {
    Edges e;
    const double total = static_cast<double>(c.total());
    if (total == 0) return e;
    e.pPlayer = static_cast<double>(c.player) / total;
    e.pBanker = static_cast<double>(c.banker) / total;
    e.pTie = static_cast<double>(c.tie) / total;
    const double commission = Bacc_Rules::kCommissionPercent / 100.0;
    e.player = e.pBanker - e.pPlayer;
    // With pPlayer 0.45 and pBanker 0.46 the banker edge is 0.45 - 0.95 * 0.46 = 0.013. Ties push,
    // so they add nothing here.
    e.banker = e.pPlayer - (1 - commission) * e.pBanker;
    e.tie = (e.pPlayer + e.pBanker) - Bacc_Rules::kTiePays * e.pTie;
    return e;
}

std::string EdgeText() {
    const Counts c = Enumerate(FullShoe(Bacc_Rules::kDecks));
    const Edges e = EdgesOf(c);
    std::string out;
    out += fmt::format("\nBaccarat: the house edge of each bet, exact over every coup from a fresh {}-deck shoe\n",
                       Bacc_Rules::kDecks);
    out += "(the cards drawn without replacement). Ties push the Player and Banker bets.\n\n";
    out += fmt::format("{:<8}{:<16}{:>10}{:>10}{:>10}{:>12}\n", "Bet", "Pays", "Wins", "Pushes", "Loses", "House edge");
    out += fmt::format("{:<8}{:<16}{:>9.4f}%{:>9.4f}%{:>9.4f}%{:>11.4f}%\n", "Banker", "1:1 less 5%", 100 * e.pBanker,
                       100 * e.pTie, 100 * e.pPlayer, 100 * e.banker);
    out += fmt::format("{:<8}{:<16}{:>9.4f}%{:>9.4f}%{:>9.4f}%{:>11.4f}%\n", "Player", "1:1", 100 * e.pPlayer,
                       100 * e.pTie, 100 * e.pBanker, 100 * e.player);
    out += fmt::format("{:<8}{:<16}{:>9.4f}%{:>10}{:>9.4f}%{:>11.4f}%\n", "Tie", "8:1", 100 * e.pTie, "-",
                       100 * (e.pPlayer + e.pBanker), 100 * e.tie);
    out += fmt::format("Coups counted as ordered six-card deals: {} Banker, {} Player, {} Tie, {} in all\n", c.banker,
                       c.player, c.tie, c.total());
    return out;
}

}  // namespace Bacc_Odds
