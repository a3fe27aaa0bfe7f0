/*
 * Runs the betting side of a round on top of the hand evaluation in Niu_Data. A four-card strength
 * and a random variety give each computer seat its bid and later its bet; the bids choose the
 * banker, and its multiple scales the stakes. Settle compares every other seat with the banker and
 * turns the scores into transfers. CapPlayer may then cut those transfers to what seat 0, the
 * player, can pay, so it has to run before they are applied to a balance.
 */
#include "cards/Niu_Table.h"

#include <algorithm>
#include <cmath>

#include "cards/Niu_Data.h"
#include "cards/ChipMath.h"

namespace niu_table {

namespace {

// Counts the thresholds at or below the strength moved by the variety (a draw in [0, 100)).
int stepsPassed(double strength, int variety, double first, double step, int maxSteps) {
    // Variety 0..99 shifts the strength by -0.5 to +0.5. For a grab at strength 7.0, variety 50
    // gives about 7.005, which passes 6.5 and 7.0 and bids 2; variety 49 gives about 6.995 and
    // bids 1.
    const double s = strength + (std::clamp(variety, 0, 99) - 49.5) / 99.0;
    if (s < first) return 0;
    return std::min(maxSteps, 1 + static_cast<int>(std::floor((s - first) / step)));
}

}  // namespace

int64_t Stake(int gameBet, int grab, int bet) { return static_cast<int64_t>(gameBet) * grab * bet; }

int64_t BankerWorstCase(int gameBet, int grab) {
    // Assumes every other seat bets the top multiple and wins at the highest rate.
    return static_cast<int64_t>(kSeats - 1) * kMaxBet * kMaxRate * Stake(gameBet, grab, 1);
}

bool GrabEnabled(int64_t balance, int gameBet, int grab) {
    if (grab == 0) return true;
    if (grab < 0 || grab > kMaxGrab) return false;
    return balance >= BankerWorstCase(gameBet, grab);
}

bool BetEnabled(int64_t balance, int gameBet, int grab, int bet) {
    // The x1 bet skips the balance check, so one bet stays open however low the balance is.
    if (bet == 1) return true;
    if (bet < 1 || bet > kMaxBet) return false;
    return balance >= kMaxRate * Stake(gameBet, grab, bet);
}

bool CanStartRound(int64_t balance, int gameBet) { return balance >= static_cast<int64_t>(kMaxRate) * gameBet; }

int TiedSeats(const std::array<int, kSeats>& bids) {
    const int top = *std::max_element(bids.begin(), bids.end());
    if (top <= 0) return 0;
    return static_cast<int>(std::count(bids.begin(), bids.end(), top));
}

Banker ChooseBanker(const std::array<int, kSeats>& bids, int lastBanker, int tieDraw) {
    const int top = *std::max_element(bids.begin(), bids.end());
    if (top <= 0) {
        // With no bid above a pass, the bank moves one seat on from the last banker, wrapping to
        // seat 0, at multiple 1.
        const int last = std::clamp(lastBanker, 0, kSeats - 1);
        return {(last + 1) % kSeats, 1};
    }
    const int tied = TiedSeats(bids);
    // Picks among the tied seats in seat order: bids 2, 0, 2, 1, 2 with tieDraw 1 give seat 2.
    int pick = std::clamp(tieDraw, 0, tied - 1);
    for (int s = 0; s < kSeats; ++s) {
        if (bids[static_cast<size_t>(s)] != top) continue;
        if (pick-- == 0) return {s, std::min(top, kMaxGrab)};
    }
    return {0, 1};  // not reached: some seat holds the top bid
}

// The mean of hand type plus payout rate over the possible fifth cards, 48 of them for four
// distinct cards. A hand with no niu adds 0 + 1, type 10 adds 10 + 3 and five face cards add 11 +
// 5.
double Strength(std::span<const CARDINFO, 4> own) {
    // The seat's four cards in places 0..3 and each unseen card in turn in place 4.
    std::array<CARDINFO, 52> deck{};
    Niu_Data::InitCard(deck);
    std::array<CARDINFO, 5> hand{};
    std::copy(own.begin(), own.end(), hand.begin());
    CARDRESULT cr;
    int total = 0, seen = 0;
    for (const CARDINFO& c : deck) {
        if (std::any_of(own.begin(), own.end(), [&](const CARDINFO& o) { return o.Num == c.Num; })) continue;
        hand[4] = c;
        Niu_Data::Get_Result(hand, cr, 0);
        total += cr.NiuType + Niu_Data::Get_Rate(cr.NiuType);
        ++seen;
    }
    return seen > 0 ? static_cast<double>(total) / seen : 0.0;
}

int ComputerGrab(double strength, int variety) { return stepsPassed(strength, variety, 6.5, 0.5, kMaxGrab); }

int ComputerBet(double strength, int variety) { return 1 + stepsPassed(strength, variety, 5.5, 0.75, kMaxBet - 1); }

int32_t RoundResult::rate(int seat) const {
    const CARDRESULT& h = hands[static_cast<size_t>(seat)];
    // Get_Compare clears both rates of the seat and then sets at most one, so an even result reads
    // as 0.
    return h.WinRate != 0 ? h.WinRate : h.LoseRate;
}

RoundResult Settle(std::span<const CARDINFO, kDealCards> deal, Banker banker,
                   const std::array<int32_t, kSeats>& stakes) {
    RoundResult r;
    r.banker = banker;
    r.stakes = stakes;
    for (int p = 0; p < kSeats; ++p) {
        CARDRESULT& h = r.hands[static_cast<size_t>(p)];
        Niu_Data::Get_Result(deal, h, p);
        // Get_Result leaves MaxCard untouched for five face cards, yet two such hands tie on type
        // and are decided by MaxCard, so it is filled here for every hand.
        Niu_Data::SoftCard_Max(deal, h, p);
        h.Bet = p == banker.seat ? 0 : stakes[static_cast<size_t>(p)];
    }
    // Each comparison below adds to or takes from the banker's score, so it has to start at zero.
    r.hands[static_cast<size_t>(banker.seat)].WinScore = 0;
    for (int p = 0; p < kSeats; ++p) {
        if (p != banker.seat) Niu_Data::Get_Compare(r.hands, banker.seat, p);
    }
    for (int p = 0; p < kSeats; ++p) {
        const int32_t s = r.score(p);
        if (p != banker.seat && s < 0) r.flights.push_back({p, banker.seat, -s});
    }
    for (int p = 0; p < kSeats; ++p) {
        const int32_t s = r.score(p);
        if (p != banker.seat && s > 0) r.flights.push_back({banker.seat, p, s});
    }
    return r;
}

void CapPlayer(RoundResult& r, int64_t holds) {
    holds = std::max<int64_t>(0, holds);
    auto& hands = r.hands;
    const size_t banker = static_cast<size_t>(r.banker.seat);
    if (r.banker.seat != 0) {
        const int64_t loss = -int64_t{r.score(0)};
        // The stake has already left the balance, so it counts towards what the player can pay.
        // Holding 300 with a stake of 200, a loss of 1000 is cut to 500 and the banker's score
        // drops by the other 500.
        const int64_t most = chip_math::SaturatingAdd(holds, r.stakes[0]);
        if (loss <= most) return;
        const auto paid = static_cast<int32_t>(most);
        hands[banker].WinScore -= static_cast<int32_t>(loss - most);
        hands[0].WinScore = -paid;
        for (Transfer& t : r.flights) {
            if (t.from == 0) t.amount = paid;
        }
        return;
    }
    // A banking player collects from the losers before paying. Holding 100 and collecting 200, it
    // meets debts of 250 and 100 in flight order with 250 and 50.
    int64_t left = holds;
    for (const Transfer& t : r.flights) {
        if (t.to == 0) left = chip_math::SaturatingAdd(left, t.amount);
    }
    std::vector<Transfer> flights;
    for (Transfer t : r.flights) {
        if (t.from == 0) {
            const auto pay = static_cast<int32_t>(std::min<int64_t>(t.amount, left));
            const int32_t unpaid = t.amount - pay;
            // The unpaid part moves from the winner's score to the player's, so the scores keep
            // their sum.
            hands[static_cast<size_t>(t.to)].WinScore -= unpaid;
            hands[0].WinScore += unpaid;
            left -= pay;
            t.amount = pay;
            if (pay == 0) continue;
        }
        flights.push_back(t);
    }
    r.flights = std::move(flights);
}

int64_t PlayerCredit(const Transfer& flight, bool playerBanks, int32_t playerStake) {
    if (flight.to != 0) return 0;
    // A winning non-banker gets its stake back along with the winnings, while a banker put up
    // none.
    return playerBanks ? flight.amount : chip_math::SaturatingAdd(flight.amount, playerStake);
}

int64_t PlayerBalanceAfter(int64_t balance, const Transfer& flight, bool playerBanks, int32_t playerStake) {
    int64_t out = balance;
    if (flight.to == 0) out = chip_math::SaturatingAdd(out, PlayerCredit(flight, playerBanks, playerStake));
    if (flight.from == 0) {
        // A non-banker's stake already left the balance and pays for that much of the loss.
        const int64_t owed = playerBanks ? flight.amount : std::max<int64_t>(0, flight.amount - int64_t{playerStake});
        out = std::max<int64_t>(0, chip_math::SaturatingSub(out, owed));
    }
    return out;
}

RoundResult PlayComputerRound(const DeckDraw& rng, int gameBet, int lastBanker) {
    std::array<CARDINFO, 52> deck{};
    Niu_Data::InitCard(deck);
    Niu_Data::RandomCard(deck, rng);
    std::span<const CARDINFO, kDealCards> deal(deck.data(), kDealCards);

    std::array<double, kSeats> strength{};
    std::array<int, kSeats> bids{};
    for (int p = 0; p < kSeats; ++p) {
        // Bids and bets rest on the first four of a seat's five cards; the fifth counts only in
        // Settle.
        strength[static_cast<size_t>(p)] = Strength(std::span<const CARDINFO, 4>(deck.data() + 5 * p, 4));
        bids[static_cast<size_t>(p)] = ComputerGrab(strength[static_cast<size_t>(p)], rng.draw(100));
    }
    const int tied = TiedSeats(bids);
    // The tie draw is taken only when several seats share the top bid. Adding or reordering draws
    // changes the round that a given generator sequence produces.
    const Banker banker = ChooseBanker(bids, lastBanker, tied > 1 ? rng.draw(tied) : 0);
    std::array<int32_t, kSeats> stakes{};
    for (int p = 0; p < kSeats; ++p) {
        if (p == banker.seat) continue;
        const int bet = ComputerBet(strength[static_cast<size_t>(p)], rng.draw(100));
        stakes[static_cast<size_t>(p)] = static_cast<int32_t>(Stake(gameBet, banker.multiple, bet));
    }
    return Settle(deal, banker, stakes);
}

}  // namespace niu_table
