// Rewarded videos that failed to load or to show are loaded again after a backoff (5 s, doubling,
// at most 5 minutes), on both networks, so free chips come back without a restart.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ads/Ads.h"
#include "ads/LoadBackoff.h"
#include "ads/VideoAdNetwork.h"
#include "ads/primary_support.h"
#include "platform/Log.h"
#include "support/EngineFixture.h"

namespace {

TEST(LoadBackoffTest, WaitsFiveSecondsThenTwiceAsLongUpToFiveMinutesAndStartsAgainAfterALoad) {
    LoadBackoff b;
    const float expected[] = {5, 10, 20, 40, 80, 160, 300, 300};
    float now = 100;
    for (float delay : expected) {
        b.Failed(now);
        b.Failed(now + 1);                          // a second failure while one attempt waits changes nothing
        EXPECT_FALSE(b.Due(now + delay)) << delay;  // strictly after
        EXPECT_TRUE(b.Due(now + delay + 0.01f)) << delay;
        EXPECT_FALSE(b.Due(now + delay + 0.02f));  // once
        now += delay + 0.01f;
    }
    b.Succeeded();
    b.Failed(now);
    EXPECT_TRUE(b.Due(now + 5.01f));
}

// The frame-clock times of the log lines that start with a text.
class LineTimes {
public:
    LineTimes(plat::Engine& engine, std::string prefix) : engine_(engine), prefix_(std::move(prefix)) {
        sink_ = plat::addLogSink([this](plat::LogLevel, std::string_view text) {
            if (text.substr(0, prefix_.size()) == prefix_) times.push_back(engine_.time());
        });
    }
    ~LineTimes() { plat::removeLogSink(sink_); }
    // The waits between one failure and the next attempt: the gaps between the lines less the
    // stand-in's half second of loading.
    std::vector<float> waits() const {
        std::vector<float> out;
        for (size_t i = 1; i < times.size(); ++i) out.push_back(times[i] - times[i - 1] - 0.5f);
        return out;
    }
    std::vector<float> times;

private:
    plat::Engine& engine_;
    std::string prefix_;
    int sink_ = 0;
};

// Long enough for the first failure and seven attempts after it, each with its half second.
constexpr double kSevenAttempts = 5 + 10 + 20 + 40 + 80 + 160 + 300 + 8 * 0.5 + 5;

void ExpectBackoffWaits(const std::vector<float>& waits) {
    const float expected[] = {5, 10, 20, 40, 80, 160, 300};
    ASSERT_GE(waits.size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i) {
        // Within two frames of the delay: the attempt starts on the first frame past it.
        EXPECT_NEAR(waits[i], expected[i], 2.0f / 60) << "wait " << i;
    }
}

struct Placement {
    const char* name;
    const char* format;  // in the ad settings
    const char* unit;    // placement identifier
    bool (VideoAdNetwork::*ready)() const;
};

void PrintTo(const Placement& c, std::ostream* os) { *os << c.name; }

class VideoBackoff : public ::testing::TestWithParam<Placement> {};

TEST_P(VideoBackoff, AFailedLoadIsTriedAgainWithGrowingWaitsUntilItLoads) {
    const Placement& p = GetParam();
    testsupport::EngineHarness h;
    std::string error;
    ASSERT_TRUE(h.ads.apply(std::string("video.") + p.format + "=nofill", error));
    LineTimes failures(*h.engine, std::string("Error loading Ad Unit: ") + p.unit + " - NoFill - ");
    h.engine->addBehaviour<Ads>(*h.engine->createElement("Ads"));
    h.advance(kSevenAttempts);
    ExpectBackoffWaits(failures.waits());
    EXPECT_FALSE((Ads::MyVideoAds->*p.ready)());
    // The network has videos again: the next attempt, at most five minutes on, loads one.
    ASSERT_TRUE(h.ads.apply("all=fill", error));
    EXPECT_TRUE(h.until([&] { return (Ads::MyVideoAds->*p.ready)(); }, 301));
    EXPECT_TRUE(h.hasLog(std::string("loading Ad Unit:") + p.unit));
}

INSTANTIATE_TEST_SUITE_P(
    Placements, VideoBackoff,
    ::testing::Values(Placement{"Rewarded", "rewarded", "rewardedVideo", &VideoAdNetwork::IsReadyShow},
                      Placement{"Interstitial", "interstitial", "video", &VideoAdNetwork::IsReady}),
    [](const ::testing::TestParamInfo<Placement>& info) { return std::string(info.param.name); });

TEST(VideoBackoffTest, ARewardedVideoThatFailedToShowIsLoadedAgainAfterFiveSeconds) {
    testsupport::EngineHarness h;
    std::string error;
    ASSERT_TRUE(h.ads.apply("video.rewarded=fail", error));
    LineTimes loads(*h.engine, "loading Ad Unit:rewardedVideo");
    h.engine->addBehaviour<Ads>(*h.engine->createElement("Ads"));
    h.advance(1.0);
    ASSERT_EQ(loads.times.size(), 1u);
    const float shownAt = h.engine->time();
    Ads::MyVideoAds->ShowRewardedAd();
    h.advance(4.0);
    EXPECT_EQ(loads.times.size(), 1u);
    h.advance(2.0);
    ASSERT_EQ(loads.times.size(), 2u);
    EXPECT_NEAR(loads.times[1] - shownAt, 5.5f, 3.0f / 60);
    EXPECT_TRUE(Ads::MyVideoAds->IsReadyShow());
}

TEST(PrimaryBackoffTest, ARewardedVideoThatGaveNoAdIsRequestedAgainWithGrowingWaitsUntilOneLoads) {
    primarytest::PrimaryRig rig("primary.rewarded=nofill");
    LineTimes failures(*rig.h.engine, "Rewarded ad failed to load with error: ");
    rig.startUp();
    rig.h.advance(kSevenAttempts);
    ExpectBackoffWaits(failures.waits());
    EXPECT_NE(AdNetworkInfo::IsVideoLoaded, "Yes");
    std::string error;
    ASSERT_TRUE(rig.h.ads.apply("all=fill", error));
    EXPECT_TRUE(rig.h.until([] { return AdNetworkInfo::IsVideoLoaded == "Yes"; }, 301));
    EXPECT_TRUE(rig.h.hasLog("Rewarded ad loaded."));
}

}  // namespace
