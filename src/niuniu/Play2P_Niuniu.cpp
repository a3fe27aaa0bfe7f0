// The NiuNiu table's flow machine: creation, start, the frame step and the start of every round.

#include "niuniu/Play2P_Niuniu.h"

#include <fmt/format.h>

#include "cards/Niu_Data.h"
#include "platform/BackgroundWork.h"
#include "platform/Element.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "state/GameRegistry.h"
#include "state/GsData.h"
#include "state/NumberText.h"
#include "tablekit/TableUi.h"

using table_ui::at;
using table_ui::setInteractable;
using table_ui::setText;
using table_ui::show;
namespace nf = Niu_Flow;

void Play2P_Niuniu::MoveFlow(const std::string& ToGo) {
    plat::logDebug(fmt::format("P1P2:{} {}-->{}", NowPlay, Play_PA, ToGo));
    Play_PA = ToGo;
}

void Play2P_Niuniu::Bind(plat::Fields& f) {
    BindShell(f);
    f.field("PlayerPa", PlayerPa);
    f.field("BTN_Card", BTN_Card);
    f.field("MaskCardItem", MaskCardItem);
    f.field("Sprite_Card_Bk", Sprite_Card_Bk);
    f.field("De", De);
    f.field("Txt_De", Txt_De);
    f.field("Txt_Name", Txt_Name);
    f.field("Txt_Bid", Txt_Bid);
    f.field("Txt_Bet", Txt_Bet);
    f.field("Txt_CType", Txt_CType);
    f.field("Txt_WinScore", Txt_WinScore);
    f.field("Fly_Chips", Fly_Chips);
    f.field("Txt_FlyChips", Txt_FlyChips);
    f.field("BTN_Grab", BTN_Grab);
    f.field("BTN_Bet", BTN_Bet);
    f.field("Slt_Grab", Slt_Grab);
    f.field("Slt_Bet", Slt_Bet);
    f.field("Slt_Reveal", Slt_Reveal);
    f.field("BTN_Turn", BTN_Turn);
    f.field("BTN_Niu", BTN_Niu);
    f.field("BTN_NoNiu", BTN_NoNiu);
    f.field("BTN_Hint", BTN_Hint);
    f.field("Txt_SumUp", Txt_SumUp);
    f.field("Txt_SumDown", Txt_SumDown);
    f.field("Txt_Timer", Txt_Timer);
    f.field("Txt_Note", Txt_Note);
    f.field("Txt_Rule", Txt_Rule);
    f.field("BTN_Coach", BTN_Coach);
    f.field("Txt_Coach", Txt_Coach);

    f.handler("Slt_Room_A", [this] { Slt_Room_A(); });
    f.handler("Slt_Room_B", [this] { Slt_Room_B(); });
    f.handler("Slt_Room_C", [this] { Slt_Room_C(); });
    f.handler("Slt_Room_D", [this] { Slt_Room_D(); });
    f.handler("BTN_Grab", [this](const std::string& arg) { BTN_GrabX(std::atoi(arg.c_str())); });
    f.handler("BTN_Bet", [this](const std::string& arg) { BTN_BetX(std::atoi(arg.c_str())); });
    f.handler("BTN_Card", [this](const std::string& arg) { BTN_CardUp(std::atoi(arg.c_str())); });
    f.handler("BTN_TurnCard", [this] { BTN_TurnCard(); });
    f.handler("BTN_NiuOk", [this] { BTN_NiuOk(); });
    f.handler("BTN_NoNiuOk", [this] { BTN_NoNiuOk(); });
    f.handler("BTN_HintOk", [this] { BTN_HintOk(); });
    f.handler("BTN_PLay", [this] { BTN_PLay(); });
    f.handler("BTN_GameExit", [this] { BTN_GameExit(); });
    f.handler("BTN_Rule", [this] { BTN_Rule(); });
    f.handler("BTN_SoundOff", [this] { BTN_SoundOff(); });
    f.handler("FunBTN_Coach", [this] { FunBTN_Coach(); });
}

void Play2P_Niuniu::Awake() {
    // Every new table begins idle, whatever an earlier table left behind.
    MoveFlow(nf::Nothing);
    Ads_cnt = table_break::LoadAdsCount(engine().store(), Ads_NeedCnt);
}

void Play2P_Niuniu::Start() {
    cardPlace_.clear();
    for (plat::Element* pic : PlayerPa) cardPlace_.push_back(pic ? pic->localPosition() : plat::Vec3{});
    StartAudio(element());
    Sprite_Card = engine().resources().loadAllSprites(GameRegistry::kCardFaces);
    MaskCardItem_inx = engine().random().range(0, 3);
    if (plat::Element* fifth = at(BTN_Card, 4); fifth && fifth->button()) {
        fifth->button()->onDrag = [this](float, float dy, bool released) { SqueezeFifth(dy, released); };
    }
    // The fifth card's back as it slides off the face during a squeeze: a copy of the card's
    // picture beside it, drawn over it.
    if (plat::Element* pic = at(PlayerPa, 4); pic && pic->image() && pic->parent()) {
        squeezeBack_ = engine().createElement("SqueezeBack", pic->parent());
        squeezeBack_->addImage() = *pic->image();
        squeezeBack_->setLocalScale(pic->localScale());
        squeezeBack_->setLocalPosition(pic->localPosition());
        squeezeBack_->setActive(false);
    }

    const bool en = table_break::English();
    // Named by where they sit, the player at the south: seat 1 on the left, 2 top left, 3 top
    // right, 4 on the right; the statistics name the seats of a recorded round the same way.
    for (int i = 0; i < kSeats; ++i) setText(at(Txt_Name, i), RoundHistory::NiuSeatName(i), en);
    IniGame();
    show(Slt_Room, true);
    setText(Txt_Romm, _("NiuNiu"), en);
    setText(Txt_Note, "");
    ShowCredit();
    // Rooms by balance, as at the Blackjack table.
    table_ui::lockRoomsByBalance(BTN_Room, GsData::MyCoins, en);
}

void Play2P_Niuniu::Update() {
    KeepFlyChipsClear();
    // The state is read once; a move made by this frame's work runs from the next frame.
    const std::string state = Play_PA;
    if (state == nf::Ini_Game) {
        IniGame();
        if (!niu_table::CanStartRound(GsData::MyCoins, GameBet)) {
            // Not enough for the dearest x1 stake and its top-rate loss: free chips first.
            show(BTN_Play, true);
            setInteractable(BTN_Play, true);
            MoveFlow(nf::PA_WaitOver1);
            Get_FreeChip_Tip();
        } else {
            MoveFlow(nf::Wait_Play);
        }
    } else if (state == nf::Wait_Play) {
        Wash_inx = kPileSlots - 1;
        Play(Sound_Audio, WashCard);
        MoveFlow(nf::PA_WashCard);
    } else if (state == nf::PA_WashCard) {
        // One pile card a frame, more at the window's fast speed.
        for (int i = 0; i < engine().stepsPerFrame(); ++i) {
            if (DoWashCard_01()) {
                MoveFlow(nf::PA_IniCard);
                break;
            }
        }
    } else if (state == nf::PA_IniCard) {
        DoIniCard();
        DelayTime_To00();
        MoveFlow(nf::PA_SendCard);
    } else if (state == nf::PA_SendCard) {
        // Four rounds of one card to every seat, kCardGap apart.
        if (DelayTime_Chk(engine().pauseTime(kCardGap))) {
            DelayTime_To00();
            SendOneCard(Send_inx % kSeats, Send_inx / kSeats);
            if (++Send_inx == 4 * kSeats) MoveFlow(nf::PA_WaitSendCard);
        }
    } else if (state == nf::PA_Grab) {
        Flow_Grab();
    } else if (state == nf::PA_Banker) {
        if (DelayTime_Chk(engine().pauseTime(kBankerPause))) Flow_Banker();
    } else if (state == nf::PA_Bet) {
        Flow_Bet();
    } else if (state == nf::PA_SendFifth) {
        if (DelayTime_Chk(engine().pauseTime(kCardGap))) {
            DelayTime_To00();
            SendOneCard(Send_inx % kSeats, 4);
            if (++Send_inx == 5 * kSeats) MoveFlow(nf::PA_WaitFifth);
        }
    } else if (state == nf::PA_TurnCard) {
        SetTimer(kTurnSeconds);
        if (DelayTime_Chk(kTurnSeconds)) BTN_TurnCard();
    } else if (state == nf::PA_Reveal) {
        Flow_Reveal();
    } else if (state == nf::PA_Show) {
        Flow_Show();
    } else if (state == nf::PA_ComPare) {
        Proc_Compare();
    } else if (state == nf::PA_PayLosers) {
        if (!ChipsInTheAir()) {
            // Cleared first, so the last of these flights closes the round even when it books at once.
            winnersToFly_ = false;
            for (const auto& t : Result->flights) {
                if (t.from == Banker.seat) Show_FlyChips(t);
            }
            // No winners to pay and the losers' chips all landed: the round closes now.
            if (RoundEndsWith(-1)) RecordRound();
            MoveFlow(nf::PA_PayWinners);
        }
    } else if (state == nf::PA_PayWinners) {
        if (!ChipsInTheAir()) {
            DelayTime_To00();
            MoveFlow(nf::PA_ShowWin);
        }
    } else if (state == nf::PA_ShowWin) {
        if (DelayTime_Chk(engine().pauseTime(kResultPause))) {
            MoveFlow(nf::PA_WaitOver);
            show(BTN_Play, true);
            setInteractable(BTN_Play, true);
            table_ui::focus(BTN_Play);
            if (Sound_Audio) Sound_Audio->stop();
            if (!niu_table::CanStartRound(GsData::MyCoins, GameBet)) Get_FreeChip_Tip();
        }
    } else {
        // Leaving settles the round before the round-over panel adds up the visit.
        if (state == DialogFlow::PA_GoLobby) LeaveRound();
        // The end of the round and the way out are the same at every table.
        table_break::Steps steps = Steps();
        table_break::RunClosingState(state, steps);
    }

    Check_AdReward();
    UpdateCoach();

    if (MainCardShow_sw) {
        MainCardShow_sw = false;
        MainCardShow(true);
    }
    // A move made by this frame's work has its frame too, also when nothing on screen changed:
    // the window runs no frames while the picture stands still and nothing is due, and would
    // otherwise wait for input there (the show's last hand moves to the settlement so, and the
    // table stood still until the mouse moved).
    if (Play_PA != state) engine().noteDue(engine().time());
}

void Play2P_Niuniu::OnDestroy() {
    // The coach's sampling is of no use any more.
    if (coachJob_) coachJob_->cancel();
    // Chips still in the air when the table goes are booked as if they had landed, and a round
    // with stakes on it is played out, so nothing decided or staked is lost by leaving.
    LeaveRound();
}

void Play2P_Niuniu::IniGame() {
    // A new round opens with its stake (or, for the banker, its settlement).
    round_.Drop(engine());
    for (int i = 0; i < kSeats; ++i) {
        show(at(De, i), false);
        setText(at(Txt_Bid, i), "");
        setText(at(Txt_Bet, i), "");
        setText(at(Txt_CType, i), "");
        setText(at(Txt_WinScore, i), "");
        show(at(Fly_Chips, i), false);
        for (int k = 0; k < 5; ++k) {
            if (plat::Element* pic = at(PlayerPa, 5 * i + k)) {
                pic->setActive(false);
                PlaceCard(5 * i + k, false);
            }
        }
    }
    for (auto& slot : MainCard) {
        if (slot) {
            engine().destroy(slot);
            slot = nullptr;
        }
    }
    Bid.fill(-1);
    BetRate.fill(0);
    User_Bet.fill(0);
    Raised.fill(false);
    Result.reset();
    PendingId.fill(0);
    PendingAmount.fill(0);
    FifthTurned = false;
    ShowNext = 0;
    Send_inx = 0;
    DoSendOk_cnt = 0;
    show(Slt_Grab, false);
    show(Slt_Bet, false);
    show(Slt_Reveal, false);
    show(BTN_Turn, false);
    show(squeezeBack_, false);
    for (plat::Element* c : BTN_Card) setInteractable(c, false);
    setText(Txt_Timer, "");
    setInteractable(BTN_Play, false);
    show(BTN_Play, false);
}

void Play2P_Niuniu::MainCardShow(bool sw) {
    for (auto* slot : MainCard) {
        if (slot) slot->setActive(sw);
    }
}

void Play2P_Niuniu::DelayTime_To00() { Now_Timer = engine().time(); }

bool Play2P_Niuniu::DelayTime_Chk(float _time) const { return engine().delayPassed(Now_Timer, _time); }

void Play2P_Niuniu::Set_Room(int bet) {
    GameBet = bet;
    const bool en = table_break::English();
    setText(Txt_Romm, plat::format(_("NiuNiu {}"), NumberText::Of(bet)), en);
    show(Slt_Room, false);
    MoveFlow(nf::Ini_Game);
}

void Play2P_Niuniu::SetTimer(float seconds) {
    const float left = seconds - (engine().time() - Phase_Timer);
    const int shown = static_cast<int>(left + 0.999f);
    setText(Txt_Timer, left > 0 ? std::to_string(shown) : "");
    // A window at rest runs no frame until something is due: the number's next change is.
    if (left > 0) engine().delayPassed(Phase_Timer, seconds + 0.999f - static_cast<float>(shown));
}

const plat::Sprite* Play2P_Niuniu::FaceOf(const CARDINFO& c) const {
    size_t i = static_cast<size_t>(c.Num - 1);
    return c.Num >= 1 && i < Sprite_Card.size() ? Sprite_Card[i] : nullptr;
}
