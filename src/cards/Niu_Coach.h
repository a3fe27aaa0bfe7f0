#pragma once
// The NiuNiu coach: the expected result of each choice the player may take at the grab and at
// the bet, per unit of the room's base, from the player's four cards and the rule the computer
// seats play by (niu_table::Strength, ComputerGrab, ComputerBet). Plain values in and out, no
// engine, so the table's coach, auto-play, the strategy chart and the tests share it.
//
// What the player knows is its own four cards and what the table has shown: the computer seats'
// bids so far, at the bet their bets too, and who banks. Everything else is unseen, and every
// deal of the 48 unseen cards is equally likely before the shown choices are taken into account.
// A computer seat chose from its own four cards: the chance of the bid (or bet) it showed is the
// share of the 100 varieties that lead its strength there, exactly. So the coach samples deals of
// the unseen cards and weighs each by the chance that the seats would have shown what they did
// (importance sampling); a seat's bet when the player banks counts at its exact mean over the
// varieties, a tied grab at each tied seat's exact share, and bids not shown yet are drawn with
// their variety. The figures are weighted means with their standard errors.
//
// The grab's figures include the bet that follows when another seat banks: the bet is decided by
// the banker's multiple (x1..x4, or everyone passing), the top open bet when the player comes out
// ahead on average against such a banker and x1 otherwise, as found from a first run of samples;
// the figures then come from fresh samples with that rule fixed, so they are the exact
// expectation of a stated way of playing, not flattered by the samples that chose it.
//
// Sampling goes on in slices until the best choice beats each other by more than twice the
// standard error of their difference (both come from the same samples), or until the cap; then
// the choices within that margin of the best are marked equal within the error.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "cards/CardTypes.h"
#include "cards/Niu_Table.h"

namespace niu_coach {

using niu_table::kSeats;

// A uniform draw in [0, n), as Niu_Data::Shuffle takes it. The coach draws only from the
// function it is given, never from the table's generator.
using Draw = std::function<int(int)>;

enum class Stage { Grab, Bet };

struct Situation {
    Stage stage = Stage::Grab;
    std::array<CARDINFO, 4> own{};  // the player's four cards
    int gameBet = 100;              // the room's base: which buttons the balance opens
    int64_t balance = 0;            // the player's balance now
    int lastBanker = kSeats - 1;    // the seat that banked last (the bank goes round from it)
    // The computer seats' shown bids (-1: not yet, 0 pass, 1..4) and, at the bet, their shown
    // bets (0: none, 1..5). Seat 0's entries are not read.
    std::array<int, kSeats> bids{-1, -1, -1, -1, -1};
    std::array<int, kSeats> bets{};
    // At the bet: the seat that banks (never 0: a banking player has no bet) and its multiple.
    niu_table::Banker banker{1, 1};
};

struct Figure {
    int choice = 0;   // grab: 0 (Pass) .. 4; bet: 1..5
    double mean = 0;  // expected result per unit of the room's base
    double se = 0;    // its standard error
    // Equal to the best: the same in every sample (a grab below a shown higher bid is a pass), or
    // within twice the standard error of the difference.
    bool equal = false;
};

struct Advice {
    bool valid = false;
    Stage stage = Stage::Grab;
    std::vector<Figure> figures;  // the open choices, in button order
    int best = 0;                 // the starred choice
    // The best's lead over the runner-up and the standard error of that difference. Clear when
    // every other choice is behind by more than twice the standard error of its difference (so
    // none is marked equal).
    double lead = 0, leadSe = 0;
    bool clear = true;
    // Grab: the bet the figures assume when another seat banks at multiple k (index k, 1..4;
    // index 0: everyone passed and the next seat banks at x1), for each grab choice.
    std::array<std::array<int, kSeats>, niu_table::kMaxGrab + 1> betAfter{};
    int64_t samples = 0;  // samples that the figures were taken from
    const Figure* find(int choice) const;
};

// The computer seats' view of a four-card hand, exactly as niu_table computes it, from a table of
// every composition (built once, safe on any thread).
struct SeatView {
    double strength = 0;
    std::array<double, niu_table::kMaxGrab + 1> bid{};  // chance of each bid over the varieties
    std::array<double, niu_table::kMaxBet + 1> bet{};   // chance of each bet multiple (index 1..5)
    double betMean = 0;
};
const SeatView& ViewOf(std::span<const CARDINFO, 4> four);

// One computation, run slice by slice (off the frame: a worker thread natively, slices between
// frames in the browser). Only its own state and the shared tables above are touched, so a slice
// may run on any thread.
class Solver {
public:
    struct Limits {
        int64_t slice = 4096;      // samples per Step
        int64_t pilot = 16384;     // grab: samples that fix the bet after the grab
        int64_t minimum = 32768;   // samples before the lead is checked
        int64_t maximum = 196608;  // the cap
    };
    Solver(const Situation& s, Draw draw);
    Solver(const Situation& s, Draw draw, Limits limits);
    ~Solver();
    Solver(const Solver&) = delete;
    Solver& operator=(const Solver&) = delete;
    // Takes one slice of samples; true once the figures are final.
    bool Step();
    bool Done() const;
    Advice Result() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// The whole computation at once.
Advice Advise(const Situation& s, Draw draw);
Advice Advise(const Situation& s, Draw draw, Solver::Limits limits);

// One line of the coach: "★x2 +0.41±0.01  x1 +0.22±0.01  Pass -0.05±0.01" (the runner-up
// marked "=" when it is equal to the best within the error).
std::string AdviceLine(const Advice& a, bool english);

// ---- the chart of cardroom --strategy ----

struct ChartRow {
    double low = 0, high = 0;  // the player's four-card strength, as the computer seats count it
    double share = 0;          // how many of all four-card hands fall in the row
    std::array<Figure, niu_table::kMaxGrab + 1> grab{};  // Pass, x1..x4, no bid shown yet
    int bestGrab = 0;
    // After the best grab, another seat banking at xk (index 1..4; 0: everyone passed): the
    // best bet and its expected result per unit of the base (bet 0: that cannot happen).
    std::array<Figure, niu_table::kMaxGrab + 1> betAfter{};
};
struct Chart {
    std::vector<ChartRow> rows;
    int64_t samples = 0;
};
// Random rounds from a fresh deck, the player's hand counted in its strength's row; the bank
// last went to seat 2 (so an all-pass round gives it to seat 3), the balance opens every button.
Chart MakeChart(Draw draw, int64_t samples);
std::string ChartText(const Chart& chart);

}  // namespace niu_coach
