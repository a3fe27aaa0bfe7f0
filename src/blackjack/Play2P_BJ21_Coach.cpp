// Auto-play and the strategy coach: the exact best play for the hand in play, shown beside the
// action buttons or played by the table itself.

#include <fmt/format.h>

#include "cards/BJ21_Rules.h"
#include "cards/BJ21_Strategy.h"
#include "frontend/Cs_MsgTip.h"
#include "platform/Element.h"
#include "platform/Engine.h"
#include "state/GsData.h"
#include "blackjack/Play2P_BJ21.h"
#include "tablekit/TableUi.h"

using table_ui::at;
using table_ui::show;

namespace {

// The look of a mode button: the current mode's looks pressed.
constexpr plat::Color kRaised{90, 120, 200, 255};
constexpr plat::Color kPressed{200, 150, 40, 255};

void SetPressed(plat::Element* b, bool pressed) {
    if (b && b->button()) b->button()->color = pressed ? kPressed : kRaised;
}

int PointOf(const CARDINFO& c) { return BJ21_Rules::PointOf(c.cValue); }

constexpr std::array<BJ21_Strategy::Action, 4> kShownOrder{BJ21_Strategy::Action::Hit, BJ21_Strategy::Action::Stand,
                                                           BJ21_Strategy::Action::Double, BJ21_Strategy::Action::Split};

plat::Localized ActionText(BJ21_Strategy::Action a) {
    switch (a) {
        case BJ21_Strategy::Action::Hit:
            return _("Hit");
        case BJ21_Strategy::Action::Stand:
            return _("Stand");
        case BJ21_Strategy::Action::Double:
            return _("Double");
        case BJ21_Strategy::Action::Split:
            return _("Split");
    }
    return {};
}

// "★Hit +0.04   Stand -0.12": each allowed action's expected result per unit stake, the best
// one starred.
std::string CoachLine(const BJ21_Strategy::Advice& a, bool english) {
    std::string line;
    for (auto act : kShownOrder) {
        const size_t i = static_cast<size_t>(act);
        if (!a.allowed[i]) continue;
        if (!line.empty()) line += "   ";
        if (act == a.best) line += "★";
        line += fmt::format("{} {:+.2f}", ActionText(act).pick(english), a.ev[i]);
    }
    return line;
}

}  // namespace

void Play2P_BJ21::FunBTN_Auto() {
    Play(Sound_Audio, Button);
    SetAuto(true);
}

void Play2P_BJ21::FunBTN_NonAuto() {
    Play(Sound_Audio, Button);
    SetAuto(false);
}

void Play2P_BJ21::SetAuto(bool on) {
    Auto_sw = on;
    autoStep_.clear();
    autoDone_.clear();
    SetPressed(BTN_Auto, on);
    SetPressed(BTN_NonAuto, !on);
}

void Play2P_BJ21::FunBTN_Coach() {
    Play(Sound_Audio, Button);
    Coach_sw = !Coach_sw;
    SetPressed(BTN_Coach, Coach_sw);
    ShowCoach();
}

bool Play2P_BJ21::CoachSituation(BJ21_Strategy::Situation& s) const {
    // Only a decision the player can take now: seat 0's turn, waiting for a button that can be
    // pressed (not while a card flies).
    if (NowPlay != 0 || IsDe[0] || !flow(BJ21_Flow::PA_Do_CallCard) || !BTN_StopCard || !BTN_StopCard->shown() ||
        !BTN_StopCard->interactable())
        return false;
    const int h = PlayHand();
    const BJ21RESULT& H = GameResult[static_cast<size_t>(h)];
    s = {};
    for (int k = 0; k <= H.card_inx && k < 5; ++k) s.hand.push_back(PointOf(H.card[static_cast<size_t>(k)]));
    // The dealer's second card is the face-up one.
    s.dealerUp = PointOf(GameResult[static_cast<size_t>(De_P1P2)].card[1]);
    if (H.IsSplite) {
        // Each split hand is weighed with its own cards and the other hand's first card, the way
        // the solver values a split.
        s.splitHand = true;
        s.removed.push_back(PointOf(GameResult[h == 0 ? kSplitSeat : 0].card[0]));
    }
    const BJ21_Rules::Hand hand = BJ21_Rules::HandOf(H);
    const int stake = User_Bet[static_cast<size_t>(h)];
    s.mayDouble = BJ21_Rules::DoubleAllowed(hand, H.IsDouble, IsDe[0], GsData::MyCoins, stake);
    s.maySplit = BJ21_Rules::SplitAllowed(hand, H.IsSplite, IsDe[0]) && GsData::MyCoins >= stake;
    return true;
}

const BJ21_Strategy::Advice* Play2P_BJ21::CoachAdvice() {
    BJ21_Strategy::Situation s;
    if (!CoachSituation(s)) return nullptr;
    std::string key = fmt::format("{}|{}|{}|{}{}{}", fmt::join(s.hand, ","), s.dealerUp, fmt::join(s.removed, ","),
                                  s.splitHand, s.mayDouble, s.maySplit);
    if (key != coachKey_) {
        coachAdvice_ = BJ21_Strategy::Solve(s);
        coachKey_ = std::move(key);
    }
    return coachAdvice_.valid ? &coachAdvice_ : nullptr;
}

void Play2P_BJ21::ShowCoach() {
    const BJ21_Strategy::Advice* a = Coach_sw ? CoachAdvice() : nullptr;
    show(Txt_Coach, a != nullptr);
    if (!a || !Txt_Coach || !Txt_Coach->label()) return;
    // Both languages, so a switch of language shows the other at once.
    Txt_Coach->setText(plat::Localized::made([advice = *a](bool english) { return CoachLine(advice, english); }),
                       engine().englishTexts());
}

void Play2P_BJ21::AutoStep() {
    if (!Auto_sw) return;
    // The break's notice only asks for an OK: auto-play takes it, as the player would, and goes
    // on. Any other message for the player (the free-chips offer, a failed record) ends it.
    const bool breakNotice = Tip && Tip->shown() && Cs_Tip && Cs_Tip->Go_Mode == TipMode::BreakNotice &&
                             flow(ClosingFlow::PA_Ads_cnt) && Cs_Tip->Btn_OK && Cs_Tip->Btn_OK->shown();
    if (Tip && Tip->shown() && !breakNotice) {
        SetAuto(false);
        return;
    }
    std::string step;
    if (breakNotice) {
        step = "notice";
    } else if (CoachAdvice()) {
        step = "decide";
    } else if (flow(BJ21_Flow::PA_WaitOver1) && BTN_Play && BTN_Play->shown() && BTN_Play->interactable()) {
        step = "next";
    } else if (flow(BJ21_Flow::Slt_Bet)) {
        step = "stake";
    }
    // Each step waits its own second; a step is taken once (a hit's card may take a frame or two
    // to land while the same decision still shows).
    const int h = PlayHand();
    // A split hand's first decision has as many cards as the pair had: the split flag tells them apart.
    const BJ21RESULT& H = GameResult[static_cast<size_t>(h)];
    const std::string id = fmt::format("{}:{}:{}:{}:{}", step, Round_cnt, h, H.card_inx, H.IsSplite);
    if (step.empty() || id == autoDone_) {
        autoStep_.clear();
        return;
    }
    if (id != autoStep_) {
        autoStep_ = id;
        autoSince_ = engine().time();
        return;
    }
    if (!engine().delayPassed(autoSince_, engine().pauseTime(kAutoDelay))) return;
    autoDone_ = id;
    autoStep_.clear();
    if (step == "notice") {
        engine().press(*Cs_Tip->Btn_OK);
        return;
    }
    if (step == "decide") {
        switch (CoachAdvice()->best) {
            case BJ21_Strategy::Action::Hit:
                FunBTN_CallCard();
                break;
            case BJ21_Strategy::Action::Stand:
                FunBTN_StopCard();
                break;
            case BJ21_Strategy::Action::Double:
                FunBTN_Double();
                break;
            case BJ21_Strategy::Action::Split:
                FunBTN_SpliteCard();
                break;
        }
        return;
    }
    // The next round goes at the stake the player chose, and only while the balance covers it.
    if (AutoStake <= 0 || GsData::MyCoins < AutoStake || GsData::MyCoins < GameBet) {
        SetAuto(false);
        return;
    }
    if (step == "next") {
        BTN_PLay();
    } else {
        Do_Bet(AutoStake / GameBet, 0);
        BTN_BetOk();
    }
}
