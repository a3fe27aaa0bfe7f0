#pragma once
// The stand-in video ad network behind plat::VideoAdSdk. It behaves as the video.* ad settings
// say at the moment of each call (fill, nofill, skip, fail, hang; video.init=ok|fail): a load
// finishes 0.5 s of frame clock after it is asked, and under the driver a show that ends does so
// by itself 1.0 s after it opened. Every callback is delivered from the engine's frame hook, in
// step 2 of a later frame, so no callback ever runs inside a behaviour's frame step.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/AdPresenter.h"
#include "platform/VideoAdSdk.h"
#include "platform/adsim/AdSchedule.h"
#include "platform/adsim/AdSettings.h"

namespace plat {

class Engine;

class VideoAdSim : public VideoAdSdk, public AdPresenter {
public:
    static constexpr float kLoadSeconds = 0.5f;

    // The ad on screen: a full-screen panel over the game while it is up.
    struct ShownAd {
        std::string placementId;
        std::string format;  // "video.interstitial" or "video.rewarded"
        AdBehaviour behaviour = AdBehaviour::Fill;
        float openedAt = 0;
    };

    // endsByItself: shows end 1.0 s after they open (the driver); otherwise the viewer ends them
    // through closeShownAd (the window).
    VideoAdSim(Engine& engine, bool endsByItself);
    ~VideoAdSim() override;
    VideoAdSim(const VideoAdSim&) = delete;
    VideoAdSim& operator=(const VideoAdSim&) = delete;

    void initialize(const std::string& gameId, bool testMode, VideoAdInitListener* listener) override;
    void load(const std::string& placementId, VideoAdLoadListener* listener) override;
    void show(const std::string& placementId, VideoAdShowListener* listener) override;

    // Which format a placement identifier stands for ("video.interstitial", "video.rewarded").
    void mapPlacement(const std::string& placementId, const std::string& format);

    // The ad that is up, or nullptr.
    const ShownAd* shownAd() const { return shown_ ? &*shown_ : nullptr; }
    // Whether the viewer may close the ad that is up now: a filled video once it has run its
    // length, a skippable one at once, a hanging one never.
    bool closeAvailable() const override;
    // The viewer presses the ad (show click) or its close button (the show completes, skipped
    // unless a filled video ran its length). False when no ad is up or it cannot be closed.
    bool clickShownAd() override;
    bool closeShownAd() override;
    // The viewer gives up on the ad that is up, whatever it offers (a hanging one offers no close
    // button): the show completes as skipped. False when no ad is up.
    bool abandonShownAd() override;
    std::optional<PresentedAd> presentedAd() const override;

    bool initialized() const { return init_ == Init::Ok; }
    bool isLoaded(const std::string& placementId) const { return loaded_.count(placementId) != 0; }
    // Callbacks waiting for their time.
    size_t pendingCallbacks() const { return schedule_.pending(); }

private:
    enum class Init { None, Pending, Ok, Failed };
    void endShow(VideoAdCompletion state);
    AdBehaviour behaviourOf(const std::string& format) const { return schedule_.behaviour(format); }
    std::string formatOf(const std::string& placementId) const;

    Engine& engine_;
    bool endsByItself_;
    Init init_ = Init::None;
    std::map<std::string, std::string> placements_;
    std::set<std::string> loaded_;
    std::optional<ShownAd> shown_;
    VideoAdShowListener* showListener_ = nullptr;
    std::weak_ptr<void> showLifetime_;
    uint64_t showSerial_ = 0;
    // Last, so its frame hook goes first when the stand-in is destroyed.
    AdSchedule schedule_{engine_};
};

}  // namespace plat
