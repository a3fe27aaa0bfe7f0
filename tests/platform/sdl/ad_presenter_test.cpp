// The window's ad overlay knows a network only through its presenter: a network of the test's
// own is drawn from what it presents, and the person's presses and keys reach it.

#include <gtest/gtest.h>

#include <optional>

#include "SdlTestSupport.h"
#include "platform/AdPresenter.h"
#include "platform/VideoAdSdk.h"
#include "platform/sdl/AdOverlay.h"

namespace {

using sdltest::Distance;
using sdltest::PixelAt;

// Runs the ad overlay against a network double that keeps its ad in a plain optional and counts
// the clicks, closes and abandons it receives. The fixture registers the double as the engine's
// video ad service and hooks the overlay into the scene's drawing. Each test fills the optional,
// moves engine time on, sends presses or keys, and then checks the counters and whether the
// overlay is still active. Emptying the optional is what takes the overlay down.
struct FakeNetwork : plat::VideoAdSdk, plat::AdPresenter {
    void initialize(const std::string&, bool, plat::VideoAdInitListener*) override {}
    void load(const std::string&, plat::VideoAdLoadListener*) override {}
    void show(const std::string&, plat::VideoAdShowListener*) override {}
    std::optional<PresentedAd> presentedAd() const override { return ad; }
    bool closeAvailable() const override { return closable; }
    bool clickShownAd() override { return ++clicks, true; }
    bool closeShownAd() override {
        ++closes;
        if (closable) ad.reset();
        return closable;
    }
    bool abandonShownAd() override {
        ++abandons;
        ad.reset();
        return true;
    }
    std::optional<PresentedAd> ad;
    bool closable = false;
    int clicks = 0, closes = 0, abandons = 0;
};

class AdPresenterOverlay : public sdltest::Scene {
protected:
    void SetUp() override {
        Scene::SetUp();
        // This is the double's only registration, under the SDK type and not as a presenter.
        engine().setService<plat::VideoAdSdk>(&network);
        overlay = std::make_unique<plat::sdl::AdOverlay>(engine());
        canvas->scene().setOverlay([this](plat::sdl::SceneRenderer& s) { overlay->draw(s); });
    }
    void TearDown() override {
        // The draw callback dereferences overlay, so it is unhooked before the overlay is
        // destroyed. The harness's own service goes back in because network dies with this
        // fixture.
        canvas->scene().setOverlay(nullptr);
        engine().setService<plat::VideoAdSdk>(harness.videoAds);
        overlay.reset();
        Scene::TearDown();
    }
    FakeNetwork network;
    std::unique_ptr<plat::sdl::AdOverlay> overlay;
};

TEST_F(AdPresenterOverlay, DrawsThePresentedAdAndPassesThePersonsPressesOn) {
    EXPECT_FALSE(overlay->active());
    EXPECT_EQ(Distance(PixelAt(draw(), 20, 20), kBackground), 0);

    network.ad = plat::AdPresenter::PresentedAd{"video", "video.rewarded", "rewardedVideo", true, engine().time()};
    harness.step();
    EXPECT_TRUE(overlay->active());
    // The panel's backdrop covers the game.
    EXPECT_GT(Distance(PixelAt(draw(), 20, 20), kBackground), 60);

    EXPECT_TRUE(overlay->pointerUp(320, 500));
    EXPECT_EQ(network.clicks, 1);
    // No way out yet: the close key reaches the network, which keeps the ad up.
    EXPECT_TRUE(overlay->key(SDLK_RETURN));
    EXPECT_EQ(network.closes, 1);
    EXPECT_TRUE(overlay->active());

    // From here the same close request empties the optional, so the second close ends the ad where
    // the first was only counted.
    network.closable = true;
    plat::sdl::ScreenRect close = plat::sdl::AdOverlay::closeRect();
    EXPECT_TRUE(overlay->pointerUp(close.cx, close.cy));
    EXPECT_EQ(network.closes, 2);
    EXPECT_FALSE(overlay->active());
    EXPECT_EQ(Distance(PixelAt(draw(), 20, 20), kBackground), 0);
}

TEST_F(AdPresenterOverlay, AnAdThatNeverEndsIsLeftThroughItsPresenter) {
    network.ad = plat::AdPresenter::PresentedAd{"video", "video.interstitial", "video", false, engine().time()};
    // The ad carries the engine time at which it was presented, so this step takes its age half a
    // second past the limit. Since closable stays false, Escape must arrive as an abandon and not
    // as a close.
    harness.advance(plat::sdl::AdOverlay::kGiveUpSeconds + 0.5);
    EXPECT_TRUE(overlay->key(SDLK_ESCAPE));
    EXPECT_EQ(network.abandons, 1);
    EXPECT_EQ(network.closes, 0);
    EXPECT_FALSE(overlay->active());
}

}  // namespace
