// The table's flow machine: creation, start, the frame step and the start of every round.

#include "blackjack/Play2P_BJ21.h"

#include <fmt/format.h>

#include "cards/Niu_Data.h"
#include "platform/Element.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "state/GameRegistry.h"
#include "state/GsData.h"
#include "tablekit/TableUi.h"

// The move is logged before the assignment, so the line shows the state being left beside the one
// entered. The delay timer is not restarted here: a state that waits relies on DelayTime_To00
// having been called beforehand.
void Play2P_BJ21::ChangePlayFlow(const std::string& ToGo) {
    plat::logDebug(fmt::format("P1P2:{} {}-->{}", NowPlay, Play_PA, ToGo));
    Play_PA = ToGo;
}

namespace {

// Holds no data of its own and forwards to the table's static members, so it works whether or not
// a table exists.
class BJ21Flow final : public PlayFlow {
public:
    const std::string& PlayFlowState() const override { return Play2P_BJ21::Play_PA; }
    void ChangePlayFlow(const std::string& ToGo) override { Play2P_BJ21::ChangePlayFlow(ToGo); }
    // Passing false does not hide the cards: it only withdraws a request that Update has not
    // served yet.
    void SetMainCardShow(bool sw) override { Play2P_BJ21::MainCardShow_sw = sw; }
};

}  // namespace

// The object is built on the first call and lasts until the program ends, so a reference to it
// outlives any one table.
PlayFlow& Play2P_BJ21::Flow() {
    static BJ21Flow flow;
    return flow;
}

// Ties the names used by the screen template to this object. Spelling and case matter: BTN_BetOK
// is the button's field, while BTN_BetOk is a handler.
void Play2P_BJ21::Bind(plat::Fields& f) {
    BindShell(f);
    f.field("PlayerPa", PlayerPa);
    f.field("MaskCardItem", MaskCardItem);
    f.field("Sprite_Card_Bk", Sprite_Card_Bk);
    f.field("ActWinner", ActWinner);
    f.field("ActLoser", ActLoser);
    f.field("De", De);
    f.field("Img_Bet", Img_Bet);
    f.field("Txt_Bet", Txt_Bet);
    f.field("Txt_CType", Txt_CType);
    f.field("Txt_BJ21", Txt_BJ21);
    f.field("Txt_WinScore", Txt_WinScore);
    f.field("Act_NowPlay", Act_NowPlay);
    f.field("Fly_Chips", Fly_Chips);
    f.field("Txt_FlyChips", Txt_FlyChips);
    f.field("BTN_Bet", BTN_Bet);
    f.field("Slt_De", Slt_De);
    f.field("StakeOnFelt", StakeOnFelt);
    f.field("Txt_StakeOnFelt", Txt_StakeOnFelt);
    f.field("SplitStake", SplitStake);
    f.field("Txt_SplitStake", Txt_SplitStake);
    f.field("BTN_Auto", BTN_Auto);
    f.field("BTN_NonAuto", BTN_NonAuto);
    f.field("BTN_Coach", BTN_Coach);
    f.field("Txt_Coach", Txt_Coach);
    f.field("BTN_BetOK", BTN_BetOK);
    f.field("BTN_BetMode", BTN_BetMode);
    f.field("Tip_Bet", Tip_Bet);
    f.field("BTN_CallCard", BTN_CallCard);
    f.field("BTN_StopCard", BTN_StopCard);
    f.field("BTN_Double", BTN_Double);
    f.field("BTN_SpliteCard", BTN_SpliteCard);
    f.field("Act_BL21Item", Act_BL21Item);
    f.field("Act_5DragonItem", Act_5DragonItem);
    f.field("BJBoom", BJBoom);
    f.field("User_Bet", User_Bet);
    f.field("Ads_mode", Ads_mode);
    f.field("Wash_inx", Wash_inx);

    // Each handler captures this, so none may be called after the table object is gone.
    f.handler("Slt_Room_A", [this] { Slt_Room_A(); });
    f.handler("Slt_Room_B", [this] { Slt_Room_B(); });
    f.handler("Slt_Room_C", [this] { Slt_Room_C(); });
    f.handler("Slt_Room_D", [this] { Slt_Room_D(); });
    f.handler("Slt_De_A", [this] { Slt_De_A(); });
    f.handler("Slt_De_B", [this] { Slt_De_B(); });
    f.handler("BTN_Betx1", [this] { BTN_Betx1(); });
    f.handler("BTN_Betx3", [this] { BTN_Betx3(); });
    f.handler("BTN_Betx5", [this] { BTN_Betx5(); });
    f.handler("BTN_Betx10", [this] { BTN_Betx10(); });
    f.handler("BTN_BetOk", [this] { BTN_BetOk(); });
    f.handler("FunBTN_CallCard", [this] { FunBTN_CallCard(); });
    f.handler("FunBTN_StopCard", [this] { FunBTN_StopCard(); });
    f.handler("FunBTN_Double", [this] { FunBTN_Double(); });
    f.handler("FunBTN_SpliteCard", [this] { FunBTN_SpliteCard(); });
    f.handler("FunBTN_Auto", [this] { FunBTN_Auto(); });
    f.handler("FunBTN_NonAuto", [this] { FunBTN_NonAuto(); });
    f.handler("FunBTN_Coach", [this] { FunBTN_Coach(); });
    f.handler("BTN_PLay", [this] { BTN_PLay(); });
    f.handler("BTN_GameExit", [this] { BTN_GameExit(); });
    f.handler("BTN_Rule", [this] { BTN_Rule(); });
    f.handler("BTN_SoundOff", [this] { BTN_SoundOff(); });
    f.handler("Get_FreeChip_TipExp", [this] { Get_FreeChip_TipExp(); });
}

void Play2P_BJ21::Awake() {
    // Every new table begins idle, whatever an earlier table left behind.
    ChangePlayFlow(BJ21_Flow::Nothing);
    LoadAdsCount();
}

using table_ui::at;
using table_ui::setText;
using table_ui::show;

void Play2P_BJ21::Start() {
    // The engine's audio has no distance model, so the channels' linear volume roll-off has
    // nothing to set.
    nowPlayPlace_.clear();
    // A missing indicator still gets a zero place, so an index into nowPlayPlace_ stays the same
    // as the index into Act_NowPlay.
    for (plat::Element* ind : Act_NowPlay) nowPlayPlace_.push_back(ind ? ind->localPosition() : plat::Vec3{});
    seat0Place_.clear();
    // These places must be noted before LayoutSplit first moves anything, or the moved positions
    // would be taken for the template's. Each is stored with its element, so missing ones can
    // simply be left out.
    for (plat::Element* e :
         {at(Txt_CType, 0), at(ActWinner, 0), at(ActLoser, 0), at(Txt_WinScore, 0), StakeOnFelt, Txt_StakeOnFelt}) {
        if (e) seat0Place_.emplace_back(e, e->localPosition());
    }
    StartAudio(element());
    Sound_Audio1 = &element().addAudioChannel();

    Niu_Data::InitCard(AllPa);
    Niu_Data::RandomCard(AllPa, engine().random());
    // FaceOf picks from this list by Num - 1, so the sprites have to come in the order of the card
    // numbers.
    Sprite_Card = engine().resources().loadAllSprites(GameRegistry::kCardFaces);

    for (int i = 0; i < PlayCnt; ++i) {
        show(at(ActWinner, i), false);
        show(at(ActLoser, i), false);
        show(at(De, i), false);
        IsDe[static_cast<size_t>(i)] = false;
        setText(at(Txt_Bet, i), "B:0");
        setText(at(Txt_CType, i), "");
        setText(at(Txt_WinScore, i), "");
        GetCardImg(i);
    }
    // Only the room choice is on offer at first; the controls for later steps start hidden.
    show(Slt_Room, true);
    show(Slt_De, false);
    show(BTN_Auto, false);
    show(BTN_Coach, false);
    SetAuto(false);
    show(Txt_Coach, false);
    show(BTN_NonAuto, false);
    show(BTN_BetOK, false);
    show(BTN_Play, false);
    setText(Txt_Romm, "");
    MaskCardItem_inx = engine().random().range(0, 3);
    setText(Txt_Credit, "$" + std::to_string(GsData::MyCoins));
    // Rooms by balance.
    table_ui::lockRoomsByBalance(BTN_Room, GsData::MyCoins, engine().englishTexts());
    Set_BtnBet_Sw(false);
}

// One frame runs the chip fading and stake labels, then the work of one state, then the
// advertisement reward, auto-play and the coach. Auto-play therefore sees the state that this
// frame's work has just set.
void Play2P_BJ21::Update() {
    KeepFlyChipsClear();
    // The stake on the felt follows seat 0's stake (a double raises it).
    if (StakeOnFelt && StakeOnFelt->activeSelf()) table_ui::setText(Txt_StakeOnFelt, std::to_string(User_Bet[0]));
    if (SplitStake && SplitStake->activeSelf()) table_ui::setText(Txt_SplitStake, std::to_string(User_Bet[kSplitSeat]));
    // The state is read once; a move made by this frame's work runs from the next frame.
    const std::string state = Play_PA;
    // Slt_Room, Slt_De, Slt_Bet and PA_WaitSendCard have no branch of their own: they drop through
    // to RunClosingState, and the move out of them is made outside this chain.
    if (state == BJ21_Flow::Init) {
        ChangePlayFlow(BJ21_Flow::Slt_Room);
    } else if (state == BJ21_Flow::Ini_Game) {
        IniGame();
        ChangePlayFlow(BJ21_Flow::Wait_Play);
    } else if (state == BJ21_Flow::Wait_Play) {
        Set_Ai_Bet();
        // MainCard has 54 slots, so 53 is the index of its last one. It is set before the move
        // because DoWashCard_01 first runs on a later frame.
        Wash_inx = 53;
        Play(Sound_Audio, WashCard);
        ChangePlayFlow(BJ21_Flow::PA_WashCard);
    } else if (state == BJ21_Flow::PA_WashCard) {
        // Called again each frame until it reports the shuffle done. When seat 0 is the dealer it
        // places no stake, so the flow skips Slt_Bet and goes straight to the deal.
        if (DoWashCard_01()) ChangePlayFlow(IsDe[0] ? BJ21_Flow::PA_IniCard : BJ21_Flow::Slt_Bet);
    } else if (state == BJ21_Flow::PA_IniCard) {
        DoIniCard();
        ChangePlayFlow(BJ21_Flow::PA_SendCard);
    } else if (state == BJ21_Flow::PA_SendCard) {
        // Restarting the timer before each call spaces the dealing steps at least 0.1 s apart,
        // until SendCard_First2Pa returns true.
        if (DelayTime_Chk(0.1f)) {
            DelayTime_To00();
            if (SendCard_First2Pa()) ChangePlayFlow(BJ21_Flow::PA_WaitSendCard);
        }
    } else if (state == BJ21_Flow::PA_CallCard) {
        CK_MyPlayBtn();
        DelayTime_To00();
        Flow_CallCard();
    } else if (state == BJ21_Flow::PA_CK_Point) {
        Flow_CK_Point();
    } else if (state == BJ21_Flow::PA_AI_CallCard) {
        if (DelayTime_Chk(1.5f)) Flow_AI_CallCard();
    } else if (state == BJ21_Flow::PA_ChangPlayer) {
        Flow_ChangPlayer();
    } else if (state == BJ21_Flow::PA_ComPare) {
        // Stamping the time needs a state of its own. Done in PA_ComPare1, it would restart the
        // wait on every frame and the 1.0 s would never pass.
        DelayTime_To00();
        ChangePlayFlow(BJ21_Flow::PA_ComPare1);
    } else if (state == BJ21_Flow::PA_ComPare1) {
        if (DelayTime_Chk(1.0f)) {
            Off_NowPlay();
            // The order matters: the draft has to exist before Proc_Compare settles the hands, and
            // the round is decided only afterwards, because RoundEndsNow lets a decided round
            // close as soon as no chips are in the air.
            DraftRound();
            Proc_Compare();
            DecideRound();
            // Starts the 1.5 s for which PA_ShowWin leaves the result on view before the Play
            // button appears.
            DelayTime_To00();
            ChangePlayFlow(BJ21_Flow::PA_ShowWin);
        }
    } else if (state == BJ21_Flow::PA_ShowWin) {
        if (DelayTime_Chk(1.5f)) {
            ChangePlayFlow(BJ21_Flow::PA_WaitOver);
            // The stake is settled, its chips flown: it no longer lies on the felt.
            show(StakeOnFelt, false);
            show(SplitStake, false);
            show(BTN_Play, true);
            // IniGame made the button non-interactable for the round, so showing it alone would
            // not be enough.
            table_ui::setInteractable(BTN_Play, true);
            table_ui::focus(BTN_Play);
            if (Sound_Audio) Sound_Audio->stop();
            // A balance equal to the base bet still covers the smallest stake: with GameBet at
            // 100, 100 coins bring no tip and 99 do.
            if (GsData::MyCoins < GameBet) Get_FreeChip_Tip();
        }
    } else {
        // Leaving ends the round before the round-over panel adds up the visit.
        if (state == BJ21_Flow::PA_GoLobby) LeaveRound();
        // The end of the round and the way out are the same at every table.
        table_break::Steps steps = Steps();
        table_break::RunClosingState(state, steps);
    }

    Check_AdReward();
    AutoStep();
    if (Coach_sw) ShowCoach();

    if (MainCardShow_sw) {
        // Lowered as it is served, so one request shows the cards once rather than on every frame.
        MainCardShow_sw = false;
        MainCardShow(true);
    }
}

void Play2P_BJ21::OnDestroy() {
    // Chips still in the air when the table goes are booked as if they had landed, so no
    // payout is lost by leaving mid-flight.
    // A round the player had not seen decided is recorded as left.
    LeaveRound();
}

// Clears what the last round left on the table. IsDe is not touched, so the dealer's seat carries
// over from round to round.
void Play2P_BJ21::IniGame() {
    for (int i = 0; i < PlayCnt; ++i) {
        show(at(ActWinner, i), false);
        show(at(ActLoser, i), false);
        setText(at(Txt_Bet, i), "B:0");
        setText(at(Txt_CType, i), "");
        setText(at(Txt_WinScore, i), "");
        show(at(Txt_BJ21, i), false);
        GetCardImg(i);
        card_sw[static_cast<size_t>(i)] = false;
        // Clearing seat 0's record also drops IsSplite, after which PlayHand returns 0 and
        // IsSplitHand is false for every seat.
        Clear_BJ21RESULT(GameResult[static_cast<size_t>(i)]);
    }
    ++Round_cnt;
    show(Txt_Coach, false);
    // The second hand of the last round's split, and seat 0's layout before it.
    show(at(ActWinner, kSplitSeat), false);
    show(at(ActLoser, kSplitSeat), false);
    setText(at(Txt_CType, kSplitSeat), "");
    setText(at(Txt_WinScore, kSplitSeat), "");
    GetCardImg(kSplitSeat);
    Clear_BJ21RESULT(GameResult[kSplitSeat]);
    // The loop above covers only the first PlayCnt seats, 0 and 1, so the split seat is reset by
    // hand. Its stake goes to zero here, while for the other two only the label is set to "B:0".
    User_Bet[kSplitSeat] = 0;
    SplitTurn = 0;
    LayoutSplit(false);
    // The slot is taken by reference so that the null reaches the array; otherwise MainCardShow
    // would call setActive on a destroyed element.
    for (auto& slot : MainCard) {
        if (slot) {
            engine().destroy(slot);
            slot = nullptr;
        }
    }
    table_ui::setInteractable(BTN_Play, false);
    show(StakeOnFelt, false);
    // Auto and Manual belong to the playing of a hand, never to picking a stake.
    show(BTN_Auto, false);
    show(BTN_NonAuto, false);
    // The same test as after the shuffle: stake buttons open only when seat 0 is not the dealer.
    Set_BtnBet_Sw(!IsDe[0]);
    Set_BtnPlayMode(false);
}

// Slots may be null, as IniGame leaves them, and are passed over.
void Play2P_BJ21::MainCardShow(bool sw) {
    for (auto* slot : MainCard) {
        if (slot) slot->setActive(sw);
    }
}

// One timer serves every timed state, so restarting it also restarts any wait already being
// counted.
void Play2P_BJ21::DelayTime_To00() { Now_Timer = engine().time(); }

// Only reads the timer: once the time has passed it goes on returning true until DelayTime_To00 is
// called.
bool Play2P_BJ21::DelayTime_Chk(float _time) const { return engine().delayPassed(Now_Timer, _time); }

// Resets the totals, rates, stake and marks but leaves gr.card as it is; a caller that needs the
// cards emptied must do that itself.
void Play2P_BJ21::Clear_BJ21RESULT(BJ21RESULT& gr) {
    gr.BJ_Point = 0;
    gr.BJ_PointWith_A = 0;
    gr.card_inx = 0;
    gr.WinRate = 0;
    gr.LoseRate = 0;
    gr.Bet = 0;
    gr.WinScore = 0;
    gr.IsBJ21 = false;
    gr.Is5Dragon = false;
    gr.IsSplite = false;
    gr.IsDouble = false;
    gr.IsBoom = false;
}

// Card numbers start at 1, so Num 1 gives Sprite_Card[0] and Num 52 gives Sprite_Card[51]. Num 0
// wraps to a huge index, but the test on Num comes before any access and the result is null, as it
// is for a number beyond the loaded sprites.
const plat::Sprite* Play2P_BJ21::FaceOf(const CARDINFO& c) const {
    size_t i = static_cast<size_t>(c.Num - 1);
    return c.Num >= 1 && i < Sprite_Card.size() ? Sprite_Card[i] : nullptr;
}
