// Rooms, the dealer seat and the stakes.

#include "frontend/Cs_MsgTip.h"
#include "platform/Element.h"
#include "platform/Engine.h"
#include "state/ChipBook.h"
#include "state/GsData.h"
#include "state/ChipBook.h"
#include "blackjack/Play2P_BJ21.h"
#include "tablekit/TableUi.h"

using table_ui::at;
using table_ui::setInteractable;
using table_ui::setText;
using table_ui::show;

// Choosing a room fixes the unit stake GameBet, and seat 1 becomes dealer straight away, which
// starts the game flow. Stakes are then kept per seat in User_Bet as multiples of GameBet, and
// changing one moves no chips. The balance is charged only when BTN_BetOk accepts seat 0's stake
// during Slt_Bet.
void Play2P_BJ21::Set_Room(int bet, const std::string& R_name) {
    (void)R_name;  // the room's name is neither shown nor kept
    GameBet = bet;
    setText(Txt_Romm, "1:" + std::to_string(bet));
    show(Slt_Room, false);
    Slt_De_B();
}

void Play2P_BJ21::Slt_Room_A() { Set_Room(100, "初級場"); }
void Play2P_BJ21::Slt_Room_B() { Set_Room(500, "中級場"); }
void Play2P_BJ21::Slt_Room_C() { Set_Room(1000, "高級場"); }
void Play2P_BJ21::Slt_Room_D() { Set_Room(10000, "至尊場"); }

// IsDe and De_P1P2 record the same choice in two forms, so they must change together, before
// Show_De reads the flags.
void Play2P_BJ21::Slt_De_B() {
    IsDe[0] = false;
    De_P1P2 = 1;
    IsDe[1] = true;
    Show_De();
    show(Slt_De, false);
    ChangePlayFlow(BJ21_Flow::Ini_Game);
}

void Play2P_BJ21::Slt_De_A() {
    // Dealing takes a balance of at least 100 units, so a GameBet of 500 needs 50000. A refusal
    // returns before any dealer state or flow changes.
    if (GsData::MyCoins < static_cast<int32_t>(static_cast<uint32_t>(GameBet) * 100u)) {
        // This notice exists in Chinese only.
        TipFn(Flow())("很抱歉！點數不足以當莊哦！\n\n是否接受影片任務補點？", "否", "是", "", TipMode::AdsPoint);
        return;
    }
    IsDe[0] = true;
    De_P1P2 = 0;
    show(BTN_BetOK, false);
    Show_De();
    show(Slt_De, false);
    ChangePlayFlow(BJ21_Flow::Ini_Game);
}

void Play2P_BJ21::Show_De() {
    for (int i = 0; i < PlayCnt; ++i) show(at(De, i), IsDe[static_cast<size_t>(i)]);
}

void Play2P_BJ21::Set_BtnBet_Sw(bool sw) {
    show(BTN_BetMode, sw);
    // All four multipliers are switched together first; when opening, the loop below closes those
    // the balance cannot cover.
    for (int i = 0; i < 4; ++i) setInteractable(at(BTN_Bet, i), sw);
    show(BTN_BetOK, sw);
    show(Tip_Bet, sw);
    if (!sw) return;
    table_ui::focus(BTN_BetOK);
    ShowChosenBet();
    // A multiplier stays open only while the balance covers it; confirming stays possible.
    for (int i = 3; i >= 0; --i) {
        int32_t need = static_cast<int32_t>(static_cast<uint32_t>(GameBet) *
                                            static_cast<uint32_t>(BetRate[static_cast<size_t>(i)]));
        if (GsData::MyCoins < need) setInteractable(at(BTN_Bet, i), false);
    }
}

// Above a GameBet of 500 the label counts whole thousands, so a stake of 5000 reads "B:5K"; the
// division drops any remainder.
std::string Play2P_BJ21::StakeLabel(int stake) const {
    if (GameBet <= 500) return "B:" + std::to_string(stake);
    return "B:" + std::to_string(stake / 1000) + "K";
}

void Play2P_BJ21::Set_Ai_Bet() {
    for (int i = 0; i < PlayCnt; ++i) {
        size_t s = static_cast<size_t>(i);
        if (IsDe[s]) {
            setText(at(Txt_Bet, i), "");
            DeNum = i;
        } else {
            int stake = GameBet;
            // Seat 0 starts at one unit, while another staking seat draws a random multiplier.
            if (i != 0) stake = GameBet * BetRate[static_cast<size_t>(engine().random().range(0, 4))];
            User_Bet[s] = stake;
            show(at(Img_Bet, i), true);
            setText(at(Txt_Bet, i), StakeLabel(stake));
        }
        setText(at(Txt_CType, i), "");
    }
    ShowChosenBet();
}

// bet is a multiplier, not an amount: 5 with a GameBet of 100 stakes 500.
void Play2P_BJ21::Do_Bet(int bet, int p1p2) {
    Play(Sound_Audio, Button);
    User_Bet[static_cast<size_t>(p1p2)] = bet * GameBet;
    setText(at(Txt_Bet, p1p2), StakeLabel(User_Bet[static_cast<size_t>(p1p2)]));
    if (p1p2 == 0) ShowChosenBet();
}

void Play2P_BJ21::ShowChosenBet() {
    for (int i = 0; i < 4; ++i) {
        table_ui::setSelected(at(BTN_Bet, i), User_Bet[0] == GameBet * BetRate[static_cast<size_t>(i)]);
    }
}

void Play2P_BJ21::BTN_BetOk() {
    // Once the flow has left Slt_Bet a repeated press does nothing, so one round cannot take two
    // stakes.
    if (!flow(BJ21_Flow::Slt_Bet)) return;
    // A stake the balance does not cover is not taken: the player is offered free chips and the
    // table keeps waiting for a stake, so no bet can drive the balance below zero.
    if (User_Bet[0] > GsData::MyCoins) {
        Get_FreeChip_Tip();
        return;
    }
    // The round must open before TakeStake, so that BeginRound receives the balance with the stake
    // still in it.
    BeginRound(GsData::MyCoins);
    ChipBook::TakeStake(engine(), User_Bet[0]);
    show(StakeOnFelt, true);
    setText(Txt_StakeOnFelt, std::to_string(User_Bet[0]));
    G_TotalBet += User_Bet[0];
    // Auto-play stakes only what the player chose.
    AutoStake = User_Bet[0];
    setText(Txt_Credit, "$" + std::to_string(GsData::MyCoins));
    Play(Sound_Audio, Button);
    ChangePlayFlow(BJ21_Flow::PA_IniCard);
    show(BTN_BetOK, false);
    show(BTN_Play, true);
    setInteractable(BTN_Play, false);
    Set_BtnBet_Sw(false);
}
