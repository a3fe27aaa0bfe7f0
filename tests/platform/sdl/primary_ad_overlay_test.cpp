// The stand-in primary network on the screen: its full-screen panels over the game (countdown,
// close and skip buttons, the way out of an ad that never ends) and its banner strip (shown,
// hidden, pressed, redrawn where it changes).

#include <gtest/gtest.h>

#include <SDL_image.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "SdlTestSupport.h"
#include "platform/adsim/PrimaryAdSim.h"
#include "platform/adsim/VideoAdSim.h"
#include "platform/sdl/AdOverlay.h"

namespace {

using plat::AdBehaviour;
using plat::Color;
using plat::PrimaryAdSim;
using plat::sdl::AdOverlay;
using plat::sdl::ScreenRect;
using sdltest::Distance;
using sdltest::Ink;
using sdltest::InkIn;
using sdltest::PixelAt;

// The colour a full-screen panel is measured against. Tests accept a pixel within 30 of it as
// covered, and count pixels that stand out from it to find buttons.
constexpr Color kBackdrop{8, 8, 14, 255};
// Nearly white, so a game pixel that a panel fails to cover lies far outside the tolerance of 30
// around the backdrop.
constexpr Color kGame{250, 250, 250, 255};

// What one full-screen ad reported to the game.
struct Events {
    // The rewards count is fed by the callback given to the ad's Show, the others by the event
    // hooks. A banner shares the opened and closed counts with full-screen ads.
    int opened = 0, closed = 0, failed = 0, clicks = 0, rewards = 0;
};

// A ScreenRect holds a centre and a size, while InkIn wants two corners. A rect of {320, 50, 640,
// 100} becomes the corners (0, 0) and (640, 100); fractions are cut off by the casts.
Ink InkOf(SDL_Surface* s, const ScreenRect& r, Color bg, int threshold = 40) {
    return InkIn(s, static_cast<int>(r.cx - r.w / 2), static_cast<int>(r.cy - r.h / 2),
                 static_cast<int>(r.cx + r.w / 2), static_cast<int>(r.cy + r.h / 2), bg, threshold);
}

// Fixture for the tests of the overlay. A test applies its ad behaviour to the harness, calls
// Start, then Show, and from there drives the overlay by hand with presses, keys and advanced
// time, reading the result from the drawn pixels and from the event counts.
class PrimaryPanels : public sdltest::Scene {
protected:
    void SetUp() override {
        Scene::SetUp();
        std::filesystem::create_directories(std::string(CR_BUILD_DIR) + "/screenshots");
        // Two patches of game picture, one low and one high on the screen, so covering can be
        // checked at both ends. This one spans x 220 to 420 and y 50 to 150, so it reaches into
        // the place of the banner strip.
        panel("Game", {320, 100, 0}, 200, 100, kGame);
        panel("GameTop", {320, 900, 0}, 200, 60, kGame);
    }
    void TearDown() override {
        canvas->scene().setOverlay(nullptr);
        engine().setService<plat::PrimaryAdSdk>(harness.primaryAds);
        overlay.reset();
        ad.reset();
        banner.reset();
        sim.reset();
        Scene::TearDown();
    }
    // A stand-in whose full-screen ads the viewer ends (the window), and the overlay over it.
    void Start(bool interactive = true) {
        sim = std::make_unique<PrimaryAdSim>(engine(), false);
        engine().setService<plat::PrimaryAdSdk>(sim.get());
        overlay = std::make_unique<AdOverlay>(engine(), interactive);
        // The callback captures the fixture and follows its overlay pointer at every draw, so it
        // must not stay set once that pointer is reset.
        canvas->scene().setOverlay([this](plat::sdl::SceneRenderer& s) { overlay->draw(s); });
        sim->Initialize(nullptr);
        harness.step(2);
        ASSERT_TRUE(sim->initialized());
    }
    // The ad types differ but carry the same event hooks, so one template wires them all. The ad
    // is then held through its common base, which keeps it alive for the rest of the test.
    template <class Ad>
    void Keep(std::shared_ptr<Ad> loaded) {
        ASSERT_TRUE(loaded);
        loaded->OnAdFullScreenContentOpened = [this] { ++events.opened; };
        loaded->OnAdFullScreenContentClosed = [this] { ++events.closed; };
        loaded->OnAdFullScreenContentFailed = [this](plat::AdError) { ++events.failed; };
        loaded->OnAdClicked = [this] { ++events.clicks; };
        ad = loaded;
    }
    // Loads an ad of the format and shows it; the panel is up when this returns.
    void Show(const std::string& format) {
        auto reward = [this](plat::Reward) { ++events.rewards; };
        // Stays empty until the load callback fills it in, so an empty function after the wait
        // means that no ad arrived. The callbacks capture it by reference, and the wait below
        // gives them their time while it still exists.
        std::function<void()> show;
        if (format == "primary.interstitial") {
            sim->LoadInterstitialAd("unit/i", {}, [&](auto a, auto*) {
                Keep(a);
                show = [a] { a->Show(); };
            });
        } else if (format == "primary.rewarded") {
            sim->LoadRewardedAd("unit/r", {}, [&, reward](auto a, auto*) {
                Keep(a);
                show = [a, reward] { a->Show(reward); };
            });
        } else if (format == "primary.rewarded_interstitial") {
            sim->LoadRewardedInterstitialAd("unit/ri", {}, [&, reward](auto a, auto*) {
                Keep(a);
                show = [a, reward] { a->Show(reward); };
            });
        } else {
            // This branch takes every name not matched above, not just primary.app_open.
            sim->LoadAppOpenAd("unit/o", plat::ScreenOrientation::Portrait, {}, [&](auto a, auto*) {
                Keep(a);
                show = [a] { a->Show(); };
            });
        }
        harness.advance(PrimaryAdSim::kLoadSeconds + 0.1);
        ASSERT_TRUE(show) << format << " did not load";
        show();
        harness.step(2);
        // The count must be exactly one, so a test can call Show once, and not after a banner
        // press that has already raised it.
        ASSERT_EQ(events.opened, 1);
        ASSERT_TRUE(overlay->active());
    }
    // Asks for more than 200 differing pixels inside the button's box, so a few stray ones do not
    // pass for a button.
    bool CloseShown(SDL_Surface* s) { return InkOf(s, AdOverlay::closeRect(), kBackdrop).count > 200; }
    bool GiveUpShown(SDL_Surface* s) { return InkOf(s, AdOverlay::giveUpRect(), kBackdrop).count > 200; }
    void Save(SDL_Surface* s, const std::string& name) {
        IMG_SavePNG(s, (std::string(CR_BUILD_DIR) + "/screenshots/" + name + ".png").c_str());
    }
    // Expects the press to be taken, not that it has an effect: a panel that is up takes presses
    // even where its button is not shown yet.
    void Press(const ScreenRect& r) { EXPECT_TRUE(overlay->pointerUp(r.cx, r.cy)); }

    std::unique_ptr<PrimaryAdSim> sim;
    std::unique_ptr<AdOverlay> overlay;
    // Typed as the base with the events, since the formats have no need to be told apart once
    // shown.
    std::shared_ptr<plat::FullScreenEvents> ad;
    std::shared_ptr<plat::BannerView> banner;
    Events events;
};

struct FormatCase {
    const char* format;
    // Whether running to the end and closing earns one reward; the other formats must report none.
    bool rewarded;
};

// Found by GoogleTest through the argument's namespace; without it a failing case would be printed
// as raw bytes.
void PrintTo(const FormatCase& c, std::ostream* os) { *os << c.format; }

class PrimaryFormats : public PrimaryPanels, public ::testing::WithParamInterface<FormatCase> {};

TEST_P(PrimaryFormats, CoverTheGameCountDownAndCloseAfterTheirLength) {
    FormatCase c = GetParam();
    Start();
    Show(c.format);
    SDL_Surface* s = draw();
    Save(s, std::string("ad-") + c.format);
    // The centre of the lower game patch, and on the next line that of the upper one. Nearness is
    // enough here, while the check after the close wants the game's exact colour back.
    EXPECT_LT(Distance(PixelAt(s, 320, 100), kBackdrop), 30) << "the game is covered";
    EXPECT_LT(Distance(PixelAt(s, 320, 900), kBackdrop), 30);
    // The ink is measured against a pixel of the panel itself, taken at (320, 700), because the
    // ad's face need not have the backdrop's colour.
    EXPECT_TRUE(InkIn(s, 60, 560, 580, 660, PixelAt(s, 320, 700)).any()) << "the stand-in mark is drawn";
    EXPECT_TRUE(InkIn(s, 20, 250, 620, 290, kBackdrop).any()) << "the countdown is drawn";
    EXPECT_FALSE(CloseShown(s)) << "a filled ad cannot be closed before it has run";

    // Presses and keys while it runs are taken by the panel and end nothing.
    Press(AdOverlay::closeRect());
    EXPECT_TRUE(overlay->key(SDLK_ESCAPE));
    // The signature stands for what the overlay looks like, so it has to differ once the countdown
    // has moved.
    uint64_t early = overlay->signature();
    harness.advance(1.2);
    EXPECT_NE(overlay->signature(), early) << "the countdown moves on";
    EXPECT_EQ(events.closed, 0);
    EXPECT_TRUE(overlay->active());

    // A press on the ad itself is a click, and the ad stays up.
    Press({320, 500, 10, 10});
    harness.step(2);
    EXPECT_EQ(events.clicks, 1);
    EXPECT_TRUE(overlay->active());

    // The 1.2 seconds already run are taken off. Together with the frames stepped since the ad
    // opened, the total comes out just past the ad's length.
    harness.advance(PrimaryAdSim::kWindowAdLength - 1.2);
    s = draw();
    EXPECT_TRUE(CloseShown(s)) << "the close button appears once the ad has run its length";
    Press(AdOverlay::closeRect());
    harness.step(2);
    EXPECT_EQ(events.closed, 1);
    EXPECT_EQ(events.rewards, c.rewarded ? 1 : 0);
    EXPECT_FALSE(overlay->active());
    // The overlay's answer tells the caller whether the press was used; false leaves it to the
    // game.
    EXPECT_FALSE(overlay->pointerUp(320, 480)) << "with no ad up the game has the input again";
    s = draw();
    EXPECT_EQ(PixelAt(s, 320, 100), kGame);
}

INSTANTIATE_TEST_SUITE_P(Formats, PrimaryFormats,
                         ::testing::Values(FormatCase{"primary.interstitial", false},
                                           FormatCase{"primary.rewarded", true},
                                           FormatCase{"primary.rewarded_interstitial", true},
                                           FormatCase{"primary.app_open", false}),
                         [](const auto& info) {
                             // Cuts the 8 characters of "primary.", since a dot is not allowed in
                             // a test name: "primary.app_open" becomes "app_open".
                             std::string n = std::string(info.param.format).substr(8);
                             return n;
                         });

struct SkipCase {
    const char* format;
    SDL_Keycode key;  // 0: the button is pressed
};

void PrintTo(const SkipCase& c, std::ostream* os) { *os << c.format << (c.key ? " by a key" : " by its button"); }

class PrimarySkips : public PrimaryPanels, public ::testing::WithParamInterface<SkipCase> {};

TEST_P(PrimarySkips, EndAtOnceWithoutAReward) {
    SkipCase c = GetParam();
    std::string error;
    // The behaviour is set before the ad is loaded and shown. The call returns false and fills in
    // the error text when it does not accept the setting.
    ASSERT_TRUE(harness.ads.apply(std::string(c.format) + "=skip", error)) << error;
    Start();
    Show(c.format);
    EXPECT_TRUE(CloseShown(draw())) << "the skip or close button is there at once";
    if (c.key) {
        EXPECT_TRUE(overlay->key(c.key));
    } else {
        Press(AdOverlay::closeRect());
    }
    harness.step(2);
    EXPECT_EQ(events.closed, 1);
    // A skipped ad closes like any other but earns nothing, even in the rewarded formats.
    EXPECT_EQ(events.rewards, 0);
    EXPECT_FALSE(overlay->active());
}

INSTANTIATE_TEST_SUITE_P(
    Skips, PrimarySkips,
    ::testing::Values(SkipCase{"primary.rewarded", SDLK_ESCAPE}, SkipCase{"primary.rewarded_interstitial", 0},
                      SkipCase{"primary.interstitial", SDLK_RETURN}, SkipCase{"primary.app_open", SDLK_ESCAPE}),
    [](const ::testing::TestParamInfo<SkipCase>& i) {
        // "primary.rewarded_interstitial" by the close button: RewardedInterstitialByButton.
        std::string name;
        bool upper = true;
        // Starts past the prefix, drops each underscore and raises the letter after it: "app_open"
        // gives "AppOpen", and with Esc the name is "AppOpenByEsc".
        for (const char* c = i.param.format + std::string("primary.").size(); *c; ++c) {
            if (*c == '_') {
                upper = true;
                continue;
            }
            name += upper ? static_cast<char>(std::toupper(*c)) : *c;
            upper = false;
        }
        // Whatever is neither Esc nor Enter is named as the button, which fits the 0 used for it;
        // another key would need its own suffix here.
        return name + (i.param.key == SDLK_ESCAPE ? "ByEsc" : i.param.key == SDLK_RETURN ? "ByEnter" : "ByButton");
    });

TEST_F(PrimaryPanels, AFilledRewardedAdClosedWithEscEarnsItsReward) {
    Start();
    Show("primary.rewarded");
    // Once the length has run, Esc does what the close button does. The same key during the run is
    // taken but ends nothing.
    harness.advance(PrimaryAdSim::kWindowAdLength + 0.1);
    EXPECT_TRUE(overlay->key(SDLK_ESCAPE));
    harness.step(2);
    EXPECT_EQ(events.closed, 1);
    EXPECT_EQ(events.rewards, 1);
}

// An ad that hangs never offers a close button; after a long wait the person may leave it, and
// the game hears a close without a reward.
class HangingAd : public PrimaryPanels, public ::testing::WithParamInterface<SDL_Keycode> {};

TEST_P(HangingAd, OffersAWayOutAfterALongWait) {
    std::string error;
    ASSERT_TRUE(harness.ads.apply("primary.rewarded=hang", error)) << error;
    Start();
    Show("primary.rewarded");
    // One second short of the limit. The 1.1 seconds added further down bring the total to just
    // past it, so the two halves of the test stand on either side of the moment the way out
    // appears.
    harness.advance(AdOverlay::kGiveUpSeconds - 1);
    SDL_Surface* s = draw();
    EXPECT_FALSE(CloseShown(s));
    EXPECT_FALSE(GiveUpShown(s)) << "not before the long wait";
    Press(AdOverlay::giveUpRect());
    EXPECT_TRUE(overlay->key(SDLK_ESCAPE));
    harness.step(2);
    EXPECT_TRUE(overlay->active()) << "neither a press nor Esc ends it yet";

    harness.advance(1.1);
    s = draw();
    Save(s, "ad-primary-hang-give-up");
    EXPECT_FALSE(CloseShown(s));
    EXPECT_TRUE(GiveUpShown(s));
    // A parameter of 0 means the button is pressed instead of a key.
    if (GetParam()) {
        EXPECT_TRUE(overlay->key(GetParam()));
    } else {
        Press(AdOverlay::giveUpRect());
    }
    harness.step(2);
    EXPECT_FALSE(overlay->active());
    EXPECT_EQ(events.closed, 1);
    EXPECT_EQ(events.rewards, 0);
}

INSTANTIATE_TEST_SUITE_P(WaysOut, HangingAd, ::testing::Values(SDL_Keycode{0}, SDL_Keycode{SDLK_ESCAPE}),
                         [](const ::testing::TestParamInfo<SDL_Keycode>& i) {
                             return std::string(i.param == SDLK_ESCAPE ? "ByEsc" : "ByButton");
                         });

TEST_F(PrimaryPanels, UnderTheDriverAHangingAdOffersNoWayOut) {
    std::string error;
    ASSERT_TRUE(harness.ads.apply("primary.interstitial=hang", error)) << error;
    Start(false);
    Show("primary.interstitial");
    harness.advance(AdOverlay::kGiveUpSeconds + 5);
    SDL_Surface* s = draw();
    EXPECT_FALSE(GiveUpShown(s));
    EXPECT_TRUE(overlay->key(SDLK_ESCAPE));
    Press(AdOverlay::giveUpRect());
    harness.step(2);
    EXPECT_TRUE(overlay->active());
    EXPECT_EQ(events.closed, 0);
}

TEST_F(PrimaryPanels, AHangingVideoOffersTheSameWayOut) {
    std::string error;
    ASSERT_TRUE(harness.ads.apply("video.rewarded=hang", error)) << error;
    Start();
    // One object serves as all three listeners. The test needs just two facts from it: that the ad
    // loaded, and how the show ended.
    struct Listener : plat::VideoAdInitListener, plat::VideoAdLoadListener, plat::VideoAdShowListener {
        void OnInitializationComplete() override {}
        void OnInitializationFailed(plat::VideoAdError, const std::string&) override {}
        void OnAdLoaded(const std::string&) override { loaded = true; }
        void OnAdFailedToLoad(const std::string&, plat::VideoAdError, const std::string&) override {}
        void OnShowStart(const std::string&) override {}
        void OnShowClick(const std::string&) override {}
        void OnShowComplete(const std::string&, plat::VideoAdCompletion s) override { state = s; }
        void OnShowFailure(const std::string&, plat::VideoAdError, const std::string&) override {}
        bool loaded = false;
        // Starts at a value the test does not expect, so Skipped can only have come from the
        // callback.
        plat::VideoAdCompletion state = plat::VideoAdCompletion::Unknown;
    } listener;
    plat::VideoAdSim video(engine(), false);
    // The overlay was made in Start, before this service was set, and still has to show the
    // video's panel.
    engine().setService<plat::VideoAdSdk>(&video);
    // Ties the placement's name to the key the hang was set for; the load and the show below use
    // the placement's name.
    video.mapPlacement("rewardedVideo", "video.rewarded");
    video.initialize("test-game", true, &listener);
    harness.step(2);
    video.load("rewardedVideo", &listener);
    harness.advance(0.7);
    ASSERT_TRUE(listener.loaded);
    video.show("rewardedVideo", &listener);
    harness.advance(AdOverlay::kGiveUpSeconds + 0.5);
    EXPECT_TRUE(GiveUpShown(draw()));
    EXPECT_TRUE(overlay->key(SDLK_ESCAPE));
    harness.step(2);
    EXPECT_FALSE(overlay->active());
    EXPECT_EQ(listener.state, plat::VideoAdCompletion::Skipped);
    engine().setService<plat::VideoAdSdk>(harness.videoAds);
}

// ---- the banner ----

class BannerStrip : public PrimaryPanels {
protected:
    void Make(const std::string& settings = "") {
        std::string error;
        if (!settings.empty()) {
            ASSERT_TRUE(harness.ads.apply(settings, error)) << error;
        }
        Start();
        plat::AdSize size = sim->GetCurrentOrientationAnchoredAdaptiveBannerAdSizeWithWidth(sim->FullWidth());
        banner = sim->CreateBannerView("unit/b", size, plat::AdPosition::Bottom);
        banner->OnAdFullScreenContentOpened = [this] { ++events.opened; };
        banner->OnAdFullScreenContentClosed = [this] { ++events.closed; };
        banner->LoadAd({});
    }
    // The strip lies along the bottom edge, with y counted upwards from 0, so its centre is at
    // half its height.
    ScreenRect Strip() const { return {320, PrimaryAdSim::kBannerHeight / 2.0f, 640, PrimaryAdSim::kBannerHeight}; }
    // The strip is drawn: the bottom of the screen is not the game's background any more, and
    // the stand-in's yellow mark sits at its left.
    bool StripShown(SDL_Surface* s) {
        // More than half the strip must differ from the background. The lower game patch also
        // reaches into it, but at 200 of 640 units wide it stays under a third, so it cannot pass
        // for a banner; the yellow mark is a second proof.
        Color mark = PixelAt(s, 24, 36);
        return InkOf(s, Strip(), kBackground).count > 640 * PrimaryAdSim::kBannerHeight / 2 && mark.r > 200 &&
               mark.g > 150 && mark.b < 120;
    }
    // Redraws only the regions the overlay reports as changed, as the window does.
    SDL_Surface* Redraw() {
        // The regions are read once and passed straight to the drawing. Pixels outside them stay
        // from the frame before, so a region left out would show as a stale picture.
        std::vector<ScreenRect> regions = overlay->damage();
        canvas->scene().drawRegions(engine(), {}, 1.0f, regions);
        // SDL may queue drawing commands, so the frame is presented before its pixels are read.
        SDL_RenderPresent(canvas->scene().renderer());
        return canvas->surface();
    }
};

TEST_F(BannerStrip, ShowsOnceLoadedHidesAndComesBack) {
    Make();
    EXPECT_FALSE(overlay->bannerShown()) << "not before it has loaded";
    EXPECT_FALSE(StripShown(draw()));
    harness.advance(PrimaryAdSim::kLoadSeconds + 0.1);
    EXPECT_TRUE(overlay->bannerShown());
    SDL_Surface* s = draw();
    Save(s, "banner");
    EXPECT_TRUE(StripShown(s));
    // This point is above the strip and also above the lower game patch, which ends at y 150, so
    // plain background is expected.
    EXPECT_EQ(PixelAt(s, 320, 300), kBackground) << "nothing above the strip is touched";
    EXPECT_FALSE(overlay->active()) << "a banner is no full-screen ad";

    banner->Hide();
    EXPECT_FALSE(overlay->bannerShown());
    EXPECT_FALSE(StripShown(draw()));
    // Hiding keeps the loaded ad: it comes back without another load or wait.
    banner->Show();
    EXPECT_TRUE(StripShown(draw()));
    banner->Destroy();
    EXPECT_FALSE(StripShown(draw()));
}

TEST_F(BannerStrip, AFailedLoadShowsNothing) {
    Make("primary.banner=nofill");
    harness.advance(PrimaryAdSim::kLoadSeconds + 0.1);
    EXPECT_FALSE(overlay->bannerShown());
    EXPECT_FALSE(StripShown(draw()));
    EXPECT_FALSE(overlay->pointerUp(320, 50));
}

TEST_F(BannerStrip, TakesPressesOnItOnly) {
    Make();
    EXPECT_FALSE(overlay->bannerAt(320, 50)) << "not before it has loaded";
    harness.advance(PrimaryAdSim::kLoadSeconds + 0.1);
    EXPECT_TRUE(overlay->bannerAt(320, 50));
    // With the point at y 110 below, this pins the strip's top edge between 95 and 110, and shows
    // that it takes presses near the left edge too.
    EXPECT_TRUE(overlay->bannerAt(5, 95));
    EXPECT_FALSE(overlay->bannerAt(320, 110)) << "the game above the strip keeps its presses";
    EXPECT_FALSE(overlay->pointerUp(320, 300));
    EXPECT_TRUE(overlay->pointerUp(320, 50));
    harness.step(2);
    EXPECT_EQ(events.opened, 1) << "the press reaches the stand-in";
    // What a banner press opens closes by itself after this time, with no press on a close button.
    harness.advance(PrimaryAdSim::kDriverShowSeconds + 0.1);
    EXPECT_EQ(events.closed, 1);
    // The pointer over it changes its look.
    uint64_t before = overlay->signature();
    overlay->pointerMove(320, 50);
    EXPECT_NE(overlay->signature(), before);
    banner->Hide();
    EXPECT_FALSE(overlay->bannerAt(320, 50));
    EXPECT_FALSE(overlay->pointerUp(320, 50));
}

TEST_F(BannerStrip, RedrawingOnlyWhatChangedShowsAndRemovesIt) {
    Make();
    // A full frame first, since the later redraws only patch regions of the picture already there.
    draw();
    EXPECT_TRUE(overlay->damage().empty()) << "nothing to redraw while no banner is up";
    harness.advance(PrimaryAdSim::kLoadSeconds + 0.1);
    EXPECT_TRUE(StripShown(Redraw())) << "the strip's region is redrawn when it appears";
    EXPECT_TRUE(overlay->damage().empty()) << "and only then";
    overlay->pointerMove(320, 50);
    SDL_Surface* s = Redraw();
    // Sampled inside the strip but left of the game patch, which starts at x 220, so a difference
    // comes from the strip's own look.
    Color hovered = PixelAt(s, 60, 90);
    overlay->pointerMove(320, 400);
    s = Redraw();
    EXPECT_NE(PixelAt(s, 60, 90), hovered) << "the hover look is redrawn";
    banner->Hide();
    s = Redraw();
    EXPECT_FALSE(StripShown(s)) << "the strip's region is redrawn when it goes";
    EXPECT_EQ(PixelAt(s, 60, 50), kBackground);
}

TEST_F(BannerStrip, AFullScreenAdCoversItAndTakesItsPresses) {
    Make();
    harness.advance(PrimaryAdSim::kLoadSeconds + 0.1);
    Show("primary.interstitial");
    SDL_Surface* s = draw();
    // The place where the banner's yellow mark would be seen if the panel did not cover it.
    EXPECT_LT(Distance(PixelAt(s, 24, 36), kBackdrop), 30);
    // Already 1 from the full-screen ad's own opening, so the check compares with this value
    // rather than with 0.
    int opened = events.opened;
    // The press is taken, but by the panel, which comes before the banner at the same point.
    EXPECT_TRUE(overlay->pointerUp(320, 50));
    harness.step(2);
    EXPECT_EQ(events.opened, opened) << "the banner beneath the panel is not pressed";
}

}  // namespace
