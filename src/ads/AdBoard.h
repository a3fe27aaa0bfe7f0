#pragma once
// The ad signal board: static text fields through which the screens ask for advertisements and
// the ad controllers post outcomes. The empty text means nothing is pending.

#include <string>

class AdNetworkInfo {
public:
    static inline std::string IsAdInterstitial_Close;
    static inline std::string IsAdInterstitial;
    static inline std::string IsHandleAdLoaded;
    static inline std::string IsVideoLoaded;
    static inline std::string IsVideoShowed;
    static inline std::string BannerCmd;
    static inline std::string Rew_IsHandleAdLoaded;
    static inline std::string Rew_IsAdInterstitial_Close;
    static inline std::string Rew_IsAdInterstitial;
    static inline std::string Rew_IsAdInterstitial_Showed;

    static void ResetStatics() {
        IsAdInterstitial_Close.clear();
        IsAdInterstitial.clear();
        IsHandleAdLoaded.clear();
        IsVideoLoaded.clear();
        IsVideoShowed.clear();
        BannerCmd.clear();
        Rew_IsHandleAdLoaded.clear();
        Rew_IsAdInterstitial_Close.clear();
        Rew_IsAdInterstitial.clear();
        Rew_IsAdInterstitial_Showed.clear();
    }
};

class VideoAdInfo {
public:
    static inline std::string Ads_Flow = "nothing";
    static void ResetStatics() { Ads_Flow = "nothing"; }
};
