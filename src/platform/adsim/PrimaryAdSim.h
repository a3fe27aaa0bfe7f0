#pragma once
// The stand-in primary ad network behind plat::PrimaryAdSdk. It behaves as the primary.* ad
// settings say at the moment of each call (fill, nofill, skip, fail, hang; primary.init=ok|fail):
// a load finishes 0.5 s of frame clock after it is asked, and under the driver a full-screen ad
// that ends does so by itself 1.0 s after it opened. Every completion and event is delivered from
// the engine's frame hook, in step 2 of a later frame, so none ever runs inside a frame step.
// The main-thread facility posts its action to the engine for the next frame.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/AdPresenter.h"
#include "platform/PrimaryAdSdk.h"
#include "platform/adsim/AdSchedule.h"
#include "platform/adsim/AdSettings.h"

namespace plat {

class Engine;
struct PrimaryAdState;

class PrimaryAdSim : public PrimaryAdSdk, public AdPresenter {
public:
    static constexpr float kLoadSeconds = 0.5f;
    // What a paid event reports, in millionths of the currency unit.
    static constexpr int64_t kPaidValue = 1500;

    // The full-screen ad that is up: a panel over the game while it is.
    struct ShownAd {
        std::string network = "primary";
        std::string format;  // "primary.interstitial", "primary.rewarded", ...
        std::string adUnitId;
        AdBehaviour behaviour = AdBehaviour::Fill;
        float openedAt = 0;  // frame clock
    };
    // The banner strip at the bottom of the screen.
    struct BannerState {
        std::string adUnitId;
        AdSize size;
        AdPosition position = AdPosition::Bottom;
        bool loaded = false;
        bool failed = false;
        bool hidden = false;
        // Drawn: loaded and not hidden.
        bool visible() const { return loaded && !hidden; }
    };
    // One load as it was asked for, for tests and the log of what the game requested.
    struct LoadRecord {
        std::string format;
        std::string adUnitId;
        std::vector<std::string> keywords;
        ScreenOrientation orientation = ScreenOrientation::Portrait;
    };

    // endsByItself: full-screen ads end 1.0 s after they open (the driver); otherwise the viewer
    // ends them through closeShownAd (the window).
    PrimaryAdSim(Engine& engine, bool endsByItself);
    ~PrimaryAdSim() override;
    PrimaryAdSim(const PrimaryAdSim&) = delete;
    PrimaryAdSim& operator=(const PrimaryAdSim&) = delete;

    void SetiOSAppPauseOnBackground(bool pause) override { pauseOnBackground_ = pause; }
    void Initialize(std::function<void(InitializationStatus)> onComplete) override;
    void ExecuteInUpdate(std::function<void()> action) override;
    AdSize GetCurrentOrientationAnchoredAdaptiveBannerAdSizeWithWidth(int width) override;
    int FullWidth() const override;
    std::shared_ptr<BannerView> CreateBannerView(const std::string& adUnitId, AdSize size,
                                                 AdPosition position) override;
    void LoadInterstitialAd(const std::string& adUnitId, const AdRequest& request,
                            LoadCallback<InterstitialAd> onLoaded) override;
    void LoadRewardedAd(const std::string& adUnitId, const AdRequest& request,
                        LoadCallback<RewardedAd> onLoaded) override;
    void LoadRewardedInterstitialAd(const std::string& adUnitId, const AdRequest& request,
                                    LoadCallback<RewardedInterstitialAd> onLoaded) override;
    void LoadAppOpenAd(const std::string& adUnitId, ScreenOrientation orientation, const AdRequest& request,
                       LoadCallback<AppOpenAd> onLoaded) override;

    // ---- what the window draws and the tests look at ----
    const ShownAd* shownAd() const { return shown_ ? &*shown_ : nullptr; }
    // Whether the viewer may close the ad that is up now: a filled ad once it has run its length,
    // a skippable one at once, a hanging one never.
    bool closeAvailable() const override;
    // The viewer presses the ad that is up (clicked), or its close button (a filled ad that ran its
    // length earns its reward first). False when no ad is up or it cannot be closed.
    bool clickShownAd() override;
    bool closeShownAd() override;
    // The viewer gives up on the ad that is up, whatever it offers (a hanging one offers no close
    // button): it closes without a reward. False when no ad is up.
    bool abandonShownAd() override;
    std::optional<PresentedAd> presentedAd() const override;
    std::optional<PresentedBanner> presentedBanner() const override;
    // The newest banner that has not been destroyed, or nothing.
    std::optional<BannerState> banner() const;
    // Banners created and not destroyed.
    int liveBanners() const;
    // The viewer presses the banner: it opens full-screen content and closes it again.
    bool clickBanner() override;

    bool initialized() const { return init_ == Init::Ok; }
    bool pauseOnBackground() const { return pauseOnBackground_; }
    // The newest loads asked for, oldest first (at most kLoadRecords, so a long run stays within a
    // fixed size).
    static constexpr size_t kLoadRecords = 1000;
    const std::deque<LoadRecord>& loads() const { return loads_; }
    size_t pendingCallbacks() const { return schedule_.pending(); }

    // Used by the ad objects.
    void showFullScreen(const std::shared_ptr<PrimaryAdState>& state, std::weak_ptr<FullScreenEvents> events,
                        std::function<void(Reward)> userEarnedReward);
    void loadBanner(const std::shared_ptr<PrimaryAdState>& state, std::weak_ptr<BannerView> banner,
                    const AdRequest& request);
    // Delivers fn at the first frame after the current one whose clock is at least delay past now.
    void schedule(float delay, std::function<void()> fn) { schedule_.after(delay, std::move(fn)); }

private:
    enum class Init { None, Pending, Ok, Failed };
    struct Shown {
        std::weak_ptr<FullScreenEvents> events;
        std::function<void(Reward)> reward;
        uint64_t serial = 0;
    };
    AdBehaviour behaviourOf(const std::string& format) const { return schedule_.behaviour(format); }
    // The error a load of this format and unit meets now, or nothing.
    std::optional<AdError> loadError(const std::string& format, const std::string& adUnitId) const;
    std::shared_ptr<PrimaryAdState> newState(const std::string& format, const std::string& adUnitId);
    template <class Ad, class Impl>
    void load(const std::string& format, const std::string& adUnitId, const AdRequest& request,
              ScreenOrientation orientation, LoadCallback<Ad> onLoaded);
    void endShow(uint64_t serial, bool earned);

    Engine& engine_;
    bool endsByItself_;
    Init init_ = Init::None;
    bool pauseOnBackground_ = false;
    std::optional<ShownAd> shown_;
    Shown showing_;
    uint64_t showSerial_ = 0;
    uint64_t nextResponse_ = 1;
    std::deque<LoadRecord> loads_;
    void recordLoad(LoadRecord record);
    // Every ad object made, so none reaches back into a stand-in that is gone.
    std::vector<std::weak_ptr<PrimaryAdState>> states_;
    std::vector<std::pair<std::weak_ptr<PrimaryAdState>, std::weak_ptr<BannerView>>> banners_;
    // Last, so its frame hook goes first when the stand-in is destroyed.
    AdSchedule schedule_{engine_};
};

}  // namespace plat
