#include "cards/BJ21_Strategy.h"

#include "cards/BJ21_Rules.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <future>
#include <unordered_map>

namespace {

constexpr int kValues = 10;  // point values 1 (ace) .. 10

// The cards not seen: how many of each point value, including the dealer's face-down card.
struct Deck {
    std::array<int, kValues> n{};
    int total = 0;

    static Deck Full() {
        Deck d;
        for (int v = 1; v <= 9; ++v) d.n[v - 1] = 4;
        d.n[9] = 16;
        d.total = 52;
        return d;
    }
    int d(int v) const { return n[static_cast<size_t>(v - 1)]; }
    bool take(int v) {
        if (v < 1 || v > kValues || n[static_cast<size_t>(v - 1)] == 0) return false;
        --n[static_cast<size_t>(v - 1)];
        --total;
        return true;
    }
    void put(int v) {
        ++n[static_cast<size_t>(v - 1)];
        ++total;
    }
    // Values 1..9 hold at most 4 (3 bits each), tens at most 16 (5 bits): 32 bits in all.
    uint64_t key() const {
        uint64_t k = 0;
        for (size_t i = 0; i < 9; ++i) k |= static_cast<uint64_t>(n[i]) << (3 * i);
        return k | static_cast<uint64_t>(n[9]) << 27;
    }
};

// A hand as the table's rules see it; the solver decides with the rules module's predicates.
using Hand = BJ21_Rules::Hand;
namespace Rules = BJ21_Rules;

// What matters of a hand for its future: its two totals and how many cards it has.
uint64_t HandKey(const Hand& h) {
    return static_cast<uint64_t>(h.hard) | static_cast<uint64_t>(h.withAces) << 6 |
           static_cast<uint64_t>(h.cards) << 12;
}

// How the dealer's hand ends: standing on 17..21, bust, or a five-card hand.
enum DealerEnd { kD17, kD18, kD19, kD20, kD21, kDBust, kDFive, kDealerEnds };
using DealerDist = std::array<double, kDealerEnds>;

class Solver {
public:
    // holeBar is the value the face-down card cannot have, since the dealer has no blackjack
    // once decisions are taken: a ten under an ace, an ace under a ten.
    explicit Solver(int up) : up_(up), holeBar_(up == 1 ? 10 : up == 10 ? 1 : 0) {
        std::array<Rules::Final, kDealerEnds> dealer{};
        for (int t = 17; t <= 21; ++t) dealer[static_cast<size_t>(t - 17)].value = t;
        dealer[kDBust] = {.value = 22, .bust = true};
        dealer[kDFive].fiveCard = true;
        for (int v = 0; v <= 21; ++v) {
            for (int five = 0; five <= 1; ++five) {
                const Rules::Final seat{.value = v, .fiveCard = five == 1};
                for (size_t k = 0; k < kDealerEnds; ++k)
                    nets_[static_cast<size_t>(v * 2 + five)][k] = Rules::Settle(seat, dealer[k], 1, true).net;
            }
        }
    }

    int holeBar() const { return holeBar_; }

    // The chance of the next card the player draws, given that the face-down card (one of the
    // unseen cards) does not complete a dealer blackjack:
    // P(v) = n_v (N - n_bar - [v is not barred]) / ((N - n_bar)(N - 1)).
    void drawOdds(const Deck& d, std::array<double, kValues>& p) const {
        const double N = d.total;
        const double barred = holeBar_ ? d.d(holeBar_) : 0;
        const double denom = (N - barred) * (N - 1);
        for (int v = 1; v <= kValues; ++v) {
            p[static_cast<size_t>(v - 1)] = d.d(v) * (N - barred - (v != holeBar_ ? 1 : 0)) / denom;
        }
    }

    // The dealer's final hands for the unseen cards d: the face-down card first, drawn from d
    // without the barred value, then the dealer's draws from what is left.
    const DealerDist& dealerFor(Deck& d) {
        auto [it, fresh] = dealer_.try_emplace(d.key());
        if (!fresh) return it->second;
        DealerDist out{};
        const double norm = d.total - (holeBar_ ? d.d(holeBar_) : 0);
        for (int v = 1; v <= kValues; ++v) {
            if (v == holeBar_ || d.d(v) == 0) continue;
            const double w = d.d(v) / norm;
            d.take(v);
            dealerPlay(d, Hand{}.With(up_).With(v), w, out);
            d.put(v);
        }
        it->second = out;
        return it->second;
    }

    // The player's result per unit stake against the dealer's final hands, settled by the
    // table's showdown rule (looked up once per kind of finished hand).
    double versus(const DealerDist& dd, const Hand& h) const {
        const Rules::Final seat = Rules::FinalOf(h);
        const DealerDist& net = nets_[static_cast<size_t>(seat.value) * 2 + (seat.fiveCard ? 1 : 0)];
        double r = 0;
        for (size_t k = 0; k < kDealerEnds; ++k) r += dd[k] * net[k];
        return r;
    }

    double standEv(const Hand& h, Deck& d) { return versus(dealerFor(d), h); }

    // The best of standing and drawing on, with the hand not bust and under five cards.
    double bestEv(const Hand& h, Deck& d) {
        const uint64_t k = d.key() | HandKey(h) << 32;
        if (auto it = best_.find(k); it != best_.end()) return it->second;
        const double ev = std::max(standEv(h, d), hitEv(h, d));
        best_.emplace(k, ev);
        return ev;
    }

    double hitEv(const Hand& h, Deck& d) { return drawOne(h, d, false); }

    // One card, then the turn ends; both stakes count.
    double doubleEv(const Hand& h, Deck& d) { return 2.0 * drawOne(h, d, true); }

    // A split of a pair of value v, both pair cards already out of d: the first hand draws its
    // second card and plays on (split aces stand on it); the split is worth twice that hand.
    double splitEv(int v, Deck& d) {
        std::array<double, kValues> p;
        drawOdds(d, p);
        double ev = 0;
        for (int c = 1; c <= kValues; ++c) {
            const double pc = p[static_cast<size_t>(c - 1)];
            if (pc == 0) continue;
            Hand h;
            h.afterSplit = true;
            h = h.With(v).With(c);
            d.take(c);
            double r = standEv(h, d);
            if (Rules::SplitHandPlaysOn(h)) {
                r = std::max(r, hitEv(h, d));
                if (Rules::DoubleAllowed(h, false, false, 0, 0)) r = std::max(r, doubleEv(h, d));
            }
            d.put(c);
            ev += pc * r;
        }
        return 2.0 * ev;
    }

private:
    // One more card: a bust loses, five cards stand, else the hand stands (standAfter) or plays on.
    double drawOne(const Hand& h, Deck& d, bool standAfter) {
        std::array<double, kValues> p;
        drawOdds(d, p);
        double ev = 0;
        for (int v = 1; v <= kValues; ++v) {
            const double pv = p[static_cast<size_t>(v - 1)];
            if (pv == 0) continue;
            const Hand next = h.With(v);
            double r = -1.0;
            if (!Rules::IsBust(next)) {
                d.take(v);
                r = standAfter || Rules::IsClosed(next) ? standEv(next, d) : bestEv(next, d);
                d.put(v);
            }
            ev += pv * r;
        }
        return ev;
    }

    void dealerPlay(Deck& d, const Hand& h, double w, DealerDist& out) {
        if (Rules::IsBust(h)) {
            out[kDBust] += w;
            return;
        }
        if (Rules::IsFiveCard(h)) {
            out[kDFive] += w;
            return;
        }
        if (Rules::ComputerStands(h)) {
            out[static_cast<size_t>(Rules::Value(h) - 17)] += w;
            return;
        }
        const double N = d.total;
        for (int v = 1; v <= kValues; ++v) {
            const int nv = d.d(v);
            if (nv == 0) continue;
            d.take(v);
            dealerPlay(d, h.With(v), w * nv / N, out);
            d.put(v);
        }
    }

    int up_;
    int holeBar_;
    // nets_[2 * value + fiveCard]: a standing hand's result against each way the dealer ends.
    std::array<DealerDist, 44> nets_{};
    std::unordered_map<uint64_t, DealerDist> dealer_;
    std::unordered_map<uint64_t, double> best_;
};

constexpr std::array<BJ21_Strategy::Action, 4> kTieOrder{BJ21_Strategy::Action::Stand, BJ21_Strategy::Action::Hit,
                                                         BJ21_Strategy::Action::Double, BJ21_Strategy::Action::Split};

size_t idx(BJ21_Strategy::Action a) { return static_cast<size_t>(a); }

// Runs work(up) for each dealer face-up card 1..10 side by side; each has its own solver, so the
// runs share nothing.
void ForEachUpCard(const std::function<void(int)>& work) {
    std::vector<std::future<void>> runs;
    for (int up = 1; up <= kValues; ++up) runs.push_back(std::async(std::launch::async, work, up));
    for (auto& r : runs) r.get();
}

// The expected results of the actions of a two-card (or longer) hand, for the chart and the
// round's expectation.
struct Evs {
    std::array<double, 4> ev{};
    std::array<bool, 4> allowed{};
};

Evs Evaluate(Solver& solver, const Hand& h, Deck& d, bool mayDouble, int splitValue) {
    using A = BJ21_Strategy::Action;
    Evs e;
    e.allowed[idx(A::Stand)] = true;
    e.ev[idx(A::Stand)] = solver.standEv(h, d);
    if (!Rules::IsClosed(h)) {
        e.allowed[idx(A::Hit)] = true;
        e.ev[idx(A::Hit)] = solver.hitEv(h, d);
    }
    // The balance is the table's to judge (mayDouble); the rule is the rules module's.
    if (mayDouble && Rules::DoubleAllowed(h, false, false, 0, 0)) {
        e.allowed[idx(A::Double)] = true;
        e.ev[idx(A::Double)] = solver.doubleEv(h, d);
    }
    if (splitValue) {
        e.allowed[idx(A::Split)] = true;
        e.ev[idx(A::Split)] = solver.splitEv(splitValue, d);
    }
    return e;
}

BJ21_Strategy::Action BestOf(const Evs& e) {
    BJ21_Strategy::Action best = BJ21_Strategy::Action::Stand;
    double bestEv = e.ev[idx(best)];
    for (auto a : kTieOrder) {
        if (e.allowed[idx(a)] && e.ev[idx(a)] > bestEv) {
            best = a;
            bestEv = e.ev[idx(a)];
        }
    }
    return best;
}

}  // namespace

BJ21_Strategy::Advice BJ21_Strategy::Solve(const Situation& s) {
    Advice advice;
    if (s.dealerUp < 1 || s.dealerUp > kValues || s.hand.size() < 2 || s.hand.size() > 5) return advice;
    Deck d = Deck::Full();
    Hand h;
    h.afterSplit = s.splitHand;
    for (int v : s.hand) {
        if (!d.take(v)) return advice;
        h = h.With(v);
    }
    if (!d.take(s.dealerUp)) return advice;
    for (int v : s.removed) {
        if (!d.take(v)) return advice;
    }
    // A bust or five cards end the turn, and a first-hand two-card 21 is a blackjack: no choice.
    if (Rules::IsClosed(h) || Rules::IsBlackjack(h)) return advice;
    if (s.splitHand && !Rules::SplitHandPlaysOn(h)) return advice;

    Solver solver(s.dealerUp);
    // Which ranks make a pair is the table's to judge (maySplit): a king and a queen are no pair.
    const bool split = s.maySplit && Rules::SplitAllowed(h, s.splitHand, false);
    const Evs e = Evaluate(solver, h, d, s.mayDouble, split ? s.hand[0] : 0);
    advice.ev = e.ev;
    advice.allowed = e.allowed;
    advice.best = BestOf(e);
    advice.valid = true;
    return advice;
}

double BJ21_Strategy::RoundExpectation() {
    const Deck full = Deck::Full();
    std::array<double, kValues + 1> byUp{};
    ForEachUpCard([&](int up) {
        double& total = byUp[static_cast<size_t>(up)];
        Solver solver(up);
        for (int a = 1; a <= kValues; ++a) {
            for (int b = a; b <= kValues; ++b) {
                Deck d = full;
                // The chance of these two cards (either order) and this face-up card.
                double w = static_cast<double>(d.d(a)) / d.total;
                d.take(a);
                w *= static_cast<double>(d.d(b)) / d.total;
                d.take(b);
                w *= static_cast<double>(d.d(up)) / d.total;
                if (w == 0) continue;
                d.take(up);
                if (a != b) w *= 2;
                const double dealerBj = solver.holeBar() ? static_cast<double>(d.d(solver.holeBar())) / d.total : 0;
                double r;
                const Hand h = Hand{}.With(a).With(b);
                if (Rules::IsBlackjack(h)) {
                    // Paid 3:2 when the dealer has none, a push against the dealer's (stake 2, so
                    // the payment's rounding down loses nothing).
                    r = (1 - dealerBj) * Rules::BlackjackPayout(2, true).net / 2.0;
                } else {
                    Evs e = Evaluate(solver, h, d, true, a == b ? a : 0);
                    double withSplit = e.ev[idx(BestOf(e))];
                    e.allowed[idx(Action::Split)] = false;
                    double without = e.ev[idx(BestOf(e))];
                    // Two ten-valued cards split only when they are of one rank: 3 in 15.
                    const double sameRank = a != b ? 0 : a == 10 ? 3.0 / 15.0 : 1.0;
                    const double play = sameRank * withSplit + (1 - sameRank) * without;
                    r = -dealerBj + (1 - dealerBj) * play;
                }
                total += w * r;
            }
        }
    });
    double total = 0;
    for (double t : byUp) total += t;
    return total;
}

namespace {

// Every multiset of k point values whose hand belongs to a chart row, with its chance given the
// dealer's face-up card and no dealer blackjack.
void ForEachHand(int k, int up, const std::function<bool(const std::vector<int>&)>& inRow,
                 const std::function<void(const std::vector<int>&, double)>& visit) {
    std::vector<int> cards;
    std::function<void(int)> rec = [&](int from) {
        if (static_cast<int>(cards.size()) == k) {
            if (!inRow(cards)) return;
            Deck d = Deck::Full();
            d.take(up);
            double w = 1;
            std::array<int, kValues + 1> seen{};
            for (size_t i = 0; i < cards.size(); ++i) {
                int v = cards[i];
                if (d.d(v) == 0) return;
                w *= d.d(v);
                d.take(v);
                ++seen[static_cast<size_t>(v)];
                w *= static_cast<double>(i + 1) / seen[static_cast<size_t>(v)];  // orderings of the multiset
            }
            const int bar = up == 1 ? 10 : up == 10 ? 1 : 0;
            if (bar) w *= 1.0 - static_cast<double>(d.d(bar)) / d.total;
            visit(cards, w);
            return;
        }
        for (int v = from; v <= kValues; ++v) {
            cards.push_back(v);
            rec(v);
            cards.pop_back();
        }
    };
    rec(1);
}

Hand HandOfValues(const std::vector<int>& cards) {
    Hand h;
    for (int v : cards) h = h.With(v);
    return h;
}

BJ21_Strategy::ChartRow MakeRow(const std::string& label, int k, bool sameRankTens,
                                const std::function<bool(const std::vector<int>&)>& inRow, bool splitRow) {
    BJ21_Strategy::ChartRow row;
    row.label = label;
    ForEachUpCard([&](int up) {
        const int col = up == 1 ? 9 : up - 2;
        Solver solver(up);
        Evs sum;
        double weight = 0;
        ForEachHand(k, up, inRow, [&](const std::vector<int>& cards, double w) {
            Deck d = Deck::Full();
            d.take(up);
            for (int v : cards) d.take(v);
            const Hand h = HandOfValues(cards);
            // Two tens split only when of one rank (1 in 5); the hard 20 row holds the others.
            if (cards.size() == 2 && cards[0] == 10 && cards[1] == 10) w *= sameRankTens ? 0.2 : 0.8;
            Evs e = Evaluate(solver, h, d, true, splitRow ? cards[0] : 0);
            for (size_t a = 0; a < 4; ++a) {
                sum.ev[a] += w * e.ev[a];
                sum.allowed[a] = e.allowed[a];
            }
            weight += w;
        });
        if (weight == 0) return;
        for (double& v : sum.ev) v /= weight;
        BJ21_Strategy::ChartCell& cell = row.byDealer[static_cast<size_t>(col)];
        cell.best = BestOf(sum);
        cell.ev = sum.ev[idx(cell.best)];
    });
    return row;
}

}  // namespace

BJ21_Strategy::Chart BJ21_Strategy::MakeChart() {
    Chart chart;
    for (int t = 5; t <= 20; ++t) {
        chart.hard.push_back(MakeRow(
            fmt::format("Hard {}", t), 2, false,
            [t](const std::vector<int>& c) {
                const bool tens = c[0] == 10 && c[1] == 10;
                return c[0] != 1 && (c[0] != c[1] || tens) && c[0] + c[1] == t;
            },
            false));
    }
    for (int x = 2; x <= 9; ++x) {
        chart.soft.push_back(MakeRow(
            fmt::format("Soft {} (A,{})", 11 + x, x), 2, false,
            [x](const std::vector<int>& c) { return c[0] == 1 && c[1] == x; }, false));
    }
    for (int v = 1; v <= 10; ++v) {
        const std::string name = v == 1 ? "A" : std::to_string(v);
        chart.pairs.push_back(MakeRow(
            fmt::format("Pair {},{}", name, name), 2, true,
            [v](const std::vector<int>& c) { return c[0] == v && c[1] == v; }, true));
    }
    for (int t = 10; t <= 20; ++t) {
        chart.hardFour.push_back(MakeRow(
            fmt::format("Hard {}", t), 4, false,
            [t](const std::vector<int>& c) {
                const Hand h = HandOfValues(c);
                return h.hard == t && !Rules::IsSoft(h);
            },
            false));
    }
    chart.roundExpectation = RoundExpectation();
    return chart;
}

std::string BJ21_Strategy::ChartText(const Chart& chart) {
    std::string out;
    out += "Best play at this table, against each dealer face-up card.\n";
    out += "Each cell: the best action and its expected result per unit stake (dealer blackjack ruled out).\n";
    out += "H hit, S stand, D double, P split. The dealer draws to 16 and to soft 17-19, stands on hard 17\n";
    out += "and soft 20-21; five cards without a bust win double; a double takes one card on a hard 11.\n";
    auto section = [&](const char* title, const std::vector<ChartRow>& rows) {
        out += fmt::format("\n{:<16}", title);
        for (int col = 0; col < 10; ++col)
            out += fmt::format("{:>8}", col == 9 ? std::string("A") : std::to_string(col + 2));
        out += "\n";
        for (const ChartRow& row : rows) {
            out += fmt::format("{:<16}", row.label);
            for (const ChartCell& cell : row.byDealer)
                out += fmt::format("{:>3}{:+.2f}", ActionLetter(cell.best), cell.ev);
            out += "\n";
        }
    };
    section("Hard, 2 cards", chart.hard);
    section("Soft, 2 cards", chart.soft);
    section("Pairs", chart.pairs);
    section("Hard, 4 cards", chart.hardFour);
    out += fmt::format("\nExpected result of perfect play per round: {:+.5f} of the stake\n", chart.roundExpectation);
    out +=
        fmt::format("House edge of perfect play: {:.3f}% of the stake per round{}\n", -100.0 * chart.roundExpectation,
                    chart.roundExpectation > 0 ? " (below zero: perfect play comes out ahead)" : "");
    return out;
}

const char* BJ21_Strategy::ActionName(Action a) {
    switch (a) {
        case Action::Hit:
            return "Hit";
        case Action::Stand:
            return "Stand";
        case Action::Double:
            return "Double";
        case Action::Split:
            return "Split";
    }
    return "";
}

char BJ21_Strategy::ActionLetter(Action a) {
    switch (a) {
        case Action::Hit:
            return 'H';
        case Action::Stand:
            return 'S';
        case Action::Double:
            return 'D';
        case Action::Split:
            return 'P';
    }
    return '?';
}
