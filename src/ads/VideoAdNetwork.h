#pragma once
// The secondary video ad network: keeps its interstitial and rewarded placements loaded, shows
// them on request and posts each video's progress and outcome on VideoAdInfo::Ads_Flow.

#include <string>

#include "platform/Behaviour.h"

class VideoAdNetwork : public plat::Behaviour {
public:
    std::string gameId;
    std::string gameId_Ios;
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

    // Shows the interstitial placement; Ads_Flow becomes "Video_ShowAds".
    void ShowAd();
    // Shows the rewarded placement; Ads_Flow becomes "ShowRewardAds".
    void ShowRewardedAd();
    bool IsReady() const { return I_IsReady; }
    bool IsReadyShow() const { return R_IsReady; }

    void LoadAd_I();
    void LoadAd_R();

private:
    bool I_IsReady = false;
    bool R_IsReady = false;
};
