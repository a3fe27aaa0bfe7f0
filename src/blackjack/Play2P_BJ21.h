#pragma once
// The Blackjack table screen: a flow machine over short text states that runs rooms and stakes,
// the shuffle animation, the deal, both seats' turns, the showdown, chip flights, free chips,
// advertisement breaks and the way back to the lobby. Seat 0 is the player, seat 1 the computer.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "cards/BJ21_Strategy.h"
#include "cards/CardTypes.h"
#include "frontend/PlayFlow.h"
#include "blackjack/BJ21_Flow.h"
#include "platform/Behaviour.h"
#include "tablekit/TableBreak.h"
#include "tablekit/TableShell.h"
#include "state/RoundHistory.h"

namespace plat {
class AudioChannel;
}

class Play2P_BJ21 : public plat::Behaviour, public TableShell {
public:
    // The flow state, written only by ChangePlayFlow.
    static inline std::string Play_PA = BJ21_Flow::Nothing;
    // The seat whose turn it is.
    static inline int NowPlay = 0;
    // Asks the next frame step to show the deck's card objects again.
    static inline bool MainCardShow_sw = false;

    static void ResetStatics() {
        Play_PA = BJ21_Flow::Nothing;
        NowPlay = 0;
        MainCardShow_sw = false;
    }

    // Moves the flow machine to ToGo and logs the move.
    static void ChangePlayFlow(const std::string& ToGo);
    // The table's flow as the shared dialogs see it. The flow lives in the static fields above,
    // so one object serves every table screen (and a dialog tested without a table).
    static PlayFlow& Flow();

    static constexpr int kSeats = 4;
    // After a split, the second hand lives in the hand record, stake, card pictures and card
    // copies of seat 2, which the two-seat table does not otherwise use; its chips fly to and
    // from seat 0.
    static constexpr int kSplitSeat = 2;
    // A seat's card pictures lie kCardStep apart, each showing its corner's rank and suit in
    // full; a dealt card's flight ends kFlightShort units short of its picture per card.
    static constexpr float kCardScale = 0.75f;
    static constexpr int kCardStep = 46;
    static constexpr int kFlightShort = 4;
    // After a split the two hands lie side by side, each hand's first card this far across from
    // the table's middle and its cards kSplitStep apart (closer than a seat's, so both hands fit).
    static constexpr int kSplitFirstX[2] = {-262, 14};
    static constexpr int kSplitStep = 30;
    // The second hand's points, result, marks, stake and turn indicator lie where the template
    // places them; the first hand's lie as far left of its cards.
    static constexpr int kSplitApart = kSplitFirstX[1] - kSplitFirstX[0];
    static constexpr int kPileSlots = 54;
    // Seconds a wait for an advertisement's end may last before the table goes on without it.
    static constexpr float kAdWaitLimit = table_break::kAdWaitLimit;

    // ---- template references ----
    std::vector<plat::Element*> PlayerPa;  // 20 card pictures, seat p at 5p..5p+4
    std::vector<plat::Prefab> MaskCardItem;
    std::vector<const plat::Sprite*> Sprite_Card_Bk;
    std::vector<const plat::Sprite*> Sprite_Card;
    std::vector<plat::Element*> ActWinner, ActLoser, De, Img_Bet;
    std::vector<plat::Element*> Txt_Bet, Txt_CType, Txt_WinScore;
    // A natural blackjack's mark beside the hand of seat 0 and seat 1, shown from the deal to the
    // end of the round.
    std::vector<plat::Element*> Txt_BJ21;
    std::vector<plat::Element*> Act_NowPlay;
    std::vector<plat::Element*> Fly_Chips, Txt_FlyChips;
    std::vector<plat::Element*> BTN_Bet;
    plat::Element* Slt_De = nullptr;
    // Seat 0's stake as chips on the felt in front of it while a round is played, with its amount.
    plat::Element* StakeOnFelt = nullptr;
    plat::Element* Txt_StakeOnFelt = nullptr;
    // After a split, the second hand's stake on the felt, above its cards (the first hand's is
    // StakeOnFelt, moved above its own).
    plat::Element* SplitStake = nullptr;
    plat::Element* Txt_SplitStake = nullptr;
    plat::Element* BTN_Auto = nullptr;
    plat::Element* BTN_NonAuto = nullptr;
    plat::Element* BTN_Coach = nullptr;
    plat::Element* Txt_Coach = nullptr;
    plat::Element* BTN_BetOK = nullptr;
    plat::Element* BTN_BetMode = nullptr;
    plat::Element* Tip_Bet = nullptr;
    plat::Element* BTN_CallCard = nullptr;
    plat::Element* BTN_StopCard = nullptr;
    plat::Element* BTN_Double = nullptr;
    plat::Element* BTN_SpliteCard = nullptr;
    plat::Prefab Act_BL21Item;
    plat::Prefab Act_5DragonItem;
    const plat::Clip* BJBoom = nullptr;

    // ---- table state ----
    std::array<bool, kSeats> IsDe{};
    int GameBet = 100;
    std::array<int, kSeats> BetRate{1, 3, 5, 10};
    std::array<int, kSeats> User_Bet{};
    std::array<CARDINFO, 52> AllPa{};
    std::array<CARDINFO, 20> PlayerCi{};
    std::array<BJ21RESULT, kSeats> GameResult{};
    int PlayCnt = 2;
    std::array<bool, 5> card_sw{};
    std::array<int, kSeats> Card_x{-80, -80, -52, -198};
    std::array<int, kSeats> Card_y{-112, 290, 297, 155};
    std::array<int, kSeats> act_x{0, 0, 0, -150};
    std::array<int, kSeats> act_y{-196, 237, 237, 120};
    std::array<int, kSeats> fly_x{-277, 268, 7, -274};
    std::array<int, kSeats> fly_y{-291, 250, 392, 250};
    std::array<int, kSeats> fly_x1{-69, 87, -55, -213};
    std::array<int, kSeats> fly_y1{-271, 88, 226, 93};
    int Wash_inx = 0;
    int MaskCardItem_inx = 0;
    plat::AudioChannel* Sound_Audio1 = nullptr;
    std::array<plat::Element*, kPileSlots> MainCard{};

    int De_P1P2 = 0;
    int DeNum = 0;
    int Send_AllCnt = 0;
    int Send_AllCnt_1 = 0;
    int Send_P1P2 = 0;
    int Send_inx = 0;
    int DoSendOk_cnt = 0;
    int fly_inx = 0;
    // Which split hand is in play: 0 the first (seat 0's record), 1 the second (kSplitSeat's).
    int SplitTurn = 0;
    // Auto-play: the table plays seat 0 with the coach's best action and starts each next round
    // at the stake the player last confirmed. Off whenever a table opens.
    bool Auto_sw = false;
    int AutoStake = 0;
    // The coach's figures beside the action buttons; off by default.
    bool Coach_sw = false;
    // Rounds started at this table, so auto-play tells one round's steps from the next's.
    int Round_cnt = 0;
    // Seconds between two steps of auto-play: our own pace, quicker at the window's fast
    // animation speed.
    static constexpr float kAutoDelay = 1.0f;

    // Txt_Credit shows the bare balance after free chips and a break, as the table defines it.
    Play2P_BJ21() : TableShell("") {}

    // ---- entry points ----
    void Bind(plat::Fields& f) override;
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    // ---- flow ----
    void IniGame();
    void MainCardShow(bool sw);
    void DelayTime_To00();
    bool DelayTime_Chk(float _time) const;
    static void Clear_BJ21RESULT(BJ21RESULT& gr);

    // ---- rooms, dealer seat and bets ----
    void Set_Room(int bet, const std::string& R_name);
    void Slt_Room_A();
    void Slt_Room_B();
    void Slt_Room_C();
    void Slt_Room_D();
    void Slt_De_A();
    void Slt_De_B();
    void Show_De();
    void Set_BtnBet_Sw(bool sw);
    void Set_Ai_Bet();
    // Rings the multiplier button of seat 0's stake.
    void ShowChosenBet();
    void Do_Bet(int bet, int p1p2);
    void BTN_Betx1() { Do_Bet(1, 0); }
    void BTN_Betx3() { Do_Bet(3, 0); }
    void BTN_Betx5() { Do_Bet(5, 0); }
    void BTN_Betx10() { Do_Bet(10, 0); }
    void BTN_BetOk();
    // "B:" and the stake, in thousands ("K") in rooms whose base bet is above 500.
    std::string StakeLabel(int stake) const;

    // ---- dealing and scoring ----
    void GetCardImg(int p);
    bool DoWashCard_01();
    void DoIniCard();
    bool SendCard_First2Pa();
    void SendOneCard(int p1p2, int inx);
    void DoSendOk(std::array<int, 4> ii);
    void Cul_BJ21(int p1p2, int inx);
    void Show_DeCard();
    void Check_Result();
    // The points label of a hand: "7點" or "7/17點".
    static std::string PointLabel(const BJ21RESULT& R);

    // ---- turns ----
    void Set_BtnPlayMode(bool sw);
    void CK_MyPlayBtn();
    void FunBTN_CallCard();
    void FunBTN_StopCard();
    void FunBTN_Double();
    void FunBTN_SpliteCard();
    void BTN_PLay();
    void Show_NowPlay();
    void Off_NowPlay();
    void Flow_CallCard();
    void Flow_CK_Point();
    void Flow_AI_CallCard();
    void Flow_ChangPlayer();

    // ---- showdown ----
    void Proc_Compare();
    void Show_Winner(int p1p2);
    // Settles one hand not yet settled against the dealer: a seat's, or a split hand's.
    void SettleHand(int h);

    // ---- chip flights ----
    void Show_FlyChips(int f, int t, int coins);
    void FlyChips_OK(std::array<int, 4> ii);

    // ---- auto-play and the coach ----
    void FunBTN_Auto();
    void FunBTN_NonAuto();
    void FunBTN_Coach();
    void SetAuto(bool on);
    // The player's decision now open to the coach, or false when none is: seat 0's hand in play
    // waits for a button in the player's turn.
    bool CoachSituation(BJ21_Strategy::Situation& s) const;
    // The coach's figures for the open decision (worked out once per decision), or null.
    const BJ21_Strategy::Advice* CoachAdvice();
    // Shows or hides the coach's line for the open decision.
    void ShowCoach();
    // One step of auto-play, after the flow state's work: a decision, the next round, the stake.
    void AutoStep();

    // ---- split hands ----
    // The record of seat 0's hand in play: seat 0's, or after a split the hand whose turn it is.
    int PlayHand() const { return GameResult[0].IsSplite && SplitTurn == 1 ? kSplitSeat : 0; }
    bool IsSplitHand(int p1p2) const { return GameResult[0].IsSplite && (p1p2 == 0 || p1p2 == kSplitSeat); }
    // The seat a hand's chips fly to and from.
    static int ChipSeat(int p1p2) { return p1p2 == kSplitSeat ? 0 : p1p2; }
    // The deck place card inx of a hand is dealt from. Seat p's cards come from 5p..5p+4; after
    // a split the two hands' drawn cards come from places 10, 11, ... in the order drawn, the
    // first hand's before the second's.
    int DeckPlace(int p1p2, int inx) const;
    // Where card inx of a hand lies, or where its flight from the pile ends.
    plat::Vec3 CardSpot(int p1p2, int inx, bool flight) const;
    // Moves seat 0's labels, marks, stake and turn indicator to the two split hands, or back.
    void LayoutSplit(bool split);
    // The stake on the felt of hand h (0, or kSplitSeat after a split).
    plat::Element* StakeChip(int h) const { return h == kSplitSeat ? SplitStake : StakeOnFelt; }
    // The stake label of seat 0: both stakes after a split.
    void ShowPlayerStake();

    // ---- free chips, advertisement breaks, leaving ----
    void Get_FreeChip_Tip();
    void Get_FreeChip_TipExp();
    void Check_AdReward();
    bool ShowAds();
    void ShowOver_UI();
    void LoadAdsCount();
    void GoLobby();
    void BTN_GameExit();
    void BTN_Rule();
    void BTN_SoundOff();

private:
    // One chip flight in the air: [from seat, to seat, amount, chip index] and its tween.
    struct Flight {
        uint64_t tween;
        std::array<int, 4> ii;
        int64_t pending;  // the pending credit it carries (0: none)
    };
    std::vector<Flight> flights_;
    // A flying chip fades out as it nears a button and its amount is drawn only where it covers
    // no button (the player's chips land on the Play button): run each frame before the chips
    // move.
    void KeepFlyChipsClear();
    // Where the screen template placed each seat's turn indicator; every turn bobs from there.
    std::vector<plat::Vec3> nowPlayPlace_;
    // Where the template placed seat 0's points label, marks and stake, for the layout after a
    // split.
    std::vector<std::pair<plat::Element*, plat::Vec3>> seat0Place_;
    // The coach's last situation and its figures.
    std::string coachKey_;
    BJ21_Strategy::Advice coachAdvice_;
    // The auto-play step waiting (its identity), since when, and the one last taken.
    std::string autoStep_, autoDone_;
    float autoSince_ = 0;

    // Seat 0's action buttons act only while its turn waits for them; they are made
    // non-interactable the moment the turn ends.
    bool PlayerActs() const;
    void EndPlayerTurn();
    // Books the chips of a flight that landed (or never flew) and clears its pending credit.
    void LandChips(std::array<int, 4> ii, int64_t pending);
    // The round's record (state/RoundHistory.h). A round opens with the balance before its
    // stake; the showdown decides it; it is stored with the booking of the last chips to land
    // after that (or on its own when no chips land then), exactly once.
    RoundHistory::RoundInProgress round_;
    bool roundDecided_ = false;
    // The player left the round before it was decided: it is recorded as left, its stakes lost.
    bool roundLeft_ = false;
    void BeginRound(int64_t coinsBeforeStake);
    // The player leaves: a round not yet decided ends here, its chips in the air landed, and is
    // recorded as left, so the round-over panel and the history show the stake it cost.
    void LeaveRound();
    // Books every chip flight still in the air as if it had landed, stopping its move.
    void LandFlightsNow();
    // Before the showdown journals its payouts: the round's draft (see RoundInProgress::Draft).
    void DraftRound();
    void DecideRound();
    bool RoundEndsNow() const { return round_.IsOpen() && roundDecided_ && flights_.empty(); }
    // Closes the round: the writes that store its record with the balance it ends on, for the
    // transaction of its last booking.
    std::function<bool()> CloseRound(int64_t balanceAfter);
    // Stores the record of a round whose last booking is already stored.
    void RecordRound();
    // The round's game, room, stake and hands.
    RoundRecord RoundRecordNow() const;
    // Chips that arrive while a stake is being picked open the multipliers they now cover.
    void AfterFreeChips() override;
    // True once the board reports that the advertisement being waited for has ended (or could
    // not be shown), or the wait has outlasted its limit.
    bool AdEnded() const;
    // This table's fields and services for the steps shared with every table.
    table_break::Steps Steps();
    const plat::Sprite* FaceOf(const CARDINFO& c) const;
    bool flow(const char* state) const { return Play_PA == state; }
};
