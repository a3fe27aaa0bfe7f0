#include "cards/Niu_Coach.h"

#include <fmt/format.h>

#include "platform/Texts.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "cards/Niu_Rules.h"

namespace niu_coach {

namespace {

using niu_table::kMaxBet;
using niu_table::kMaxGrab;
constexpr int kChoices = 5;  // grab Pass..x4, or bet x1..x5
constexpr int kUnseen = 48;
constexpr int kDealt = 4 * (kSeats - 1) + kSeats;  // the other seats' four cards, then five fifth cards

// ---- cards as small numbers: id 0..51 is card number id + 1 ----

struct CardFacts {
    std::array<uint8_t, 52> value{}, suit{}, point{}, cls{};
    constexpr CardFacts() {
        for (int id = 0; id < 52; ++id) {
            const int v = id % 13 + 1;
            value[id] = static_cast<uint8_t>(v);
            suit[id] = static_cast<uint8_t>(id / 13 + 1);
            point[id] = static_cast<uint8_t>(std::min(v, 10));
            // What a hand's type depends on: the point, and for a ten-point card whether it is a
            // face card (five face cards are a type of their own).
            cls[id] = static_cast<uint8_t>(v < 10 ? v - 1 : v == 10 ? 9 : 10);
        }
    }
};
constexpr CardFacts kCard;
constexpr int kClasses = 11;
constexpr int kFace = 10;
constexpr std::array<int, kClasses> kClassCount{4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 12};

int IdOf(const CARDINFO& c) { return 13 * (c.cType - 1) + (c.cValue - 1); }

// The NiuNiu type of five cards by their points (and faces): a niu when three of them make a
// multiple of 10, that is when two of them add up to the total modulo 10; its point is the
// total modulo 10, 10 for niu-niu. Niu_Rules::Get_Result reads the same, but writes its shared
// table of sums, so it is for the main thread only.
int TypeOfPoints(const std::array<int, 5>& p, int faces) {
    if (faces == 5) return 11;
    const int total = p[0] + p[1] + p[2] + p[3] + p[4];
    const int t = total % 10;
    for (int i = 0; i < 5; ++i) {
        for (int j = i + 1; j < 5; ++j) {
            if ((p[i] + p[j]) % 10 == t) return t == 0 ? 10 : t;
        }
    }
    return 0;
}

// A hand as the comparison reads it: its type first; between equal types the cards in MaxCard
// order (rank descending, suit ascending), each compared by rank and then by the higher suit,
// as Get_Compare does. The card order is worked out only when two types are equal. Two
// different hands never compare equal (no card is in both).
struct Hand {
    std::array<int, 5> ids;
    int type;
};

uint64_t CardOrder(const Hand& h) {
    // Sorting by rank * 8 + (7 - suit) descending gives the MaxCard order; each card then counts
    // by rank * 8 + suit.
    std::array<int, 5> key{};
    for (size_t k = 0; k < 5; ++k) {
        const int id = h.ids[k];
        key[k] = (kCard.value[id] * 8 + (7 - kCard.suit[id])) * 64 + id;
    }
    auto swap = [&key](size_t a, size_t b) {
        if (key[a] < key[b]) std::swap(key[a], key[b]);
    };
    // A sorting network for five.
    swap(0, 1), swap(3, 4), swap(2, 4), swap(2, 3), swap(0, 3), swap(0, 2), swap(1, 4), swap(1, 3), swap(1, 2);
    uint64_t order = 0;
    for (int k : key) {
        const int id = k % 64;
        order = order * 128 + static_cast<uint64_t>(kCard.value[id] * 8 + kCard.suit[id]);
    }
    return order;
}

bool Beats(const Hand& a, const Hand& b) {
    if (a.type != b.type) return a.type > b.type;
    return CardOrder(a) > CardOrder(b);
}

// The player's result per unit stake against one seat, whoever banks: the winner is paid at its
// own hand's rate (Get_Compare's rule from either side).
double Outcome(const Hand& player, const Hand& other) {
    return Beats(player, other) ? Niu_Rules::Get_Rate(player.type) : -Niu_Rules::Get_Rate(other.type);
}

// The samples' own generator (xoshiro256**), seeded from the draw function the caller gives:
// millions of draws a second without a call through std::function for each.
class FastDraw {
public:
    explicit FastDraw(const Draw& draw) {
        for (uint64_t& w : s_) {
            w = 0;
            for (int k = 0; k < 4; ++k) w = (w << 16) ^ static_cast<uint64_t>(draw(1 << 16));
            // splitmix64, so that weak seeds still fill the state well.
            w += 0x9e3779b97f4a7c15ull;
            w = (w ^ (w >> 30)) * 0xbf58476d1ce4e5b9ull;
            w = (w ^ (w >> 27)) * 0x94d049bb133111ebull;
            w ^= w >> 31;
        }
        if ((s_[0] | s_[1] | s_[2] | s_[3]) == 0) s_[0] = 1;
    }
    // Uniform in [0, n) by Lemire's multiply and reject, without bias.
    int operator()(int n) {
        const uint32_t range = static_cast<uint32_t>(n);
        uint64_t m = static_cast<uint64_t>(next32()) * range;
        if (static_cast<uint32_t>(m) < range) {
            const uint32_t floor = static_cast<uint32_t>(-range) % range;
            while (static_cast<uint32_t>(m) < floor) m = static_cast<uint64_t>(next32()) * range;
        }
        return static_cast<int>(m >> 32);
    }

private:
    static uint64_t rotl(uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
    uint32_t next32() {
        const uint64_t result = rotl(s_[1] * 5, 7) * 9;
        const uint64_t t = s_[1] << 17;
        s_[2] ^= s_[0];
        s_[3] ^= s_[1];
        s_[1] ^= s_[2];
        s_[0] ^= s_[3];
        s_[2] ^= t;
        s_[3] = rotl(s_[3], 45);
        return static_cast<uint32_t>(result >> 32);
    }
    std::array<uint64_t, 4> s_{};
};

// ---- the computer seats' view of every four-card composition ----

// A composition (four classes, in any order) is found by the sum of its classes' weights: no two
// multisets of four of these weights have the same sum (the greedy such sequence), so the sum is
// an index without sorting the cards.
constexpr std::array<int, kClasses> kClassWeight{0, 1, 5, 21, 55, 153, 368, 856, 1424, 2603, 4967};
constexpr int kCompositionKeys = 4 * 4967 + 1;

struct Composition {
    SeatView view;
    std::array<uint8_t, kClasses> typeWith{};  // the hand's type with a fifth card of each class
    std::array<uint8_t, 100> bidOf{};          // the bid at each variety
};

struct Tables {
    std::vector<int16_t> index = std::vector<int16_t>(kCompositionKeys, -1);
    std::vector<Composition> comps;
};

Tables BuildTables() {
    Tables t;
    for (int a = 0; a < kClasses; ++a)
        for (int b = a; b < kClasses; ++b)
            for (int c = b; c < kClasses; ++c)
                for (int d = c; d < kClasses; ++d) {
                    const std::array<int, 4> own{a, b, c, d};
                    std::array<int, kClasses> left = kClassCount;
                    bool possible = true;
                    for (int k : own) possible = possible && left[static_cast<size_t>(k)]-- > 0;
                    if (!possible) continue;
                    Composition comp;
                    // Strength as niu_table::Strength counts it: the mean of type + rate over the
                    // 48 cards the seat has not seen, in whole numbers until the division.
                    int total = 0, seen = 0;
                    for (int f = 0; f < kClasses; ++f) {
                        std::array<int, 5> p{};
                        int faces = 0;
                        for (int k = 0; k < 5; ++k) {
                            const int cl = k < 4 ? own[static_cast<size_t>(k)] : f;
                            p[static_cast<size_t>(k)] = cl < 9 ? cl + 1 : 10;
                            faces += cl == kFace;
                        }
                        const int type = TypeOfPoints(p, faces);
                        comp.typeWith[static_cast<size_t>(f)] = static_cast<uint8_t>(type);
                        const int n = left[static_cast<size_t>(f)];
                        total += n * (type + Niu_Rules::Get_Rate(type));
                        seen += n;
                    }
                    SeatView& v = comp.view;
                    v.strength = static_cast<double>(total) / seen;
                    for (int variety = 0; variety < 100; ++variety) {
                        const int bid = niu_table::ComputerGrab(v.strength, variety);
                        comp.bidOf[static_cast<size_t>(variety)] = static_cast<uint8_t>(bid);
                        v.bid[static_cast<size_t>(bid)] += 0.01;
                        const int m = niu_table::ComputerBet(v.strength, variety);
                        v.bet[static_cast<size_t>(m)] += 0.01;
                        v.betMean += m / 100.0;
                    }
                    const int key = kClassWeight[static_cast<size_t>(a)] + kClassWeight[static_cast<size_t>(b)] +
                                    kClassWeight[static_cast<size_t>(c)] + kClassWeight[static_cast<size_t>(d)];
                    t.index[static_cast<size_t>(key)] = static_cast<int16_t>(t.comps.size());
                    t.comps.push_back(comp);
                }
    return t;
}

const Tables& TheTables() {
    static const Tables tables = BuildTables();
    return tables;
}

const Composition& CompositionOf(const Tables& t, const int* ids) {
    const int key = kClassWeight[kCard.cls[ids[0]]] + kClassWeight[kCard.cls[ids[1]]] +
                    kClassWeight[kCard.cls[ids[2]]] + kClassWeight[kCard.cls[ids[3]]];
    return t.comps[static_cast<size_t>(t.index[static_cast<size_t>(key)])];
}

const SeatView& ViewOfIds(const int* ids) { return CompositionOf(TheTables(), ids).view; }

// Four cards and a fifth, as the comparison reads them.
Hand HandOf(const Composition& four, const int* ids, int fifth) {
    return {{ids[0], ids[1], ids[2], ids[3], fifth}, four.typeWith[kCard.cls[fifth]]};
}

// Weighted sums of the figures of up to five choices from the same samples: enough for each
// figure's standard error and for that of the difference of any two.
struct Sums {
    double w = 0, w2 = 0;
    std::array<double, kChoices> wx{}, w2x{};
    std::array<std::array<double, kChoices>, kChoices> w2xx{};
    void add(double weight, const std::array<double, kChoices>& x, int n) {
        w += weight;
        const double ww = weight * weight;
        w2 += ww;
        for (int i = 0; i < n; ++i) {
            wx[static_cast<size_t>(i)] += weight * x[static_cast<size_t>(i)];
            w2x[static_cast<size_t>(i)] += ww * x[static_cast<size_t>(i)];
            for (int j = i; j < n; ++j)
                w2xx[static_cast<size_t>(i)][static_cast<size_t>(j)] +=
                    ww * x[static_cast<size_t>(i)] * x[static_cast<size_t>(j)];
        }
    }
    double mean(int i) const { return w > 0 ? wx[static_cast<size_t>(i)] / w : 0; }
    double xx(int i, int j) const {
        return i <= j ? w2xx[static_cast<size_t>(i)][static_cast<size_t>(j)]
                      : w2xx[static_cast<size_t>(j)][static_cast<size_t>(i)];
    }
    // The standard error of a weighted mean (the ratio estimator's): the square root of
    // sum w^2 (x - mean)^2 / (sum w)^2, here for x_i - x_j (j = -1: x_i alone).
    double se(int i, int j = -1) const {
        if (w <= 0) return 0;
        double d = mean(i), s2 = xx(i, i), s1 = w2x[static_cast<size_t>(i)];
        if (j >= 0) {
            d -= mean(j);
            s2 += xx(j, j) - 2 * xx(i, j);
            s1 -= w2x[static_cast<size_t>(j)];
        }
        const double v = s2 - 2 * d * s1 + d * d * w2;
        return std::sqrt(std::max(0.0, v)) / w;
    }
};

int BetAfterMultiple(int cls) { return cls == 0 ? 1 : cls; }

int TopBet(int64_t balance, int gameBet, int grab) {
    int top = 1;
    for (int m = 2; m <= kMaxBet; ++m)
        if (niu_table::BetEnabled(balance, gameBet, grab, m)) top = m;
    return top;
}

}  // namespace

const SeatView& ViewOf(std::span<const CARDINFO, 4> four) {
    const std::array<int, 4> ids{IdOf(four[0]), IdOf(four[1]), IdOf(four[2]), IdOf(four[3])};
    return ViewOfIds(ids.data());
}

const Figure* Advice::find(int choice) const {
    for (const Figure& f : figures)
        if (f.choice == choice) return &f;
    return nullptr;
}

// ---- the solver ----

struct Solver::Impl {
    Situation s;
    FastDraw draw;
    Limits limits;
    std::array<int, kUnseen> unseen{};
    std::array<int, 4> own{};
    const Composition* ownComp = nullptr;
    std::vector<int> choices;  // open choices in button order
    // The grab's bet after another seat banks, by choice and the banker's class (its multiple,
    // 0 for everyone passing), and the first run's sums that decide it.
    std::array<std::array<int, kSeats>, kChoices> betAfter{};
    std::array<std::array<double, kSeats>, kChoices> pilot{};
    int64_t pilotDone = 0;
    bool pilotOver = false;
    Sums sums;
    int64_t n = 0;
    bool done = false;
    bool valid = true;

    Impl(const Situation& sit, const Draw& d, Limits l) : s(sit), draw(d), limits(l) {
        std::array<bool, 52> seen{};
        for (size_t k = 0; k < 4; ++k) {
            own[k] = std::clamp(IdOf(s.own[k]), 0, 51);
            if (seen[static_cast<size_t>(own[k])]) valid = false;  // the same card twice
            seen[static_cast<size_t>(own[k])] = true;
        }
        ownComp = &CompositionOf(TheTables(), own.data());
        int u = 0;
        for (int id = 0; id < 52; ++id)
            if (!seen[static_cast<size_t>(id)] && u < kUnseen) unseen[static_cast<size_t>(u++)] = id;
        if (s.stage == Stage::Grab) {
            for (int g = 0; g <= kMaxGrab; ++g)
                if (niu_table::GrabEnabled(s.balance, s.gameBet, g)) choices.push_back(g);
            pilotOver = false;
        } else {
            valid = valid && s.banker.seat > 0 && s.banker.seat < kSeats && s.banker.multiple >= 1;
            for (int m = 1; m <= kMaxBet; ++m)
                if (niu_table::BetEnabled(s.balance, s.gameBet, s.banker.multiple, m)) choices.push_back(m);
            pilotOver = true;
        }
        for (auto& row : betAfter) row.fill(1);
        if (!valid) done = true;
    }

    // One deal of the unseen cards (a partial Fisher-Yates: the first kDealt places are a
    // uniform draw whatever order the array was left in), its weight, and each choice's result.
    double sample(std::array<double, kChoices>& x, bool pilotRun) {
        for (int i = 0; i < kDealt; ++i) {
            const int j = i + draw(kUnseen - i);
            std::swap(unseen[static_cast<size_t>(i)], unseen[static_cast<size_t>(j)]);
        }
        const Tables& t = TheTables();
        std::array<const Composition*, kSeats> comp{};
        std::array<const SeatView*, kSeats> view{};
        double w = 1;
        for (int p = 1; p < kSeats; ++p) {
            const size_t ps = static_cast<size_t>(p);
            comp[ps] = &CompositionOf(t, &unseen[4 * (ps - 1)]);
            view[ps] = &comp[ps]->view;
            const int bid = s.bids[ps];
            if (bid >= 0) w *= view[ps]->bid[static_cast<size_t>(std::min(bid, kMaxGrab))];
            const int bet = s.bets[ps];
            if (s.stage == Stage::Bet && p != s.banker.seat && bet >= 1)
                w *= view[ps]->bet[static_cast<size_t>(std::min(bet, kMaxBet))];
        }
        if (w <= 0) return 0;
        // Bids not shown yet come from a variety drawn for the seat.
        std::array<int, kSeats> bids{};
        for (int p = 1; p < kSeats; ++p) {
            const size_t ps = static_cast<size_t>(p);
            bids[ps] =
                s.bids[ps] >= 0 || s.stage == Stage::Bet ? s.bids[ps] : comp[ps]->bidOf[static_cast<size_t>(draw(100))];
        }
        constexpr size_t fifth = 4 * (kSeats - 1);
        std::array<Hand, kSeats> hand{};
        hand[0] = HandOf(*ownComp, own.data(), unseen[fifth]);
        for (size_t p = 1; p < kSeats; ++p) hand[p] = HandOf(*comp[p], &unseen[4 * (p - 1)], unseen[fifth + p]);
        std::array<double, kSeats> o{};
        for (int p = 1; p < kSeats; ++p) o[static_cast<size_t>(p)] = Outcome(hand[0], hand[static_cast<size_t>(p)]);

        if (s.stage == Stage::Bet) {
            const double unit = s.banker.multiple * o[static_cast<size_t>(s.banker.seat)];
            for (size_t c = 0; c < choices.size(); ++c) x[c] = choices[c] * unit;
            return w;
        }
        // The player banking at k: every other seat's bet at its mean over the varieties.
        double bankUnit = 0;
        for (int p = 1; p < kSeats; ++p) bankUnit += view[static_cast<size_t>(p)]->betMean * o[static_cast<size_t>(p)];
        const int othersTop = *std::max_element(bids.begin() + 1, bids.end());
        for (size_t c = 0; c < choices.size(); ++c) {
            const int g = choices[c];
            const int top = std::max(g, othersTop);
            double v = 0;
            if (top <= 0) {
                const int next = (std::clamp(s.lastBanker, 0, kSeats - 1) + 1) % kSeats;
                if (next == 0) {
                    v = bankUnit;
                } else {
                    const double unit = o[static_cast<size_t>(next)];
                    v = betAfter[c][0] * unit;
                    if (pilotRun) pilot[c][0] += w * unit;
                }
            } else {
                int tied = g == top;
                for (int p = 1; p < kSeats; ++p) tied += bids[static_cast<size_t>(p)] == top;
                const double share = 1.0 / tied;
                if (g == top) v += share * top * bankUnit;
                for (int p = 1; p < kSeats; ++p) {
                    if (bids[static_cast<size_t>(p)] != top) continue;
                    const double unit = top * o[static_cast<size_t>(p)];
                    v += share * betAfter[c][static_cast<size_t>(top)] * unit;
                    if (pilotRun) pilot[c][static_cast<size_t>(top)] += w * share * unit;
                }
            }
            x[c] = v;
        }
        return w;
    }

    void fixBetsAfterGrab() {
        for (size_t c = 0; c < choices.size(); ++c)
            for (int cls = 0; cls < kSeats; ++cls) {
                const int k = BetAfterMultiple(cls);
                betAfter[c][static_cast<size_t>(cls)] =
                    pilot[c][static_cast<size_t>(cls)] > 0 ? TopBet(s.balance, s.gameBet, k) : 1;
            }
        pilotOver = true;
    }

    // The best choice and its runner-up by the figures so far.
    void rank(int& best, int& next) const {
        best = 0;
        next = -1;
        for (int c = 1; c < static_cast<int>(choices.size()); ++c)
            if (sums.mean(c) > sums.mean(best)) best = c;
        for (int c = 0; c < static_cast<int>(choices.size()); ++c)
            if (c != best && (next < 0 || sums.mean(c) > sums.mean(next))) next = c;
    }

    // Whether choice c is within twice the standard error of its difference from the best. Two
    // choices that come out the same in every sample (a grab that cannot beat a shown higher
    // bid is a pass) are the same, not uncertain: their difference has no error at all.
    bool withinError(int best, int c) const {
        const double lead = sums.mean(best) - sums.mean(c), se = sums.se(best, c);
        if (se < 1e-12 && std::fabs(lead) < 1e-12) return false;
        return lead <= 2 * se;
    }
    // Every other choice is beyond the error behind the best.
    bool clearLead() const {
        int best, next;
        rank(best, next);
        for (int c = 0; c < static_cast<int>(choices.size()); ++c)
            if (c != best && withinError(best, c)) return false;
        return true;
    }

    void step() {
        if (done) return;
        std::array<double, kChoices> x{};
        const int nc = static_cast<int>(choices.size());
        if (!pilotOver) {
            const int64_t run = std::min(limits.slice, limits.pilot - pilotDone);
            for (int64_t i = 0; i < run; ++i) sample(x, true);
            pilotDone += run;
            if (pilotDone >= limits.pilot) fixBetsAfterGrab();
            return;
        }
        for (int64_t i = 0; i < limits.slice; ++i) {
            const double w = sample(x, false);
            if (w > 0) sums.add(w, x, nc);
        }
        n += limits.slice;
        if (n >= limits.maximum || (n >= limits.minimum && sums.w > 0 && clearLead())) done = true;
    }

    Advice result() const {
        Advice a;
        a.stage = s.stage;
        a.samples = n;
        a.valid = valid && done && sums.w > 0 && !choices.empty();
        if (!a.valid) return a;
        for (size_t c = 0; c < choices.size(); ++c) {
            a.figures.push_back({choices[c], sums.mean(static_cast<int>(c)), sums.se(static_cast<int>(c)), false});
            if (s.stage == Stage::Grab) a.betAfter[static_cast<size_t>(choices[c])] = betAfter[c];
        }
        int best, next;
        rank(best, next);
        a.best = choices[static_cast<size_t>(best)];
        if (next >= 0) {
            a.lead = sums.mean(best) - sums.mean(next);
            a.leadSe = sums.se(best, next);
        }
        a.clear = clearLead();
        for (size_t c = 0; c < choices.size(); ++c) {
            const int ci = static_cast<int>(c);
            a.figures[c].equal = ci != best && (withinError(best, ci) || sums.mean(best) == sums.mean(ci));
        }
        return a;
    }
};

Solver::Solver(const Situation& s, Draw draw) : Solver(s, std::move(draw), Limits{}) {}
Solver::Solver(const Situation& s, Draw draw, Limits limits)
    : impl_(std::make_unique<Impl>(s, std::move(draw), limits)) {}
Solver::~Solver() = default;

bool Solver::Step() {
    impl_->step();
    return impl_->done;
}
bool Solver::Done() const { return impl_->done; }
Advice Solver::Result() const { return impl_->result(); }

Advice Advise(const Situation& s, Draw draw) { return Advise(s, std::move(draw), Solver::Limits{}); }

Advice Advise(const Situation& s, Draw draw, Solver::Limits limits) {
    Solver solver(s, std::move(draw), limits);
    while (!solver.Step()) {
    }
    return solver.Result();
}

// ---- texts ----

namespace {

std::string ChoiceName(Stage stage, int choice, bool english) {
    if (stage == Stage::Grab && choice == 0) return _("Pass").pick(english);
    return fmt::format("x{}", choice);
}

std::string Signed(double v) {
    // No "-0.00": a figure that rounds to zero shows as +0.00.
    if (std::fabs(v) < 0.005) v = 0;
    return fmt::format("{:+.2f}", v);
}

}  // namespace

std::string AdviceLine(const Advice& a, bool english) {
    std::string line;
    for (const Figure& f : a.figures) {
        if (!line.empty()) line += "  ";
        line += f.choice == a.best ? "★" : f.equal ? "=" : "";
        line += fmt::format("{} {}±{:.2f}", ChoiceName(a.stage, f.choice, english), Signed(f.mean), f.se);
    }
    return line;
}

// ---- the chart ----

namespace {

// Rows of the chart by strength: below 3, half points from 3 to 8.5, then 8.5 and above (the
// strongest four cards, K Q J 10 and the like, count a little under 9).
constexpr double kChartLow = 3.0, kChartHigh = 8.5, kChartStep = 0.5;
constexpr int kChartRows = static_cast<int>((kChartHigh - kChartLow) / kChartStep) + 2;

int ChartRowOf(double strength) {
    if (strength < kChartLow) return 0;
    if (strength >= kChartHigh) return kChartRows - 1;
    return 1 + static_cast<int>((strength - kChartLow) / kChartStep);
}

struct Tally {
    double n = 0, sum = 0, sq = 0;
    void add(double x, double weight = 1) {
        n += weight;
        sum += weight * x;
        sq += weight * x * x;
    }
    double mean() const { return n > 0 ? sum / n : 0; }
    double se(double count) const {
        if (n <= 0 || count < 2) return 0;
        return std::sqrt(std::max(0.0, sq / n - mean() * mean()) / (count - 1));
    }
};

}  // namespace

Chart MakeChart(Draw draw, int64_t samples) {
    FastDraw fast(draw);
    const Tables& tables = TheTables();
    constexpr int kLastBanker = 2;
    std::array<int, 52> deck{};
    std::iota(deck.begin(), deck.end(), 0);
    // By row and grab: the bet-after sums of the first fifth of the samples (which fix the bet
    // after the grab), then the grab's results, and by the banker's class its unit results.
    std::vector<std::array<std::array<double, kSeats>, kChoices>> pilot(kChartRows);
    std::vector<std::array<std::array<int, kSeats>, kChoices>> betAfter(kChartRows);
    std::vector<std::array<Tally, kChoices>> grab(kChartRows);
    std::vector<std::array<std::array<Tally, kSeats>, kChoices>> after(kChartRows);
    std::vector<std::array<std::array<double, kSeats>, kChoices>> afterCount(kChartRows);
    std::vector<double> count(kChartRows);
    const int64_t pilotRuns = samples / 5;
    for (int64_t run = 0; run < samples; ++run) {
        const bool pilotRun = run < pilotRuns;
        if (run == pilotRuns) {
            for (int r = 0; r < kChartRows; ++r)
                for (int g = 0; g < kChoices; ++g)
                    for (int cls = 0; cls < kSeats; ++cls)
                        betAfter[static_cast<size_t>(r)][static_cast<size_t>(g)][static_cast<size_t>(cls)] =
                            pilot[static_cast<size_t>(r)][static_cast<size_t>(g)][static_cast<size_t>(cls)] > 0
                                ? kMaxBet
                                : 1;
        }
        for (int i = 0; i < niu_table::kDealCards; ++i) {
            const int j = i + fast(52 - i);
            std::swap(deck[static_cast<size_t>(i)], deck[static_cast<size_t>(j)]);
        }
        std::array<const SeatView*, kSeats> view{};
        std::array<Hand, kSeats> hand{};
        std::array<int, kSeats> bids{};
        for (size_t p = 0; p < kSeats; ++p) {
            const int* c = &deck[5 * p];
            const Composition& comp = CompositionOf(tables, c);
            view[p] = &comp.view;
            hand[p] = HandOf(comp, c, c[4]);
            if (p > 0) bids[p] = comp.bidOf[static_cast<size_t>(fast(100))];
        }
        const size_t row = static_cast<size_t>(ChartRowOf(view[0]->strength));
        if (!pilotRun) count[row] += 1;
        std::array<double, kSeats> o{};
        double bankUnit = 0;
        for (int p = 1; p < kSeats; ++p) {
            o[static_cast<size_t>(p)] = Outcome(hand[0], hand[static_cast<size_t>(p)]);
            bankUnit += view[static_cast<size_t>(p)]->betMean * o[static_cast<size_t>(p)];
        }
        const int othersTop = *std::max_element(bids.begin() + 1, bids.end());
        for (int g = 0; g < kChoices; ++g) {
            const size_t gi = static_cast<size_t>(g);
            const int top = std::max(g, othersTop);
            double v = 0;
            auto other = [&](int cls, double share, double unit) {
                v += share * betAfter[row][gi][static_cast<size_t>(cls)] * unit;
                if (pilotRun) {
                    pilot[row][gi][static_cast<size_t>(cls)] += share * unit;
                } else {
                    after[row][gi][static_cast<size_t>(cls)].add(unit, share);
                    afterCount[row][gi][static_cast<size_t>(cls)] += 1;
                }
            };
            if (top <= 0) {
                other(0, 1, o[static_cast<size_t>(kLastBanker + 1)]);
            } else {
                int tied = g == top;
                for (int p = 1; p < kSeats; ++p) tied += bids[static_cast<size_t>(p)] == top;
                const double share = 1.0 / tied;
                if (g == top) v += share * top * bankUnit;
                for (int p = 1; p < kSeats; ++p)
                    if (bids[static_cast<size_t>(p)] == top) other(top, share, top * o[static_cast<size_t>(p)]);
            }
            if (!pilotRun) grab[row][gi].add(v);
        }
    }
    Chart chart;
    chart.samples = samples - pilotRuns;
    for (int r = 0; r < kChartRows; ++r) {
        const size_t ri = static_cast<size_t>(r);
        ChartRow out;
        out.low = r == 0 ? 0 : kChartLow + (r - 1) * kChartStep;
        out.high = r == kChartRows - 1 ? 99 : kChartLow + r * kChartStep;
        out.share = chart.samples > 0 ? count[ri] / static_cast<double>(chart.samples) : 0;
        for (int g = 0; g < kChoices; ++g) {
            const Tally& t = grab[ri][static_cast<size_t>(g)];
            out.grab[static_cast<size_t>(g)] = {g, t.mean(), t.se(t.n), false};
            if (t.mean() > out.grab[static_cast<size_t>(out.bestGrab)].mean) out.bestGrab = g;
        }
        for (int cls = 0; cls < kSeats; ++cls) {
            const Tally& t = after[ri][static_cast<size_t>(out.bestGrab)][static_cast<size_t>(cls)];
            const double seen = afterCount[ri][static_cast<size_t>(out.bestGrab)][static_cast<size_t>(cls)];
            if (seen < 30) continue;  // too rare after this grab to say
            const int m = betAfter[ri][static_cast<size_t>(out.bestGrab)][static_cast<size_t>(cls)];
            out.betAfter[static_cast<size_t>(cls)] = {m, m * t.mean(), m * t.se(seen), false};
        }
        chart.rows.push_back(out);
    }
    return chart;
}

std::string ChartText(const Chart& chart) {
    std::string out =
        "NiuNiu: the best grab and bet by the strength of your four cards (the mean of type + rate\n"
        "over the unseen fifth card, as the computer seats count theirs), with the expected result\n"
        "per unit of the room's base; no bid shown yet, the bank last at the seat before yours.\n"
        "The bet columns: after that grab, another seat banks at x1..x4 (or all passed, x1).\n\n";
    out += fmt::format("{:<11}{:>6}  {:>8}{:>8}{:>8}{:>8}{:>8}   {:>8}{:>8}{:>8}{:>8}{:>8}\n", "Strength", "Hands",
                       "Pass", "x1", "x2", "x3", "x4", "all pass", "bank x1", "bank x2", "bank x3", "bank x4");
    for (const ChartRow& r : chart.rows) {
        std::string label = r.low <= 0     ? fmt::format("< {:.1f}", r.high)
                            : r.high >= 99 ? fmt::format(">= {:.1f}", r.low)
                                           : fmt::format("{:.1f}-{:.1f}", r.low, r.high);
        std::string line = fmt::format("{:<11}{:>5.1f}%  ", label, 100 * r.share);
        for (const Figure& f : r.grab) {
            std::string cell = f.choice == r.bestGrab ? "*" : "";
            cell += Signed(f.mean);
            line += fmt::format("{:>8}", cell);
        }
        line += "   ";
        for (const Figure& f : r.betAfter) {
            line += f.choice == 0 ? fmt::format("{:>8}", "-")
                                  : fmt::format("{:>8}", fmt::format("x{}{}", f.choice, Signed(f.mean)));
        }
        out += line + "\n";
    }
    double worst = 0;
    for (const ChartRow& r : chart.rows)
        for (const Figure& f : r.grab) worst = std::max(worst, f.se);
    out += fmt::format("\n{} random rounds; the grab figures' standard errors are at most {:.3f}.\n", chart.samples,
                       worst);
    return out;
}

}  // namespace niu_coach
