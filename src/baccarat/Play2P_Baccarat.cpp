// The Baccarat table's flow machine: creation, start, the frame step and the start of every
// round.

#include "baccarat/Play2P_Baccarat.h"

#include <fmt/format.h>

#include <cstdlib>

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
namespace bf = Bacc_Flow;

// The log line is written before the assignment, while Play_PA still holds the state being left.
void Play2P_Baccarat::MoveFlow(const std::string& ToGo) {
    plat::logDebug(fmt::format("P1P2:{}-->{}", Play_PA, ToGo));
    Play_PA = ToGo;
}

void Play2P_Baccarat::Bind(plat::Fields& f) {
    BindShell(f);
    f.field("PlayerPa", PlayerPa);
    f.field("BankerPa", BankerPa);
    f.field("Txt_PlayerTotal", Txt_PlayerTotal);
    f.field("Txt_BankerTotal", Txt_BankerTotal);
    f.field("Img_Shoe", Img_Shoe);
    f.field("Txt_Shoe", Txt_Shoe);
    f.field("BTN_Box", BTN_Box);
    f.field("Txt_BoxBet", Txt_BoxBet);
    f.field("Box_Chips", Box_Chips);
    f.field("BTN_Chip", BTN_Chip);
    f.field("Fly_Chips", Fly_Chips);
    f.field("Txt_FlyChips", Txt_FlyChips);
    f.field("Bead", Bead);
    f.field("Txt_Bead", Txt_Bead);
    f.field("Road", Road);
    f.field("Txt_RoadTies", Txt_RoadTies);
    f.field("Sprite_Bead", Sprite_Bead);
    f.field("Sprite_Road", Sprite_Road);
    f.field("Sprite_Card_Bk", Sprite_Card_Bk);
    f.field("Slt_Bet", Slt_Bet);
    f.field("BTN_Deal", BTN_Deal);
    f.field("BTN_Clear", BTN_Clear);
    f.field("BTN_Rebet", BTN_Rebet);
    f.field("Txt_Counts", Txt_Counts);
    f.field("Txt_Note", Txt_Note);
    f.field("Txt_Result", Txt_Result);
    f.field("Img_Dealer", Img_Dealer);

    f.handler("Slt_Room_A", [this] { Slt_Room_A(); });
    f.handler("Slt_Room_B", [this] { Slt_Room_B(); });
    f.handler("Slt_Room_C", [this] { Slt_Room_C(); });
    f.handler("Slt_Room_D", [this] { Slt_Room_D(); });
    // The argument arrives as text. atoi gives 0 for anything that is not a number, which means
    // the first chip here and the first box below.
    f.handler("BTN_Chip", [this](const std::string& arg) { BTN_ChipX(std::atoi(arg.c_str())); });
    f.handler("BTN_Box", [this](const std::string& arg) { BTN_BoxX(std::atoi(arg.c_str())); });
    f.handler("BTN_ClearBets", [this] { BTN_ClearBets(); });
    f.handler("BTN_RebetOk", [this] { BTN_RebetOk(); });
    f.handler("BTN_DealOk", [this] { BTN_DealOk(); });
    f.handler("BTN_PLay", [this] { BTN_PLay(); });
    f.handler("BTN_GameExit", [this] { BTN_GameExit(); });
    f.handler("BTN_Rule", [this] { BTN_Rule(); });
    f.handler("BTN_SoundOff", [this] { BTN_SoundOff(); });
}

void Play2P_Baccarat::Awake() {
    // Every new table begins idle, whatever an earlier table left behind.
    MoveFlow(bf::Nothing);
    Ads_cnt = table_break::LoadAdsCount(engine().store(), Ads_NeedCnt);
}

void Play2P_Baccarat::Start() {
    // Keeps the places of the card pictures, the Player's first and then the Banker's. A missing
    // picture still adds a zero place, so the Banker's card k stays at index kMaxHandCards + k.
    cardPlace_.clear();
    for (const auto* hand : {&PlayerPa, &BankerPa}) {
        for (int k = 0; k < Bacc_Rules::kMaxHandCards; ++k) {
            plat::Element* pic = at(*hand, k);
            cardPlace_.push_back(pic ? pic->localPosition() : plat::Vec3{});
        }
    }
    StartAudio(element());
    Sprite_Card = engine().resources().loadAllSprites(GameRegistry::kCardFaces);

    const bool en = table_break::English();
    // Only clears the table; it does not move the flow. The state stays at Nothing until Set_Room
    // moves it to Ini_Game, so no round starts while the player is still choosing a room.
    IniGame();
    show(Slt_Room, true);
    setText(Txt_Romm, _("Baccarat"), en);
    setText(Txt_Note, "");
    ShowCredit();
    ShowRoad();
    // Rooms by balance, as at the other tables.
    table_ui::lockRoomsByBalance(BTN_Room, GsData::MyCoins, en);
}

// Runs one frame of the round. The branches hand over through MoveFlow, and the timed ones wait on
// the single timer that DelayTime_To00 restarts. States without a branch here go to the closing
// steps shared through table_break.
void Play2P_Baccarat::Update() {
    KeepFlyChipsClear();
    // The state is read once; a move made by this frame's work runs from the next frame.
    const std::string state = Play_PA;
    if (state == bf::Ini_Game) {
        IniGame();
        if (GsData::MyCoins < ChipValue(0)) {
            // Not even the smallest chip: free chips first.
            show(BTN_Play, true);
            setInteractable(BTN_Play, true);
            MoveFlow(bf::PA_WaitOver1);
            Get_FreeChip_Tip();
        } else if (NeedsNewShoe()) {
            NewShoe();
            // Restarted before the move, so that the shuffle pause is counted from now and not
            // from whatever used the timer last.
            DelayTime_To00();
            MoveFlow(bf::PA_WashCard);
        } else {
            OpenBets();
        }
    } else if (state == bf::PA_WashCard) {
        if (DelayTime_Chk(engine().pauseTime(kShufflePause))) OpenBets();
    } else if (state == bf::PA_SendCard) {
        // The first four cards kCardGap apart; a third card after a longer pause, its rule named.
        const bool third = Coup.playerCards + Coup.bankerCards >= 4;
        // With two cards in each hand the sum is 4 and the next card waits kDrawPause; with two
        // and one it is 3 and the wait is kCardGap.
        if (DelayTime_Chk(engine().pauseTime(third ? kDrawPause : kCardGap))) SendOneCard();
    } else if (state == bf::PA_ComPare) {
        if (DelayTime_Chk(engine().pauseTime(kResultPause))) Proc_Compare();
    } else if (state == bf::PA_PayChips) {
        // This state waits for the chips to land rather than for a time. The timer starts only
        // then, so kOverPause is counted from the last landing.
        if (!ChipsInTheAir()) {
            DelayTime_To00();
            MoveFlow(bf::PA_ShowWin);
        }
    } else if (state == bf::PA_ShowWin) {
        if (DelayTime_Chk(engine().pauseTime(kOverPause))) {
            MoveFlow(bf::PA_WaitOver);
            show(BTN_Play, true);
            setInteractable(BTN_Play, true);
            table_ui::focus(BTN_Play);
            if (Sound_Audio) Sound_Audio->stop();
            if (GsData::MyCoins < ChipValue(0)) Get_FreeChip_Tip();
        }
    } else {
        // Leaving settles the round before the round-over panel adds up the visit.
        if (state == DialogFlow::PA_GoLobby) LeaveRound();
        table_break::Steps steps = Steps();
        // Gets the state read at the top of the frame, not Play_PA, so the step that runs matches
        // the branch taken even if the flow has moved since.
        table_break::RunClosingState(state, steps);
    }

    // Outside the branches, so a reward is looked for in every frame, whatever the state.
    Check_AdReward();

    // A request that is served once: the flag is cleared as the cards are shown, and the next
    // frame does not repeat it.
    if (MainCardShow_sw) {
        MainCardShow_sw = false;
        MainCardShow(true);
    }
}

void Play2P_Baccarat::OnDestroy() {
    // Chips in the air are booked as if they had landed, and a coup with stakes on it is
    // played out, so nothing decided or staked is lost by leaving.
    LeaveRound();
}

// Puts the table back to an empty round, from Start and again at each Ini_Game. Last_Bet is left
// alone on purpose of the next round's rebet; only Set_Room clears it.
void Play2P_Baccarat::IniGame() {
    round_.Drop(engine());
    roundDecided_ = false;
    Coup = {};
    Payout.reset();
    User_Bet.fill(0);
    PendingId.fill(0);
    PendingAmount.fill(0);
    for (int k = 0; k < Bacc_Rules::kMaxHandCards; ++k) {
        show(at(PlayerPa, k), false);
        show(at(BankerPa, k), false);
    }
    for (int b = 0; b < kBoxes; ++b) show(at(Fly_Chips, b), false);
    setText(Txt_PlayerTotal, "");
    setText(Txt_BankerTotal, "");
    setText(Txt_Result, "");
    ShowBoxes();
    SetBetButtons(false);
    show(Slt_Bet, false);
    setInteractable(BTN_Play, false);
    show(BTN_Play, false);
}

// Showing follows the counts in Coup: with playerCards at 2, the Player's pictures 0 and 1 appear
// and picture 2 stays hidden. With sw false all of them are hidden, and the shoe too.
void Play2P_Baccarat::MainCardShow(bool sw) {
    for (const auto* hand : {&PlayerPa, &BankerPa}) {
        for (int k = 0; k < Bacc_Rules::kMaxHandCards; ++k) {
            const bool dealt = hand == &PlayerPa ? k < Coup.playerCards : k < Coup.bankerCards;
            show(at(*hand, k), sw && dealt);
        }
    }
    show(Img_Shoe, sw);
}

// There is one timer for the whole table, so a new start ends any pause still being measured.
void Play2P_Baccarat::DelayTime_To00() { Now_Timer = engine().time(); }

bool Play2P_Baccarat::DelayTime_Chk(float _time) const { return engine().delayPassed(Now_Timer, _time); }

// Takes the room's bet and starts the first round there. The chosen chip and the remembered stakes
// are reset, so a rebet cannot bring in amounts from another room. The round itself begins with
// the next Update, which finds Ini_Game.
void Play2P_Baccarat::Set_Room(int bet) {
    GameBet = bet;
    ChipInx = 0;
    Last_Bet.fill(0);
    setText(Txt_Romm, plat::format(_("Baccarat {}"), NumberText::Of(bet)), table_break::English());
    // A chip with no element or no button is passed over; the others still get their captions.
    for (int i = 0; i < kChips; ++i) {
        if (plat::Element* b = at(BTN_Chip, i); b && b->button()) {
            b->button()->caption = ChipCaption(ChipValue(i));
            b->button()->localizedCaption = {};
        }
    }
    show(Slt_Room, false);
    MoveFlow(bf::Ini_Game);
}

// Cards count from 1 and sprites from 0, so card 1 is Sprite_Card[0]. For 0 the index wraps to a
// huge value, but the test on num comes first and nullptr is returned, as it is for a number
// beyond the loaded faces.
const plat::Sprite* Play2P_Baccarat::FaceOf(int num) const {
    const size_t i = static_cast<size_t>(num - 1);
    return num >= 1 && i < Sprite_Card.size() ? Sprite_Card[i] : nullptr;
}
