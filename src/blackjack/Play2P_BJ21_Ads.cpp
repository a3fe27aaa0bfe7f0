// Free chips, the advertisement breaks, the round-over panel and the way back to the lobby.

#include "ads/AdPlacement.h"
#include "platform/Element.h"
#include "platform/Engine.h"
#include "state/ChipBook.h"
#include "state/GsData.h"
#include "blackjack/Play2P_BJ21.h"
#include "tablekit/TableBreak.h"
#include "tablekit/TableUi.h"

using table_ui::setText;
using table_ui::show;

table_break::ShowTipFn Play2P_BJ21::TipFn() {
    return [this](const std::string& body, const std::string& no, const std::string& go, const std::string& ok,
                  const std::string& mode) { ShowTip(body, no, go, ok, mode); };
}

bool Play2P_BJ21::RewardedVideoReady() const { return table_break::RewardedVideoReady(); }

void Play2P_BJ21::CreditFreeChips(const char* kind, const std::string& confirmZh, const std::string& confirmEn) {
    ChipBook::Credit(engine(), kind, table_break::kFreeChips);
    setText(Txt_Credit, std::to_string(GsData::MyCoins));
    // Chips that arrive while a stake is being picked open the multipliers they now cover at
    // once, not only at the next round's start.
    if (flow(BJ21_Flow::Slt_Bet) && !IsDe[0]) Set_BtnBet_Sw(true);
    table_break::ConfirmFreeChips(TipFn(), confirmZh, confirmEn);
}

void Play2P_BJ21::Get_FreeChip_Tip() {
    show(Tip, true);
    if (RewardedVideoReady()) {
        table_break::OfferVideo(TipFn(), false);
        return;
    }
    CreditFreeChips(ChipBook::kFreeChips,
                    table_break::OfferConfirmZh(ChipBook::SaturatingAdd(GsData::MyCoins, table_break::kFreeChips)),
                    table_break::ConfirmEn());
}

void Play2P_BJ21::Get_FreeChip_TipExp() {
    show(Tip, true);
    if (RewardedVideoReady()) {
        table_break::OfferVideo(TipFn(), true);
        return;
    }
    // With no video to offer, say so rather than show whatever the dialog last held.
    table_break::SayNoVideo(TipFn());
}

void Play2P_BJ21::Check_AdReward() {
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

bool Play2P_BJ21::ShowAds() { return table_break::ShowAds(Ads_mode); }

bool Play2P_BJ21::AdEnded() const { return table_break::AdEnded(engine(), AdWait_Timer); }

void Play2P_BJ21::LoadAdsCount() { Ads_cnt = table_break::LoadAdsCount(engine().store(), Ads_NeedCnt); }

table_break::Steps Play2P_BJ21::Steps() {
    return {engine(),   element(),     Flow(),       Ads_cnt,           Ads_NeedCnt,
            Ads_mode,   Now_Timer,     AdWait_Timer, G_TotalBet,        G_TotalWin,
            Txt_Credit, WaitUI,        LoadWaitUI,   GameOverUI,        [this](bool sw) { MainCardShow(sw); },
            TipFn(),    "Play2P_BJ21", Tip,          round_.VisitNet(), "",
            Slt_Room};
}

void Play2P_BJ21::ShowOver_UI() {
    table_break::Steps steps = Steps();
    table_break::ShowOver(steps);
}

void Play2P_BJ21::GoLobby() { table_break::GoLobby(engine(), element(), "Play2P_BJ21"); }

void Play2P_BJ21::BTN_GameExit() {
    Play(Sound_Audio, Button);
    MainCardShow(false);
    table_break::AskExit(TipFn());
}

void Play2P_BJ21::BTN_Rule() { table_break::ToggleRule(Tmg_Rule); }

void Play2P_BJ21::BTN_SoundOff() { table_break::ToggleSound(engine(), IsSoundOff, MyBTN_SoundOff, Sound_Tx); }
