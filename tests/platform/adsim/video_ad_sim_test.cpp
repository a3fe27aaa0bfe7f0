// The stand-in video ad network: timing, the ad settings at the moment of each call, the window's
// close and click, and callbacks that never reach a listener that is gone.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/adsim/VideoAdSim.h"
#include "support/EngineFixture.h"

namespace {

// Records every callback as one line.
class Recorder : public plat::VideoAdInitListener, public plat::VideoAdLoadListener, public plat::VideoAdShowListener {
public:
    void OnInitializationComplete() override { calls.push_back("init"); }
    void OnInitializationFailed(plat::VideoAdError e, const std::string&) override {
        calls.push_back(std::string("init failed ") + plat::videoAdErrorName(e));
    }
    void OnAdLoaded(const std::string& p) override { calls.push_back("loaded " + p); }
    void OnAdFailedToLoad(const std::string& p, plat::VideoAdError e, const std::string&) override {
        calls.push_back("load failed " + p + " " + plat::videoAdErrorName(e));
    }
    void OnShowStart(const std::string& p) override { calls.push_back("start " + p); }
    void OnShowClick(const std::string& p) override { calls.push_back("click " + p); }
    void OnShowComplete(const std::string& p, plat::VideoAdCompletion s) override {
        calls.push_back("complete " + p + " " + plat::videoAdCompletionName(s));
    }
    void OnShowFailure(const std::string& p, plat::VideoAdError e, const std::string&) override {
        calls.push_back("show failed " + p + " " + plat::videoAdErrorName(e));
    }
    // Tests for an empty list first because back() on an empty vector is undefined.
    std::string last() const { return calls.empty() ? "" : calls.back(); }
    std::vector<std::string> calls;
};

class VideoAdSimTest : public ::testing::Test {
protected:
    // A stand-in as the window runs it: the viewer ends every show.
    void SetUp() override { sim = std::make_unique<plat::VideoAdSim>(*h.engine, false); }
    // The sim was built on the harness's engine, so it has to go while the harness is still alive.
    // The member order, h before sim, gives the same guarantee.
    void TearDown() override { sim.reset(); }
    void set(const std::string& settings) {
        std::string error;
        // A failed ASSERT leaves only this helper. The calling test is marked as failed but runs
        // on.
        ASSERT_TRUE(h.ads.apply(settings, error)) << error;
    }
    // Brings a placement to the point where it can be shown. The step between the two calls lets
    // initialization finish, since a load on an uninitialized sim is answered with NotInitialized.
    void ready(Recorder& r, const std::string& placement) {
        sim->initialize("1234567", false, &r);
        h.step();
        sim->load(placement, &r);
        h.advance(0.5);
        ASSERT_EQ(r.last(), "loaded " + placement);
    }
    testsupport::EngineHarness h;
    std::unique_ptr<plat::VideoAdSim> sim;
};

TEST_F(VideoAdSimTest, CallbacksComeOnALaterFrameAndLoadsTakeHalfASecond) {
    Recorder r;
    sim->initialize("1234567", false, &r);
    EXPECT_TRUE(r.calls.empty());
    h.step();
    EXPECT_EQ(r.last(), "init");
    sim->load("video", &r);
    // Half a second is 30 frames here: after 29 the load is still pending, and the next one
    // delivers it.
    h.step(29);
    EXPECT_EQ(r.last(), "init");
    h.step();
    EXPECT_EQ(r.last(), "loaded video");
    EXPECT_TRUE(sim->isLoaded("video"));
}

TEST_F(VideoAdSimTest, ReadsTheSettingsAtEachCall) {
    Recorder r;
    set("video.init=fail");
    sim->initialize("1234567", false, &r);
    set("video.init=ok");  // too late for the call already made
    h.step();
    EXPECT_EQ(r.last(), "init failed InternalError");
    // A failed initialization leaves the sim uninitialized, so the load is refused even though the
    // setting now says ok.
    sim->load("video", &r);
    h.advance(0.5);
    EXPECT_EQ(r.last(), "load failed video NotInitialized");

    // A failure is not final: a second call reads the new setting and succeeds.
    sim->initialize("1234567", false, &r);
    h.step();
    EXPECT_EQ(r.last(), "init");
    set("video.interstitial=nofill");
    sim->load("video", &r);
    set("video.interstitial=fill");
    h.advance(0.5);
    EXPECT_EQ(r.last(), "load failed video NoFill");
    // An unknown placement is reported as a bad argument, not as a lack of ads.
    sim->load("nowhere", &r);
    h.advance(0.5);
    EXPECT_EQ(r.last(), "load failed nowhere InvalidArgument");
    // None of the loads above succeeded, so there is nothing to show.
    sim->show("video", &r);
    h.step();
    EXPECT_EQ(r.last(), "show failed video NotReady");
}

TEST_F(VideoAdSimTest, InTheWindowTheViewerEndsTheShow) {
    struct Case {
        const char* behaviour;
        float closableAfter;  // seconds after opening; negative: never
        const char* ending;
    };
    const Case cases[] = {
        {"fill", plat::VideoAdSim::kWindowAdLength, "complete video Completed"},
        {"skip", 0, "complete video Skipped"},
        {"hang", -1, ""},
    };
    // All cases share one sim, and a hanging show is never closed, so "hang" must stay last. A
    // case after it would find the ad still up and have its show refused with AlreadyShowing.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.behaviour);
        Recorder r;
        set(std::string("video.interstitial=") + c.behaviour);
        ready(r, "video");
        sim->show("video", &r);
        EXPECT_NE(sim->shownAd(), nullptr);  // taken at once, so a second show is refused
        // Both shows are answered in the same frame. A second recorder keeps the refusal from
        // hiding the start in last().
        Recorder other;
        sim->show("video", &other);
        h.step();
        EXPECT_EQ(r.last(), "start video");
        EXPECT_EQ(other.last(), "show failed video AlreadyShowing");
        ASSERT_TRUE(sim->clickShownAd());
        h.step();
        EXPECT_EQ(r.last(), "click video");
        // The wait must also cover kWindowAdLength, or the close below would be refused in the
        // "fill" case.
        h.advance(10.0);  // nothing ends by itself in the window
        ASSERT_NE(sim->shownAd(), nullptr);
        if (c.closableAfter < 0) {
            EXPECT_FALSE(sim->closeShownAd());
            continue;
        }
        ASSERT_TRUE(sim->closeShownAd());
        h.step();
        EXPECT_EQ(r.last(), c.ending);
        EXPECT_EQ(sim->shownAd(), nullptr);
        EXPECT_FALSE(sim->isLoaded("video"));  // a shown ad is used up
    }
}

TEST_F(VideoAdSimTest, FilledVideoCannotBeClosedBeforeItHasRunItsLength) {
    Recorder r;
    ready(r, "rewardedVideo");
    sim->show("rewardedVideo", &r);
    h.step();
    // Stops just under half a second short of the full length, as the step above has already used
    // one frame.
    h.advance(plat::VideoAdSim::kWindowAdLength - 0.5);
    EXPECT_FALSE(sim->closeAvailable());
    // A refused close leaves the show running, so the later attempt can still succeed.
    EXPECT_FALSE(sim->closeShownAd());
    h.advance(0.5);
    EXPECT_TRUE(sim->closeShownAd());
    h.step();
    EXPECT_EQ(r.last(), "complete rewardedVideo Completed");
}

// Leaves a load and a show pending when their listener is destroyed, then checks that both still
// run their course. The other recorder handles the setup and outlives the calls.
TEST_F(VideoAdSimTest, NoCallbackReachesAListenerThatIsGone) {
    auto gone = std::make_unique<Recorder>();
    Recorder r;
    ready(r, "video");
    sim->load("rewardedVideo", gone.get());
    sim->show("video", gone.get());
    gone.reset();
    h.advance(1.0);  // AddressSanitizer would catch a call into the freed listener
    // The load finished and its ad is kept, although nobody was there to be told.
    EXPECT_TRUE(sim->isLoaded("rewardedVideo"));
    ASSERT_NE(sim->shownAd(), nullptr);
    h.advance(plat::VideoAdSim::kWindowAdLength);
    // Closing works without a listener too, and after the next frame the shown ad is cleared.
    EXPECT_TRUE(sim->closeShownAd());
    h.step();
    EXPECT_EQ(sim->shownAd(), nullptr);
}

}  // namespace
