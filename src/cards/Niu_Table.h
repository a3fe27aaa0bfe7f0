#pragma once
// The decisions of a five-seat NiuNiu table, free of the engine: plain values in, plain values
// out, so the table screen, the tests and the benchmarks share them.
//
// Seats 0..4 sit around the table; seat 0 is the player, seats 1..4 play by the computer rule
// below. A deal is 25 cards, seat p's five at places 5p..5p+4 (the fifth, 5p+4, is dealt after
// the bets). One seat banks at a multiple k (1..4) bid in the grab; every other seat stakes
// GameBet x k x m with its bet multiple m (1..5), and the banker settles with each of them by
// Niu_Data::Get_Compare.

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "cards/CardTypes.h"
#include "cards/DeckDraw.h"

namespace niu_table {

constexpr int kSeats = 5;
constexpr int kDealCards = 5 * kSeats;
constexpr int kMaxGrab = 4;  // highest banker multiple
constexpr int kMaxBet = 5;   // highest bet multiple
constexpr int kMaxRate = 5;  // highest payout rate (five face cards)

// ---- stakes and which buttons the balance opens ----

// A seat's stake: GameBet x banker multiple x bet multiple.
int64_t Stake(int gameBet, int grab, int bet);
// The most a banker at multiple `grab` can lose in a round: four seats at the top bet multiple
// paid at the top rate, 4 x 5 x 5 x grab x GameBet = 100 x grab x GameBet.
int64_t BankerWorstCase(int gameBet, int grab);
// Grab buttons: Pass (0) is always open; xk only when the balance covers the worst case.
bool GrabEnabled(int64_t balance, int gameBet, int grab);
// Bet buttons: x1 is always open; xm above 1 only when the balance covers what the seat can
// lose at it, the top rate times the stake.
bool BetEnabled(int64_t balance, int gameBet, int grab, int bet);
// A round starts only when the balance covers the dearest x1 stake and its top-rate loss,
// 5 x GameBet; below that the table offers free chips.
bool CanStartRound(int64_t balance, int gameBet);

// ---- the banker ----

struct Banker {
    int seat = 0;
    int multiple = 1;
    bool operator==(const Banker&) const = default;
};
// The highest bid banks at its multiple; among equal highest bids the seat at place `tieDraw`
// (a uniform draw in [0, number of tied seats), taken by the caller only when TiedSeats > 1)
// of the tied seats in seat order. When every seat passes, the seat after `lastBanker` banks
// at x1, so the bank goes round the table.
Banker ChooseBanker(const std::array<int, kSeats>& bids, int lastBanker, int tieDraw);
// How many seats share the highest bid (0 when everyone passed).
int TiedSeats(const std::array<int, kSeats>& bids);

// ---- the computer seats ----
//
// A computer seat sees its own four cards and nothing else: not the deck, not the other hands,
// not its own fifth card. It judges its hand by the expected result over the 48 cards it has
// not seen: for each of them as its fifth card, Get_Result gives the hand type and Get_Rate the
// rate it would win at, and Strength is the mean of type + rate (no niu counts 0 + 1, niu 8 is
// 8 + 2, niu-niu 10 + 3, five face cards 11 + 5), so a hand that is likely to make a high niu
// scores high. A small variety (a draw in [0, 100), as from the table's generator) moves the
// strength by up to half a point either way, so equal hands do not always play alike.
//
// Grab: pass below 6.5, then x1 from 6.5, x2 from 7, x3 from 7.5 and x4 from 8: a seat grabs
// only when it is clearly ahead of a random hand (four random cards average about 5, and
// about a quarter of them reach 6.5).
// Bet: x1 below 5.5, then one multiple more for every 0.75 point: x2 from 5.5, x3 from 6.25,
// x4 from 7, x5 from 7.75.
double Strength(std::span<const CARDINFO, 4> own);
int ComputerGrab(double strength, int variety);
int ComputerBet(double strength, int variety);

// ---- settlement ----

// One chip flight: `amount` chips from seat `from` to seat `to`.
struct Transfer {
    int from = 0;
    int to = 0;
    int32_t amount = 0;
    bool operator==(const Transfer&) const = default;
};

// Everything a finished round decided, kept in one place: the hands as Get_Result read them,
// the stakes, the banker, each seat's signed result and the flights that carry it.
struct RoundResult {
    std::array<CARDRESULT, kSeats> hands{};
    std::array<int32_t, kSeats> stakes{};
    Banker banker{};
    // Chips moved: every loser to the banker first, then the banker to every winner.
    std::vector<Transfer> flights;
    int32_t score(int seat) const { return hands[static_cast<size_t>(seat)].WinScore; }
    // The rate a seat's result was settled at (its own when it won, the banker's when it lost).
    int32_t rate(int seat) const;
};

// Settles a complete deal: Get_Result and SoftCard_Max for every seat (so MaxCard is fresh even
// for five face cards), Bet = the seat's stake, the banker's WinScore cleared, then
// Get_Compare(banker, p) for every other seat p.
RoundResult Settle(std::span<const CARDINFO, kDealCards> deal, Banker banker,
                   const std::array<int32_t, kSeats>& stakes);

// The player can lose only what it holds. `holds` is the player's balance once its stake is taken
// (the stake on the table is the player's too): a player that does not bank loses at most its
// stake and what it holds, the banker's winnings from it shrinking alike; a player that banks
// pays the winners, in seat order, out of what it holds and what the losers paid it, each winner
// paid what is left when its turn comes (a winner left nothing gets no flight). Scores and flights
// then say exactly what moves. Nothing changes for a round the player can cover.
void CapPlayer(RoundResult& r, int64_t holds);

// The player's balance after a flight lands. When the player does not bank, its stake left the
// balance when it was placed: a win brings the stake back with the winnings, a loss takes what
// the stake did not already cover. As banker the player gains and pays the amounts themselves.
// The balance never falls below 0 and the arithmetic saturates at the 64-bit limits.
int64_t PlayerBalanceAfter(int64_t balance, const Transfer& flight, bool playerBanks, int32_t playerStake);
// The chips that arrive at the player's seat with a flight (for the visit's win total).
int64_t PlayerCredit(const Transfer& flight, bool playerBanks, int32_t playerStake);

// ---- a whole round with five computer seats ----

// Shuffles a fresh deck, lets all five seats bid and bet by the computer rule, chooses the
// banker and settles, drawing every random choice from rng in a fixed order. Used by the
// 10,000-round check and its benchmark.
RoundResult PlayComputerRound(const DeckDraw& rng, int gameBet, int lastBanker);
template <DeckGenerator Rng>
RoundResult PlayComputerRound(Rng& rng, int gameBet, int lastBanker) {
    return PlayComputerRound(DrawFrom(rng), gameBet, lastBanker);
}

}  // namespace niu_table
