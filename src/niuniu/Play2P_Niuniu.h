#pragma once
// The NiuNiu table screen: five seats around the felt, the player at the bottom (seat 0) and
// four computer seats (1..4). A flow machine over short text states runs each round: the
// shuffle, four cards to every seat, the grab for the banker, the bets, the fifth card, the
// player's reveal, the show, the settlement carried by chip flights, and then the free chips,
// advertisement breaks and the way back to the lobby that every table shares. The decisions
// (buttons by balance, banker choice, the computer seats' rule, settlement) are niu_table's.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "cards/CardTypes.h"
#include "cards/Niu_Coach.h"
#include "cards/Niu_Table.h"
#include "frontend/PlayFlow.h"
#include "platform/Behaviour.h"
#include "platform/Element.h"
#include "state/RoundHistory.h"
#include "tablekit/TableBreak.h"
#include "tablekit/TableFlow.h"
#include "tablekit/TableShell.h"

namespace plat {
class BackgroundJob;
}  // namespace plat

// The table's flow states, each spelled once: its own, and those every table shares
// (tablekit/TableFlow.h). The end of the round and the way out are the closing states every
// table runs alike (table_break::RunClosingState).
namespace Niu_Flow {
using TableFlow::Ini_Game;
using TableFlow::Nothing;
using TableFlow::PA_IniCard;
using TableFlow::PA_SendCard;
using TableFlow::PA_WaitSendCard;
using TableFlow::PA_WashCard;
using TableFlow::Wait_Play;
inline constexpr char PA_Grab[] = "PA_Grab";
inline constexpr char PA_Banker[] = "PA_Banker";
inline constexpr char PA_Bet[] = "PA_Bet";
inline constexpr char PA_SendFifth[] = "PA_SendFifth";
inline constexpr char PA_WaitFifth[] = "PA_WaitFifth";
inline constexpr char PA_TurnCard[] = "PA_TurnCard";
inline constexpr char PA_Reveal[] = "PA_Reveal";
inline constexpr char PA_Show[] = "PA_Show";
using TableFlow::PA_ComPare;
inline constexpr char PA_PayLosers[] = "PA_PayLosers";
inline constexpr char PA_PayWinners[] = "PA_PayWinners";
using ClosingFlow::PA_WaitOver;
using ClosingFlow::PA_WaitOver1;
using TableFlow::PA_ShowWin;
}  // namespace Niu_Flow

class Play2P_Niuniu : public plat::Behaviour, public PlayFlow, public TableShell {
public:
    static constexpr int kSeats = niu_table::kSeats;
    static constexpr int kPileSlots = 54;
    // The player's time to answer, the same at every animation speed.
    static constexpr float kGrabSeconds = 8.0f;
    static constexpr float kBetSeconds = 8.0f;
    static constexpr float kTurnSeconds = 8.0f;
    static constexpr float kRevealSeconds = 10.0f;
    // The table's own pacing of what it draws, quicker at the window's fast animation speed:
    // the deal's gaps and flights, the show seat by seat, the chips, how long the banker's badge
    // shows before the bets and the result before the play button.
    static constexpr float kCardGap = 0.06f;
    static constexpr float kCardFlight = 0.2f;
    static constexpr float kShowGap = 0.35f;
    static constexpr float kChipFlight = 1.0f;
    static constexpr float kBankerPause = 0.8f;
    static constexpr float kResultPause = 1.5f;

    // The flow state, written only by ChangePlayFlow; the seat whose card is dealt last.
    static inline std::string Play_PA = Niu_Flow::Nothing;
    static inline int NowPlay = 0;
    // The seat that banked the last round; the bank goes round from here when everyone passes.
    static inline int LastBanker = kSeats - 1;
    static void ResetStatics() {
        Play_PA = Niu_Flow::Nothing;
        NowPlay = 0;
        LastBanker = kSeats - 1;
    }
    // Moves the flow machine to ToGo and logs the move as "P1P2:<seat> <from>--><to>".
    static void MoveFlow(const std::string& ToGo);

    // ---- PlayFlow, for the shared dialogs ----
    const std::string& PlayFlowState() const override { return Play_PA; }
    void ChangePlayFlow(const std::string& ToGo) override { MoveFlow(ToGo); }
    void SetMainCardShow(bool sw) override { MainCardShow_sw = sw; }

    // ---- template references ----
    std::vector<plat::Element*> PlayerPa;  // 25 card pictures, seat p at 5p..5p+4
    std::vector<plat::Element*> BTN_Card;  // the player's five cards as buttons
    std::vector<plat::Prefab> MaskCardItem;
    std::vector<const plat::Sprite*> Sprite_Card_Bk;
    std::vector<const plat::Sprite*> Sprite_Card;
    std::vector<plat::Element*> De, Txt_De, Txt_Name, Txt_Bid, Txt_Bet, Txt_CType, Txt_WinScore;
    std::vector<plat::Element*> Fly_Chips, Txt_FlyChips;
    std::vector<plat::Element*> BTN_Grab, BTN_Bet;
    plat::Element* Slt_Grab = nullptr;
    plat::Element* Slt_Bet = nullptr;
    plat::Element* Slt_Reveal = nullptr;
    plat::Element* BTN_Turn = nullptr;
    plat::Element* BTN_Niu = nullptr;
    plat::Element* BTN_NoNiu = nullptr;
    plat::Element* BTN_Hint = nullptr;
    plat::Element* Txt_SumUp = nullptr;
    plat::Element* Txt_SumDown = nullptr;
    plat::Element* Txt_Timer = nullptr;
    plat::Element* Txt_Note = nullptr;
    plat::Element* Txt_Rule = nullptr;
    // The coach's switch (key C) and its figure under each grab or bet button.
    plat::Element* BTN_Coach = nullptr;
    std::vector<plat::Element*> Txt_Coach;

    // ---- table state ----
    int GameBet = 100;
    std::array<CARDINFO, 52> AllPa{};
    std::array<int, kSeats> Bid{};      // -1 not yet bid, 0 pass, 1..4
    std::array<int, kSeats> BetRate{};  // 0 not yet bet, 1..5
    std::array<int32_t, kSeats> User_Bet{};
    std::array<double, kSeats> Strength{};  // computer seats' view of their own four cards
    std::array<float, kSeats> BidAt{};      // when each computer seat bids, after the grab opens, at normal speed
    std::array<int, kSeats> BidVariety{};   // and the variety of its bid
    niu_table::Banker Banker{};
    std::optional<niu_table::RoundResult> Result;  // the finished round, in one place
    // Decided winnings of the player not yet landed, by paying seat: the journal entry and amount.
    std::array<int64_t, kSeats> PendingId{};
    std::array<int64_t, kSeats> PendingAmount{};
    std::array<bool, 5> Raised{};
    bool FifthTurned = false;
    int ShowNext = 0;
    float Phase_Timer = 0;  // start of the current countdown
    int Wash_inx = 0;
    int MaskCardItem_inx = 0;
    int Send_inx = 0;
    int DoSendOk_cnt = 0;
    bool Coach_sw = false;
    bool MainCardShow_sw = false;
    std::array<plat::Element*, kPileSlots> MainCard{};

    Play2P_Niuniu() : TableShell("$") {}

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

    // ---- rooms ----
    void Set_Room(int bet);
    void Slt_Room_A() { Set_Room(100); }
    void Slt_Room_B() { Set_Room(500); }
    void Slt_Room_C() { Set_Room(1000); }
    void Slt_Room_D() { Set_Room(10000); }

    // ---- deal ----
    bool DoWashCard_01();
    void DoIniCard();
    void SendOneCard(int p1p2, int inx);
    void DoSendOk(int p1p2, int inx, int pile);

    // ---- grab and bets ----
    void OpenGrab();
    void BTN_GrabX(int k);
    void Flow_Grab();
    void Flow_Banker();
    void OpenBets();
    void BTN_BetX(int m);
    void Flow_Bet();

    // ---- fifth card, reveal and show ----
    void BTN_TurnCard();
    // A drag on the face-down fifth card "squeezes" it open: its back slides up with the pointer
    // and uncovers the face in proportion to the drag; pulled kSqueeze units (most of the card's
    // height) it is turned, and let go past half way too; let go short of that, the back settles.
    void SqueezeFifth(float dy, bool released);
    static constexpr float kSqueeze = 120.0f;
    void BTN_CardUp(int k);
    void BTN_NiuOk();
    void BTN_NoNiuOk();
    void BTN_HintOk();
    void Flow_Reveal();
    void EndReveal();
    void Flow_Show();
    void ShowHand(int p1p2, bool arranged);

    // ---- settlement and chips ----
    void Proc_Compare();
    void Show_FlyChips(const niu_table::Transfer& t);
    void FlyChips_OK(const niu_table::Transfer& t);
    bool ChipsInTheAir() const { return !flights_.empty(); }

    // ---- the coach ----
    void FunBTN_Coach();
    // The decision open now, as the coach sees it: false when the player has none (not its
    // grab, or its bet, still to choose).
    bool CoachSituation(niu_coach::Situation& s) const;
    // The coach's figures for the decision open now, once they are worked out.
    const niu_coach::Advice* CoachAdvice() const;
    // Starts the coach's sampling when the decision or what the table shows of it changed.
    void UpdateCoach();
    void ShowCoach();

    // ---- free chips, advertisement breaks, leaving ----
    void Get_FreeChip_Tip();
    void Check_AdReward();
    void ShowOver_UI();
    void BTN_PLay();
    void BTN_GameExit();
    void BTN_Rule();
    void BTN_SoundOff();

    // Texts of this table in the chosen language.
    static std::string TypeLabel(int type);  // "Niu 8 x2" / "牛八 x2"
    static std::string BidLabel(int bid);    // "Pass" / "Grab x3"
    std::string GrabCaption(int k) const;
    // The same texts in both languages, for labels that follow a language switch.
    static plat::Localized TypeTexts(int type);
    static plat::Localized BidTexts(int bid);
    plat::Localized GrabTexts(int k) const;
    std::string BetCaption(int m) const;
    // Seat p's settled result as its label shows it: "-600 (300×2)", the banker's "+1200".
    std::string ScoreText(int p) const;
    // The sums of the raised cards and of the others (the live labels of the reveal).
    std::pair<int, int> RaisedSums() const;

private:
    static std::string CoachKey(const niu_coach::Situation& s);
    std::string coachKey_;  // the decision the figures are for; empty: none open (or the coach off)
    std::shared_ptr<plat::BackgroundJob> coachJob_;
    std::optional<niu_coach::Advice> coachAdvice_;

    struct Flight {
        uint64_t tween;
        niu_table::Transfer t;
    };
    std::vector<Flight> flights_;
    // Flying chips and their amounts fade out where they would cover a button or a text (the
    // losers' chips meet at the banker): run each frame before the chips move.
    void KeepFlyChipsClear();
    int FlightSeat(const niu_table::Transfer& t) const { return t.from == Banker.seat ? t.to : t.from; }
    std::vector<plat::Vec3> cardPlace_;     // where the template placed each card picture
    plat::Element* squeezeBack_ = nullptr;  // the fifth card's back while it is squeezed open

    // The player's journalled winnings from seat `from` land: booked and cleared at once.
    void LandPending(int from);
    // The settlement of the dealt cards: the result, the round's draft, the scores shown and the
    // player's winnings journalled; no chip flies yet.
    void SettleRound();
    // Whether the round has stakes on it: the player's bet, or, for the player who banks, the
    // other seats' bets.
    bool StakesTaken() const;
    // The player leaves: a round with stakes on it is played out at once (the hands as the
    // rules read them, as when the reveal's time runs out), every chip it moves booked, and the
    // round recorded, before the round-over panel adds up the visit and the lobby opens.
    void LeaveRound();
    // Books every chip of a decided round not yet booked: the flights in the air (their moves
    // stopped), the winners' still to fly, and journalled winnings.
    void LandEverythingNow();
    // The round's record (state/RoundHistory.h). A round opens with the balance before its
    // stake and is decided by the settlement; it is stored in the transaction of the player's
    // last booking after that (or on its own when the player's chips are all booked before the
    // last flight lands), exactly once.
    RoundHistory::RoundInProgress round_;
    bool roundDecided_ = false;
    bool winnersToFly_ = false;
    void BeginRound(int64_t coinsBeforeStake);
    // True when nothing of the decided round is left to fly or to book but the pending credit
    // of seat `except` (-1: none).
    bool RoundEndsWith(int except) const;
    std::function<bool()> CloseRound(int64_t balanceAfter);
    void RecordRound();
    // The round's game, room, stake and hands.
    RoundRecord RoundRecordNow() const;
    table_break::Steps Steps();
    const plat::Sprite* FaceOf(const CARDINFO& c) const;
    void SetTimer(float seconds);
    void PlaceCard(int q, bool raised);
    void ShowSums();
    bool flow(const char* state) const { return Play_PA == state; }
};
