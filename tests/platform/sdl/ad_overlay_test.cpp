// The stand-in video network's full-screen panel: drawn over the game while an ad is up, with a
// countdown and a close or skip button that ends it.

#include <gtest/gtest.h>

#include <SDL_image.h>

#include "SdlTestSupport.h"
#include "platform/adsim/VideoAdSim.h"
#include "platform/sdl/AdOverlay.h"

namespace {

using plat::VideoAdCompletion;
using plat::VideoAdError;
using sdltest::Distance;
using sdltest::InkIn;
using sdltest::PixelAt;

struct Listener : plat::VideoAdInitListener, plat::VideoAdLoadListener, plat::VideoAdShowListener {
    void OnInitializationComplete() override { inited = true; }
    void OnInitializationFailed(VideoAdError, const std::string&) override {}
    void OnAdLoaded(const std::string&) override { loaded = true; }
    void OnAdFailedToLoad(const std::string&, VideoAdError, const std::string&) override {}
    void OnShowStart(const std::string&) override { started = true; }
    void OnShowClick(const std::string&) override { ++clicks; }
    void OnShowComplete(const std::string&, VideoAdCompletion s) override {
        completed = true;
        state = s;
    }
    void OnShowFailure(const std::string&, VideoAdError, const std::string&) override {}
    bool inited = false, loaded = false, started = false, completed = false;
    int clicks = 0;
    VideoAdCompletion state = VideoAdCompletion::Unknown;
};

class AdPanel : public sdltest::Scene, public ::testing::WithParamInterface<const char*> {
protected:
    void Show(const std::string& placement) {
        sim = std::make_unique<plat::VideoAdSim>(engine(), false);
        engine().setService<plat::VideoAdSdk>(sim.get());
        overlay = std::make_unique<plat::sdl::AdOverlay>(engine());
        canvas->scene().setOverlay([this](plat::sdl::SceneRenderer& s) { overlay->draw(s); });
        sim->initialize("test-game", true, &listener);
        harness.advance(0.1);
        sim->load(placement, &listener);
        harness.advance(0.7);
        ASSERT_TRUE(listener.loaded);
        sim->show(placement, &listener);
        harness.step(2);
        ASSERT_TRUE(listener.started);
    }
    void TearDown() override {
        canvas->scene().setOverlay(nullptr);
        engine().setService<plat::VideoAdSdk>(nullptr);
        overlay.reset();
        sim.reset();
        Scene::TearDown();
    }
    bool closeShown(SDL_Surface* s) {
        auto r = plat::sdl::AdOverlay::closeRect();
        return InkIn(s, static_cast<int>(r.cx - r.w / 2), static_cast<int>(r.cy - r.h / 2),
                     static_cast<int>(r.cx + r.w / 2), static_cast<int>(r.cy + r.h / 2), plat::Color{8, 8, 14, 255}, 40)
                   .count > 200;
    }
    Listener listener;
    std::unique_ptr<plat::VideoAdSim> sim;
    std::unique_ptr<plat::sdl::AdOverlay> overlay;
};

TEST_P(AdPanel, CoversTheGameCountsDownAndClosesAfterItsLength) {
    panel("Game", {320, 100, 0}, 200, 100, {250, 250, 250, 255});
    Show(GetParam());
    EXPECT_TRUE(overlay->active());
    SDL_Surface* s = draw();
    IMG_SavePNG(s, (std::string(CR_BUILD_DIR) + "/screenshots/ad-" + GetParam() + ".png").c_str());
    EXPECT_LT(Distance(PixelAt(s, 320, 100), {8, 8, 14, 255}), 30) << "the game is covered";
    EXPECT_TRUE(InkIn(s, 60, 560, 580, 660, PixelAt(s, 320, 700)).any()) << "the stand-in mark is drawn";
    EXPECT_FALSE(closeShown(s)) << "a filled video cannot be closed before it has run";
    uint64_t early = overlay->signature();
    // A press on the close corner does nothing yet, and the ad still takes the input.
    auto r = plat::sdl::AdOverlay::closeRect();
    EXPECT_TRUE(overlay->pointerUp(r.cx, r.cy));
    harness.advance(1.2);
    EXPECT_NE(overlay->signature(), early) << "the countdown moves on";
    EXPECT_FALSE(listener.completed);
    harness.advance(plat::VideoAdSim::kWindowAdLength);
    s = draw();
    EXPECT_TRUE(closeShown(s));
    EXPECT_TRUE(overlay->pointerUp(r.cx, r.cy));
    harness.step(2);
    EXPECT_TRUE(listener.completed);
    EXPECT_EQ(listener.state, VideoAdCompletion::Completed);
    EXPECT_FALSE(overlay->active());
    EXPECT_FALSE(overlay->pointerUp(320, 480)) << "with no ad up the game has the input again";
    s = draw();
    EXPECT_EQ(PixelAt(s, 320, 100), (plat::Color{250, 250, 250, 255}));
}

// A window at rest sleeps until the panel's next change: each step of its progress and countdown
// comes exactly at the time it gave, none before, and once it can be closed nothing more is due.
TEST_P(AdPanel, TellsWhenItsCountdownNextChanges) {
    Show(GetParam());
    int changes = 0;
    for (float t = overlay->nextChange(); t != plat::Engine::kNever && changes < 100; t = overlay->nextChange()) {
        ASSERT_GT(t, engine().time());
        uint64_t before = overlay->signature();
        engine().runFrame(std::max(static_cast<double>(engine().time()), t - 0.01));
        EXPECT_EQ(overlay->signature(), before) << "changed before it was due at " << t;
        engine().runFrame(t);
        EXPECT_NE(overlay->signature(), before) << "did not change when due at " << t;
        ++changes;
    }
    EXPECT_GE(changes, 40);
    EXPECT_LT(changes, 100);
    EXPECT_TRUE(closeShown(draw()));
}

INSTANTIATE_TEST_SUITE_P(Placements, AdPanel, ::testing::Values("video", "rewardedVideo"),
                         [](const ::testing::TestParamInfo<const char*>& i) { return std::string(i.param); });

TEST_F(AdPanel, ASkippableVideoIsSkippedAtOnceWithEsc) {
    std::string error;
    ASSERT_TRUE(harness.ads.apply("video.rewarded=skip", error)) << error;
    Show("rewardedVideo");
    EXPECT_TRUE(closeShown(draw())) << "the skip button is there at once";
    EXPECT_TRUE(overlay->key(SDLK_ESCAPE));
    harness.step(2);
    EXPECT_TRUE(listener.completed);
    EXPECT_EQ(listener.state, VideoAdCompletion::Skipped);
}

}  // namespace
