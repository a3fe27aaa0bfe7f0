#pragma once
// The ad signal board: static text fields through which the screens ask for advertisements and
// the ad controllers post outcomes. The empty text means nothing is pending.

#include <string>

// The values written to the board, each spelled once. Requests: Show, Load, Hide, Destory
// (the banner's removal, spelled as the board has it). Outcomes and states: the rest.
namespace BoardValue {
inline constexpr char Show[] = "Show";
inline constexpr char Load[] = "Load";
inline constexpr char Hide[] = "Hide";
inline constexpr char Destory[] = "Destory";
inline constexpr char Yes[] = "Yes";
inline constexpr char Failed[] = "Failed";
inline constexpr char Opened[] = "Opened";
inline constexpr char Closed[] = "Closed";
inline constexpr char Close[] = "Close";
inline constexpr char Show_Ok[] = "Show_Ok";
// VideoAdInfo::Ads_Flow: a video network show under way, and how it ended.
inline constexpr char nothing[] = "nothing";
inline constexpr char Video_ShowAds[] = "Video_ShowAds";
inline constexpr char ShowRewardAds[] = "ShowRewardAds";
inline constexpr char Video_ShowAds_OK[] = "Video_ShowAds_OK";
inline constexpr char Video_ShowAds_Skipped[] = "Video_ShowAds_Skipped";
inline constexpr char Video_ShowAds_Failed[] = "Video_ShowAds_Failed";
inline constexpr char ShowAds_OK[] = "ShowAds_OK";
inline constexpr char ShowRewardAds_Failed[] = "ShowRewardAds_Failed";
// Ads::Ads_mode: the lobby waits for a free-chips video.
inline constexpr char Coins[] = "Coins";
}  // namespace BoardValue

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
    static inline std::string Ads_Flow = BoardValue::nothing;
    static void ResetStatics() { Ads_Flow = BoardValue::nothing; }
};
