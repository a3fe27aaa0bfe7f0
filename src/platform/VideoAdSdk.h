#pragma once
// The video ad SDK as the game sees it: initialise with a game identifier, load a placement,
// show a placement, and listener callbacks for each step. Every callback arrives later, on the
// main thread between two frames, never from inside the call that asked for it.

#include <memory>
#include <string>

namespace plat {

// Why an initialisation, a load or a show did not succeed.
enum class VideoAdError {
    InternalError,
    InvalidArgument,
    NotInitialized,
    NoFill,
    NotReady,
    AlreadyShowing,
    PlayerError
};

// The error kind's name, as the logs print it.
const char* videoAdErrorName(VideoAdError error);

// How a show that ran ended.
enum class VideoAdCompletion { Skipped, Completed, Unknown };

const char* videoAdCompletionName(VideoAdCompletion state);

// Base of the listeners. A callback is never delivered to a listener that no longer exists.
class VideoAdListener {
public:
    VideoAdListener() = default;
    VideoAdListener(const VideoAdListener&) {}
    VideoAdListener& operator=(const VideoAdListener&) { return *this; }
    virtual ~VideoAdListener() = default;
    // Expires when the listener is destroyed.
    std::weak_ptr<void> lifetime() const { return token_; }

private:
    std::shared_ptr<void> token_ = std::make_shared<int>(0);
};

class VideoAdInitListener : public virtual VideoAdListener {
public:
    virtual void OnInitializationComplete() = 0;
    virtual void OnInitializationFailed(VideoAdError error, const std::string& message) = 0;
};

class VideoAdLoadListener : public virtual VideoAdListener {
public:
    virtual void OnAdLoaded(const std::string& placementId) = 0;
    virtual void OnAdFailedToLoad(const std::string& placementId, VideoAdError error, const std::string& message) = 0;
};

class VideoAdShowListener : public virtual VideoAdListener {
public:
    virtual void OnShowStart(const std::string& placementId) = 0;
    virtual void OnShowClick(const std::string& placementId) = 0;
    virtual void OnShowComplete(const std::string& placementId, VideoAdCompletion state) = 0;
    virtual void OnShowFailure(const std::string& placementId, VideoAdError error, const std::string& message) = 0;
};

class VideoAdSdk {
public:
    virtual ~VideoAdSdk() = default;
    // Exactly one of the listener's two callbacks follows.
    virtual void initialize(const std::string& gameId, bool testMode, VideoAdInitListener* listener) = 0;
    // Later: loaded, or failed to load.
    virtual void load(const std::string& placementId, VideoAdLoadListener* listener) = 0;
    // Later: show start (and show click when the viewer presses the ad), then show complete, or
    // show failure instead.
    virtual void show(const std::string& placementId, VideoAdShowListener* listener) = 0;
};

}  // namespace plat
