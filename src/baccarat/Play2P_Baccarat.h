#pragma once
// The Baccarat table screen (Punto Banco): the player puts chips on the Player, Banker and Tie
// boxes, the coup is dealt from an eight-deck shoe card by card with both third-card rules, and
// the boxes are settled by chip flights; the bead plate and the big road show the shoe's
// results. The rules are Bacc_Rules', the roads Bacc_Road's; the free chips, breaks and the way
// back to the lobby are what every table shares.

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "cards/Bacc_Rules.h"
#include "frontend/PlayFlow.h"
#include "platform/Behaviour.h"
#include "platform/Element.h"
#include "state/RoundHistory.h"
#include "tablekit/TableFlow.h"
#include "tablekit/TableBreak.h"
#include "tablekit/TableShell.h"

// The table's flow states, each spelled once; the end of the round and the way out are the
// states every table shares.
namespace Bacc_Flow {
using TableFlow::Ini_Game;
using TableFlow::Nothing;
using TableFlow::PA_WashCard;
// Chips go down on the boxes.
inline constexpr char Slt_Bet[] = "Slt_Bet";
using TableFlow::PA_ComPare;
using TableFlow::PA_SendCard;
using TableFlow::PA_WaitSendCard;
// The boxes' chips fly to the player or to the dealer.
inline constexpr char PA_PayChips[] = "PA_PayChips";
using ClosingFlow::PA_WaitOver;
using ClosingFlow::PA_WaitOver1;
using TableFlow::PA_ShowWin;
}  // namespace Bacc_Flow

class Play2P_Baccarat : public plat::Behaviour, public PlayFlow, public TableShell {
public:
    // The game's key in the registry and the record.
    static constexpr const char* kGame = "baccarat";
    static constexpr int kBoxes = Bacc_Rules::kBets;
    static constexpr int kChips = 4;
    static constexpr int kBeads = 60;      // the bead plate: 10 columns of 6
    static constexpr int kRoadCells = 96;  // the big road: 16 columns of 6
    static constexpr int kBeadColumns = kBeads / 6;
    static constexpr int kRoadColumns = kRoadCells / 6;
    // A box holds at most this many times the room's base bet (the tie box a third of it), so a
    // box's return is one flight of chips the journal can carry.
    static constexpr int kBoxLimit = 30;
    static constexpr int kTieLimit = 10;
    // The pacing of the deal, readable: the gap between cards, the pause before a third card,
    // each card's flight from the shoe, the chips and the result before the play button.
    static constexpr float kCardGap = 0.55f;
    static constexpr float kDrawPause = 0.9f;
    static constexpr float kCardFlight = 0.3f;
    static constexpr float kShufflePause = 1.2f;
    static constexpr float kResultPause = 0.9f;
    static constexpr float kChipFlight = 0.8f;
    static constexpr float kOverPause = 1.2f;

    // The flow state, written only by ChangePlayFlow.
    static inline std::string Play_PA = Bacc_Flow::Nothing;
    static void ResetStatics() { Play_PA = Bacc_Flow::Nothing; }
    // Moves the flow machine to ToGo and logs the move as "P1P2:<from>--><to>".
    static void MoveFlow(const std::string& ToGo);

    // ---- PlayFlow, for the shared dialogs ----
    const std::string& PlayFlowState() const override { return Play_PA; }
    void ChangePlayFlow(const std::string& ToGo) override { MoveFlow(ToGo); }
    void SetMainCardShow(bool sw) override { MainCardShow_sw = sw; }

    // ---- template references ----
    std::vector<plat::Element*> PlayerPa, BankerPa;  // three card pictures each
    plat::Element* Txt_PlayerTotal = nullptr;
    plat::Element* Txt_BankerTotal = nullptr;
    plat::Element* Img_Shoe = nullptr;                           // where the cards come from
    plat::Element* Txt_Shoe = nullptr;                           // cards left, the cut card
    std::vector<plat::Element*> BTN_Box, Txt_BoxBet, Box_Chips;  // by Bacc_Rules::Bet
    std::vector<plat::Element*> BTN_Chip;                        // x1, x3, x5, x10 of the base bet
    std::vector<plat::Element*> Fly_Chips, Txt_FlyChips;         // one flight per box
    std::vector<plat::Element*> Bead, Txt_Bead, Road, Txt_RoadTies;
    std::vector<const plat::Sprite*> Sprite_Bead, Sprite_Road;  // by Bacc_Rules::Outcome
    std::vector<const plat::Sprite*> Sprite_Card_Bk;
    std::vector<const plat::Sprite*> Sprite_Card;
    plat::Element* Slt_Bet = nullptr;
    plat::Element* BTN_Deal = nullptr;
    plat::Element* BTN_Clear = nullptr;
    plat::Element* BTN_Rebet = nullptr;
    plat::Element* Txt_Counts = nullptr;
    plat::Element* Txt_Note = nullptr;
    plat::Element* Txt_Result = nullptr;
    plat::Element* Img_Dealer = nullptr;  // where lost chips go

    // ---- table state ----
    int GameBet = 100;
    int ChipInx = 0;  // the chip a press on a box puts down
    std::array<int64_t, kBoxes> User_Bet{};
    std::array<int64_t, kBoxes> Last_Bet{};  // the stakes of the last coup dealt, for Rebet
    Bacc_Rules::Shoe Shoe;
    Bacc_Rules::Coup Coup;
    std::vector<Bacc_Rules::Outcome> Results;  // this shoe's coups, in order
    std::optional<Bacc_Rules::RoundPayout> Payout;
    // Decided returns of the boxes not yet landed: the journal entry and amount.
    std::array<int64_t, kBoxes> PendingId{};
    std::array<int64_t, kBoxes> PendingAmount{};
    bool MainCardShow_sw = false;

    Play2P_Baccarat() : TableShell("$") {}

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

    // ---- rooms and chips ----
    void Set_Room(int bet);
    void Slt_Room_A() { Set_Room(100); }
    void Slt_Room_B() { Set_Room(500); }
    void Slt_Room_C() { Set_Room(1000); }
    void Slt_Room_D() { Set_Room(10000); }
    int64_t ChipValue(int inx) const;
    int64_t BoxLimit(int box) const;
    int64_t StakeTotal() const;
    void OpenBets();
    void BTN_ChipX(int inx);
    void BTN_BoxX(int box);
    void BTN_ClearBets();
    void BTN_RebetOk();
    void BTN_DealOk();

    // ---- the shoe and the deal ----
    bool NeedsNewShoe() const;
    void NewShoe();
    void SendOneCard();
    void DoSendOk(Bacc_Rules::Side side, int inx);

    // ---- settlement, chips and the road ----
    void Proc_Compare();
    void Show_FlyChips(int box);
    void FlyChips_OK(int box);
    bool ChipsInTheAir() const { return !flights_.empty(); }
    void ShowRoad();

    // ---- free chips, advertisement breaks, leaving ----
    void Get_FreeChip_Tip();
    void Check_AdReward();
    void ShowOver_UI();
    void BTN_PLay();
    void BTN_GameExit();
    void BTN_Rule();
    void BTN_SoundOff();

    // What the driver's state reports of this table (its "baccarat" object).
    nlohmann::json StateJson() const;
    // A chip's amount as written on it: 100, 1K, 2.5K, 100K.
    static std::string ChipCaption(int64_t value);

    // Texts of this table in both languages.
    static plat::Localized OutcomeTexts(Bacc_Rules::Outcome o);
    static plat::Localized BeadTexts(Bacc_Rules::Outcome o);
    plat::Localized ResultTexts() const;

private:
    struct Flight {
        uint64_t tween;
        int box;
        bool toPlayer;
    };
    std::vector<Flight> flights_;
    // Flying chips and their amounts fade out where they would cover a button or a text: run each
    // frame before the chips move.
    void KeepFlyChipsClear();
    std::vector<plat::Vec3> cardPlace_;  // where the template placed each card picture: player's, then banker's
    bool shuffled_ = false;              // the shuffle of this shoe has been shown
    bool cardInFlight_ = false;

    // A round with stakes on it is played out at once when the player leaves: the remaining
    // cards dealt by the rules, the boxes settled, every chip booked and the round recorded.
    void LeaveRound();
    void LandEverythingNow();
    void LandPending(int box);
    void SettleRound();
    // The round's record: opened with the balance before the stake, drafted when decided, stored
    // with the last booking of a return (or on its own when nothing comes back).
    RoundHistory::RoundInProgress round_;
    bool roundDecided_ = false;
    bool RoundEndsWith(int except) const;
    void RecordRound();
    RoundRecord RoundRecordNow() const;
    table_break::Steps Steps();
    const plat::Sprite* FaceOf(int num) const;
    void ShowBoxes();
    void ShowTotals();
    void SetBetButtons(bool open);
    plat::Element* CardPic(Bacc_Rules::Side side, int inx) const;
    plat::Vec3 CardHome(Bacc_Rules::Side side, int inx) const;
    bool flow(const char* state) const { return Play_PA == state; }
};
