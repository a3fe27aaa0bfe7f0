// The long checks of the strategy solver against the real table: whole rounds of Play2P_BJ21 on
// the headless game host, in process, played the way the coach plays them.
//
//   strategy_check [--rounds N] [--edge-rounds N] [--jobs J] [--seed S] [--only NAME|edge]
//
// For each situation of the table below (seat 0's two cards and the dealer's face-up card, the
// other cards shuffled at random for every round), each allowed action is taken at the first
// decision and every later decision is the coach's best; the mean result per unit stake over N
// rounds with a decision (a dealer blackjack ends a round at the deal; such rounds are counted
// apart) must match the solver's expected result of that action
// within 3 standard errors. Then the house edge: rounds from the table's own shuffle with every
// decision the coach's, against the solver's expectation per round. Rounds run in J forked
// workers (the game keeps static state, so one game per process), each with its own seed.

#include <sys/wait.h>
#include <unistd.h>

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

#include "app/GameHost.h"
#include "check/CheckRounds.h"
#include "cards/BJ21_Strategy.h"
#include "platform/Element.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "state/GsData.h"
#include "blackjack/Play2P_BJ21.h"

namespace {

using check::InWorkers;
using check::Report;
using check::Tally;
using Action = BJ21_Strategy::Action;

struct Situation {
    const char* name;
    std::array<int, 2> player;  // card numbers 1..52 (13 * (suit - 1) + rank)
    int up;
};

constexpr int Card(int rank, int suit) { return 13 * (suit - 1) + rank; }

const Situation kSituations[] = {
    {"hard16_vs_10", {Card(10, 1), Card(6, 2)}, Card(13, 3)},  {"hard12_vs_4", {Card(10, 1), Card(2, 2)}, Card(4, 3)},
    {"hard11_vs_6", {Card(5, 1), Card(6, 2)}, Card(6, 3)},     {"soft18_vs_9", {Card(1, 1), Card(7, 2)}, Card(9, 3)},
    {"pair8_vs_10", {Card(8, 1), Card(8, 2)}, Card(10, 3)},    {"pairA_vs_6", {Card(1, 1), Card(1, 2)}, Card(6, 3)},
    {"hard20_vs_ace", {Card(10, 1), Card(12, 2)}, Card(1, 3)}, {"hard14_vs_7", {Card(9, 1), Card(5, 2)}, Card(7, 3)},
};

int PointOfNum(int num) { return std::min((num - 1) % 13 + 1, 10); }

// One game with the table open in room A at stake 100, every round played to its end.
class TableRounds {
public:
    explicit TableRounds(uint64_t seed) : host_(Options(seed)) {
        table_ = host_.engine().instantiate("BlackJack/Prefabs/Play2P_BlackJack")->behaviour<Play2P_BJ21>();
        table_->Ads_cnt = 1 << 30;  // no advertisement break between rounds
        host_.runFrame();
        table_->Slt_Room_A();
        host_.until([] { return Play2P_BJ21::Play_PA == BJ21_Flow::Slt_Bet; }, 60);
    }

    // Plays one round: the deck rigged when rig is given, first the forced action when one is
    // given (when the table offers it), then the coach's best. Returns false when the round is
    // to be left out (a dealer blackjack), else the result per unit stake in result.
    bool round(const std::vector<int>* rig, const Action* forced, double& result) {
        // Enough balance for any double or split, and never the free-chips offer.
        GsData::MyCoins = 1'000'000'000;
        if (rig) host_.engine().random().setDeckOverride(*rig);
        const int64_t before = GsData::MyCoins;
        table_->BTN_BetOk();
        bool first = true;
        std::string last;
        for (int frames = 0; frames < 100000; ++frames) {
            host_.runFrame();
            const std::string& flow = Play2P_BJ21::Play_PA;
            if (flow == BJ21_Flow::PA_WaitOver1) break;
            BJ21_Strategy::Situation s;
            if (!table_->CoachSituation(s)) continue;
            // One action per decision: a hit's card may take a frame or two to land.
            const int h = table_->PlayHand();
            const BJ21RESULT& H = table_->GameResult[static_cast<size_t>(h)];
            std::string id = fmt::format("{}:{}:{}", h, H.card_inx, H.IsSplite);
            if (id == last) continue;
            last = id;
            Action act = first && forced ? *forced : Best(s);
            first = false;
            Press(act);
        }
        if (Play2P_BJ21::Play_PA != BJ21_Flow::PA_WaitOver1) {
            std::fprintf(stderr, "strategy_check: a round did not reach its end (flow %s, seat %d)\n",
                         Play2P_BJ21::Play_PA.c_str(), Play2P_BJ21::NowPlay);
            std::exit(1);
        }
        const bool dealerBlackjack = table_->GameResult[static_cast<size_t>(table_->De_P1P2)].IsBJ21;
        result = static_cast<double>(GsData::MyCoins - before) / kStake;
        table_->BTN_PLay();
        host_.until([] { return Play2P_BJ21::Play_PA == BJ21_Flow::Slt_Bet; }, 60);
        return !dealerBlackjack;
    }

    static constexpr int kStake = 100;

private:
    static app::HostOptions Options(uint64_t seed) {
        app::HostOptions o;
        o.seed = seed;
        o.fps = 20;  // the table's waits are on the frame clock; fewer frames, the same round
        return o;
    }

    Action Best(const BJ21_Strategy::Situation& s) {
        std::string key = fmt::format("{}|{}|{}|{}{}{}", fmt::join(s.hand, ","), s.dealerUp, fmt::join(s.removed, ","),
                                      s.splitHand, s.mayDouble, s.maySplit);
        auto it = cache_.find(key);
        if (it == cache_.end()) it = cache_.emplace(key, BJ21_Strategy::Solve(s).best).first;
        return it->second;
    }

    void Press(Action a) {
        switch (a) {
            case Action::Hit:
                table_->FunBTN_CallCard();
                break;
            case Action::Stand:
                table_->FunBTN_StopCard();
                break;
            case Action::Double:
                table_->FunBTN_Double();
                break;
            case Action::Split:
                table_->FunBTN_SpliteCard();
                break;
        }
    }

    app::GameHost host_;
    Play2P_BJ21* table_ = nullptr;
    std::unordered_map<std::string, Action> cache_;
};

}  // namespace

int main(int argc, char** argv) {
    long edgeRounds = 10'000'000;
    const check::Options o =
        check::ParseOptions(argc, argv, "strategy_check", 1'000'000, {{"--edge-rounds", &edgeRounds}});
    plat::clearLogSinks();
    bool allOk = true;
    const auto start = std::chrono::steady_clock::now();
    for (const Situation& sit : kSituations) {
        if (!o.only.empty() && o.only != sit.name) continue;
        BJ21_Strategy::Situation s;
        s.hand = {PointOfNum(sit.player[0]), PointOfNum(sit.player[1])};
        s.dealerUp = PointOfNum(sit.up);
        s.mayDouble = true;
        s.maySplit = (sit.player[0] - 1) % 13 == (sit.player[1] - 1) % 13;
        const BJ21_Strategy::Advice advice = BJ21_Strategy::Solve(s);
        for (int a = 0; a < BJ21_Strategy::kActions; ++a) {
            if (!advice.allowed[static_cast<size_t>(a)]) continue;
            const Action act = static_cast<Action>(a);
            Tally t =
                InWorkers(o.jobs, o.seed + static_cast<uint64_t>(a) * 7919, o.rounds, [&](uint64_t wseed, long n) {
                    TableRounds table(wseed);
                    std::mt19937_64 rng(wseed);
                    std::vector<int> rest;
                    for (int c = 1; c <= 52; ++c) {
                        if (c != sit.player[0] && c != sit.player[1] && c != sit.up) rest.push_back(c);
                    }
                    Tally tally;
                    // n rounds with a decision; those the dealer's blackjack ends at the deal are
                    // counted apart.
                    while (tally.n < static_cast<double>(n)) {
                        // Seat 0's two cards at places 0 and 1, the face-up card at place 6, the other
                        // 49 cards in a fresh random order around them.
                        std::shuffle(rest.begin(), rest.end(), rng);
                        std::vector<int> deck{sit.player[0], sit.player[1], rest[0], rest[1], rest[2], rest[3], sit.up};
                        deck.insert(deck.end(), rest.begin() + 4, rest.end());
                        double result = 0;
                        if (table.round(&deck, &act, result)) {
                            tally.add(result);
                        } else {
                            tally.skipped += 1;
                        }
                    }
                    return tally;
                });
            allOk = Report(fmt::format("{} {}", sit.name, BJ21_Strategy::ActionName(act)),
                           advice.ev[static_cast<size_t>(a)], t) &&
                    allOk;
        }
    }
    if (edgeRounds > 0 && (o.only.empty() || o.only == "edge")) {
        Tally t = InWorkers(o.jobs, o.seed + 104729, edgeRounds, [](uint64_t wseed, long n) {
            TableRounds table(wseed);
            Tally tally;
            for (long r = 0; r < n; ++r) {
                double result = 0;
                table.round(nullptr, nullptr, result);
                tally.add(result);
            }
            return tally;
        });
        allOk = Report("round, perfect play", BJ21_Strategy::RoundExpectation(), t) && allOk;
        std::printf("house edge: solver %.3f%%, table %.3f%% +/- %.3f%% (one standard error)\n",
                    -100 * BJ21_Strategy::RoundExpectation(), -100 * t.mean(), 100 * t.stderror());
    }
    const double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("%s in %.0f s\n", allOk ? "all within 3 standard errors" : "SOME DIFFER", secs);
    return allOk ? 0 : 1;
}
