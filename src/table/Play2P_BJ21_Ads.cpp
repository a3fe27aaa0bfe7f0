// Free chips, the advertisement breaks, the round-over panel and the way back to the lobby.

#include <fmt/format.h>

#include "ads/AdBoard.h"
#include "ads/Ads.h"
#include "ads/VideoAdNetwork.h"
#include "frontend/Cs_MsgTip.h"
#include "frontend/Cs_OverShow.h"
#include "platform/Element.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "state/ChipBook.h"
#include "state/GsData.h"
#include "state/MyTools.h"
#include "table/Play2P_BJ21.h"
#include "table/TableUi.h"

using table_ui::setText;
using table_ui::show;

namespace {

// Any value but 0 counts as English.
bool english() { return GsData::LanguageMode != 0; }

// Free chips for a video or when none is ready, and the bonus of an advertisement break.
constexpr int64_t kFreeChips = 5000;
// The notices spell both amounts out as text, so changing either constant means changing those
// texts too.
constexpr int64_t kBreakBonus = 3000;

bool videoInterstitialReady() { return Ads::MyVideoAds && Ads::MyVideoAds->IsReadyShow(); }

}  // namespace

// Two separate sources can offer a rewarded video, and either one is enough.
bool Play2P_BJ21::RewardedVideoReady() const {
    return (Ads::MyVideoAds && Ads::MyVideoAds->IsReady()) || AdNetworkInfo::IsVideoLoaded == BoardValue::Yes;
}

// Books first and writes the label second, because the label is read from GsData::MyCoins. The
// notice needs only one button, as there is nothing left to choose.
void Play2P_BJ21::CreditFreeChips(const std::string& confirmZh, const std::string& confirmEn) {
    ChipBook::Book(engine(), kFreeChips);
    setText(Txt_Credit, std::to_string(GsData::MyCoins));
    if (english()) {
        ShowTip(confirmEn, "", "", "OK", TipMode::Nothing);
    } else {
        ShowTip(confirmZh, "", "", "確認", TipMode::Nothing);
    }
}

// With a video ready this only asks, and the chips come later through Check_AdReward; with none
// ready they are credited at once.
void Play2P_BJ21::Get_FreeChip_Tip() {
    show(Tip, true);
    if (RewardedVideoReady()) {
        if (english()) {
            ShowTip("Tips！Look Ad Video. \n\nGet Free Chips？", "No", "Yes", "", TipMode::AdsPoint);
        } else {
            ShowTip("點數不足了！+ 5000\n\n是否接受影片任務補點？", "否", "是", "", TipMode::AdsPoint);
        }
        return;
    }
    // The text is built before the chips are booked, so it adds them itself: a balance of 200 is
    // announced as 5200.
    CreditFreeChips("+ 5000 點\n\n$：" + std::to_string(ChipBook::SaturatingAdd(GsData::MyCoins, kFreeChips)),
                    "Get Free Chips !\n\n+ 5000 Points");
}

// Unlike Get_FreeChip_Tip, gives no chips when no video is ready.
void Play2P_BJ21::Get_FreeChip_TipExp() {
    show(Tip, true);
    if (RewardedVideoReady()) {
        if (english()) {
            ShowTip("Tips！Look Ad Video. \n\nGet Free Chips？", "No", "Yes", "", TipMode::AdsPoint);
        } else {
            ShowTip("+ 5000！！\n\n是否接受影片任務賺點數？", "否", "是", "", TipMode::AdsPoint);
        }
        return;
    }
    // With no video to offer, say so rather than show whatever the dialog last held.
    if (english()) {
        ShowTip("Sorry！No Ad Video. \n\nPlease try again later!", "", "", "OK", TipMode::Nothing);
    } else {
        ShowTip("目前無廣告!!\n\n並請開啟手機網路！", "", "", "OK", TipMode::Nothing);
    }
}

// Each report is cleared before its chips are credited, so the next call doesn't pay for the same
// video again. The two sources are checked independently, and each pays for its own report.
void Play2P_BJ21::Check_AdReward() {
    if (VideoAdInfo::Ads_Flow == BoardValue::ShowAds_OK) {
        VideoAdInfo::Ads_Flow = "";
        CreditFreeChips("+ 5000 點", "Get Free Chips !\n\n+ 5000 Points");
    }
    if (AdNetworkInfo::IsVideoShowed == BoardValue::Show_Ok) {
        AdNetworkInfo::IsVideoShowed = "";
        CreditFreeChips("+ 5000 點", "Get Free Chips !\n\n+ 5000 Points");
    }
}

// Asks for an advertisement and returns whether one was asked for, not whether it has finished;
// AdEnded tells that. When both sources are ready they take turns: Ads_mode 0 plays the video and
// sets 1, and the next call uses the other source and sets 0. With a single source ready the turn
// is left as it is.
bool Play2P_BJ21::ShowAds() {
    bool video = videoInterstitialReady();
    bool primary = AdNetworkInfo::IsAdInterstitial == BoardValue::Yes;
    if (video && primary) {
        if (Ads_mode != 0) {
            AdNetworkInfo::IsAdInterstitial = BoardValue::Show;
            Ads_mode = 0;
        } else {
            Ads::MyVideoAds->ShowAd();
            Ads_mode = 1;
        }
        return true;
    }
    if (video) {
        Ads::MyVideoAds->ShowAd();
        return true;
    }
    if (primary) {
        AdNetworkInfo::IsAdInterstitial = BoardValue::Show;
        return true;
    }
    return false;
}

// A skipped or failed advertisement counts as ended too, and the time limit ends the wait when no
// report comes. The limit runs from AdWait_Timer, so set that before entering a state that waits
// here.
bool Play2P_BJ21::AdEnded() const {
    const std::string& v = VideoAdInfo::Ads_Flow;
    const std::string& p = AdNetworkInfo::IsAdInterstitial_Close;
    return v == BoardValue::Video_ShowAds_OK || v == BoardValue::Video_ShowAds_Skipped ||
           v == BoardValue::Video_ShowAds_Failed || p == BoardValue::Closed || p == BoardValue::Failed ||
           engine().delayPassed(AdWait_Timer, kAdWaitLimit);
}

void Play2P_BJ21::LoadAdsCount() {
    plat::KeyValueStore& store = engine().store();
    Ads_cnt = Ads_NeedCnt;
    // A countdown that is not an integer entry, or lies outside 0 .. Ads_NeedCnt (a damaged
    // store), counts as missing and starts again.
    auto entry = store.entries().find(MyTools::kAdsCountKey);
    const int64_t* stored = entry == store.entries().end() ? nullptr : std::get_if<int64_t>(&entry->second);
    if (stored && *stored >= 0 && *stored <= Ads_NeedCnt) {
        Ads_cnt = static_cast<int>(*stored);
        plat::logDebug(fmt::format("Ads_cnt:{}", Ads_cnt));
        return;
    }
    // Only a damaged entry is logged; a missing one, as on a first start, is simply written below.
    if (entry != store.entries().end()) {
        plat::logError(fmt::format("The stored ad countdown is not a whole number from 0 to {}; it starts again at {}.",
                                   Ads_NeedCnt, Ads_NeedCnt));
    }
    store.setInt(MyTools::kAdsCountKey, Ads_cnt);
    store.save();
}

// Counts one finished round. With 2 left the count drops to 1, is saved and the flow goes on; the
// next round brings it to 0 and starts the break. The bonus is booked here, before any
// advertisement is tried, so it doesn't depend on one being shown. Flow_Ads_cnt02 then saves the
// restarted count.
void Play2P_BJ21::Flow_WaitOver() {
    plat::KeyValueStore& store = engine().store();
    Ads_cnt -= 1;
    if (Ads_cnt <= 0) {
        ChipBook::Book(engine(), kBreakBonus);
        setText(Txt_Credit, std::to_string(GsData::MyCoins));
        MainCardShow(false);
        show(WaitUI, true);
        DelayTime_To00();
        ChangePlayFlow(BJ21_Flow::PA_Ads_cnt02);
        return;
    }
    store.setInt(MyTools::kAdsCountKey, Ads_cnt);
    store.save();
    ChangePlayFlow(BJ21_Flow::PA_WaitOver1);
}

// The countdown starts again whether or not an advertisement could be shown. The timer is set
// before the state changes because Flow_WaitAD measures its limit from it.
void Play2P_BJ21::Flow_Ads_cnt02() {
    show(WaitUI, false);
    if (ShowAds()) {
        AdWait_Timer = engine().time();
        ChangePlayFlow(BJ21_Flow::PA_WaitAD);
    } else {
        ChangePlayFlow(BJ21_Flow::PA_WaitOver1);
    }
    Ads_cnt = Ads_NeedCnt;
    engine().store().setInt(MyTools::kAdsCountKey, Ads_cnt);
    engine().store().save();
}

// Stays in its state until the advertisement has ended. The notice only announces the bonus, which
// Flow_WaitOver has already booked.
void Play2P_BJ21::Flow_WaitAD() {
    if (!AdEnded()) return;
    // Both reports are cleared, or the next wait would find the old one and end at once.
    VideoAdInfo::Ads_Flow = "";
    AdNetworkInfo::IsAdInterstitial_Close = "";
    ShowTip("恭喜達成 " + std::to_string(Ads_NeedCnt) + " 次下注遊戲任務!\n\n獲得 3000 點", "", "", "GO",
            TipMode::BJ21_ShowAD2P);
    setText(Txt_Credit, std::to_string(GsData::MyCoins));
    ChangePlayFlow(BJ21_Flow::PA_Ads_cnt);
}

// Brings back the cards that Flow_WaitOver hid, then rejoins the ordinary end of a round.
void Play2P_BJ21::Flow_Ads_cnt01() {
    MainCardShow(true);
    DelayTime_To00();
    ChangePlayFlow(BJ21_Flow::PA_WaitOver1);
}

void Play2P_BJ21::ShowOver_UI() {
    show(GameOverUI, true);
    if (!GameOverUI) return;
    // The panel gets this table's flow before it is filled in; without a Cs_OverShow behaviour it
    // is only shown.
    if (auto* over = GameOverUI->behaviour<Cs_OverShow>()) {
        over->SetPlayFlow(&Flow());
        over->Set_Show(G_TotalBet, G_TotalWin, OverMode::GoLobby_BJ21);
    }
}

// With an advertisement on its way, Flow_ExitGame waits for its end; otherwise the table is left
// at once.
void Play2P_BJ21::Flow_GoLobby02() {
    if (ShowAds()) {
        AdWait_Timer = engine().time();
        ChangePlayFlow(BJ21_Flow::ExitGame);
    } else {
        GoLobby();
    }
}

void Play2P_BJ21::Flow_ExitGame() {
    if (!AdEnded()) return;
    VideoAdInfo::Ads_Flow = "";
    AdNetworkInfo::IsAdInterstitial_Close = "";
    GoLobby();
}

// Opens the lobby before destroying the table, so a failed template leaves the player at the
// table. The check at the top keeps a repeated call on a destroyed table from opening a second
// lobby.
void Play2P_BJ21::GoLobby() {
    if (element().destroyed()) return;
    try {
        engine().instantiate("Prefabs/Lobby/GameMenu");
    } catch (const plat::TemplateError& e) {
        // Without a lobby to go to, the table stays: leaving it would leave nothing on screen.
        plat::logError(std::string("Play2P_BJ21: cannot open the lobby: ") + e.what());
        return;
    }
    engine().destroy(element().root());
}

// Only asks; the cards are hidden while the question is up, and the flow state isn't changed here.
void Play2P_BJ21::BTN_GameExit() {
    Play(Sound_Audio, Button);
    MainCardShow(false);
    if (english()) {
        ShowTip("Black To Menu?", "No", "Next", "", TipMode::GoLobby02);
    } else {
        ShowTip("是否返回選單？", "否", "下一步", "", TipMode::GoLobby02);
    }
}

void Play2P_BJ21::BTN_Rule() {
    if (Tmg_Rule) Tmg_Rule->setActive(!Tmg_Rule->activeSelf());
}

// Sprite 1 is the icon for sound off and 0 the one for sound on. The audio is paused or resumed
// even when the table has no sound button.
void Play2P_BJ21::BTN_SoundOff() {
    IsSoundOff = !IsSoundOff;
    if (MyBTN_SoundOff) {
        const plat::Sprite* icon = table_ui::at(Sound_Tx, IsSoundOff ? 1 : 0);
        if (MyBTN_SoundOff->button()) MyBTN_SoundOff->button()->sprite = icon;
        if (MyBTN_SoundOff->image()) MyBTN_SoundOff->setSprite(icon);
    }
    engine().audio().setPaused(IsSoundOff);
}
