#pragma once
// What a window needs from an ad network to put its ads on the screen: the full-screen ad that is
// up (its network, format and how long it runs, for the panel and its countdown), the person's
// close, skip and click on it, and the banner strip. Each ad network that shows ads of its own
// implements it next to its SDK interface; the window finds it on the SDK service.

#include <optional>
#include <string>

#include "platform/PrimaryAdSdk.h"

namespace plat {

class AdPresenter {
public:
    // How long a filled ad runs in the window before its close button appears.
    static constexpr float kWindowAdLength = 5.0f;
    // How long a full-screen ad runs before it ends by itself under the driver.
    static constexpr float kDriverShowSeconds = 1.0f;
    // The banner strip's height when the banner's own size gives none.
    static constexpr int kBannerHeight = 100;

    // The full-screen ad that is up.
    struct PresentedAd {
        std::string network;  // "video", "primary"
        std::string format;   // "video.rewarded", "primary.app_open", ...
        std::string id;       // the placement or ad unit it was shown for
        // The ad runs its length and ends normally; false when it is skipped, fails or never ends.
        bool runsItsLength = true;
        float openedAt = 0;  // frame clock
    };
    // The banner strip while it is drawn.
    struct PresentedBanner {
        AdSize size;
        AdPosition position = AdPosition::Bottom;
    };

    virtual ~AdPresenter() = default;

    virtual std::optional<PresentedAd> presentedAd() const = 0;
    // Whether the person may close (or skip) the ad that is up now.
    virtual bool closeAvailable() const = 0;
    // The person presses the ad that is up, its close (or skip) button, or gives up on an ad that
    // offers no way out. False when no ad is up or the press does nothing.
    virtual bool clickShownAd() = 0;
    virtual bool closeShownAd() = 0;
    virtual bool abandonShownAd() = 0;
    // The banner that is drawn now, if any, and the person's press on it.
    virtual std::optional<PresentedBanner> presentedBanner() const { return std::nullopt; }
    virtual bool clickBanner() { return false; }
};

}  // namespace plat
