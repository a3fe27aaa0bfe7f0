/*
 * Decides allowed moves, showdowns and payments from plain values, keeping no state between calls.
 * A hand is reduced to a Final, Compare turns two of them into an outcome, and the settlement
 * functions turn that into chips. SettleRound picks which settlement applies to a whole round.
 */
#include "cards/BJ21_Rules.h"

namespace BJ21_Rules {

Hand Hand::Of(std::initializer_list<int> ranks, bool afterSplit) {
    Hand h;
    h.afterSplit = afterSplit;
    // Order matters for the ace-counted total: 1, 5, 10 gives 11, 16, 26, but 10, 5, 1 gives 10,
    // 15, 16.
    for (int r : ranks) h = h.With(r);
    return h;
}

Hand HandOf(const BJ21RESULT& R) {
    Hand h;
    h.hard = R.BJ_Point;
    h.withAces = R.BJ_PointWith_A;
    h.cards = R.card_inx + 1;
    h.firstRank = R.card[0].cValue;
    h.secondRank = R.card[1].cValue;
    h.afterSplit = R.IsSplite;
    return h;
}

bool DealerStandsAtOnce(const Hand& h) { return h.hard >= 17; }

bool DoubleAllowed(const Hand& h, bool doubled, bool playerIsDealer, int64_t balance, int64_t stake) {
    return h.cards == 2 && !doubled && h.hard == 11 && !playerIsDealer && balance >= stake;
}

bool SplitAllowed(const Hand& h, bool alreadySplit, bool playerIsDealer) {
    return !alreadySplit && h.cards == 2 && h.firstRank == h.secondRank && !playerIsDealer;
}

bool SplitHandPlaysOn(const Hand& h) { return !(h.afterSplit && h.firstRank == 1) && !IsClosed(h); }

Final FinalOf(const Hand& h) { return {Value(h), IsBlackjack(h), IsFiveCard(h), IsBust(h)}; }

Final FinalOf(const BJ21RESULT& R) { return {Value(HandOf(R)), R.IsBJ21, R.Is5Dragon, R.IsBoom}; }

Outcome Compare(const Final& seat, const Final& dealer) {
    if (seat.bust) return Outcome::Lose;
    // Comes before the five-card rules, so a dealer blackjack beats a five-card seat too.
    if (dealer.blackjack && !seat.blackjack) return Outcome::Lose;
    if (dealer.fiveCard) return seat.fiveCard ? Outcome::Push : Outcome::Lose;
    if (seat.fiveCard) return Outcome::Win;
    // Must precede the value comparison, where a bust dealer's 22 would beat a seat's 20.
    if (dealer.bust) return Outcome::Win;
    if (seat.value > dealer.value) return Outcome::Win;
    return seat.value == dealer.value ? Outcome::Push : Outcome::Lose;
}

namespace {

// The stake put up comes back through toSeat when it was taken from the balance, and goes through
// toDealer when it was not.
Settlement WithNet(Settlement s, int stake, bool stakeTaken) {
    // Both forms agree: a plain win on 100 is 200 - 100 when the stake was taken and 100 - 0 when
    // it was not.
    s.net = stakeTaken ? s.toSeat - stake : s.toSeat - s.toDealer;
    return s;
}

}  // namespace

Settlement Settle(const Final& seat, const Final& dealer, int stake, bool stakeTaken) {
    Settlement s;
    s.outcome = Compare(seat, dealer);
    switch (s.outcome) {
        case Outcome::Win:
            s.toSeat = (seat.fiveCard ? 2 * stake : stake) + (stakeTaken ? stake : 0);
            s.winScore = s.toSeat;
            break;
        case Outcome::Lose:
            s.toDealer = stake;
            s.winScore = -stake;
            break;
        case Outcome::Push:
            s.toSeat = stakeTaken ? stake : 0;
            break;
    }
    return WithNet(s, stake, stakeTaken);
}

Settlement BlackjackPayout(int stake, bool stakeTaken) {
    Settlement s;
    s.outcome = Outcome::Win;
    // Multiplying first keeps the half: a stake of 5 pays 15 / 2 = 7, and 12 flies back if the
    // stake was taken.
    s.toSeat = stake * 3 / 2 + (stakeTaken ? stake : 0);
    s.winScore = s.toSeat;
    return WithNet(s, stake, stakeTaken);
}

Settlement BustLoss(int stake) {
    Settlement s;
    s.outcome = Outcome::Lose;
    s.toDealer = stake;
    s.winScore = -stake;
    s.net = -stake;
    return s;
}

Settlement SettleRound(const Final& seat, const Final& dealer, int stake, bool stakeTaken) {
    if (seat.bust) return BustLoss(stake);
    // Must come before Settle, which would pay a blackjack only 1:1 and lose it to a dealer's
    // five-card hand. Two blackjacks go on to Settle and push.
    if (seat.blackjack && !dealer.blackjack) return BlackjackPayout(stake, stakeTaken);
    return Settle(seat, dealer, stake, stakeTaken);
}

}  // namespace BJ21_Rules
