#include "platform/adsim/PrimaryAdSim.h"

#include <algorithm>

#include <fmt/format.h>

#include "platform/Engine.h"

namespace plat {

namespace {
constexpr const char* kDomain = "primary.ads";
const Reward kReward{"coins", 10};

// Looks only at the two ends: " abc" is caught, "a b" is not. The empty test comes first because
// front() and back() are undefined on an empty string.
bool hasSurroundingBlank(const std::string& s) {
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; };
    return !s.empty() && (blank(s.front()) || blank(s.back()));
}
}  // namespace

// What an ad object shares with the stand-in that made it.
struct PrimaryAdState {
    PrimaryAdSim* sim = nullptr;
    std::string format;
    std::string adUnitId;
    std::string responseId;
    // Set when a show is accepted. A refused show leaves it false, so the same ad can be tried
    // again.
    bool used = false;
    // Only a mark: the object itself lives until its last shared_ptr goes.
    bool destroyed = false;
    PrimaryAdSim::BannerState banner;
};

namespace {

template <class Base>
class SimFullScreenAd : public Base, public std::enable_shared_from_this<SimFullScreenAd<Base>> {
public:
    explicit SimFullScreenAd(std::shared_ptr<PrimaryAdState> state) : state_(std::move(state)) {}
    // Says nothing about other ads or the current settings, so a show may still be refused after
    // this returned true.
    bool CanShowAd() const override { return state_->sim && !state_->used && !state_->destroyed; }
    void Destroy() override { state_->destroyed = true; }
    ResponseInfo GetResponseInfo() const override { return {state_->responseId, "stand-in"}; }

protected:
    void show(std::function<void(Reward)> reward) {
        if (state_->sim) state_->sim->showFullScreen(state_, this->weak_from_this(), std::move(reward));
    }
    std::shared_ptr<PrimaryAdState> state_;
};

class SimInterstitial final : public SimFullScreenAd<InterstitialAd> {
public:
    using SimFullScreenAd::SimFullScreenAd;
    // This kind of ad has no reward; endShow skips an empty reward function even when the ad ran
    // its length.
    void Show() override { show(nullptr); }
};

class SimAppOpen final : public SimFullScreenAd<AppOpenAd> {
public:
    using SimFullScreenAd::SimFullScreenAd;
    void Show() override { show(nullptr); }
};

class SimRewarded final : public SimFullScreenAd<RewardedAd> {
public:
    using SimFullScreenAd::SimFullScreenAd;
    void Show(std::function<void(Reward)> userEarnedReward) override { show(std::move(userEarnedReward)); }
};

class SimRewardedInterstitial final : public SimFullScreenAd<RewardedInterstitialAd> {
public:
    using SimFullScreenAd::SimFullScreenAd;
    void Show(std::function<void(Reward)> userEarnedReward) override { show(std::move(userEarnedReward)); }
};

class SimBanner final : public BannerView, public std::enable_shared_from_this<SimBanner> {
public:
    explicit SimBanner(std::shared_ptr<PrimaryAdState> state) : state_(std::move(state)) {}
    void LoadAd(const AdRequest& request) override {
        if (state_->sim && !state_->destroyed) state_->sim->loadBanner(state_, weak_from_this(), request);
    }
    // Show and Hide flip one flag, which loading leaves alone. A banner hidden before its load
    // finishes therefore stays hidden afterwards.
    void Show() override { state_->banner.hidden = false; }
    void Hide() override { state_->banner.hidden = true; }
    void Destroy() override { state_->destroyed = true; }

private:
    std::shared_ptr<PrimaryAdState> state_;
};

}  // namespace

PrimaryAdSim::PrimaryAdSim(Engine& engine, bool endsByItself) : engine_(engine), endsByItself_(endsByItself) {}

PrimaryAdSim::~PrimaryAdSim() {
    for (auto& w : states_) {
        if (auto s = w.lock()) s->sim = nullptr;
    }
}

// The result is read from the settings now and applied later. Once Ok, the state stays Ok; after a
// failure another call can still succeed, going from Failed through Pending to Ok.
void PrimaryAdSim::Initialize(std::function<void(InitializationStatus)> onComplete) {
    const AdSettings* settings = engine_.service<AdSettings>();
    // Without an AdSettings service, initialisation succeeds.
    bool ok = settings ? settings->initOk("primary") : true;
    if (init_ != Init::Ok) init_ = Init::Pending;
    schedule(0, [this, ok, onComplete = std::move(onComplete)] {
        if (init_ != Init::Ok) init_ = ok ? Init::Ok : Init::Failed;
        InitializationStatus status{ok, ok ? "Ready" : "The ad network could not be reached."};
        if (onComplete) onComplete(status);
    });
}

void PrimaryAdSim::ExecuteInUpdate(std::function<void()> action) {
    if (action) engine_.post(std::move(action));
}

AdSize PrimaryAdSim::GetCurrentOrientationAnchoredAdaptiveBannerAdSizeWithWidth(int width) {
    return {width, kBannerHeight};
}

int PrimaryAdSim::FullWidth() const { return static_cast<int>(Engine::kScreenWidth); }

// The first check that matches wins, so an empty identifier before initialisation gives code 0,
// not 1. Pending is not an error: a load asked for right after Initialize is accepted without
// waiting for its completion.
std::optional<AdError> PrimaryAdSim::loadError(const std::string& format, const std::string& adUnitId) const {
    if (init_ == Init::None) return AdError{0, kDomain, "The ad network is not initialised."};
    if (init_ == Init::Failed) return AdError{0, kDomain, "The ad network could not be reached."};
    if (adUnitId.empty()) return AdError{1, kDomain, "Invalid request: the ad unit identifier is empty."};
    if (hasSurroundingBlank(adUnitId)) {
        return AdError{1, kDomain, fmt::format("Invalid request: \"{}\" is not an ad unit identifier.", adUnitId)};
    }
    // NoFill is the only behaviour that stops a load. Skip, fail and hang ads load normally and
    // differ once shown.
    if (behaviourOf(format) == AdBehaviour::NoFill) return AdError{3, kDomain, "No fill."};
    return std::nullopt;
}

std::shared_ptr<PrimaryAdState> PrimaryAdSim::newState(const std::string& format, const std::string& adUnitId) {
    auto state = std::make_shared<PrimaryAdState>();
    state->sim = this;
    state->format = format;
    state->adUnitId = adUnitId;
    state->responseId = fmt::format("stand-in-{}", nextResponse_++);
    std::erase_if(states_, [](const auto& w) { return w.expired(); });
    states_.push_back(state);
    return state;
}

// The error is settled when the load is asked for, so a settings change during the wait does not
// alter the result. The request is recorded even when it is going to fail.
template <class Ad, class Impl>
void PrimaryAdSim::load(const std::string& format, const std::string& adUnitId, const AdRequest& request,
                        ScreenOrientation orientation, LoadCallback<Ad> onLoaded) {
    recordLoad({format, adUnitId, request.keywords, orientation});
    std::optional<AdError> error = loadError(format, adUnitId);
    schedule(kLoadSeconds, [this, format, adUnitId, error, onLoaded = std::move(onLoaded)] {
        // With nobody to receive the ad, none is made and no response number is used.
        if (!onLoaded) return;
        if (error) {
            // The error lives inside this scheduled function; the callback must copy what it wants
            // to keep.
            onLoaded(nullptr, &*error);
            return;
        }
        // The callback gets the only owning pointer. If it does not store it, the ad and its state
        // are gone when it returns.
        onLoaded(std::make_shared<Impl>(newState(format, adUnitId)), nullptr);
    });
}

void PrimaryAdSim::LoadInterstitialAd(const std::string& adUnitId, const AdRequest& request,
                                      LoadCallback<InterstitialAd> onLoaded) {
    load<InterstitialAd, SimInterstitial>("primary.interstitial", adUnitId, request, ScreenOrientation::Portrait,
                                          std::move(onLoaded));
}

void PrimaryAdSim::LoadRewardedAd(const std::string& adUnitId, const AdRequest& request,
                                  LoadCallback<RewardedAd> onLoaded) {
    load<RewardedAd, SimRewarded>("primary.rewarded", adUnitId, request, ScreenOrientation::Portrait,
                                  std::move(onLoaded));
}

void PrimaryAdSim::LoadRewardedInterstitialAd(const std::string& adUnitId, const AdRequest& request,
                                              LoadCallback<RewardedInterstitialAd> onLoaded) {
    load<RewardedInterstitialAd, SimRewardedInterstitial>("primary.rewarded_interstitial", adUnitId, request,
                                                          ScreenOrientation::Portrait, std::move(onLoaded));
}

void PrimaryAdSim::LoadAppOpenAd(const std::string& adUnitId, ScreenOrientation orientation, const AdRequest& request,
                                 LoadCallback<AppOpenAd> onLoaded) {
    load<AppOpenAd, SimAppOpen>("primary.app_open", adUnitId, request, orientation, std::move(onLoaded));
}

std::shared_ptr<BannerView> PrimaryAdSim::CreateBannerView(const std::string& adUnitId, AdSize size,
                                                           AdPosition position) {
    // The identifier is not checked here; a bad one shows up as a failure of the first LoadAd.
    auto state = newState("primary.banner", adUnitId);
    state->banner.adUnitId = adUnitId;
    state->banner.size = size;
    state->banner.position = position;
    auto banner = std::make_shared<SimBanner>(state);
    std::erase_if(banners_, [](const auto& p) { return p.first.expired() || p.second.expired(); });
    // Appended in creation order, so the functions that want the newest banner walk the list
    // backwards.
    banners_.emplace_back(state, banner);
    return banner;
}

void PrimaryAdSim::loadBanner(const std::shared_ptr<PrimaryAdState>& state, std::weak_ptr<BannerView> banner,
                              const AdRequest& request) {
    recordLoad({state->format, state->adUnitId, request.keywords, ScreenOrientation::Portrait});
    std::optional<AdError> error = loadError(state->format, state->adUnitId);
    // Clearing these at once takes a banner that was already visible off the screen until the new
    // load succeeds.
    state->banner.loaded = false;
    state->banner.failed = false;
    // A strong pointer here would keep the state alive after the game dropped its banner. The
    // callback does nothing if either object is gone or the banner was destroyed meanwhile.
    std::weak_ptr<PrimaryAdState> weakState = state;
    schedule(kLoadSeconds, [weakState, banner, error] {
        auto s = weakState.lock();
        auto b = banner.lock();
        if (!s || !b || s->destroyed) return;
        if (error) {
            // The flags change before the handler runs, so a handler that calls banner() sees the
            // new state.
            s->banner.failed = true;
            if (b->OnBannerAdLoadFailed) b->OnBannerAdLoadFailed(*error);
        } else {
            s->banner.loaded = true;
            if (b->OnBannerAdLoaded) b->OnBannerAdLoaded();
        }
    });
}

void PrimaryAdSim::recordLoad(LoadRecord record) {
    // One record is added per call, so testing for equality is enough: record 1001 pushes out the
    // first.
    if (loads_.size() == kLoadRecords) loads_.pop_front();
    loads_.push_back(std::move(record));
}

// The newest live banner is returned even when it is hidden or not loaded, and then masks older
// visible ones.
std::optional<PrimaryAdSim::BannerState> PrimaryAdSim::banner() const {
    for (auto it = banners_.rbegin(); it != banners_.rend(); ++it) {
        auto s = it->first.lock();
        if (s && !it->second.expired() && !s->destroyed) return s->banner;
    }
    return std::nullopt;
}

// Hidden and failed banners count; one dropped without Destroy does not.
int PrimaryAdSim::liveBanners() const {
    int n = 0;
    for (auto& [w, b] : banners_) {
        auto s = w.lock();
        if (s && !b.expired() && !s->destroyed) ++n;
    }
    return n;
}

bool PrimaryAdSim::clickBanner() {
    for (auto it = banners_.rbegin(); it != banners_.rend(); ++it) {
        auto s = it->first.lock();
        if (!s || s->destroyed || it->second.expired()) continue;
        // The search stops at the newest live banner, so an older visible one behind it cannot be
        // clicked.
        if (!s->banner.visible()) return false;
        std::weak_ptr<BannerView> banner = it->second;
        // The opened content does not occupy shown_, so it does not block a full-screen ad. Both
        // delays run from the press.
        schedule(0, [banner] {
            if (auto b = banner.lock(); b && b->OnAdFullScreenContentOpened) b->OnAdFullScreenContentOpened();
        });
        schedule(kDriverShowSeconds, [banner] {
            if (auto b = banner.lock(); b && b->OnAdFullScreenContentClosed) b->OnAdFullScreenContentClosed();
        });
        return true;
    }
    return false;
}

// Behaviour is read at show time, so an ad loaded as fill can hang if the setting changed since. A
// refusal is reported by a scheduled event and leaves the ad unused.
void PrimaryAdSim::showFullScreen(const std::shared_ptr<PrimaryAdState>& state, std::weak_ptr<FullScreenEvents> events,
                                  std::function<void(Reward)> userEarnedReward) {
    AdBehaviour behaviour = behaviourOf(state->format);
    std::optional<AdError> error;
    if (state->destroyed) {
        error = AdError{4, kDomain, "The ad has been destroyed."};
    } else if (state->used) {
        error = AdError{4, kDomain, "The ad has already been shown."};
    } else if (shown_) {
        error = AdError{4, kDomain, "Another ad is on screen."};
    } else if (behaviour == AdBehaviour::Fail) {
        error = AdError{5, kDomain, "The ad could not be opened."};
    }
    if (error) {
        schedule(0, [events, e = *error] {
            if (auto ev = events.lock(); ev && ev->OnAdFullScreenContentFailed) ev->OnAdFullScreenContentFailed(e);
        });
        return;
    }
    // Taken at once: the ad is used up, and a second show before this one opens is refused.
    state->used = true;
    // The behaviour is fixed for this show from here on. The time is provisional until the opening
    // callback replaces it.
    shown_ = ShownAd{"primary", state->format, state->adUnitId, behaviour, engine_.time()};
    showing_ = Shown{std::move(events), std::move(userEarnedReward), ++showSerial_};
    uint64_t serial = showSerial_;
    schedule(0, [this, serial] {
        // The show may have ended, or another may have taken its place, before this ran.
        if (!shown_ || serial != showing_.serial) return;
        shown_->openedAt = engine_.time();
        // If the game dropped the ad, its events are lost but the show still runs and occupies the
        // screen.
        if (auto ev = showing_.events.lock()) {
            if (ev->OnAdFullScreenContentOpened) ev->OnAdFullScreenContentOpened();
            if (ev->OnAdImpressionRecorded) ev->OnAdImpressionRecorded();
            if (ev->OnAdPaid) ev->OnAdPaid(AdValue{kPaidValue, "USD"});
        }
        // The handlers above run game code, so the show is checked again before its end is
        // arranged.
        if (!shown_ || serial != showing_.serial) return;
        if (endsByItself_ && shown_->behaviour != AdBehaviour::Hang) {
            // A skip ad also ends by itself here, but without a reward.
            bool earned = shown_->behaviour == AdBehaviour::Fill;
            schedule(kDriverShowSeconds, [this, serial, earned] { endShow(serial, earned); });
        }
    });
}

// Stale and repeated endings stop at the serial check. If close is pressed twice for show 1, the
// first callback ends it; the second finds nothing up, or show 2, and returns.
void PrimaryAdSim::endShow(uint64_t serial, bool earned) {
    if (!shown_ || serial != showing_.serial) return;
    // The receivers are moved out and the screen freed before any handler runs, so a reward or
    // closed handler can show the next ad at once.
    Shown ending = std::move(showing_);
    showing_ = Shown{};
    shown_.reset();
    auto ev = ending.events.lock();
    // An ad object that no longer exists gets neither the reward nor the closed event.
    if (!ev) return;
    if (earned && ending.reward) ending.reward(kReward);
    if (ev->OnAdFullScreenContentClosed) ev->OnAdFullScreenContentClosed();
}

std::optional<AdPresenter::PresentedAd> PrimaryAdSim::presentedAd() const {
    // An ad counts as presented from the moment its show is accepted, before the opened event.
    if (!shown_) return std::nullopt;
    return PresentedAd{"primary", shown_->format, shown_->adUnitId, shown_->behaviour == AdBehaviour::Fill,
                       shown_->openedAt};
}

std::optional<AdPresenter::PresentedBanner> PrimaryAdSim::presentedBanner() const {
    std::optional<BannerState> b = banner();
    if (!b || !b->visible()) return std::nullopt;
    return PresentedBanner{b->size, b->position};
}

bool PrimaryAdSim::closeAvailable() const {
    return shown_ && schedule_.closeAllowed(shown_->behaviour, shown_->openedAt, kWindowAdLength);
}

bool PrimaryAdSim::clickShownAd() {
    // A click leaves the ad up, and each press sends its own event.
    if (!shown_) return false;
    uint64_t serial = showing_.serial;
    schedule(0, [this, serial] {
        if (!shown_ || serial != showing_.serial) return;
        if (auto ev = showing_.events.lock(); ev && ev->OnAdClicked) ev->OnAdClicked();
    });
    return true;
}

bool PrimaryAdSim::closeShownAd() {
    if (!closeAvailable()) return false;
    // closeAvailable has already required a filled ad to run its length, so fill alone means the
    // reward is earned.
    bool earned = shown_->behaviour == AdBehaviour::Fill;
    uint64_t serial = showing_.serial;
    schedule(0, [this, serial, earned] { endShow(serial, earned); });
    return true;
}

bool PrimaryAdSim::abandonShownAd() {
    if (!shown_) return false;
    uint64_t serial = showing_.serial;
    // Passes false even for a filled ad that has run its length, so giving up forfeits the reward.
    schedule(0, [this, serial] { endShow(serial, false); });
    return true;
}

}  // namespace plat
