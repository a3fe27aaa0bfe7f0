// The loading screen in process: its creation step, the blink, and the opening-advertisement
// sequence on each of its paths, frame by frame.

#include <gtest/gtest.h>

#include <string>

#include "ads/AdBoard.h"
#include "ads/AppOpenAdManager.h"
#include "frontend/GameLoading.h"
#include "platform/Element.h"
#include "state/GsData.h"
#include "support/EngineFixture.h"

namespace {

// Boots the first scene and follows the loading screen until it hands over to the lobby.
struct LoadingRun {
    explicit LoadingRun(const std::string& settings = "") {
        if (!settings.empty()) {
            std::string error;
            EXPECT_TRUE(h.ads.apply(settings, error)) << error;
        }
        screen = app::bootGame(*h.engine);
        loading = screen->behaviour<GameLoading>();
    }
    // Runs frames until the lobby is up; remembers what the loading screen last showed.
    bool toLobby(double maxSeconds = 40) {
        return h.until(
            [this] {
                if (h.engine->currentScreen()->name() != "GameLoading") return true;
                lastCount = loading->Timt_cnt;
                lastStep = loading->Pa;
                return false;
            },
            maxSeconds);
    }
    std::string screenName() { return h.engine->currentScreen()->name(); }

    testsupport::EngineHarness h;
    plat::Element* screen = nullptr;
    GameLoading* loading = nullptr;
    int lastCount = -1;
    std::string lastStep;
};

}  // namespace

TEST(LoadingTest, CreationSetsTheScreenUpBeforeTheFirstFrame) {
    LoadingRun run;
    EXPECT_EQ(run.screen->name(), "GameLoading");
    EXPECT_EQ(run.h.device.width, 640);
    EXPECT_EQ(run.h.device.height, 960);
    EXPECT_TRUE(run.h.device.fullscreen);
    EXPECT_LT(run.h.device.sleepTimeout(), 0);
    EXPECT_EQ(run.loading->Pa, "ad_01");
    EXPECT_EQ(run.loading->Timt_cnt, 0);
    EXPECT_FALSE(run.loading->Isshow);
    EXPECT_FALSE(run.h.find("Txt_Load")->shown());
    // The title carries the gradient.
    EXPECT_NE(run.h.find("GameLoading/Txt_Title")->label()->modifier, nullptr);
}

TEST(LoadingTest, TheLabelBlinksEveryThreeTenthsOfASecondOrALittleMore) {
    LoadingRun run("all=nofill");
    // At 60 frames a second the clock is first past 0.3 s on frame 19.
    run.h.step(18);
    EXPECT_EQ(run.loading->Timt_cnt, 0);
    run.h.step();
    EXPECT_EQ(run.loading->Timt_cnt, 1);
    EXPECT_TRUE(run.h.find("Txt_Load")->shown());
    run.h.step(18);
    EXPECT_EQ(run.loading->Timt_cnt, 1);
    run.h.step();
    EXPECT_EQ(run.loading->Timt_cnt, 2);
    EXPECT_FALSE(run.h.find("Txt_Load")->shown());
    run.h.step(19);
    EXPECT_TRUE(run.h.find("Txt_Load")->shown());
}

TEST(LoadingTest, AnAppOpenAdIsShownOnTheFrameItBecomesAvailableAndItsCloseOpensTheLobby) {
    LoadingRun run;
    ASSERT_TRUE(run.h.until([] {
        auto* m = AppOpenAdManager::Existing();
        return m && m->appOpenAd;
    }));
    // The same frame that brought the ad showed it.
    EXPECT_EQ(run.loading->Pa, "ad_02");
    EXPECT_EQ(AppOpenAdManager::Instance().IsShowIngAd(), 1);
    EXPECT_LT(run.loading->Timt_cnt, 16);
    ASSERT_TRUE(run.toLobby());
    EXPECT_EQ(run.lastStep, "ad_02");
    EXPECT_EQ(AppOpenAdManager::Instance().IsShowIngAd(), 3);
    EXPECT_EQ(run.screenName(), "GameMenu");
    EXPECT_NE(run.h.find("Txt_MyCoins")->label()->modifier, nullptr);
    // The banner is ordered as the lobby opens, and the primary controller takes the order.
    EXPECT_EQ(AdNetworkInfo::BannerCmd, "Load");
    run.h.step();
    EXPECT_EQ(AdNetworkInfo::BannerCmd, "");
    run.h.advance(0.6);
    ASSERT_TRUE(run.h.primaryAds->banner());
    EXPECT_TRUE(run.h.primaryAds->banner()->visible());
    EXPECT_EQ(AdNetworkInfo::IsHandleAdLoaded, "Yes");
}

// Where the sequence ends for each behaviour of the two networks: the blink count on the last
// frame before the lobby opened, and the step it was in.
TEST(LoadingTest, OpeningAdPaths) {
    struct Case {
        const char* settings;
        const char* step;
        int minCount, maxCount;
        int appOpenStep;
    };
    const Case cases[] = {
        // No app-open ad and no video: the lobby on the 16th blink.
        {"primary.app_open=nofill,video.rewarded=nofill", "ad_01", 15, 15, 999},
        // The video network's interstitial, run to its end or skipped.
        {"primary.app_open=nofill", "ad_03", 16, 20, 999},
        {"primary.app_open=nofill,video.interstitial=skip", "ad_03", 16, 20, 999},
        // An interstitial that fails to show ends the wait at once.
        {"primary.app_open=nofill,video.interstitial=fail", "ad_03", 16, 16, 999},
        // Ads that never end: the lobby on the 101st blink.
        {"primary.app_open=nofill,video.interstitial=hang", "ad_03", 100, 100, 999},
        {"primary.app_open=hang", "ad_02", 100, 100, 2},
        // An app-open ad that fails to open is over too.
        {"primary.app_open=fail", "ad_02", 1, 3, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.settings);
        LoadingRun run(c.settings);
        // A stale interstitial outcome left on the board: only leaving the video wait clears it.
        AdNetworkInfo::IsAdInterstitial_Close = "Closed";
        ASSERT_TRUE(run.toLobby());
        EXPECT_EQ(run.lastStep, c.step);
        EXPECT_GE(run.lastCount, c.minCount);
        EXPECT_LE(run.lastCount, c.maxCount);
        EXPECT_EQ(AppOpenAdManager::Instance().IsShowIngAd(), c.appOpenStep);
        EXPECT_EQ(run.screenName(), "GameMenu");
        EXPECT_EQ(AdNetworkInfo::BannerCmd, "Load");
        if (std::string(c.step) == "ad_03") {
            // Leaving the video wait clears both outcome fields.
            EXPECT_EQ(VideoAdInfo::Ads_Flow, "");
            EXPECT_EQ(AdNetworkInfo::IsAdInterstitial_Close, "");
        } else {
            EXPECT_EQ(AdNetworkInfo::IsAdInterstitial_Close, "Closed");
        }
    }
}
