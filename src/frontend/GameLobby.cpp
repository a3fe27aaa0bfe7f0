/*
 * Runs the lobby as a frame loop around shared advertisement state. A press on the free-chips
 * button asks for a video and sets the shared mode to Coins; from then on Update polls for a
 * reward or a failure, and books the chips or shows a notice. Games and statistics open through
 * one path that builds the new screen before it removes the lobby.
 */
#include "frontend/GameLobby.h"

#include <fmt/format.h>

#include "ads/AdBoard.h"
#include "ads/AdPlacement.h"
#include "ads/Ads.h"
#include "ads/VideoAdNetwork.h"
#include "frontend/Cs_MsgTip.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "state/GameRegistry.h"
#include "state/GsData.h"
#include "state/ChipBook.h"

void GameLobby::Bind(plat::Fields& f) {
    f.field("Txt_MyCoins", Txt_MyCoins);
    f.field("MsgTip", MsgTip);
    f.field("Cs_Tip", Cs_Tip);
    f.field("PolicyUrl", PolicyUrl);
    f.field("MoreGameUrl", MoreGameUrl);
    // One handler for each registered game; it keeps the key, and PlayGame looks the entry up when
    // pressed.
    for (const GameEntry& g : GameRegistry::All()) {
        f.handler(g.lobbyButton, [this, key = g.key] { PlayGame(key); });
    }
    f.handler("MyBTN_AdsCoins", [this] { MyBTN_AdsCoins(); });
    f.field("Txt_UrlNote", Txt_UrlNote);
    f.handler("BTN_Policy", [this] { BTN_Policy(); });
    f.handler("MyBTN_MoreGame", [this] { MyBTN_MoreGame(); });
    f.handler("MyBTN_QUIT", [this] { MyBTN_QUIT(); });
    f.handler("MyBTN_Stats", [this] { MyBTN_Stats(); });
}

std::string GameLobby::NoVideoNotice() { return _("Sorry！No Ad Video. \n\nPlease try again later!").str(); }

void GameLobby::Awake() { ShowCoins(); }

void GameLobby::Update() {
    Check_Ads_Coins();
    // A negative time means no note is showing, as 0 is a valid engine time.
    if (urlNoteAt_ >= 0 && engine().delayPassed(urlNoteAt_, kUrlNoteSeconds)) {
        urlNoteAt_ = -1;
        if (Txt_UrlNote) Txt_UrlNote->setText("");
    }
}

// An empty address does nothing. Another press while a note is up restarts its three seconds.
void GameLobby::OpenPage(const std::string& url) {
    if (url.empty()) return;
    bool opened = engine().device().openUrl(url);
    if (Txt_UrlNote) {
        Txt_UrlNote->setText(opened ? _("The page opened in your web browser.") : _("The page could not be opened."),
                             engine().englishTexts());
    }
    urlNoteAt_ = engine().time();
}

void GameLobby::ShowCoins() {
    if (Txt_MyCoins) Txt_MyCoins->setText(std::to_string(GsData::MyCoins));
}

void GameLobby::OpenScreen(const std::string& path) {
    try {
        engine().instantiate(path);
    } catch (const plat::TemplateError& e) {
        // The player stays in the lobby rather than on a screen that could not be built.
        plat::logError(fmt::format("The lobby cannot open {}: {}", path, e.what()));
        return;
    }
    // Reached only when the new screen was built; destroying the lobby earlier would leave nothing
    // to return to on a failure.
    engine().destroy(&element());
}

void GameLobby::PlayGame(const std::string& key) {
    if (const GameEntry* g = GameRegistry::Find(key)) OpenScreen(g->screenPath);
}

void GameLobby::MyBTN_Stats() { OpenScreen(kStatsPath); }

void GameLobby::MyBTN_AdsCoins() {
    // A failure left from an earlier show (at a table) is not this press's answer.
    if (VideoAdInfo::Ads_Flow == BoardValue::ShowRewardAds_Failed) VideoAdInfo::Ads_Flow = "";
    if (AdNetworkInfo::IsVideoShowed == BoardValue::Failed) AdNetworkInfo::IsVideoShowed = "";
    // The Ads_mode passed here is the lobby's own member; the one set below is the shared mode
    // that Check_Ads_Coins tests.
    if (!AdChoice::Show(AdPlacements::LobbyFreeChips, Ads_mode)) ShowNoVideo();
    // From now on the lobby, not the table, credits the rewards it sees.
    Ads::Ads_mode = BoardValue::Coins;
}

// Runs each frame and does nothing unless the shared mode is Coins. The || stops at the first
// reward taken, so one frame credits at most one. The mode stays Coins afterwards, so the failure
// reports are cleared before the notice, or the same failure could bring it up again.
void GameLobby::Check_Ads_Coins() {
    if (Ads::Ads_mode != BoardValue::Coins) return;
    if (AdChoice::TakeVideoReward() || AdChoice::TakePrimaryReward()) {
        Credit();
    } else if (AdChoice::VideoFailed()) {
        // The video could not be opened: nothing is credited, and the player is told, as when
        // no video is ready.
        AdChoice::ClearRewardReports();
        ShowNoVideo();
        return;
    } else {
        return;
    }
    // The balance label is otherwise written only in Awake, so it must be redrawn after a credit.
    ShowCoins();
}

void GameLobby::ShowNoVideo() {
    // The dialog's element is shown before its text is set, as SetText expects; the empty captions
    // leave only OK.
    if (MsgTip) MsgTip->setActive(true);
    if (Cs_Tip) Cs_Tip->SetText(NoVideoNotice(), "", "", "OK", TipMode::Nothing);
}

void GameLobby::Credit() {
    ChipBook::Credit(engine(), ChipBook::kAdReward, kRewardCoins);
    if (MsgTip) MsgTip->setActive(true);
    // The amount is spelled out in this text and must be kept equal to kRewardCoins. The balance
    // is read after the booking.
    if (Cs_Tip) Cs_Tip->SetText("+ 5000 \n\n$：" + std::to_string(GsData::MyCoins), "", "", "OK", TipMode::Nothing);
}

void GameLobby::BTN_Policy() { OpenPage(PolicyUrl); }

void GameLobby::MyBTN_MoreGame() { OpenPage(MoreGameUrl); }

void GameLobby::MyBTN_QUIT() { engine().device().quit(); }
