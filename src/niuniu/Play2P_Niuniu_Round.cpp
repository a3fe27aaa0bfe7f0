// One NiuNiu round on the table: the shuffle and the deal, the grab for the banker, the bets,
// the fifth card, the player's reveal, the show and the settlement carried by chip flights.

#include <fmt/format.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <optional>
#include <vector>

#include "cards/Niu_Data.h"
#include "niuniu/Play2P_Niuniu.h"
#include "platform/Element.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "state/GsData.h"
#include "state/ChipBook.h"
#include "state/RoundHistory.h"
#include "platform/Tween.h"
#include "state/NumberText.h"
#include "tablekit/FlyingChips.h"
#include "tablekit/TableUi.h"

using table_ui::at;
using table_ui::setInteractable;
using table_ui::setText;
using table_ui::show;
namespace nf = Niu_Flow;

namespace {

constexpr float kRaise = 24.0f;      // how far the player's raised cards stand out
constexpr float kShowRaise = 10.0f;  // how far a shown niu's three cards stand out
constexpr float kPileX = 320, kPileY = 790;

bool english() { return table_break::English(); }

// One of the table's own texts, so a language switch shows it in the other at once.
void setBoth(plat::Element* e, const plat::Localized& text) { table_ui::setText(e, text, english()); }

int point(const CARDINFO& c) { return static_cast<int>(c.ccValue); }

}  // namespace

// ---- texts ----

plat::Localized Play2P_Niuniu::TypeTexts(int type) {
    return plat::format(plat::fixed("{} x{}"), RoundHistory::KindName(RoundHistory::NiuKind(type)),
                        Niu_Data::Get_Rate(type));
}

std::string Play2P_Niuniu::TypeLabel(int type) { return TypeTexts(type).pick(english()); }

plat::Localized Play2P_Niuniu::BidTexts(int bid) {
    if (bid <= 0) return _("Pass");
    return plat::format(_("Grab x{}"), bid);
}

std::string Play2P_Niuniu::BidLabel(int bid) { return BidTexts(bid).pick(english()); }

plat::Localized Play2P_Niuniu::GrabTexts(int k) const {
    if (k == 0) return _("Pass");
    return plat::fixed(fmt::format("x{}\n{}", k, NumberText::Of(niu_table::BankerWorstCase(GameBet, k))));
}

std::string Play2P_Niuniu::GrabCaption(int k) const { return GrabTexts(k).pick(english()); }

std::string Play2P_Niuniu::BetCaption(int m) const {
    return fmt::format("x{}\n{}", m, NumberText::Of(niu_table::Stake(GameBet, Banker.multiple, m)));
}

// ---- the shuffle and the deal ----

bool Play2P_Niuniu::DoWashCard_01() {
    return table_break::WashOneCard(engine(), element(), MainCard, at(MaskCardItem, MaskCardItem_inx), Wash_inx, kPileX,
                                    kPileY);
}

void Play2P_Niuniu::DoIniCard() {
    Niu_Data::InitCard(AllPa);
    Niu_Data::RandomCard(AllPa, engine().random());
    // Each computer seat judges its own four cards only; it never looks at another place.
    for (int p = 1; p < kSeats; ++p) {
        Strength[static_cast<size_t>(p)] = niu_table::Strength(std::span<const CARDINFO, 4>(AllPa.data() + 5 * p, 4));
    }
    Send_inx = 0;
    DoSendOk_cnt = 0;
}

void Play2P_Niuniu::PlaceCard(int q, bool raised) {
    plat::Element* pic = at(PlayerPa, q);
    if (!pic || static_cast<size_t>(q) >= cardPlace_.size()) return;
    plat::Vec3 home = cardPlace_[static_cast<size_t>(q)];
    const float lift = !raised ? 0.0f : q < 5 ? kRaise : kShowRaise;
    pic->setLocalPosition({home.x, home.y + lift, home.z});
}

void Play2P_Niuniu::SendOneCard(int p1p2, int inx) {
    if (p1p2 < 0 || p1p2 >= kSeats || inx < 0 || inx > 4) return;
    NowPlay = p1p2;
    const int q = 5 * p1p2 + inx;
    const int pile = Send_inx;
    plat::Element* pic = at(PlayerPa, q);
    plat::Element* deckCard = pile >= 0 && pile < kPileSlots ? MainCard[static_cast<size_t>(pile)] : nullptr;
    if (pic && deckCard) {
        PlaceCard(q, false);
        pic->setActive(false);
        // The card flies at the size it lands at: the player's large, the computer seats' small.
        deckCard->setLocalScale(pic->localScale());
        engine().tweens().moveTo(*deckCard, pic->position(), engine().flightTime(kCardFlight), this,
                                 [this, p1p2, inx, pile] { DoSendOk(p1p2, inx, pile); });
    } else {
        // Without a pile object to fly, the card lands at once so the round cannot stall.
        DoSendOk(p1p2, inx, pile);
    }
    Play(Sound_Audio, CardOut);
}

void Play2P_Niuniu::DoSendOk(int p1p2, int inx, int pile) {
    const int q = 5 * p1p2 + inx;
    if (plat::Element* pic = at(PlayerPa, q)) {
        // The player sees its first four cards; the fifth lands face down for the player to
        // turn, and the computer seats' cards stay hidden until the show.
        const bool open = p1p2 == 0 && inx < 4;
        pic->setSprite(open ? FaceOf(AllPa[static_cast<size_t>(q)]) : at(Sprite_Card_Bk, MaskCardItem_inx));
        pic->setActive(true);
    }
    if (pile >= 0 && pile < kPileSlots) {
        if (plat::Element* deckCard = MainCard[static_cast<size_t>(pile)]; deckCard && deckCard->image()) {
            deckCard->image()->rendererEnabled = false;
        }
    }
    ++DoSendOk_cnt;
    // A card landing after the player began to leave moves nothing.
    if (DoSendOk_cnt == 4 * kSeats && flow(nf::PA_WaitSendCard)) OpenGrab();
    if (DoSendOk_cnt == 5 * kSeats && flow(nf::PA_WaitFifth)) {
        Phase_Timer = engine().time();
        DelayTime_To00();
        show(BTN_Turn, true);
        table_ui::focus(BTN_Turn);
        setInteractable(at(BTN_Card, 4), true);
        setBoth(Txt_Note, _("Turn your fifth card"));
        SetTimer(kTurnSeconds);
        MoveFlow(nf::PA_TurnCard);
    }
}

// ---- the grab ----

void Play2P_Niuniu::OpenGrab() {
    Phase_Timer = engine().time();
    Bid.fill(-1);
    // Every computer seat's moment and variety are drawn now, in seat order, whatever the cards,
    // so a bid is the same whichever frame its moment falls in and whatever the frame rate.
    for (int p = 1; p < kSeats; ++p) {
        BidAt[static_cast<size_t>(p)] = engine().random().range(300, 1201) / 1000.0f;
        BidVariety[static_cast<size_t>(p)] = engine().random().range(0, 100);
    }
    show(Slt_Grab, true);
    for (int k = 0; k <= niu_table::kMaxGrab; ++k) {
        plat::Element* b = at(BTN_Grab, k);
        table_ui::setText(b, GrabTexts(k), english());
        setInteractable(b, niu_table::GrabEnabled(GsData::MyCoins, GameBet, k));
    }
    // Pass, always open, is where the keys begin.
    table_ui::focus(at(BTN_Grab, 0));
    setBoth(Txt_Note, _("Grab the banker"));
    SetTimer(kGrabSeconds);
    MoveFlow(nf::PA_Grab);
}

void Play2P_Niuniu::BTN_GrabX(int k) {
    if (!flow(nf::PA_Grab) || Bid[0] >= 0) return;
    if (!niu_table::GrabEnabled(GsData::MyCoins, GameBet, k)) return;
    Play(Sound_Audio, Button);
    Bid[0] = k;
    table_ui::setText(at(Txt_Bid, 0), BidTexts(k), english());
    show(Slt_Grab, false);
}

void Play2P_Niuniu::Flow_Grab() {
    SetTimer(kGrabSeconds);
    for (int p = 1; p < kSeats; ++p) {
        size_t s = static_cast<size_t>(p);
        if (Bid[s] >= 0 || !engine().delayPassed(Phase_Timer, engine().pauseTime(BidAt[s]))) continue;
        Bid[s] = niu_table::ComputerGrab(Strength[s], BidVariety[s]);
        table_ui::setText(at(Txt_Bid, p), BidTexts(Bid[s]), english());
    }
    if (Bid[0] < 0 && engine().delayPassed(Phase_Timer, kGrabSeconds)) BTN_GrabX(0);
    if (std::any_of(Bid.begin(), Bid.end(), [](int b) { return b < 0; })) return;

    const int tied = niu_table::TiedSeats(Bid);
    Banker = niu_table::ChooseBanker(Bid, LastBanker, tied > 1 ? engine().random().range(0, tied) : 0);
    LastBanker = Banker.seat;
    show(at(De, Banker.seat), true);
    setText(at(Txt_De, Banker.seat), fmt::format("x{}", Banker.multiple));
    setText(Txt_Timer, "");
    if (Banker.seat == 0) {
        setBoth(Txt_Note, _("You are the banker"));
    } else {
        setText(Txt_Note, "");
    }
    DelayTime_To00();
    MoveFlow(nf::PA_Banker);
}

// ---- the bets ----

void Play2P_Niuniu::Flow_Banker() {
    // The computer seats bet from their own four cards, a variety drawn for each in seat order.
    for (int p = 1; p < kSeats; ++p) {
        size_t s = static_cast<size_t>(p);
        if (p == Banker.seat) continue;
        BetRate[s] = niu_table::ComputerBet(Strength[s], engine().random().range(0, 100));
        User_Bet[s] = static_cast<int32_t>(niu_table::Stake(GameBet, Banker.multiple, BetRate[s]));
        setText(at(Txt_Bet, p), fmt::format("x{} {}", BetRate[s], NumberText::Of(User_Bet[s])));
    }
    if (Banker.seat == 0) {
        DelayTime_To00();
        Send_inx = 4 * kSeats;
        MoveFlow(nf::PA_SendFifth);
        return;
    }
    OpenBets();
}

void Play2P_Niuniu::OpenBets() {
    Phase_Timer = engine().time();
    show(Slt_Bet, true);
    for (int m = 1; m <= niu_table::kMaxBet; ++m) {
        plat::Element* b = at(BTN_Bet, m - 1);
        setText(b, BetCaption(m));
        setInteractable(b, niu_table::BetEnabled(GsData::MyCoins, GameBet, Banker.multiple, m));
    }
    table_ui::focus(at(BTN_Bet, 0));
    setBoth(Txt_Note, _("Place your bet"));
    SetTimer(kBetSeconds);
    MoveFlow(nf::PA_Bet);
}

void Play2P_Niuniu::BTN_BetX(int m) {
    if (!flow(nf::PA_Bet)) return;
    if (!niu_table::BetEnabled(GsData::MyCoins, GameBet, Banker.multiple, m)) return;
    const int64_t stake = niu_table::Stake(GameBet, Banker.multiple, m);
    if (stake > GsData::MyCoins) {
        // Not reached while a round needs CanStartRound to begin; a stake the balance does not
        // cover is never taken.
        Get_FreeChip_Tip();
        return;
    }
    Play(Sound_Audio, Button);
    // The stake leaves the balance and is booked at once, its round opened first.
    BetRate[0] = m;
    User_Bet[0] = static_cast<int32_t>(stake);
    BeginRound(GsData::MyCoins);
    ChipBook::TakeStake(engine(), stake);
    G_TotalBet += stake;
    ShowCredit();
    setText(at(Txt_Bet, 0), fmt::format("x{} {}", m, NumberText::Of(stake)));
    show(Slt_Bet, false);
    setText(Txt_Timer, "");
    setText(Txt_Note, "");
    DelayTime_To00();
    Send_inx = 4 * kSeats;
    MoveFlow(nf::PA_SendFifth);
}

void Play2P_Niuniu::Flow_Bet() {
    SetTimer(kBetSeconds);
    if (engine().delayPassed(Phase_Timer, kBetSeconds)) BTN_BetX(1);
}

// ---- the fifth card and the reveal ----

void Play2P_Niuniu::BTN_TurnCard() {
    if (!flow(nf::PA_TurnCard)) return;
    FifthTurned = true;
    if (plat::Element* pic = at(PlayerPa, 4)) pic->setSprite(FaceOf(AllPa[4]));
    show(squeezeBack_, false);
    show(BTN_Turn, false);
    show(Slt_Reveal, true);
    Raised.fill(false);
    for (plat::Element* c : BTN_Card) setInteractable(c, true);
    table_ui::focus(BTN_Hint);
    setBoth(Txt_Note, _("Raise three cards that make a multiple of 10"));
    Phase_Timer = engine().time();
    SetTimer(kRevealSeconds);
    ShowSums();
    MoveFlow(nf::PA_Reveal);
}

void Play2P_Niuniu::SqueezeFifth(float dy, bool released) {
    if (!flow(nf::PA_TurnCard)) return;
    plat::Element* pic = at(PlayerPa, 4);
    const float pulled = std::clamp(dy, 0.0f, kSqueeze);
    // Pulled all the way, or let go past half way: the card is turned.
    if (dy >= kSqueeze || (released && pulled >= kSqueeze / 2)) {
        show(squeezeBack_, false);
        BTN_TurnCard();
        return;
    }
    if (!pic || !squeezeBack_ || cardPlace_.size() < 5) return;
    if (released || pulled <= 0) {
        // Let go short of half way: the back settles over the card again.
        show(squeezeBack_, false);
        pic->setSprite(at(Sprite_Card_Bk, MaskCardItem_inx));
        return;
    }
    // The face lies in the card's place and its back slides up off it with the pointer, so the
    // face shows from its lower edge in proportion to the drag.
    pic->setSprite(FaceOf(AllPa[4]));
    squeezeBack_->setSprite(at(Sprite_Card_Bk, MaskCardItem_inx));
    const plat::Vec3 home = cardPlace_[4];
    squeezeBack_->setLocalPosition({home.x, home.y + pulled, home.z + 0.005f});
    squeezeBack_->setActive(true);
}

void Play2P_Niuniu::BTN_CardUp(int k) {
    if (k == 4 && flow(nf::PA_TurnCard)) {
        BTN_TurnCard();
        return;
    }
    if (!flow(nf::PA_Reveal) || k < 0 || k > 4) return;
    const size_t s = static_cast<size_t>(k);
    const int up = static_cast<int>(std::count(Raised.begin(), Raised.end(), true));
    if (!Raised[s] && up >= 3) return;  // three at most
    Raised[s] = !Raised[s];
    PlaceCard(k, Raised[s]);
    ShowSums();
}

std::pair<int, int> Play2P_Niuniu::RaisedSums() const {
    int up = 0, down = 0;
    for (int k = 0; k < 5; ++k) (Raised[static_cast<size_t>(k)] ? up : down) += point(AllPa[static_cast<size_t>(k)]);
    return {up, down};
}

void Play2P_Niuniu::ShowSums() {
    auto [up, down] = RaisedSums();
    const int raised = static_cast<int>(std::count(Raised.begin(), Raised.end(), true));
    if (raised == 0) {
        // Nothing raised yet: what to do, and the five cards' sum (whose last digit is the niu's
        // point when there is one).
        setBoth(Txt_SumUp, _("Raise 3"));
        setBoth(Txt_SumDown, plat::format(_("Sum {}"), down));
    } else {
        setBoth(Txt_SumUp, plat::format(_("Up {}"), up));
        setBoth(Txt_SumDown, plat::format(_("Down {}"), down));
    }
    setInteractable(BTN_Niu, raised == 3 && up % 10 == 0);
}

void Play2P_Niuniu::BTN_NiuOk() {
    if (!flow(nf::PA_Reveal)) return;
    auto [up, down] = RaisedSums();
    (void)down;
    if (std::count(Raised.begin(), Raised.end(), true) != 3 || up % 10 != 0) return;
    EndReveal();
}

void Play2P_Niuniu::BTN_NoNiuOk() {
    if (!flow(nf::PA_Reveal)) return;
    CARDRESULT cr;
    Niu_Data::Get_Result(AllPa, cr, 0);
    if (cr.NiuType > 0) {
        setBoth(Txt_Note, _("There is a niu in your hand: look again"));
        return;
    }
    EndReveal();
}

void Play2P_Niuniu::BTN_HintOk() {
    if (!flow(nf::PA_Reveal)) return;
    CARDRESULT cr;
    Niu_Data::Get_Result(AllPa, cr, 0);
    Raised.fill(false);
    if (cr.NiuType > 0) {
        for (int g = 0; g < 3; ++g) {
            for (int k = 0; k < 5; ++k) {
                if (AllPa[static_cast<size_t>(k)].Num == cr.card[static_cast<size_t>(g)].Num)
                    Raised[static_cast<size_t>(k)] = true;
            }
        }
    }
    for (int k = 0; k < 5; ++k) PlaceCard(k, Raised[static_cast<size_t>(k)]);
    // The hint's answer is the next press: Niu for the cards it raised, or No niu.
    ShowSums();
    table_ui::focus(cr.NiuType > 0 ? BTN_Niu : BTN_NoNiu);
    if (cr.NiuType > 0) {
        setText(Txt_Note, "");
    } else {
        setBoth(Txt_Note, _("No niu in this hand"));
    }
}

void Play2P_Niuniu::Flow_Reveal() {
    SetTimer(kRevealSeconds);
    if (!engine().delayPassed(Phase_Timer, kRevealSeconds)) return;
    // No choice in time: the hand is arranged for the player.
    BTN_HintOk();
    EndReveal();
}

void Play2P_Niuniu::EndReveal() {
    show(Slt_Reveal, false);
    for (plat::Element* c : BTN_Card) setInteractable(c, false);
    setText(Txt_Timer, "");
    setText(Txt_Note, "");
    // What the table shows, and what it settles, is Get_Result's reading of the hand.
    ShowHand(0, true);
    ShowNext = 0;
    DelayTime_To00();
    MoveFlow(nf::PA_Show);
}

// ---- the show ----

void Play2P_Niuniu::ShowHand(int p1p2, bool arranged) {
    CARDRESULT cr;
    Niu_Data::Get_Result(AllPa, cr, p1p2);
    for (int k = 0; k < 5; ++k) {
        const int q = 5 * p1p2 + k;
        plat::Element* pic = at(PlayerPa, q);
        if (!pic) continue;
        const CARDINFO& c = arranged ? cr.card[static_cast<size_t>(k)] : AllPa[static_cast<size_t>(q)];
        pic->setSprite(FaceOf(c));
        pic->setActive(true);
        PlaceCard(q, arranged && cr.NiuType > 0 && k < 3);
    }
    table_ui::setText(at(Txt_CType, p1p2), TypeTexts(cr.NiuType), english());
}

void Play2P_Niuniu::Flow_Show() {
    if (!DelayTime_Chk(engine().pauseTime(kShowGap))) return;
    DelayTime_To00();
    // The computer seats in seat order, the banker last.
    std::vector<int> order;
    for (int p = 1; p < kSeats; ++p) {
        if (p != Banker.seat) order.push_back(p);
    }
    if (Banker.seat != 0) order.push_back(Banker.seat);
    if (ShowNext < static_cast<int>(order.size())) {
        ShowHand(order[static_cast<size_t>(ShowNext++)], true);
        return;
    }
    MoveFlow(nf::PA_ComPare);
}

// ---- settlement and chips ----

std::string Play2P_Niuniu::ScoreText(int p) const {
    if (!Result) return "";
    const int32_t s = Result->score(p);
    // A seat's result says how it came about: the stake times the rate it was settled at
    // ("-600 (300×2)"), so the rate is never read as a further multiple. A loss the balance could
    // not cover in full, and the banker's sum, show the amount alone.
    const int64_t stake = Result->stakes[static_cast<size_t>(p)];
    const int rate = Result->rate(p);
    const std::string amount = (s >= 0 ? "+" : "") + NumberText::Of(s);
    if (p != Banker.seat && s != 0 && std::abs(int64_t{s}) == stake * rate)
        return fmt::format("{} ({}×{})", amount, NumberText::Of(stake), rate);
    return amount;
}

void Play2P_Niuniu::SettleRound() {
    Result = niu_table::Settle(std::span<const CARDINFO, niu_table::kDealCards>(AllPa.data(), niu_table::kDealCards),
                               Banker, User_Bet);
    // The player loses only what it holds: the scores and flights say what moves.
    niu_table::CapPlayer(*Result, GsData::MyCoins);
    // The player who banks stakes nothing: the round opens with its settlement.
    if (!round_.IsOpen()) BeginRound(GsData::MyCoins);
    // Kept as a draft before the player's winnings are journalled below.
    round_.Draft(engine(), RoundRecordNow());
    roundDecided_ = true;
    winnersToFly_ = false;
    for (const auto& t : Result->flights) winnersToFly_ = winnersToFly_ || t.from == Banker.seat;
    for (int p = 0; p < kSeats; ++p) setText(at(Txt_WinScore, p), ScoreText(p));
    // What the player is to receive is journalled now, before any chip leaves, so a payout that
    // is decided is booked exactly once even if the run ends before it lands.
    const bool banks = Banker.seat == 0;
    for (const auto& t : Result->flights) {
        if (t.to != 0) continue;
        const size_t from = static_cast<size_t>(t.from);
        PendingAmount[from] = niu_table::PlayerCredit(t, banks, User_Bet[0]);
        PendingId[from] = ChipBook::RecordPending(engine(), PendingAmount[from], "Play2P_Niuniu");
    }
}

void Play2P_Niuniu::Proc_Compare() {
    SettleRound();
    if (Result->score(0) > 0 || (Banker.seat == 0 && Result->score(0) >= 0)) Play(Sound_Audio, GameWin);
    // Losers pay the banker first; the banker pays the winners once those chips have landed.
    for (const auto& t : Result->flights) {
        if (t.to == Banker.seat) Show_FlyChips(t);
    }
    MoveFlow(nf::PA_PayLosers);
}

bool Play2P_Niuniu::StakesTaken() const {
    if (round_.IsOpen()) return true;
    if (Banker.seat != 0) return false;
    return std::any_of(User_Bet.begin() + 1, User_Bet.end(), [](int32_t b) { return b > 0; });
}

void Play2P_Niuniu::LeaveRound() {
    if (!Result && StakesTaken()) {
        // Played out as the table would have: every hand read by the rules and shown, the
        // losers paying the banker before the banker pays the winners.
        for (int p = 0; p < kSeats; ++p) ShowHand(p, true);
        SettleRound();
        for (const auto& t : Result->flights) {
            if (t.to == Banker.seat) FlyChips_OK(t);
        }
    }
    LandEverythingNow();
}

void Play2P_Niuniu::LandEverythingNow() {
    const bool winnersOwed = winnersToFly_ && Result;
    // One at a time, so the round's record goes with the last of them; while the winners are
    // still owed, none of these is the round's last booking.
    while (!flights_.empty()) {
        Flight fl = flights_.front();
        flights_.erase(flights_.begin());
        if (plat::Element* chip = at(Fly_Chips, FlightSeat(fl.t)); chip && !chip->destroyed()) {
            engine().tweens().stopAll(*chip);
            chip->setActive(false);
        }
        FlyChips_OK(fl.t);
    }
    // A banker that leaves before its winners' chips took off still owes them: the player as
    // banker pays, and the player as a winner is paid, as if those flights had landed.
    // Paid one after another, the last payment being the round's last booking.
    if (winnersOwed) {
        std::vector<niu_table::Transfer> owed;
        for (const auto& t : Result->flights) {
            if (t.from == Banker.seat) owed.push_back(t);
        }
        for (size_t i = 0; i < owed.size(); ++i) {
            winnersToFly_ = i + 1 < owed.size();
            FlyChips_OK(owed[i]);
        }
    }
    winnersToFly_ = false;
    // Winnings decided but not yet in the air are booked too.
    for (int s = 0; s < kSeats; ++s) LandPending(s);
}

void Play2P_Niuniu::KeepFlyChipsClear() {
    std::vector<table_ui::FlyingChip> flying;
    for (const Flight& fl : flights_) {
        plat::Element* chip = at(Fly_Chips, FlightSeat(fl.t));
        if (!chip || !chip->shown()) continue;
        std::optional<plat::Vec3> placed = engine().tweens().placement(fl.tween, engine().time());
        if (placed) flying.push_back({chip, at(Txt_FlyChips, FlightSeat(fl.t)), *placed});
    }
    table_ui::KeepFlyingChipsClear(element(), flying);
}

void Play2P_Niuniu::Show_FlyChips(const niu_table::Transfer& t) {
    const int seat = FlightSeat(t);
    plat::Element* chip = at(Fly_Chips, seat);
    plat::Element* from = at(PlayerPa, 5 * t.from + 2);
    plat::Element* to = at(PlayerPa, 5 * t.to + 2);
    if (!chip || !from || !to) {
        // Nothing to fly: the amount is booked at once rather than lost.
        FlyChips_OK(t);
        return;
    }
    chip->setActive(true);
    setText(at(Txt_FlyChips, seat), NumberText::Of(t.amount));
    plat::Vec3 start = from->position();
    chip->setPosition({start.x, start.y, chip->position().z});
    plat::Vec3 target = to->position();
    // The flight is kept until it lands, so a table destroyed meanwhile can still book it.
    auto id = std::make_shared<uint64_t>(0);
    *id = engine().tweens().moveTo(
        *chip, {target.x, target.y, 0}, engine().flightTime(kChipFlight), this, [this, t, id, chip] {
            flights_.erase(
                std::remove_if(flights_.begin(), flights_.end(), [&](const Flight& fl) { return fl.tween == *id; }),
                flights_.end());
            chip->setActive(false);
            FlyChips_OK(t);
        });
    flights_.push_back({*id, t});
    // A flight started after this frame's Update is drawn from its start point this frame.
    KeepFlyChipsClear();
}

void Play2P_Niuniu::FlyChips_OK(const niu_table::Transfer& t) {
    if (t.to == 0) LandPending(t.from);
    if (t.from == 0) {
        // What the player pays beyond a stake already taken, never below 0; with the round's
        // record when it is the round's last booking.
        const int64_t after = niu_table::PlayerBalanceAfter(GsData::MyCoins, t, Banker.seat == 0, User_Bet[0]);
        // The visit's chips paid count what a loss takes beyond the stake too, so the
        // round-over panel's paid and won add up to its net.
        G_TotalBet = ChipBook::SaturatingAdd(G_TotalBet, GsData::MyCoins - after);
        std::function<bool()> record;
        if (RoundEndsWith(-1)) record = CloseRound(after);
        ChipBook::Land(engine(), 0, after - GsData::MyCoins, record);
        ShowCredit();
    }
    // The last flight of a decided round that booked nothing for the player closes it.
    if (RoundEndsWith(-1)) RecordRound();
}

void Play2P_Niuniu::LandPending(int from) {
    const size_t s = static_cast<size_t>(from);
    if (s >= PendingAmount.size() || (PendingId[s] == 0 && PendingAmount[s] == 0)) return;
    G_TotalWin = ChipBook::SaturatingAdd(G_TotalWin, PendingAmount[s]);
    std::function<bool()> record;
    if (RoundEndsWith(from)) {
        record =
            CloseRound(ChipBook::SaturatingAdd(GsData::MyCoins, ChipBook::StillToLand(PendingId[s], PendingAmount[s])));
    }
    ChipBook::Land(engine(), PendingId[s], PendingAmount[s], record);
    PendingId[s] = 0;
    PendingAmount[s] = 0;
    ShowCredit();
}

// ---- the round's record ----

void Play2P_Niuniu::BeginRound(int64_t coinsBeforeStake) {
    round_.Open(engine(), coinsBeforeStake, RoundRecordNow());
    roundDecided_ = false;
    winnersToFly_ = false;
}

bool Play2P_Niuniu::RoundEndsWith(int except) const {
    if (!round_.IsOpen() || !roundDecided_ || winnersToFly_ || !flights_.empty()) return false;
    for (int s = 0; s < kSeats; ++s) {
        const size_t i = static_cast<size_t>(s);
        if (s != except && (PendingId[i] != 0 || PendingAmount[i] != 0)) return false;
    }
    return true;
}

RoundRecord Play2P_Niuniu::RoundRecordNow() const {
    RoundRecord r;
    r.game = RoundHistory::kNiuNiu;
    r.room = RoundHistory::RoomOf(GameBet);
    r.stake = User_Bet[0];
    for (int p = 0; p < kSeats; ++p) {
        RoundHand h;
        h.seat = p == 0 ? "player" : "seat " + std::to_string(p);
        if (p == Banker.seat) h.seat += " (banker)";
        for (int k = 0; k < 5; ++k) {
            if (!h.cards.empty()) h.cards += ' ';
            h.cards += RoundHistory::CardCode(AllPa[static_cast<size_t>(5 * p + k)].Num);
        }
        if (Result) h.kind = RoundHistory::NiuKind(Result->hands[static_cast<size_t>(p)].NiuType);
        r.hands.push_back(std::move(h));
    }
    return r;
}

std::function<bool()> Play2P_Niuniu::CloseRound(int64_t balanceAfter) {
    return round_.Close(engine(), RoundRecordNow(), balanceAfter);
}

void Play2P_Niuniu::RecordRound() { round_.Record(engine(), RoundRecordNow(), GsData::MyCoins); }
