// The app-open ad: its manager's load, freshness and show cycle, and the foreground and
// background paths of OpenAdController with their banner commands.

#include <gtest/gtest.h>

#include <chrono>

#include "ads/primary_support.h"

using namespace std::chrono_literals;
using primarytest::PrimaryRig;

namespace {

// A manager on the stand-in with an ad loaded at a fixed instant of its own clock.
struct ManagerRig {
    // Ad settings go in before initialisation, and one frame runs so its completion arrives before
    // the manager gets the SDK. The manager's clock then reads `now` through `this`, so a rig must
    // stay where it was built.
    explicit ManagerRig(const std::string& adSettings = "") {
        if (!adSettings.empty()) {
            std::string error;
            EXPECT_TRUE(h.ads.apply(adSettings, error)) << error;
        }
        h.primaryAds->Initialize(nullptr);
        h.step();
        manager.UseSdk(h.primaryAds);
        manager.UtcNow = [this] { return now; };
    }
    void load(const std::string& unit = "unit/app-open") {
        manager.LoadAd(unit);
        h.advance(0.6);
    }
    testsupport::EngineHarness h;
    AppOpenAdManager& manager = AppOpenAdManager::Instance();
    // Moved by hand only: advancing the harness runs frames and ad events but leaves this clock
    // still, so a test can age an ad by hours without running them.
    AppOpenAdManager::Clock::time_point now = AppOpenAdManager::Clock::time_point{} + 1000h;
};

// Matches the whole text and the level together, so an error line with the expected words does not
// satisfy a check for an ordinary one.
bool logged(const testsupport::EngineHarness& h, const std::string& text, bool error) {
    for (auto& l : h.log) {
        if (l.text == text && l.error == error) return true;
    }
    return false;
}

}  // namespace

TEST(AppOpenAdManagerTest, OneInstanceStartingWithTheTestUnitAndStepZero) {
    testsupport::EngineHarness h;
    AppOpenAdManager& a = AppOpenAdManager::Instance();
    EXPECT_EQ(&a, &AppOpenAdManager::Instance());
    EXPECT_EQ(a.AD_UNIT_ID, plat::PrimaryTestAdUnits::AppOpen);
    EXPECT_EQ(a.IsShowIngAd(), 0);
    EXPECT_FALSE(a.IsAdAvailable());
}

TEST(AppOpenAdManagerTest, AnAdIsFreshForLessThanFourHours) {
    ManagerRig rig;
    // Taken before the load: the 0.6 s that `load` runs must not show up in `loadTime`, which
    // comes from the rig's clock.
    auto loadedAt = rig.now;
    rig.load();
    ASSERT_TRUE(rig.manager.appOpenAd);
    EXPECT_EQ(rig.manager.loadTime, loadedAt);
    EXPECT_TRUE(logged(rig.h, "Loading the app open ad.00", false));
    EXPECT_TRUE(logged(rig.h, "Loading the app open ad.01", false));

    // The limit is exclusive: one nanosecond short of four hours is still fresh, exactly four
    // hours is not.
    rig.now = loadedAt + 4h - 1ns;
    EXPECT_TRUE(rig.manager.IsAdAvailable());
    rig.now = loadedAt + 4h;
    EXPECT_FALSE(rig.manager.IsAdAvailable());

    // Too old: not shown, and not replaced either.
    auto held = rig.manager.appOpenAd;
    // Counted before the attempt, so the check after two more seconds, ample for a half-second
    // load, proves that the refusal asked for nothing.
    size_t loads = rig.h.primaryAds->loads().size();
    rig.manager.ShowAdIfAvailable();
    EXPECT_EQ(rig.manager.IsShowIngAd(), 99);
    EXPECT_TRUE(logged(rig.h, "App open ad is not ready yet.", true));
    rig.h.advance(2);
    EXPECT_EQ(rig.manager.appOpenAd, held);
    EXPECT_EQ(rig.h.primaryAds->loads().size(), loads);
    EXPECT_EQ(rig.h.primaryAds->shownAd(), nullptr);
}

TEST(AppOpenAdManagerTest, AShownAdStepsThroughOneTwoThreeAndReloadsTheSameUnit) {
    ManagerRig rig;
    rig.load("unit/first");
    rig.manager.ShowAdIfAvailable();
    // Step 1 is set by the call itself; step 2 needs a frame, because the opening arrives as an
    // event.
    EXPECT_EQ(rig.manager.IsShowIngAd(), 1);
    EXPECT_TRUE(logged(rig.h, "Showing app open ad.", false));
    rig.h.step();
    EXPECT_EQ(rig.manager.IsShowIngAd(), 2);
    EXPECT_TRUE(logged(rig.h, "App open ad full screen content opened.", false));
    EXPECT_TRUE(logged(rig.h, "App open ad recorded an impression.", false));
    EXPECT_TRUE(logged(rig.h, "App open ad paid 1500 USD.", false));
    ASSERT_TRUE(rig.h.until([&] { return rig.manager.IsShowIngAd() == 3; }, 2));
    EXPECT_TRUE(logged(rig.h, "App open ad full screen content closed.", false));
    // The closed ad is dropped at once and a new one is asked for from the same unit.
    EXPECT_FALSE(rig.manager.appOpenAd);
    const auto& loads = rig.h.primaryAds->loads();
    // One load is the rig's own and the other comes from the close.
    ASSERT_EQ(loads.size(), 2u);
    EXPECT_EQ(loads[1].adUnitId, "unit/first");
    EXPECT_TRUE(loads[1].keywords.empty());
    rig.h.advance(0.6);
    EXPECT_TRUE(rig.manager.IsAdAvailable());
    // A finished reload leaves the step at 3, so 3 tells of the last showing and says nothing
    // about whether an ad is ready.
    EXPECT_EQ(rig.manager.IsShowIngAd(), 3);
}

TEST(AppOpenAdManagerTest, FailuresToOpenAndToLoad) {
    {
        ManagerRig rig("primary.app_open=fail");
        rig.load();
        rig.manager.ShowAdIfAvailable();
        rig.h.step();
        // A failed opening ends on 4 instead of 3 but, like a close, asks for a replacement at
        // once, hence two loads below.
        EXPECT_EQ(rig.manager.IsShowIngAd(), 4);
        bool found = false;
        for (auto& l : rig.h.log) {
            // `rfind` with position 0 can match only at the start, which makes this a prefix test;
            // the error's own text after it is left open.
            found |= l.error && l.text.rfind("App open ad failed to open full screen content with error : ", 0) == 0;
        }
        EXPECT_TRUE(found);
        EXPECT_EQ(rig.h.primaryAds->loads().size(), 2u);
    }
    {
        ManagerRig rig("primary.app_open=nofill");
        rig.load();
        EXPECT_EQ(rig.manager.IsShowIngAd(), 999);
        EXPECT_FALSE(rig.manager.appOpenAd);
        bool found = false;
        for (auto& l : rig.h.log)
            found |= l.error && l.text == "app open ad failed to load an ad with error : " +
                                              plat::AdError{3, "primary.ads", "No fill."}.ToString();
        EXPECT_TRUE(found);
        // Nothing retries a failed load.
        rig.h.advance(5);
        EXPECT_EQ(rig.h.primaryAds->loads().size(), 1u);
        rig.manager.ShowAdIfAvailable();
        // The attempt to show overwrites the 999 of the failed load with 99.
        EXPECT_EQ(rig.manager.IsShowIngAd(), 99);
    }
}

TEST(OpenAdControllerTest, ABackgroundChangeOnlyLogs) {
    PrimaryRig rig;
    rig.startUp();
    rig.h.engine->appState().notify(false);
    // The number logged is the manager's step, not the application state: 0 here as nothing was
    // shown, 3 after a close in the next test.
    EXPECT_TRUE(rig.h.hasLog("OnAppStateChanged :0"));
    EXPECT_TRUE(rig.h.hasLog("App State is Background"));
    EXPECT_EQ(AdNetworkInfo::BannerCmd, "");
    EXPECT_FALSE(rig.openAds->IsNeedCkBanner);
    EXPECT_EQ(AppOpenAdManager::Instance().IsShowIngAd(), 0);
}

TEST(OpenAdControllerTest, AForegroundReturnWithAnAdHidesTheBannerAndShowsItAgainAfterTheClose) {
    PrimaryRig rig;
    rig.startUp();
    AdNetworkInfo::BannerCmd = "Load";
    // 0.7 s covers the frame that takes the command and the half second of loading.
    rig.h.advance(0.7);
    ASSERT_TRUE(rig.h.primaryAds->banner()->visible());

    rig.h.engine->appState().notify(false);
    rig.h.engine->appState().notify(true);
    EXPECT_TRUE(rig.h.hasLog("App State is Foreground"));
    // Must be read before the next frame, in which the controller acts on the command and hides
    // the banner.
    EXPECT_EQ(AdNetworkInfo::BannerCmd, "Hide");
    EXPECT_TRUE(rig.openAds->IsNeedCkBanner);
    EXPECT_EQ(AppOpenAdManager::Instance().IsShowIngAd(), 1);
    rig.h.step();
    EXPECT_FALSE(rig.h.primaryAds->banner()->visible());
    EXPECT_TRUE(rig.h.hasLog("HideBanner()"));
    EXPECT_EQ(AppOpenAdManager::Instance().IsShowIngAd(), 2);

    // On the frame whose events bring the close, "Show" is written; the next frame acts on it.
    ASSERT_TRUE(rig.h.until([] { return AppOpenAdManager::Instance().IsShowIngAd() == 3; }, 2));
    EXPECT_EQ(AdNetworkInfo::BannerCmd, "Show");
    EXPECT_FALSE(rig.openAds->IsNeedCkBanner);
    rig.h.step();
    EXPECT_EQ(AdNetworkInfo::BannerCmd, "");
    EXPECT_TRUE(rig.h.primaryAds->banner()->visible());

    // The next return logs the step it finds.
    rig.h.engine->appState().notify(true);
    EXPECT_TRUE(rig.h.hasLog("OnAppStateChanged :3"));
}

// Without a close (3) the banner is never asked for again.
TEST(OpenAdControllerTest, AForegroundReturnWithoutAShownAdLeavesTheBannerHidden) {
    struct Case {
        const char* settings;
        // With no fill the load leaves 999 and the return's attempt to show turns it into 99; with
        // a failed opening the step goes 1, then 4.
        int step;
    };
    for (const Case& c : {Case{"primary.app_open=nofill", 99}, Case{"primary.app_open=fail", 4}}) {
        SCOPED_TRACE(c.settings);
        PrimaryRig rig(c.settings);
        rig.startUp();
        AdNetworkInfo::BannerCmd = "Load";
        rig.h.advance(0.7);
        rig.h.engine->appState().notify(true);
        // Three seconds is longer than a shown ad needs to close, so a "Show" for the banner would
        // have been written and obeyed by now.
        rig.h.advance(3);
        EXPECT_EQ(AppOpenAdManager::Instance().IsShowIngAd(), c.step);
        EXPECT_FALSE(rig.h.primaryAds->banner()->visible());
        // The flag stays up because only step 3 lowers it, while the empty command below means
        // that "Hide" was taken and nothing followed it.
        EXPECT_TRUE(rig.openAds->IsNeedCkBanner);
        EXPECT_EQ(AdNetworkInfo::BannerCmd, "");
    }
}
