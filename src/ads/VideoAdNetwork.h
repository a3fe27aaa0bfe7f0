#pragma once
// The secondary video ad network: keeps its interstitial and rewarded placements loaded, shows
// them on request and posts each video's progress and outcome on VideoAdInfo::Ads_Flow.

#include <string>

#include "ads/LoadBackoff.h"
#include "platform/Behaviour.h"
#include "platform/VideoAdSdk.h"

class VideoAdNetwork : public plat::Behaviour,
                       public plat::VideoAdInitListener,
                       public plat::VideoAdLoadListener,
                       public plat::VideoAdShowListener {
public:
    // The stand-in network's own identifiers, seven digits as the network's are.
    std::string gameId = "1234567";
    std::string gameId_Ios = "7654321";
    std::string I_androidAdUnitId = "video";
    std::string I_iOsAdUnitId = "iOS_Interstitial";
    std::string R_androidAdUnitId = "rewardedVideo";
    std::string R_iOSAdUnitId = "iOS_Rewarded";
    std::string I_adUnitId;
    std::string R_adUnitId;
    bool _testMode = false;
    std::string _gameid;

    void Awake() override;
    void Start() override;
    // Loads a placement again once its backoff after a failed load or show has passed.
    void Update() override;

    // Shows the interstitial placement; Ads_Flow becomes "Video_ShowAds".
    void ShowAd();
    // Shows the rewarded placement; Ads_Flow becomes "ShowRewardAds".
    void ShowRewardedAd();
    bool IsReady() const { return I_IsReady; }
    bool IsReadyShow() const { return R_IsReady; }

    void LoadAd_I();
    void LoadAd_R();

    void OnInitializationComplete() override;
    void OnInitializationFailed(plat::VideoAdError error, const std::string& message) override;
    void OnAdLoaded(const std::string& placementId) override;
    void OnAdFailedToLoad(const std::string& placementId, plat::VideoAdError error,
                          const std::string& message) override;
    void OnShowStart(const std::string& placementId) override;
    void OnShowClick(const std::string& placementId) override;
    void OnShowComplete(const std::string& placementId, plat::VideoAdCompletion state) override;
    void OnShowFailure(const std::string& placementId, plat::VideoAdError error, const std::string& message) override;

private:
    plat::VideoAdSdk* sdk();

    bool I_IsReady = false;
    bool R_IsReady = false;
    // A placement that failed to load or to show is loaded again after these, so its videos
    // (and the free chips they pay) come back without a restart.
    LoadBackoff I_Retry;
    LoadBackoff R_Retry;
    void RetryLater(const std::string& placementId);
};
