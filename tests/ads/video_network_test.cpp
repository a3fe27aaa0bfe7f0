// The video ad network on the stand-in SDK: start-up, loads, shows and every outcome it posts.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ads/AdBoard.h"
#include "ads/Ads.h"
#include "ads/VideoAdNetwork.h"
#include "platform/Element.h"
#include "platform/Log.h"
#include "support/EngineFixture.h"

namespace {

// Each test calls boot or bootAndLoad before it touches net, which stays null until the holder's
// first frame has published the network. The network is reached through the static
// Ads::MyVideoAds, so net is a borrowed pointer.
class VideoNetworkTest : public ::testing::Test {
protected:
    // Applies the ad settings, then puts the holder up as the first scene does.
    void boot(const std::string& settings = "all=fill") {
        std::string error;
        ASSERT_TRUE(h.ads.apply(settings, error)) << error;
        holder = h.engine->createElement("Ads");
        h.engine->addBehaviour<Ads>(*holder);
        EXPECT_EQ(Ads::MyVideoAds, nullptr);  // published before the holder's first frame, not at creation
        h.step();
        ASSERT_NE(Ads::MyVideoAds, nullptr);
        net = Ads::MyVideoAds;
    }
    // One second covers initialisation and the half-second load, so each placement set to fill is
    // ready on return.
    void bootAndLoad(const std::string& settings = "all=fill") {
        boot(settings);
        h.advance(1.0);
    }
    size_t count(const std::string& line) const {
        size_t n = 0;
        for (auto& l : h.log) n += l.text == line ? 1 : 0;
        return n;
    }
    // For lines whose tail is message text that the tests leave open; count compares whole lines
    // instead.
    bool hasLogStarting(const std::string& prefix) const {
        for (auto& l : h.log) {
            if (l.text.rfind(prefix, 0) == 0) return true;
        }
        return false;
    }
    // Changes the behaviour of the ads while the engine is already running; boot applies its
    // settings before the holder exists.
    void setAds(const std::string& settings) {
        std::string error;
        ASSERT_TRUE(h.ads.apply(settings, error)) << error;
    }

    testsupport::EngineHarness h;
    plat::Element* holder = nullptr;
    VideoAdNetwork* net = nullptr;
};

// Follows start-up frame by frame. At 60 frames a second the half-second load is 30 frames,
// checked as 29 frames with nothing ready and one more with both ready.
TEST_F(VideoNetworkTest, InitialisesThenLoadsBothPlacementsHalfASecondAfterAsking) {
    boot();
    EXPECT_EQ(net->I_adUnitId, "video");
    EXPECT_EQ(net->R_adUnitId, "rewardedVideo");
    EXPECT_EQ(net->_gameid, net->gameId);
    EXPECT_EQ(net->gameId.size(), 7u);
    ASSERT_TRUE(h.until([&] { return h.hasLog("Vantora Ads initialization complete."); }, 1));
    // The loads were asked for on this frame; they arrive 30 frames (0.5 s) later, not sooner.
    h.step(29);
    EXPECT_FALSE(net->IsReady());
    EXPECT_FALSE(net->IsReadyShow());
    h.step();
    EXPECT_TRUE(net->IsReady());
    EXPECT_TRUE(net->IsReadyShow());
    EXPECT_TRUE(h.hasLog("loading Ad Unit:video"));
    EXPECT_TRUE(h.hasLog("loading Ad Unit:rewardedVideo"));
    // Loading leaves the outcome string alone; the tests below see it change once a show is asked
    // for.
    EXPECT_EQ(VideoAdInfo::Ads_Flow, "nothing");
}

// Each case breaks one step of start-up, repairs the settings and then checks that the ready flags
// have not recovered. A failed load of one placement leaves the other ready, while a failed
// initialisation leaves neither.
TEST_F(VideoNetworkTest, FailuresToInitialiseOrLoadAreLoggedAndNothingRetriesAtOnce) {
    struct Case {
        const char* settings;
        const char* logPrefix;
        bool interstitialReady, rewardedReady;
    };
    const Case cases[] = {
        {"video.init=fail", "Vantora Ads Initialization Failed: InternalError - ", false, false},
        {"video.interstitial=nofill", "Error loading Ad Unit: video - NoFill - ", false, true},
        {"video.rewarded=nofill", "Error loading Ad Unit: rewardedVideo - NoFill - ", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.settings);
        // A new engine for each case gives it an empty log, so the failure count at the end
        // belongs to that case alone.
        testsupport::EngineHarness fresh;
        std::string error;
        ASSERT_TRUE(fresh.ads.apply(c.settings, error));
        plat::Element* e = fresh.engine->createElement("Ads");
        fresh.engine->addBehaviour<Ads>(*e);
        fresh.advance(1.0);
        // The network is fine again, yet nothing asks it again at once: a failed initialisation
        // is never tried again, and a failed load waits out its backoff first.
        std::string fixed;
        ASSERT_TRUE(fresh.ads.apply("all=fill,video.init=ok", fixed));
        // Together with the first second this reads the flags 4.5 s after start-up. A load takes
        // 0.5 s, so a retry made in the first few seconds would already have set the flag.
        fresh.advance(3.5);
        ASSERT_NE(Ads::MyVideoAds, nullptr);
        EXPECT_EQ(Ads::MyVideoAds->IsReady(), c.interstitialReady);
        EXPECT_EQ(Ads::MyVideoAds->IsReadyShow(), c.rewardedReady);
        size_t failures = 0;
        for (auto& l : fresh.log) {
            failures += l.text.rfind(c.logPrefix, 0) == 0 ? 1 : 0;
            EXPECT_FALSE(l.error) << l.text;  // the network's lines are ordinary log lines
        }
        // Exactly one line: a missing failure report and a repeated one are both caught.
        EXPECT_EQ(failures, 1u);
    }
}

// Traces one interstitial from request to reload. A completed and a skipped one differ in the
// outcome and the log line they leave, but both clear the ready flag and load again.
TEST_F(VideoNetworkTest, InterstitialEndsWithItsOutcomeAndReloads) {
    struct Case {
        const char* behaviour;
        const char* outcome;
        const char* logLine;
    };
    const Case cases[] = {
        {"fill", "Video_ShowAds_OK", "Vantora Ads Interstitial Ad Completed"},
        {"skip", "Video_ShowAds_Skipped", "Vantora Ads Interstitial Ad Skipped"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.behaviour);
        testsupport::EngineHarness fresh;
        std::string error;
        ASSERT_TRUE(fresh.ads.apply(std::string("video.interstitial=") + c.behaviour, error));
        fresh.engine->addBehaviour<Ads>(*fresh.engine->createElement("Ads"));
        fresh.advance(1.0);
        VideoAdNetwork* v = Ads::MyVideoAds;
        ASSERT_TRUE(v->IsReady());
        v->ShowAd();
        // The request itself writes this value, before any frame has passed. The SDK's start
        // callback comes with the next frame, which is why the start line is looked for after a
        // step.
        EXPECT_EQ(VideoAdInfo::Ads_Flow, "Video_ShowAds");
        fresh.step();
        EXPECT_TRUE(fresh.hasLog("video Ad ShowStart"));
        ASSERT_NE(fresh.videoAds->shownAd(), nullptr);
        EXPECT_EQ(fresh.videoAds->shownAd()->format, "video.interstitial");
        // The show ends by itself 1.0 s after it opened.
        fresh.step(59);
        EXPECT_EQ(VideoAdInfo::Ads_Flow, "Video_ShowAds");
        fresh.step();
        EXPECT_EQ(VideoAdInfo::Ads_Flow, c.outcome);
        EXPECT_EQ(fresh.videoAds->shownAd(), nullptr);
        EXPECT_TRUE(fresh.hasLog("video Ad Completed"));
        EXPECT_TRUE(fresh.hasLog(c.logLine));
        // The placement loads again.
        EXPECT_FALSE(v->IsReady());
        // The reload takes the same half second as the first load.
        fresh.advance(0.5);
        EXPECT_TRUE(v->IsReady());
    }
}

// The reward is posted as ShowAds_OK, a different string from the interstitial's Video_ShowAds_OK,
// so a caller can tell which kind of video ended.
TEST_F(VideoNetworkTest, FinishedRewardedVideoPostsTheRewardAndReloads) {
    bootAndLoad();
    net->ShowRewardedAd();
    EXPECT_EQ(VideoAdInfo::Ads_Flow, "ShowRewardAds");
    // Opening takes one frame and playing takes 60, about 1.02 s in all, so a limit of 1.1 s
    // leaves a few frames to spare.
    ASSERT_TRUE(h.until([] { return VideoAdInfo::Ads_Flow == "ShowAds_OK"; }, 1.1));
    EXPECT_TRUE(h.hasLog("rewardedVideo Ad ShowStart"));
    EXPECT_TRUE(h.hasLog("rewardedVideo Ad Completed"));
    EXPECT_TRUE(h.hasLog("Vantora Ads Rewarded Ad Completed"));
    EXPECT_FALSE(net->IsReadyShow());
    EXPECT_TRUE(net->IsReady());  // the other placement is untouched
    h.advance(0.5);
    EXPECT_TRUE(net->IsReadyShow());
}

// The SDK reports the end of a skipped video, but the outcome string keeps the value that the
// request wrote. Code that waits for ShowAds_OK therefore gets no reward from a skip.
TEST_F(VideoNetworkTest, SkippedRewardedVideoWritesNothingAndDoesNotReload) {
    bootAndLoad("video.rewarded=skip");
    net->ShowRewardedAd();
    h.advance(3.0);
    EXPECT_EQ(VideoAdInfo::Ads_Flow, "ShowRewardAds");
    EXPECT_TRUE(h.hasLog("rewardedVideo Ad Completed"));
    EXPECT_FALSE(h.hasLog("Vantora Ads Rewarded Ad Completed"));
    EXPECT_TRUE(net->IsReadyShow());  // still set although the video was used
    // The line is written when a load arrives, so a count of one means that only the start-up load
    // has come in, although 3 s have passed.
    EXPECT_EQ(count("loading Ad Unit:rewardedVideo"), 1u);
    // The next show asks the SDK again without a new load; the used ad cannot play twice.
    net->ShowRewardedAd();
    h.step();
    EXPECT_TRUE(hasLogStarting("Error showing Ad Unit rewardedVideo: NotReady - "));
    EXPECT_EQ(VideoAdInfo::Ads_Flow, "ShowRewardAds_Failed");
}

// Failure is an outcome too: it replaces the request's value one frame after ShowAd, so a caller
// polling Ads_Flow sees the wait end.
TEST_F(VideoNetworkTest, InterstitialThatFailsToShowPostsItsFailureSoNoWaitIsEndless) {
    bootAndLoad("video.interstitial=fail");
    ASSERT_TRUE(net->IsReady());
    net->ShowAd();
    EXPECT_EQ(VideoAdInfo::Ads_Flow, "Video_ShowAds");
    h.step();
    EXPECT_EQ(VideoAdInfo::Ads_Flow, "Video_ShowAds_Failed");
    EXPECT_TRUE(hasLogStarting("Error showing Ad Unit video: PlayerError - "));
    EXPECT_FALSE(h.hasLog("video Ad ShowStart"));
    // The flag is left as it was and no reload starts.
    h.advance(2.0);
    // Two seconds is four times the load time, so a reload started by the failure would have
    // raised the count below to two.
    EXPECT_TRUE(net->IsReady());
    EXPECT_EQ(count("loading Ad Unit:video"), 1u);
}

// A failed show must not look like a finished one: the outcome is ShowRewardAds_Failed and the
// ready flag stays set, as it does for the interstitial.
TEST_F(VideoNetworkTest, RewardedVideoThatFailsToShowEarnsNothing) {
    bootAndLoad("video.rewarded=fail");
    net->ShowRewardedAd();
    h.advance(2.0);
    // Nothing earned, and the failure posted for whoever asked for the video.
    EXPECT_EQ(VideoAdInfo::Ads_Flow, "ShowRewardAds_Failed");
    EXPECT_TRUE(hasLogStarting("Error showing Ad Unit rewardedVideo: PlayerError - "));
    EXPECT_TRUE(net->IsReadyShow());
}

// A normal show ends after 1 s, so 30 s with the ad still up shows that the network has no timeout
// of its own within that span. Callers see the request's value the whole time.
TEST_F(VideoNetworkTest, HangingVideoStaysUpAndPostsNothing) {
    bootAndLoad("video.interstitial=hang");
    net->ShowAd();
    h.advance(30.0);
    EXPECT_EQ(VideoAdInfo::Ads_Flow, "Video_ShowAds");
    ASSERT_NE(h.videoAds->shownAd(), nullptr);
    EXPECT_EQ(h.videoAds->shownAd()->placementId, "video");
}

// Both placements are set to nofill so that their flags start false, and the callbacks are then
// called directly with an id and a completion value that the ordinary runs above do not produce.
TEST_F(VideoNetworkTest, OnlyTheMatchingPlacementBecomesReady) {
    bootAndLoad("video.interstitial=nofill,video.rewarded=nofill");
    net->OnAdLoaded("someOtherPlacement");
    EXPECT_FALSE(net->IsReady());
    EXPECT_FALSE(net->IsReadyShow());
    EXPECT_TRUE(h.hasLog("loading Ad Unit:someOtherPlacement"));
    // An indeterminate end of either placement changes nothing after its first line.
    VideoAdInfo::Ads_Flow = "Video_ShowAds";
    net->OnShowComplete("video", plat::VideoAdCompletion::Unknown);
    net->OnShowComplete("rewardedVideo", plat::VideoAdCompletion::Unknown);
    EXPECT_EQ(VideoAdInfo::Ads_Flow, "Video_ShowAds");
    // A refused load writes no such line; OnAdLoaded writes it, as the other placement's line
    // above shows.
    EXPECT_EQ(count("loading Ad Unit:video"), 0u);
}

// Destroying a screen takes its own element with it. The holder has no parent, so it is not part
// of that tree, and the published network pointer stays the same.
TEST_F(VideoNetworkTest, HolderOutlivesScreenChanges) {
    boot();
    plat::Element* screen = h.engine->createElement("Screen");
    screen->setScreen(true);
    h.engine->destroy(screen);
    h.step();
    EXPECT_FALSE(holder->destroyed());
    EXPECT_EQ(holder->parent(), nullptr);
    EXPECT_EQ(Ads::MyVideoAds, net);
}

// A behaviour that asks for videos from inside its frame step, as the screens do.
class AskingScreen : public plat::Behaviour {
public:
    // The flag is true exactly while this body runs, which lets the log sink in the next test tell
    // lines written inside a frame step from those written between steps. The request is cleared
    // before ShowAd, so one setting of ask gives one show.
    void Update() override {
        inUpdate = true;
        if (ask) {
            ask = false;
            Ads::MyVideoAds->ShowAd();
        }
        inUpdate = false;
    }
    // Static because the log sink has no screen object at hand, and the second case adds a second
    // screen to the same engine.
    static inline bool inUpdate = false;
    bool ask = false;
};

// The screen asks for a video inside Update, and the sink keeps every line logged before Update
// returns. An SDK callback that ran within ShowAd would write its start or failure line there and
// be caught.
TEST_F(VideoNetworkTest, CallbacksNeverRunInsideAFrameStep) {
    std::vector<std::string> duringUpdate;
    int sink = plat::addLogSink([&](plat::LogLevel, std::string_view text) {
        if (AskingScreen::inUpdate) duringUpdate.emplace_back(text);
    });
    bootAndLoad();
    struct Case {
        const char* settings;
        const char* outcome;
    };
    for (const Case& c : {Case{"video.interstitial=fill", "Video_ShowAds_OK"},
                          Case{"video.interstitial=fail", "Video_ShowAds_Failed"}}) {
        SCOPED_TRACE(c.settings);
        setAds(c.settings);
        h.advance(1.0);
        ASSERT_TRUE(net->IsReady());
        auto* screen = h.engine->addBehaviour<AskingScreen>(*h.engine->createElement("Asker"));
        screen->ask = true;
        // Two seconds hold the 1 s show and the half-second reload after it, so the second case
        // finds an interstitial ready again.
        h.advance(2.0);
        EXPECT_EQ(VideoAdInfo::Ads_Flow, c.outcome);
    }
    plat::removeLogSink(sink);
    // The message is built only when the expectation fails, so front() is not reached on an empty
    // vector.
    EXPECT_TRUE(duringUpdate.empty()) << duringUpdate.front();
}

}  // namespace
