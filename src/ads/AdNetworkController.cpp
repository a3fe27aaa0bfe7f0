/*
 * Loads and shows the primary network's banner, interstitial, rewarded video and rewarded
 * interstitial, and starts the app-open ad's first load. Screens never call it for a show: they
 * write a request into the static AdNetworkInfo fields, Update picks it up on its next run, and
 * the SDK's callbacks post the outcome to the same board. Start initializes the SDK, whose
 * completion queues the first loads. After that the formats keep themselves stocked, since the end
 * of a show asks for the next ad. Some board fields carry both a request and a state, so the order
 * of reading, clearing and writing them matters.
 */
#include "ads/AdNetworkController.h"

#include <fmt/format.h>

#include "ads/AdBoard.h"
#include "ads/AppOpenAdManager.h"
#include "platform/Engine.h"
#include "platform/Log.h"

void AdNetworkController::Bind(plat::Fields& f) {
    // The identifiers are bound as raw text. For the banner, interstitial and rewarded formats,
    // blanks around them are dropped only when a request is built, in PickAdUnit.
    f.field("IsTestMode", IsTestMode);
    f.field("androidInterstitial", androidInterstitial);
    f.field("iosInterstitial", iosInterstitial);
    f.field("androidBanner", androidBanner);
    f.field("iosBanner", iosBanner);
    f.field("androidRewardedVideo", androidRewardedVideo);
    f.field("iosRewardedVideo", iosRewardedVideo);
    f.field("android_OpenAds", android_OpenAds);
    f.field("ios_OpenAds", ios_OpenAds);
    f.field("Rew_androidInterstitial", Rew_androidInterstitial);
    f.field("Rew_iosInterstitial", Rew_iosInterstitial);
}

// Looked up on each call and possibly null, so callers test the result before using it.
plat::PrimaryAdSdk* AdNetworkController::sdk() const { return engine().service<plat::PrimaryAdSdk>(); }

std::string AdNetworkController::Trim(const std::string& s) {
    const char* blanks = " \t\n\r\f\v";
    // For "  ab " the first non-blank is at 2 and the last at 3, so the result is substr(2, 2),
    // "ab". Text of blanks alone, or empty text, gives npos here and returns empty, which keeps
    // the subtraction below from running on npos.
    size_t b = s.find_first_not_of(blanks);
    if (b == std::string::npos) return "";
    size_t e = s.find_last_not_of(blanks);
    return s.substr(b, e - b + 1);
}

std::string AdNetworkController::PickAdUnit(const std::string& configured, const char* testId) const {
    // Test mode wins over whatever is configured, even an empty identifier: with IsTestMode on, "
    // x " yields testId, with it off "x". An identifier left empty is passed on as empty.
    std::string trimmed = Trim(configured);
    return IsTestMode ? std::string(testId) : trimmed;
}

plat::AdRequest AdNetworkController::CreateAdRequest() const { return plat::AdRequest{{kKeyword}}; }

// ---- start-up ----

void AdNetworkController::Awake() {
    // The last controller to wake is the registered one; OnDestroy relies on this.
    instance = this;
    // Run-long: the controller's object stays alive across every screen change.
    engine().keepAlive(&element());
}

void AdNetworkController::Start() {
    // Without an SDK no load is ever started from here. Update still runs, and an interstitial
    // asked for is then answered with Failed, because no ad is held.
    plat::PrimaryAdSdk* s = sdk();
    if (!s) {
        plat::logError("No primary ad SDK is available; no primary ad can be loaded or shown.");
        return;
    }
    s->SetiOSAppPauseOnBackground(true);
    // No ad is requested before this completes; the first loads hang on its callback.
    s->Initialize(guard([this](plat::InitializationStatus status) { HandleInitCompleteAction(status); }));
}

void AdNetworkController::OnDestroy() {
    // Only the registered controller clears the pointer. If a second one has woken since,
    // destroying the first must not unregister it.
    if (instance == this) instance = nullptr;
}

void AdNetworkController::HandleInitCompleteAction(const plat::InitializationStatus& status) {
    // The status is not examined: the start-up loads run whatever it says. They start on the
    // main thread, during a following frame.
    (void)status;
    // The SDK is looked up again instead of being carried over from Start, as this runs later,
    // when initialization reports back.
    plat::PrimaryAdSdk* s = sdk();
    if (!s) return;
    s->ExecuteInUpdate(guard([this] {
        AppOpenAdManager& manager = AppOpenAdManager::Instance();
        // The manager is given its SDK and clock before it is asked to load.
        manager.UseSdk(sdk());
        manager.UseClock(engine().utcClock());
        // The app-open identifier is used exactly as configured.
        manager.LoadAd(android_OpenAds);
        RequestInterstitial();
        RequestRewardedAd();
        Request_Rewarded_Interstitial();
    }));
}

// ---- the board, once per frame ----

void AdNetworkController::Update() {
    // Second half of the retry cycle: a failed rewarded load records its time in rewardedRetry_,
    // and this poll repeats the request once the backoff has run out. The other formats do not use
    // it.
    if (rewardedRetry_.Due(engine().time())) RequestRewardedAd();
    if (AdNetworkInfo::Rew_IsAdInterstitial == BoardValue::Show) {
        ShowRewardedInterstitialAd();
        AdNetworkInfo::Rew_IsAdInterstitial_Close.clear();
        AdNetworkInfo::Rew_IsAdInterstitial.clear();
        AdNetworkInfo::Rew_IsAdInterstitial_Showed.clear();
    }
    if (AdNetworkInfo::IsAdInterstitial == BoardValue::Show) {
        // Both fields are cleared before the show, not after it. ShowInterstitial may post Failed
        // into IsAdInterstitial_Close at once, and a later clear would wipe that answer and leave
        // the asker waiting.
        AdNetworkInfo::IsAdInterstitial.clear();
        AdNetworkInfo::IsAdInterstitial_Close.clear();
        ShowInterstitial();
    } else {
        // Runs only when no request is pending. IsAdInterstitial holds the request as well as the
        // readiness, so posting Yes first would overwrite a Show that had not been served.
        CheckInterstitialLoaded();
    }
    if (AdNetworkInfo::IsVideoLoaded == BoardValue::Show) {
        // Same order as for the interstitial: the old outcome goes first, so that whatever
        // IsVideoShowed holds afterwards belongs to this show.
        AdNetworkInfo::IsVideoLoaded.clear();
        AdNetworkInfo::IsVideoShowed.clear();
        ShowRewardBasedVideo();
    } else {
        CheckRewardBasedVideo();
    }
    // Each command clears the field, so at most one acts per frame.
    if (AdNetworkInfo::BannerCmd == BoardValue::Load) {
        RequestBanner();
        AdNetworkInfo::BannerCmd.clear();
    }
    if (AdNetworkInfo::BannerCmd == BoardValue::Show) {
        ShowBanner();
        AdNetworkInfo::BannerCmd.clear();
    }
    if (AdNetworkInfo::BannerCmd == BoardValue::Hide) {
        HideBanner();
        AdNetworkInfo::BannerCmd.clear();
    }
    if (AdNetworkInfo::BannerCmd == BoardValue::Destory) {
        DestoryBanner();
        AdNetworkInfo::BannerCmd.clear();
    }
}

// ---- banner ----

void AdNetworkController::RequestBanner() {
    // Any earlier banner is destroyed before a new one is created, so at most one is held. If
    // there is no SDK the method ends with none.
    std::string adUnitId = PickAdUnit(androidBanner, plat::PrimaryTestAdUnits::Banner);
    if (bannerView) {
        bannerView->Destroy();
        bannerView.reset();
    }
    plat::PrimaryAdSdk* s = sdk();
    if (!s) return;
    // The size is worked out anew for each request from the current full width, so a banner
    // requested after the width has changed fits the new one.
    plat::AdSize size = s->GetCurrentOrientationAnchoredAdaptiveBannerAdSizeWithWidth(s->FullWidth());
    bannerView = s->CreateBannerView(adUnitId, size, plat::AdPosition::Bottom);
    // The banner is held here, so its events never reach a controller that is gone.
    bannerView->OnBannerAdLoaded = [this] { HandleAdLoaded(); };
    bannerView->OnBannerAdLoadFailed = [this](plat::LoadAdError error) { HandleAdFailedToLoad(error); };
    bannerView->OnAdFullScreenContentOpened = [this] { HandleAdOpened(); };
    bannerView->OnAdFullScreenContentClosed = [this] { HandleAdClosed(); };
    // Loading comes last, when the handlers are in place, so that no load event can be missed.
    bannerView->LoadAd(CreateAdRequest());
}

void AdNetworkController::ShowBanner() {
    // A new banner shows itself once it has loaded.
    if (bannerView) {
        bannerView->Show();
    } else {
        RequestBanner();
    }
}

void AdNetworkController::HideBanner() {
    // Hiding keeps the view, so a later Show brings the same banner back without a new load. After
    // DestoryBanner the pointer is empty, and Show has to request a fresh one.
    if (!bannerView) return;
    bannerView->Hide();
    plat::logDebug("HideBanner()");
}

void AdNetworkController::DestoryBanner() {
    if (!bannerView) return;
    bannerView->Destroy();
    bannerView.reset();
}

void AdNetworkController::HandleAdLoaded() {
    // IsHandleAdLoaded speaks for the banner only. This class never clears it, so it keeps the
    // last load's outcome until the next one overwrites it.
    AdNetworkInfo::IsHandleAdLoaded = BoardValue::Yes;
    plat::logDebug("HandleAdLoaded event received.");
}

void AdNetworkController::HandleAdFailedToLoad(const plat::LoadAdError& error) {
    (void)error;
    AdNetworkInfo::IsHandleAdLoaded = BoardValue::Failed;
    plat::logDebug("HandleFailedToReceiveAd event received ");
}

void AdNetworkController::HandleAdOpened() { plat::logDebug("HandleAdOpened event received"); }

void AdNetworkController::HandleAdClosed() { plat::logDebug("HandleAdClosed event received"); }

// ---- interstitial ----

void AdNetworkController::RequestInterstitial() {
    std::string adUnitId = PickAdUnit(androidInterstitial, plat::PrimaryTestAdUnits::Interstitial);
    // The field keeps the destroyed ad until a new one loads; it can no longer be shown.
    if (interstitialAd) interstitialAd->Destroy();
    plat::PrimaryAdSdk* s = sdk();
    if (!s) return;
    s->LoadInterstitialAd(
        adUnitId, CreateAdRequest(),
        guard([this](std::shared_ptr<plat::InterstitialAd> ad, const plat::LoadAdError* error) {
            if (error) {
                plat::logDebug("Interstitial ad failed to load with error: " + error->GetMessage());
                return;
            }
            if (!ad) {
                plat::logDebug("Interstitial ad failed to load.");
                return;
            }
            plat::logDebug("Interstitial ad loaded.");
            interstitialAd = ad;
            // The handlers capture this but not ad. A shared pointer to the ad stored inside its
            // own handler would make the ad keep itself alive.
            ad->OnAdFullScreenContentFailed = [this](plat::AdError e) {
                plat::logError("Interstitial ad failed to open full screen content with error : " + e.ToString());
                // Whoever waits for this ad's end goes on.
                AdNetworkInfo::IsAdInterstitial_Close = BoardValue::Failed;
                RequestInterstitial();
            };
            ad->OnAdFullScreenContentOpened = [this] { HandleInterstitialOpened(); };
            ad->OnAdFullScreenContentClosed = [this] { HandleInterstitialClosed(); };
        }));
}

void AdNetworkController::CheckInterstitialLoaded() {
    // The test against Yes makes the post and its log line happen once per change instead of every
    // frame. It also replaces a leftover Closed with Yes as soon as the next ad can be shown.
    if (interstitialAd && interstitialAd->CanShowAd() && AdNetworkInfo::IsAdInterstitial != BoardValue::Yes) {
        AdNetworkInfo::IsAdInterstitial = BoardValue::Yes;
        plat::logDebug("HandleInterstitialLoaded event received.");
    }
}

bool AdNetworkController::ShowInterstitial() {
    if (!interstitialAd || !interstitialAd->CanShowAd()) {
        plat::logError("Interstitial ad is not ready yet.");
        // A dropped request still ends the wait of whoever asked for it.
        AdNetworkInfo::IsAdInterstitial_Close = BoardValue::Failed;
        return false;
    }
    plat::logDebug("Showing interstitial ad.");
    // The true returned below means only that the show was started. How it went reaches the board
    // later, through the opened, closed and failed handlers.
    interstitialAd->Show();
    return true;
}

void AdNetworkController::HandleInterstitialOpened() {
    AdNetworkInfo::IsAdInterstitial = BoardValue::Opened;
    plat::logDebug("HandleInterstitialOpened event received");
}

void AdNetworkController::HandleInterstitialClosed() {
    AdNetworkInfo::IsAdInterstitial = BoardValue::Closed;
    // IsAdInterstitial soon turns to Yes again when the next ad is ready, so it cannot serve as a
    // lasting sign of the end. IsAdInterstitial_Close stays Closed until the next request clears
    // it.
    AdNetworkInfo::IsAdInterstitial_Close = BoardValue::Closed;
    plat::logDebug("HandleInterstitialClosed event received");
    RequestInterstitial();
}

// ---- rewarded video ----

void AdNetworkController::RequestRewardedAd() {
    std::string adUnitId = PickAdUnit(androidRewardedVideo, plat::PrimaryTestAdUnits::RewardedVideo);
    plat::PrimaryAdSdk* s = sdk();
    if (!s) return;
    s->LoadRewardedAd(
        adUnitId, CreateAdRequest(),
        guard([this](std::shared_ptr<plat::RewardedAd> ad, const plat::LoadAdError* error) {
            if (error || !ad) {
                // The error may be null when only the ad is missing, so its message is read only
                // if there is one.
                plat::logDebug(error ? "Rewarded ad failed to load with error: " + error->GetMessage()
                                     : std::string("Rewarded ad failed to load."));
                // Free chips come back: the request is made again after a backoff.
                rewardedRetry_.Failed(engine().time());
                return;
            }
            plat::logDebug("Rewarded ad loaded.");
            // A load that works ends the backoff, so Update stops asking for another.
            rewardedRetry_.Succeeded();
            rewardedAd = ad;
            ad->OnAdPaid = [](plat::AdValue v) {
                plat::logDebug(fmt::format("Rewarded ad paid {0} {1}.", v.Value, v.CurrencyCode));
            };
            ad->OnAdImpressionRecorded = [] { plat::logDebug("Rewarded ad recorded an impression."); };
            ad->OnAdClicked = [] { plat::logDebug("Rewarded ad was clicked."); };
            ad->OnAdFullScreenContentOpened = [] { plat::logDebug("Rewarded ad full screen content opened."); };
            ad->OnAdFullScreenContentClosed = [this] {
                plat::logDebug("Rewarded ad full screen content closed.");
                RequestRewardedAd();
            };
            ad->OnAdFullScreenContentFailed = [this](plat::AdError e) {
                plat::logError("Rewarded ad failed to open full screen content with error : " + e.ToString());
                // Failed goes into the field that would otherwise receive Show_Ok, so the asker
                // watches one place for either result.
                AdNetworkInfo::IsVideoShowed = BoardValue::Failed;
                RequestRewardedAd();
            };
        }));
}

void AdNetworkController::CheckRewardBasedVideo() {
    if (rewardedAd && rewardedAd->CanShowAd() && AdNetworkInfo::IsVideoLoaded != BoardValue::Yes) {
        AdNetworkInfo::IsVideoLoaded = BoardValue::Yes;
    }
}

void AdNetworkController::ShowRewardBasedVideo() {
    if (!rewardedAd || !rewardedAd->CanShowAd()) return;
    // The callback captures nothing and writes only to the static board, so it does not depend on
    // this controller still being there. Show_Ok is posted for an earned reward alone: the closed
    // handler leaves IsVideoShowed untouched, so a video closed without a reward does not count as
    // watched.
    rewardedAd->Show([](plat::Reward reward) {
        plat::logDebug(
            fmt::format("Rewarded ad rewarded the user. Type: {0}, amount: {1}.", reward.Type, reward.Amount));
        AdNetworkInfo::IsVideoShowed = BoardValue::Show_Ok;
    });
}

// ---- rewarded interstitial ----

void AdNetworkController::Request_Rewarded_Interstitial() {
    std::string adUnitId = PickAdUnit(Rew_androidInterstitial, plat::PrimaryTestAdUnits::RewardedInterstitial);
    plat::PrimaryAdSdk* s = sdk();
    if (!s) return;
    s->LoadRewardedInterstitialAd(
        adUnitId, CreateAdRequest(),
        guard([this](std::shared_ptr<plat::RewardedInterstitialAd> ad, const plat::LoadAdError* error) {
            if (error || !ad) {
                // The rewarded interstitial has its own set of Rew_ fields, so its outcomes never
                // mix with those of the banner or the plain interstitial.
                AdNetworkInfo::Rew_IsHandleAdLoaded = BoardValue::Failed;
                return;
            }
            rewardedInterstitialAd = ad;
            AdNetworkInfo::Rew_IsHandleAdLoaded = BoardValue::Yes;
            plat::logDebug("Rewarded HandleAdLoaded event received.");
            ad->OnAdFullScreenContentFailed = [this](plat::AdError e) { HandleAdFailedToPresent(e); };
            ad->OnAdFullScreenContentOpened = [this] { HandleAdDidOpened(); };
            ad->OnAdFullScreenContentClosed = [this] { HandleAdDidClosed(); };
            ad->OnAdPaid = [this](plat::AdValue v) { HandlePaidEvent(v); };
        }));
}

void AdNetworkController::ShowRewardedInterstitialAd() {
    if (!rewardedInterstitialAd) return;
    rewardedInterstitialAd->Show(guard([this](plat::Reward reward) { userEarnedRewardCallback(reward); }));
}

void AdNetworkController::HandleAdFailedToPresent(const plat::AdError& error) {
    (void)error;
    plat::logDebug("Rewarded interstitial ad failed to open full screen content.");
    Request_Rewarded_Interstitial();
    // A show that failed to open posts the same Close as one that ended, which lets a waiting
    // screen go on. Close therefore says nothing about a reward; that is told by
    // Rew_IsAdInterstitial_Showed.
    AdNetworkInfo::Rew_IsAdInterstitial_Close = BoardValue::Close;
}

void AdNetworkController::HandleAdDidOpened() {
    plat::logDebug("Rewarded interstitial ad full screen content opened.");
}

void AdNetworkController::HandleAdDidClosed() {
    plat::logDebug("Rewarded interstitial ad full screen content closed.");
    Request_Rewarded_Interstitial();
    AdNetworkInfo::Rew_IsAdInterstitial_Close = BoardValue::Close;
}

void AdNetworkController::HandlePaidEvent(const plat::AdValue& value) {
    (void)value;
    plat::logDebug("Rewarded interstitial ad has received a paid event.");
}

void AdNetworkController::userEarnedRewardCallback(const plat::Reward& reward) {
    (void)reward;
    plat::logDebug("Reward the user");
    Request_Rewarded_Interstitial();
    // This is the only place that posts Show_Ok for this format. The reward's type and amount are
    // not passed on, so whoever reads the board decides what is granted.
    AdNetworkInfo::Rew_IsAdInterstitial_Showed = BoardValue::Show_Ok;
}
