#pragma once
// The primary ad network's controller: initialises the SDK, starts the first load of every
// full-screen format (and of the app-open ad, through AppOpenAdManager), keeps one ad of each
// format loaded, and on every frame turns the requests on the ad signal board into SDK calls and
// writes readiness and outcomes back. No screen calls it.

#include <memory>
#include <string>
#include <utility>

#include "ads/LoadBackoff.h"
#include "platform/Behaviour.h"
#include "platform/PrimaryAdSdk.h"

class AdNetworkController : public plat::Behaviour {
public:
    // The targeting keyword of every request but the app-open ad's.
    static constexpr const char* kKeyword = "cardgame";

    std::shared_ptr<plat::BannerView> bannerView;
    std::shared_ptr<plat::InterstitialAd> interstitialAd;
    std::shared_ptr<plat::RewardedAd> rewardedAd;
    std::shared_ptr<plat::RewardedInterstitialAd> rewardedInterstitialAd;
    // Settings, given by the scene. In test mode every format but the app-open ad loads from the
    // network's published test identifier.
    bool IsTestMode = false;
    std::string androidInterstitial;
    std::string iosInterstitial;
    std::string androidBanner;
    std::string iosBanner;
    std::string androidRewardedVideo;
    std::string iosRewardedVideo;
    std::string android_OpenAds;
    std::string ios_OpenAds;
    std::string Rew_androidInterstitial;
    std::string Rew_iosInterstitial;

    static inline AdNetworkController* instance = nullptr;
    static void ResetStatics() { instance = nullptr; }

    void Bind(plat::Fields& f) override;
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    void HandleInitCompleteAction(const plat::InitializationStatus& status);
    plat::AdRequest CreateAdRequest() const;

    void RequestBanner();
    void ShowBanner();
    void HideBanner();
    void DestoryBanner();
    void HandleAdLoaded();
    void HandleAdFailedToLoad(const plat::LoadAdError& error);
    void HandleAdOpened();
    void HandleAdClosed();

    void RequestInterstitial();
    void CheckInterstitialLoaded();
    bool ShowInterstitial();
    void HandleInterstitialOpened();
    void HandleInterstitialClosed();

    void RequestRewardedAd();
    void CheckRewardBasedVideo();
    void ShowRewardBasedVideo();

    void Request_Rewarded_Interstitial();
    void ShowRewardedInterstitialAd();
    void HandleAdFailedToPresent(const plat::AdError& error);
    void HandleAdDidOpened();
    void HandleAdDidClosed();
    void HandlePaidEvent(const plat::AdValue& value);
    void userEarnedRewardCallback(const plat::Reward& reward);

    // The configured identifier without surrounding white space, or the network's test
    // identifier in test mode.
    std::string PickAdUnit(const std::string& configured, const char* testId) const;
    static std::string Trim(const std::string& s);

private:
    plat::PrimaryAdSdk* sdk() const;
    // Wraps a callback so that it does nothing once this controller is gone.
    template <class F>
    auto guard(F f) {
        return [alive = std::weak_ptr<int>(life_), f = std::move(f)](auto&&... args) {
            if (!alive.expired()) f(std::forward<decltype(args)>(args)...);
        };
    }
    std::shared_ptr<int> life_ = std::make_shared<int>(0);
    // The rewarded video is requested again after this when a load gives no ad.
    LoadBackoff rewardedRetry_;
};
