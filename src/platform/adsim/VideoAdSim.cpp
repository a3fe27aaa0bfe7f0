/*
 * Simulates a video ad network addressed by placement identifiers instead of ad objects. A
 * placement must be mapped to a format, then initialize, load and show follow in that order;
 * loaded_ holds the placements ready to show and shown_ the one on screen. Each call settles its
 * outcome at once and reports it later through schedule_. Listeners are raw pointers, so each
 * travels with a weak lifetime token that is tested before the listener is called.
 */
#include "platform/adsim/VideoAdSim.h"

#include <algorithm>

#include "platform/Engine.h"

namespace plat {

VideoAdSim::VideoAdSim(Engine& engine, bool endsByItself) : engine_(engine), endsByItself_(endsByItself) {
    mapPlacement("video", "video.interstitial");
    mapPlacement("iOS_Interstitial", "video.interstitial");
    mapPlacement("rewardedVideo", "video.rewarded");
    mapPlacement("iOS_Rewarded", "video.rewarded");
}

VideoAdSim::~VideoAdSim() = default;

// Mapping an identifier again replaces its format.
void VideoAdSim::mapPlacement(const std::string& placementId, const std::string& format) {
    placements_[placementId] = format;
}

// An empty result means the placement is unknown; load and show turn it into InvalidArgument.
std::string VideoAdSim::formatOf(const std::string& placementId) const {
    auto it = placements_.find(placementId);
    return it == placements_.end() ? "" : it->second;
}

void VideoAdSim::initialize(const std::string& gameId, bool testMode, VideoAdInitListener* listener) {
    (void)testMode;
    // Without a listener the call has no effect at all, and the network stays uninitialised.
    if (!listener) return;
    std::weak_ptr<void> alive = listener->lifetime();
    const AdSettings* settings = engine_.service<AdSettings>();
    // An empty game identifier fails whatever the settings say.
    bool ok = (settings ? settings->initOk("video") : true) && !gameId.empty();
    // Initialising again drops an Ok state back to Pending, and loads and shows are refused until
    // the answer arrives. Loaded placements are kept.
    init_ = Init::Pending;
    schedule_.after(0, [this, alive, listener, ok, gameId] {
        // The state changes before the lifetime test, so initialisation finishes even if its
        // listener has gone.
        init_ = ok ? Init::Ok : Init::Failed;
        if (alive.expired()) return;
        if (ok) {
            listener->OnInitializationComplete();
        } else if (gameId.empty()) {
            listener->OnInitializationFailed(VideoAdError::InvalidArgument, "no game identifier was given");
        } else {
            listener->OnInitializationFailed(VideoAdError::InternalError, "the ad network could not be reached");
        }
    });
}

// A refused load leaves loaded_ untouched: if a placement already has an ad and a reload meets
// nofill, the earlier ad can still be shown.
void VideoAdSim::load(const std::string& placementId, VideoAdLoadListener* listener) {
    if (!listener) return;
    std::weak_ptr<void> alive = listener->lifetime();
    std::string format = formatOf(placementId);
    VideoAdError error = VideoAdError::InternalError;
    std::string message;
    if (init_ != Init::Ok) {
        error = VideoAdError::NotInitialized;
        message = "the ad network is not initialised";
    } else if (format.empty()) {
        error = VideoAdError::InvalidArgument;
        message = "no such placement";
    } else if (behaviourOf(format) == AdBehaviour::NoFill) {
        error = VideoAdError::NoFill;
        message = "no ad is available for this placement";
    }
    // An empty message is the mark of success, so each failing branch above must set one. The
    // initial InternalError is never reported.
    bool ok = message.empty();
    // A placement that is loading again is not showable until its new ad has arrived.
    if (ok) loaded_.erase(placementId);
    schedule_.after(kLoadSeconds, [this, alive, listener, placementId, ok, error, message] {
        // Inserted before the listener is told, so OnAdLoaded can call show directly. As loaded_
        // is a set, two finished loads of one placement still give a single show.
        if (ok) loaded_.insert(placementId);
        if (alive.expired()) return;
        if (ok) {
            listener->OnAdLoaded(placementId);
        } else {
            listener->OnAdFailedToLoad(placementId, error, message);
        }
    });
}

// The order of the checks decides the error. Showing a placement again while its own ad is up
// gives AlreadyShowing, not NotReady, although its loaded entry is already gone.
void VideoAdSim::show(const std::string& placementId, VideoAdShowListener* listener) {
    if (!listener) return;
    std::weak_ptr<void> alive = listener->lifetime();
    std::string format = formatOf(placementId);
    std::string message;
    VideoAdError error = VideoAdError::InternalError;
    // Fill is a filler for an unknown placement, which is refused below before the behaviour
    // matters.
    AdBehaviour behaviour = format.empty() ? AdBehaviour::Fill : behaviourOf(format);
    if (init_ != Init::Ok) {
        error = VideoAdError::NotInitialized;
        message = "the ad network is not initialised";
    } else if (format.empty()) {
        error = VideoAdError::InvalidArgument;
        message = "no such placement";
    } else if (shown_) {
        error = VideoAdError::AlreadyShowing;
        message = "another ad is on screen";
    } else if (!isLoaded(placementId)) {
        error = VideoAdError::NotReady;
        message = "the placement has no ad loaded";
    } else if (behaviour == AdBehaviour::Fail) {
        error = VideoAdError::PlayerError;
        message = "the video could not be played";
    }
    // A refusal returns before loaded_ is changed, so a placement whose video failed to play keeps
    // its ad.
    if (!message.empty()) {
        schedule_.after(0, [alive, listener, placementId, error, message] {
            if (!alive.expired()) listener->OnShowFailure(placementId, error, message);
        });
        return;
    }
    // A shown ad is used up; the placement needs a new load before it can show again.
    loaded_.erase(placementId);
    // Taken at once, so a second show before this one opens is refused.
    shown_ = ShownAd{placementId, format, behaviour, engine_.time()};
    // Pointer and token are stored as a pair; the pointer is used only while the token has not
    // expired.
    showListener_ = listener;
    showLifetime_ = alive;
    // Numbers this show, so callbacks left over from an earlier one can be recognised and ignored.
    uint64_t serial = ++showSerial_;
    schedule_.after(0, [this, serial] {
        if (!shown_ || serial != showSerial_) return;
        // The ad's length counts from this frame, not from the call to show.
        shown_->openedAt = engine_.time();
        // A lost listener misses its callbacks, but the show goes on and ends as usual.
        if (!showLifetime_.expired()) showListener_->OnShowStart(shown_->placementId);
        if (endsByItself_ && shown_->behaviour != AdBehaviour::Hang) {
            VideoAdCompletion state =
                shown_->behaviour == AdBehaviour::Skip ? VideoAdCompletion::Skipped : VideoAdCompletion::Completed;
            schedule_.after(kDriverShowSeconds, [this, serial, state] {
                if (shown_ && serial == showSerial_) endShow(state);
            });
        }
    });
}

// Reads shown_ without testing it, so callers must first check that an ad is up and that the
// serial is theirs. Everything needed is copied out before the reset, which lets OnShowComplete
// start another show.
void VideoAdSim::endShow(VideoAdCompletion state) {
    std::string placementId = shown_->placementId;
    VideoAdShowListener* listener = showListener_;
    std::weak_ptr<void> alive = showLifetime_;
    shown_.reset();
    showListener_ = nullptr;
    if (!alive.expired()) listener->OnShowComplete(placementId, state);
}

std::optional<AdPresenter::PresentedAd> VideoAdSim::presentedAd() const {
    if (!shown_) return std::nullopt;
    return PresentedAd{"video", shown_->format, shown_->placementId, shown_->behaviour == AdBehaviour::Fill,
                       shown_->openedAt};
}

bool VideoAdSim::closeAvailable() const {
    // Also applies when shows end by themselves; whichever ending runs first wins, and the serial
    // check discards the other.
    return shown_ && schedule_.closeAllowed(shown_->behaviour, shown_->openedAt, kWindowAdLength);
}

bool VideoAdSim::clickShownAd() {
    if (!shown_) return false;
    uint64_t serial = showSerial_;
    schedule_.after(0, [this, serial] {
        // Tested when the click is delivered, as the ad or its listener may have gone since the
        // press.
        if (shown_ && serial == showSerial_ && !showLifetime_.expired())
            showListener_->OnShowClick(shown_->placementId);
    });
    return true;
}

bool VideoAdSim::closeShownAd() {
    if (!closeAvailable()) return false;
    // A filled video can be closed only after its full length, so fill means Completed; a skip ad
    // gives Skipped.
    bool ranItsLength = shown_->behaviour == AdBehaviour::Fill;
    VideoAdCompletion state = ranItsLength ? VideoAdCompletion::Completed : VideoAdCompletion::Skipped;
    uint64_t serial = showSerial_;
    schedule_.after(0, [this, serial, state] {
        if (shown_ && serial == showSerial_) endShow(state);
    });
    return true;
}

bool VideoAdSim::abandonShownAd() {
    if (!shown_) return false;
    uint64_t serial = showSerial_;
    schedule_.after(0, [this, serial] {
        // Reported as Skipped even when a filled video has already run its length.
        if (shown_ && serial == showSerial_) endShow(VideoAdCompletion::Skipped);
    });
    return true;
}

}  // namespace plat
