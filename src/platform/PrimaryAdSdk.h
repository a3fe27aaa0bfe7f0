#pragma once
// The primary mobile ad SDK as the game sees it: initialisation and a facility that runs an
// action on the main thread; ad requests with keywords; banner, interstitial, rewarded video,
// rewarded interstitial and app-open ad with their load completions, can-show tests, full-screen
// events, earned-reward callbacks, paid and impression events. The app-state notifier the SDK
// would offer is the engine's (plat::Engine::appState()).
//
// Ad objects are owned by whoever holds them (std::shared_ptr); the SDK never keeps one alive and
// never delivers an event to an ad that no longer exists. Every load completion, event and
// earned-reward callback arrives later, on the main thread between two frames, never from inside
// the call that asked for it. A completion passed to a load is delivered exactly once, whatever
// happened to the caller meanwhile: a caller that may go away guards its own callbacks.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace plat {

// The ad-unit identifiers the network publishes for tests, one per format. They always load
// test ads and are never billed.
struct PrimaryTestAdUnits {
    static constexpr const char* Banner = "primary-test/banner/0000";
    static constexpr const char* Interstitial = "primary-test/interstitial/0000";
    static constexpr const char* RewardedVideo = "primary-test/rewarded/0000";
    static constexpr const char* RewardedInterstitial = "primary-test/rewarded-interstitial/0000";
    static constexpr const char* AppOpen = "primary-test/app-open/0000";
};

// What initialisation reports. The game does not examine it.
struct InitializationStatus {
    bool ready = false;
    std::string description;
};

// Targeting for one load: an opaque request that carries keywords.
struct AdRequest {
    std::vector<std::string> keywords;
};

// Why a full-screen ad could not open, or why a load failed.
struct AdError {
    int code = 0;
    std::string domain;
    std::string message;
    const std::string& GetMessage() const { return message; }
    // The whole error as one line of text, for the logs.
    std::string ToString() const;
};

using LoadAdError = AdError;

// What one ad earned the app.
struct AdValue {
    int64_t Value = 0;  // in millionths of the currency unit
    std::string CurrencyCode;
};

// What the viewer earned.
struct Reward {
    std::string Type;
    double Amount = 0;
};

// Which network answered a load, and how; shown in logs only.
struct ResponseInfo {
    std::string ResponseId;
    std::string AdapterName;
    std::string ToString() const;
};

struct AdSize {
    int width = 0;
    int height = 0;
};

enum class AdPosition { Top, Bottom };
// What the app-state notifier reports.
enum class AppState { Background, Foreground };

// "Foreground" or "Background".
const char* appStateName(AppState state);
enum class ScreenOrientation { Portrait, Landscape };

// The events a full-screen ad raises. Each handler is optional; each event arrives once per
// occurrence.
struct FullScreenEvents {
    std::function<void(AdValue)> OnAdPaid;
    std::function<void()> OnAdImpressionRecorded;
    std::function<void()> OnAdClicked;
    std::function<void()> OnAdFullScreenContentOpened;
    std::function<void()> OnAdFullScreenContentClosed;
    std::function<void(AdError)> OnAdFullScreenContentFailed;
};

class BannerView {
public:
    virtual ~BannerView() = default;
    std::function<void()> OnBannerAdLoaded;
    std::function<void(LoadAdError)> OnBannerAdLoadFailed;
    std::function<void()> OnAdFullScreenContentOpened;
    std::function<void()> OnAdFullScreenContentClosed;

    // Later: loaded or load failed. A loaded banner is visible at its position unless hidden.
    virtual void LoadAd(const AdRequest& request) = 0;
    virtual void Show() = 0;
    virtual void Hide() = 0;
    // Removes the banner from the screen for good; no further events follow.
    virtual void Destroy() = 0;
};

class InterstitialAd : public FullScreenEvents {
public:
    virtual ~InterstitialAd() = default;
    // True while the ad is loaded and has been neither shown nor destroyed.
    virtual bool CanShowAd() const = 0;
    // Later: opened then closed, or failed to open.
    virtual void Show() = 0;
    virtual void Destroy() = 0;
    virtual ResponseInfo GetResponseInfo() const = 0;
};

class RewardedAd : public FullScreenEvents {
public:
    virtual ~RewardedAd() = default;
    virtual bool CanShowAd() const = 0;
    // Later: opened; earned reward when the viewer has earned it; closed. Or failed to open.
    virtual void Show(std::function<void(Reward)> userEarnedReward) = 0;
    virtual void Destroy() = 0;
    virtual ResponseInfo GetResponseInfo() const = 0;
};

class RewardedInterstitialAd : public FullScreenEvents {
public:
    virtual ~RewardedInterstitialAd() = default;
    virtual bool CanShowAd() const = 0;
    virtual void Show(std::function<void(Reward)> userEarnedReward) = 0;
    virtual void Destroy() = 0;
    virtual ResponseInfo GetResponseInfo() const = 0;
};

class AppOpenAd : public FullScreenEvents {
public:
    virtual ~AppOpenAd() = default;
    virtual bool CanShowAd() const = 0;
    virtual void Show() = 0;
    virtual void Destroy() = 0;
    virtual ResponseInfo GetResponseInfo() const = 0;
};

// A load completion gets the ad, or nullptr and the error.
template <class Ad>
using LoadCallback = std::function<void(std::shared_ptr<Ad>, const LoadAdError*)>;

class PrimaryAdSdk {
public:
    virtual ~PrimaryAdSdk() = default;

    // Whether the app is paused while it is in the background on iOS; no effect elsewhere.
    virtual void SetiOSAppPauseOnBackground(bool pause) = 0;
    // The completion runs once, when initialisation is over, successful or not.
    virtual void Initialize(std::function<void(InitializationStatus)> onComplete) = 0;
    // Runs the action on the main thread during a following frame.
    virtual void ExecuteInUpdate(std::function<void()> action) = 0;

    // The banner size that fits the given width in the current orientation.
    virtual AdSize GetCurrentOrientationAnchoredAdaptiveBannerAdSizeWithWidth(int width) = 0;
    // A width that spans the whole screen.
    virtual int FullWidth() const = 0;
    virtual std::shared_ptr<BannerView> CreateBannerView(const std::string& adUnitId, AdSize size,
                                                         AdPosition position) = 0;

    virtual void LoadInterstitialAd(const std::string& adUnitId, const AdRequest& request,
                                    LoadCallback<InterstitialAd> onLoaded) = 0;
    virtual void LoadRewardedAd(const std::string& adUnitId, const AdRequest& request,
                                LoadCallback<RewardedAd> onLoaded) = 0;
    virtual void LoadRewardedInterstitialAd(const std::string& adUnitId, const AdRequest& request,
                                            LoadCallback<RewardedInterstitialAd> onLoaded) = 0;
    virtual void LoadAppOpenAd(const std::string& adUnitId, ScreenOrientation orientation, const AdRequest& request,
                               LoadCallback<AppOpenAd> onLoaded) = 0;
};

}  // namespace plat
