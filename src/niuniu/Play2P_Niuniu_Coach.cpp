// The NiuNiu coach at the table: at the grab and at the bet, the expected result of each open
// choice per unit of the room's base, under its button, the best starred. The figures are
// sampled off the frame (plat::BackgroundWork) whenever what the player knows changes: a seat
// shows its bid, the banker is chosen, the balance moves.

#include <fmt/format.h>

#include <cmath>
#include <random>

#include "cards/Niu_Coach.h"
#include "niuniu/Play2P_Niuniu.h"
#include "platform/BackgroundWork.h"
#include "platform/Element.h"
#include "platform/Engine.h"
#include "state/GsData.h"
#include "tablekit/TableUi.h"

using table_ui::at;
using table_ui::setText;
using table_ui::show;
namespace nf = Niu_Flow;

namespace {

// The look of the switch: pressed while the coach is on (as at the Blackjack table).
constexpr plat::Color kRaised{90, 120, 200, 255};
constexpr plat::Color kPressed{200, 150, 40, 255};

// "★+0.41" over "±0.01" under the best choice's button, "=" for one equal to it within the
// error (or the same in every deal).
std::string FigureText(const niu_coach::Advice& a, const niu_coach::Figure& f) {
    const double mean = std::abs(f.mean) < 0.005 ? 0.0 : f.mean;
    return fmt::format("{}{:+.2f}\n±{:.2f}", f.choice == a.best ? "★" : f.equal ? "=" : "", mean, f.se);
}

}  // namespace

void Play2P_Niuniu::FunBTN_Coach() {
    Play(Sound_Audio, Button);
    Coach_sw = !Coach_sw;
    if (BTN_Coach && BTN_Coach->button()) BTN_Coach->button()->color = Coach_sw ? kPressed : kRaised;
    ShowCoach();
}

bool Play2P_Niuniu::CoachSituation(niu_coach::Situation& s) const {
    s = {};
    if (flow(nf::PA_Grab) && Bid[0] < 0) {
        s.stage = niu_coach::Stage::Grab;
    } else if (flow(nf::PA_Bet) && Banker.seat != 0) {
        s.stage = niu_coach::Stage::Bet;
        s.banker = Banker;
        for (int p = 1; p < kSeats; ++p) s.bets[static_cast<size_t>(p)] = BetRate[static_cast<size_t>(p)];
    } else {
        return false;
    }
    std::copy_n(AllPa.begin(), 4, s.own.begin());
    s.gameBet = GameBet;
    s.balance = GsData::MyCoins;
    // The bank that went round before this round's grab: at the bet LastBanker is already this
    // round's, and the bet does not need it.
    s.lastBanker = LastBanker;
    for (int p = 1; p < kSeats; ++p) s.bids[static_cast<size_t>(p)] = Bid[static_cast<size_t>(p)];
    return true;
}

std::string Play2P_Niuniu::CoachKey(const niu_coach::Situation& s) {
    std::string key = fmt::format("{}|{}|{}|{}|{}|{}", static_cast<int>(s.stage), s.gameBet, s.balance, s.lastBanker,
                                  s.banker.seat, s.banker.multiple);
    for (const CARDINFO& c : s.own) key += fmt::format(",{}", c.Num);
    for (int p = 1; p < kSeats; ++p)
        key += fmt::format("|{}:{}", s.bids[static_cast<size_t>(p)], s.bets[static_cast<size_t>(p)]);
    return key;
}

void Play2P_Niuniu::UpdateCoach() {
    niu_coach::Situation s;
    const bool open = Coach_sw && CoachSituation(s);
    const std::string key = open ? CoachKey(s) : std::string();
    if (key != coachKey_) {
        // The question changed: the sampling for the old one is dropped, its figures go.
        if (coachJob_) coachJob_->cancel();
        coachJob_.reset();
        coachAdvice_.reset();
        coachKey_ = key;
        if (open) {
            // Seeded by the question, so the same situation shows the same figures.
            auto gen = std::make_shared<std::mt19937_64>(std::hash<std::string>{}(key));
            auto solver = std::make_shared<niu_coach::Solver>(
                s, [gen](int n) { return std::uniform_int_distribution<int>(0, n - 1)(*gen); });
            coachJob_ = plat::BackgroundWork::Start(
                engine(), [solver] { return solver->Step(); },
                [this, solver, key] {
                    if (key != coachKey_) return;
                    coachAdvice_ = solver->Result();
                    ShowCoach();
                });
        }
        ShowCoach();
    }
}

const niu_coach::Advice* Play2P_Niuniu::CoachAdvice() const {
    return coachAdvice_ && coachAdvice_->valid ? &*coachAdvice_ : nullptr;
}

void Play2P_Niuniu::ShowCoach() {
    const bool open = !coachKey_.empty();
    const niu_coach::Advice* a = CoachAdvice();
    const bool grab = flow(nf::PA_Grab);
    for (int k = 0; k < 5; ++k) {
        plat::Element* label = at(Txt_Coach, k);
        // Under button k: the grab's choice k (Pass, x1..x4) or the bet's x(k + 1).
        const int choice = grab ? k : k + 1;
        const niu_coach::Figure* f = a ? a->find(choice) : nullptr;
        // While the figures are worked out, a mark under every button that can be pressed.
        plat::Element* button = at(grab ? BTN_Grab : BTN_Bet, k);
        const bool waiting = !a && button && button->button() && button->button()->interactable;
        show(label, open && (f || waiting));
        if (open) setText(label, f ? FigureText(*a, *f) : "…");
    }
}
