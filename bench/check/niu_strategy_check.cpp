// The long check of the NiuNiu coach against the real table: whole rounds of Play2P_Niuniu on the
// headless game host, in process.
//
//   niu_strategy_check [--rounds N] [--bet-rounds N] [--jobs J] [--seed S] [--only NAME|bet]
//
// The grab: for each situation of the table below (the player's four cards, the other 48 dealt at
// random by the table for every round, the bank last at seat 2, a balance that opens every
// button), each grab is pressed as the grab opens (before any seat has shown its bid) and the
// bet after it is the one the coach's figure for that grab assumes; the mean result per unit of
// the base over N rounds must match the coach's figure within 3 standard errors of their
// difference. The bet: rounds from the table's own shuffle, the player passing; at the bet the
// coach is asked about the situation as the table shows it (the bids, the other seats' bets,
// the banker) and a bet is taken in turn x1 .. x5; the mean of the result less the coach's figure
// for that bet must be 0 within 3 standard errors.

#include <fmt/format.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "app/GameHost.h"
#include "cards/Niu_Coach.h"
#include "cards/Niu_Data.h"
#include "check/CheckRounds.h"
#include "niuniu/Play2P_Niuniu.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "state/GsData.h"

namespace {

using check::InWorkers;
using check::Report;
using check::Tally;
namespace nf = Niu_Flow;

struct Situation {
    const char* name;
    std::array<int, 4> own;  // card numbers 1..52 (13 * (suit - 1) + rank)
};

constexpr int Card(int rank, int suit) { return 13 * (suit - 1) + rank; }

const Situation kSituations[] = {
    // Three ten-point cards: a niu whatever the fifth card.
    {"faces_and_a_five", {Card(13, 1), Card(12, 2), Card(10, 3), Card(5, 1)}},
    {"middle", {Card(7, 1), Card(3, 2), Card(9, 3), Card(8, 4)}},
    {"weak", {Card(1, 1), Card(2, 2), Card(4, 3), Card(6, 1)}},
};

constexpr int kLastBanker = 2;
constexpr int64_t kRich = 1'000'000'000;

CARDINFO CardOf(int num) {
    std::array<CARDINFO, 52> deck{};
    Niu_Data::InitCard(deck);
    return deck[static_cast<size_t>(num - 1)];
}

// One game with the NiuNiu table open in room A, every round played to its end.
class NiuRounds {
public:
    explicit NiuRounds(uint64_t seed) : host_(Options(seed)), gen_(seed) {
        table_ = host_.engine().instantiate("NiuNiu/Prefabs/Play2P_Niuniu")->behaviour<Play2P_Niuniu>();
        table_->Ads_cnt = 1 << 30;  // no advertisement break between rounds
        host_.runFrame();
    }

    // How the player plays the round: the grab, and the bet by the banker's class (its multiple,
    // 0 when everyone passed); or, with askCoach, the bet chosen by the caller from the coach's
    // figures at the bet.
    struct Play {
        int grab = 0;
        std::array<int, 5> betAfter{1, 1, 1, 1, 1};
        bool askCoach = false;
        int betTurn = 0;  // with askCoach: bet x(betTurn % 5 + 1), or x1 if the balance closes it
    };

    // Plays one round; the result per unit of the base, and with askCoach the coach's figure
    // for the bet taken (false when the player banked and had no bet).
    bool round(const std::vector<int>* rig, const Play& play, double& result, double& predicted) {
        GsData::MyCoins = kRich;
        Play2P_Niuniu::LastBanker = kLastBanker;
        if (rig) host_.engine().random().setDeckOverride(*rig);
        if (!started_) {
            table_->Slt_Room_A();
            started_ = true;
        } else {
            table_->BTN_PLay();
        }
        until(nf::PA_Grab);
        table_->BTN_GrabX(play.grab);
        host_.until([] { return Play2P_Niuniu::Play_PA != nf::PA_Grab && Play2P_Niuniu::Play_PA != nf::PA_Banker; },
                    60);
        bool bet = false;
        if (Play2P_Niuniu::Play_PA == nf::PA_Bet) {
            bet = true;
            int m = 1;
            if (play.askCoach) {
                niu_coach::Situation s;
                if (!table_->CoachSituation(s)) Fail("no bet to ask the coach about");
                const niu_coach::Advice a =
                    niu_coach::Advise(s, [this](int n) { return std::uniform_int_distribution<int>(0, n - 1)(gen_); });
                m = play.betTurn % 5 + 1;
                const niu_coach::Figure* f = a.find(m);
                if (!f) {
                    m = 1;
                    f = a.find(1);
                }
                if (!f) Fail("the coach has no figure for x1");
                predicted = f->mean;
            } else {
                const bool allPassed = *std::max_element(table_->Bid.begin(), table_->Bid.end()) <= 0;
                m = play.betAfter[static_cast<size_t>(allPassed ? 0 : table_->Banker.multiple)];
            }
            table_->BTN_BetX(m);
        }
        until(nf::PA_TurnCard);
        table_->BTN_TurnCard();
        table_->BTN_HintOk();
        table_->BTN_NiuOk();
        table_->BTN_NoNiuOk();
        until(nf::PA_WaitOver1);
        result = static_cast<double>(GsData::MyCoins - kRich) / table_->GameBet;
        return bet;
    }

private:
    static app::HostOptions Options(uint64_t seed) {
        app::HostOptions o;
        o.seed = seed;
        o.fps = 20;  // the table's waits are on the frame clock; fewer frames, the same round
        return o;
    }
    static void Fail(const char* why) {
        std::fprintf(stderr, "niu_strategy_check: %s (flow %s)\n", why, Play2P_Niuniu::Play_PA.c_str());
        std::exit(1);
    }
    void until(const char* state) {
        if (!host_.until([state] { return Play2P_Niuniu::Play_PA == state; }, 120)) Fail("a round stalled");
    }

    app::GameHost host_;
    std::mt19937_64 gen_;
    Play2P_Niuniu* table_ = nullptr;
    bool started_ = false;
};

}  // namespace

int main(int argc, char** argv) {
    long betRounds = 20'000;
    const check::Options o =
        check::ParseOptions(argc, argv, "niu_strategy_check", 20'000, {{"--bet-rounds", &betRounds}});
    plat::clearLogSinks();
    bool allOk = true;
    const auto start = std::chrono::steady_clock::now();
    for (const Situation& sit : kSituations) {
        if (!o.only.empty() && o.only != sit.name) continue;
        niu_coach::Situation s;
        s.stage = niu_coach::Stage::Grab;
        for (size_t k = 0; k < 4; ++k) s.own[k] = CardOf(sit.own[k]);
        s.balance = kRich;
        s.lastBanker = kLastBanker;
        std::mt19937_64 gen(o.seed);
        const niu_coach::Advice advice =
            niu_coach::Advise(s, [&gen](int n) { return std::uniform_int_distribution<int>(0, n - 1)(gen); });
        std::printf("%s: %s\n", sit.name, niu_coach::AdviceLine(advice, true).c_str());
        for (const niu_coach::Figure& f : advice.figures) {
            NiuRounds::Play play;
            play.grab = f.choice;
            play.betAfter = advice.betAfter[static_cast<size_t>(f.choice)];
            Tally t = InWorkers(o.jobs, o.seed + static_cast<uint64_t>(f.choice) * 7919, o.rounds,
                                [&](uint64_t wseed, long n) {
                                    NiuRounds table(wseed);
                                    std::mt19937_64 rng(wseed);
                                    std::vector<int> rest;
                                    for (int c = 1; c <= 52; ++c) {
                                        if (std::find(sit.own.begin(), sit.own.end(), c) == sit.own.end())
                                            rest.push_back(c);
                                    }
                                    Tally tally;
                                    for (long r = 0; r < n; ++r) {
                                        // The player's four cards at places 0..3, the other 48 in a fresh random order.
                                        std::shuffle(rest.begin(), rest.end(), rng);
                                        std::vector<int> deck(sit.own.begin(), sit.own.end());
                                        deck.insert(deck.end(), rest.begin(), rest.end());
                                        double result = 0, predicted = 0;
                                        table.round(&deck, play, result, predicted);
                                        tally.add(result);
                                    }
                                    return tally;
                                });
            allOk = Report(fmt::format("{} grab {}", sit.name, f.choice == 0 ? "Pass" : fmt::format("x{}", f.choice)),
                           f.mean, t, f.se) &&
                    allOk;
        }
    }
    if (betRounds > 0 && (o.only.empty() || o.only == "bet")) {
        Tally t = InWorkers(o.jobs, o.seed + 104729, betRounds, [](uint64_t wseed, long n) {
            NiuRounds table(wseed);
            Tally tally;
            NiuRounds::Play play;
            play.askCoach = true;
            while (tally.n + tally.skipped < static_cast<double>(n)) {
                double result = 0, predicted = 0;
                if (table.round(nullptr, play, result, predicted)) {
                    tally.add(result - predicted);
                    ++play.betTurn;
                } else {
                    tally.skipped += 1;  // the player banked: no bet
                }
            }
            return tally;
        });
        allOk = Report("bet: result - coach", 0, t) && allOk;
    }
    const double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("%s in %.0f s\n", allOk ? "all within 3 standard errors" : "SOME DIFFER", secs);
    return allOk ? 0 : 1;
}
