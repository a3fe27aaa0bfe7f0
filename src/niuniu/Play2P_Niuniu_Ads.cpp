// The NiuNiu table's free chips, advertisement breaks, round-over panel and way back to the
// lobby: the steps every table shares, on this table's flow.

#include "ads/AdPlacement.h"
#include "niuniu/Play2P_Niuniu.h"
#include "platform/Element.h"
#include "platform/Engine.h"
#include "state/ChipBook.h"
#include "state/GsData.h"
#include "tablekit/TableUi.h"

using table_ui::setInteractable;
using table_ui::setText;
using table_ui::show;
namespace nf = Niu_Flow;

void Play2P_Niuniu::CreditFreeChips(const char* kind, const std::string& confirmZh, const std::string& confirmEn) {
    ChipBook::Credit(engine(), kind, table_break::kFreeChips);
    ShowCredit();
    table_break::ConfirmFreeChips(TipFn(), confirmZh, confirmEn);
}

void Play2P_Niuniu::Get_FreeChip_Tip() {
    show(Tip, true);
    if (table_break::RewardedVideoReady()) {
        table_break::OfferVideo(TipFn(), false);
        return;
    }
    CreditFreeChips(ChipBook::kFreeChips,
                    table_break::OfferConfirmZh(ChipBook::SaturatingAdd(GsData::MyCoins, table_break::kFreeChips)),
                    table_break::ConfirmEn());
}

void Play2P_Niuniu::Check_AdReward() {
    if (AdChoice::TakeVideoReward()) {
        CreditFreeChips(ChipBook::kAdReward, table_break::RewardConfirmZh(), table_break::ConfirmEn());
    }
    if (AdChoice::TakePrimaryReward()) {
        CreditFreeChips(ChipBook::kAdReward, table_break::RewardConfirmZh(), table_break::ConfirmEn());
    }
    // A video that could not be opened earns nothing; the player is told there is no video
    // now, and the table stays where it was, so the offer can be taken again or the table left.
    if (AdChoice::TakeVideoFailure()) table_break::SayNoVideo(TipFn());
    table_break::WarnIfRecordsRefused(TipFn());
}

table_break::Steps Play2P_Niuniu::Steps() {
    return {engine(),   element(),       *this,        Ads_cnt,           Ads_NeedCnt,
            Ads_mode,   Now_Timer,       AdWait_Timer, G_TotalBet,        G_TotalWin,
            Txt_Credit, WaitUI,          LoadWaitUI,   GameOverUI,        [this](bool sw) { MainCardShow(sw); },
            TipFn(),    "Play2P_Niuniu", Tip,          round_.VisitNet(), "$",
            Slt_Room};
}

void Play2P_Niuniu::ShowOver_UI() {
    table_break::Steps steps = Steps();
    table_break::ShowOver(steps);
}

void Play2P_Niuniu::BTN_PLay() {
    if (!flow(nf::PA_WaitOver1)) return;
    if (!niu_table::CanStartRound(GsData::MyCoins, GameBet)) {
        Get_FreeChip_Tip();
        return;
    }
    Play(Sound_Audio, Button);
    show(BTN_Play, false);
    MoveFlow(nf::Ini_Game);
}

void Play2P_Niuniu::BTN_GameExit() {
    Play(Sound_Audio, Button);
    MainCardShow(false);
    table_break::AskExit(TipFn());
}

void Play2P_Niuniu::BTN_Rule() { table_break::ToggleRule(Tmg_Rule); }

void Play2P_Niuniu::BTN_SoundOff() { table_break::ToggleSound(engine(), IsSoundOff, MyBTN_SoundOff, Sound_Tx); }
