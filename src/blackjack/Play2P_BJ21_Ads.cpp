// Free chips, the advertisement breaks, the round-over panel and the way back to the lobby.

#include "platform/Element.h"
#include "platform/Engine.h"
#include "blackjack/Play2P_BJ21.h"
#include "tablekit/TableBreak.h"
#include "tablekit/TableUi.h"

void Play2P_BJ21::AfterFreeChips() {
    // Chips that arrive while a stake is being picked open the multipliers they now cover at
    // once, not only at the next round's start.
    if (flow(BJ21_Flow::Slt_Bet) && !IsDe[0]) Set_BtnBet_Sw(true);
}

void Play2P_BJ21::Get_FreeChip_Tip() { OfferFreeChips(engine(), Flow()); }

void Play2P_BJ21::Get_FreeChip_TipExp() {
    table_ui::show(Tip, true);
    if (table_break::RewardedVideoReady()) {
        table_break::OfferVideo(TipFn(Flow()), true);
        return;
    }
    // With no video to offer, say so rather than show whatever the dialog last held.
    table_break::SayNoVideo(TipFn(Flow()));
}

void Play2P_BJ21::Check_AdReward() { CheckRewards(engine(), Flow()); }

bool Play2P_BJ21::ShowAds() { return table_break::ShowAds(Ads_mode); }

bool Play2P_BJ21::AdEnded() const { return table_break::AdEnded(engine(), AdWait_Timer); }

void Play2P_BJ21::LoadAdsCount() { Ads_cnt = table_break::LoadAdsCount(engine().store(), Ads_NeedCnt); }

table_break::Steps Play2P_BJ21::Steps() {
    return ClosingSteps(
        engine(), element(), Flow(), [this](bool sw) { MainCardShow(sw); }, "Play2P_BJ21", round_.VisitNet());
}

void Play2P_BJ21::ShowOver_UI() {
    table_break::Steps steps = Steps();
    table_break::ShowOver(steps);
}

void Play2P_BJ21::GoLobby() { table_break::GoLobby(engine(), element(), "Play2P_BJ21"); }

void Play2P_BJ21::BTN_GameExit() {
    Play(Sound_Audio, Button);
    MainCardShow(false);
    table_break::AskExit(TipFn(Flow()));
}

void Play2P_BJ21::BTN_Rule() { table_break::ToggleRule(Tmg_Rule); }

void Play2P_BJ21::BTN_SoundOff() { table_break::ToggleSound(engine(), IsSoundOff, MyBTN_SoundOff, Sound_Tx); }
