#include "frontend/GameLoading.h"

#include "ads/AdBoard.h"
#include "ads/Ads.h"
#include "ads/AppOpenAdManager.h"
#include "ads/VideoAdNetwork.h"
#include "frontend/GameStart.h"
#include "platform/Engine.h"
#include "state/ChipBook.h"
#include "state/RoundHistory.h"
#include "state/GsData.h"
#include "state/MyTools.h"

void GameLoading::Bind(plat::Fields& f) { f.field("Txt_Load", Txt_Load); }

void GameLoading::Awake() {
    Pa = LoadStep::ad_01;
    GsData::LanguageMode = GameStart::LanguageModeFor(engine().device().language());
    MyNowTimers = engine().time();
    engine().device().requestResolution(640, 960, true);
    // The device never dims or locks while the app runs.
    engine().device().setSleepTimeout(-1);
    Timt_cnt = 0;
    // Winnings a killed run decided but never booked come first, so the balance rule sees them.
    ChipBook::BookLeftovers(engine());
    // Rounds a killed run began are recorded with the balance their chips ended on, before the
    // balance rule may set another.
    RoundHistory::CloseDrafts(engine(),
                              MyTools::TryGetLong(engine().store(), MyTools::kBalanceKey).value_or(GsData::MyCoins));
    // A damaged entry counts as missing and is replaced by the initial balance. The balance is
    // set now; storing a new one (a first run's, a top-up, a damaged entry's replacement) waits
    // until the first frame is on screen, as that save waits for the disk several times over.
    // A run killed before it leaves the store as it was, so the next start sets the same
    // balance again: nothing the player owns is lost.
    balanceOwed_ = GameStart::StartBalance(engine().store());
}

void GameLoading::StoreOwedBalance() {
    if (!balanceOwed_) return;
    balanceOwed_ = false;
    GameStart::StoreStartBalance(engine().store(), &engine().records());
}

void GameLoading::Update() {
    // From the second frame on, the first is on screen.
    if (engine().frame() > 1) StoreOwedBalance();
    if (engine().delayPassed(MyNowTimers, kBlinkSeconds)) {
        Isshow = !Isshow;
        if (Txt_Load) Txt_Load->setActive(Isshow);
        ++Timt_cnt;
        MyNowTimers = engine().time();
    }

    AppOpenAdManager& appOpen = AppOpenAdManager::Instance();
    if (Pa == LoadStep::ad_01) {
        VideoAdNetwork* video = Ads::MyVideoAds;
        if (appOpen.IsAdAvailable()) {
            appOpen.ShowAdIfAvailable();
            Pa = LoadStep::ad_02;
        } else if (Timt_cnt < kFallbackBlink) {
            // Keep waiting for an app-open ad.
        } else if (video && video->IsReadyShow()) {
            // The rewarded placement's flag decides; the interstitial placement is shown.
            video->ShowAd();
            Pa = LoadStep::ad_03;
        } else {
            GoLobby();
        }
    } else if (Pa == LoadStep::ad_02) {
        if (appOpen.IsShowIngAd() > 2 || Timt_cnt > kLastWaitBlink) GoLobby();
    } else if (Pa == LoadStep::ad_03) {
        const std::string& flow = VideoAdInfo::Ads_Flow;
        // An interstitial that failed to show ends the wait like one that ran.
        bool ended = flow == BoardValue::Video_ShowAds_OK || flow == BoardValue::Video_ShowAds_Skipped ||
                     flow == BoardValue::Video_ShowAds_Failed;
        if (ended || Timt_cnt > kLastWaitBlink) {
            Pa = LoadStep::ad_04;
            VideoAdInfo::Ads_Flow.clear();
            AdNetworkInfo::IsAdInterstitial_Close.clear();
            GoLobby();
        }
    }
}

void GameLoading::OnDestroy() { StoreOwedBalance(); }

void GameLoading::GoLobby() {
    AdNetworkInfo::BannerCmd = BoardValue::Load;
    LoadGame();
}

void GameLoading::LoadGame() {
    // Once only: the screen is removed at the end of this frame.
    if (left_) return;
    left_ = true;
    StoreOwedBalance();
    engine().instantiate(kLobbyPath);
    engine().destroy(&element());
}
