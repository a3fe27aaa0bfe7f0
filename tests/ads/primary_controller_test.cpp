// The primary network's controller: start-up, ad-unit choice, the board's request and outcome
// cycles for every format, and the failure paths.

#include <gtest/gtest.h>

#include "ads/primary_support.h"

using primarytest::Ids;
using primarytest::PrimaryRig;

// Walks start-up frame by frame, since each stage hands over to the next frame. Collapsing the
// steps into one advance would lose the proof that the loads wait for the main thread.
TEST(PrimaryStartUp, InitialisesThenLoadsEveryFullScreenFormatOnTheMainThreadInOrder) {
    PrimaryRig rig;
    rig.h.step();  // Start asks for initialisation.
    EXPECT_TRUE(rig.h.primaryAds->pauseOnBackground());
    rig.h.step();  // The completion arrives and hands the loads to the main thread.
    EXPECT_TRUE(rig.h.primaryAds->loads().empty());
    rig.h.step();  // The continuation runs.
    const auto& loads = rig.h.primaryAds->loads();
    // Four and not five, as the banner is loaded on command only. The size is asserted because the
    // indexing below relies on it.
    ASSERT_EQ(loads.size(), 4u);
    EXPECT_EQ(loads[0].format, "primary.app_open");
    EXPECT_EQ(loads[1].format, "primary.interstitial");
    EXPECT_EQ(loads[2].format, "primary.rewarded");
    EXPECT_EQ(loads[3].format, "primary.rewarded_interstitial");
    // The app-open request is plain; every other request carries the one keyword.
    EXPECT_TRUE(loads[0].keywords.empty());
    EXPECT_EQ(loads[0].orientation, plat::ScreenOrientation::Portrait);
    // Starts at 1 to pass over the app-open request, which carries no keyword.
    for (size_t i = 1; i < loads.size(); ++i) {
        EXPECT_EQ(loads[i].keywords, std::vector<std::string>{AdNetworkController::kKeyword});
    }

    rig.h.advance(0.6);
    EXPECT_EQ(AdNetworkInfo::IsAdInterstitial, "Yes");
    EXPECT_EQ(AdNetworkInfo::IsVideoLoaded, "Yes");
    EXPECT_EQ(AdNetworkInfo::Rew_IsHandleAdLoaded, "Yes");
    EXPECT_TRUE(AppOpenAdManager::Instance().IsAdAvailable());
    for (const char* line : {"Interstitial ad loaded.", "HandleInterstitialLoaded event received.",
                             "Rewarded ad loaded.", "Rewarded HandleAdLoaded event received."}) {
        // Exactly one of each line shows that no load was asked for, or answered, twice.
        EXPECT_EQ(rig.countLog(line), 1) << line;
    }
    EXPECT_TRUE(rig.hasLogStartingWith("App open ad loaded with response : ", false));
    // The banner waits for "Load".
    EXPECT_FALSE(rig.h.primaryAds->banner());
    EXPECT_TRUE(rig.loadsOf("primary.banner").empty());
}

TEST(PrimaryStartUp, AFailedInitialisationStillRunsTheLoadsWhichFailWithoutRetry) {
    PrimaryRig rig("primary.init=fail");
    // The five seconds include start-up, so they end before a rewarded video's first backoff of
    // five seconds could run out. A longer wait here could count a fifth load.
    rig.h.advance(5);
    EXPECT_EQ(rig.h.primaryAds->loads().size(), 4u);
    EXPECT_EQ(AdNetworkInfo::IsAdInterstitial, "");
    EXPECT_EQ(AdNetworkInfo::IsVideoLoaded, "");
    // The formats report a failed load differently: this field says "Failed", while the
    // interstitial and rewarded fields above stay empty and only the log tells of it.
    EXPECT_EQ(AdNetworkInfo::Rew_IsHandleAdLoaded, "Failed");
    EXPECT_EQ(AppOpenAdManager::Instance().IsShowIngAd(), 999);
    EXPECT_TRUE(rig.h.hasLog("Interstitial ad failed to load with error: The ad network could not be reached."));
    EXPECT_TRUE(rig.h.hasLog("Rewarded ad failed to load with error: The ad network could not be reached."));
    EXPECT_TRUE(rig.hasLogStartingWith("app open ad failed to load an ad with error : ", true));
}

// Which ad unit each format loads from, by test mode and configured identifier.
TEST(PrimaryAdUnits, TestModeUsesTheTestIdentifiersAndOtherwiseTheTrimmedConfiguredOnes) {
    struct Case {
        Ids ids;
        // The expected unit of each format, banner first. `Ids` lists the interstitial before the
        // banner, so the two orders must not be mixed up when adding a case.
        std::string banner, interstitial, rewarded, rewardedInterstitial, appOpen;
    };
    // Blanks, a tab and a newline surround every identifier except the app-open one, which is not
    // trimmed and so has a case of its own.
    Ids padded{false, "  unit/i \t", " unit/b ", "\tunit/r\n", "unit/o", "  unit/ri  "};
    Ids testPadded = padded;
    // Only the flag differs from `padded`, so the two cases together show what test mode changes:
    // four formats switch to test units, while app-open keeps "unit/o".
    testPadded.testMode = true;
    Ids blankOpen;
    blankOpen.openAds = " unit/o ";
    const Case cases[] = {
        {Ids{}, "unit/banner", "unit/interstitial", "unit/rewarded", "unit/rewarded-interstitial", "unit/app-open"},
        {padded, "unit/b", "unit/i", "unit/r", "unit/ri", "unit/o"},
        {testPadded, plat::PrimaryTestAdUnits::Banner, plat::PrimaryTestAdUnits::Interstitial,
         plat::PrimaryTestAdUnits::RewardedVideo, plat::PrimaryTestAdUnits::RewardedInterstitial, "unit/o"},
        // The app-open identifier is passed on exactly as configured, blanks included.
        {blankOpen, "unit/banner", "unit/interstitial", "unit/rewarded", "unit/rewarded-interstitial", " unit/o "},
    };
    for (const auto& c : cases) {
        // A new rig for each case, because the units are given to it at construction and the loads
        // are counted from nothing.
        PrimaryRig rig("", c.ids);
        rig.startUp();
        AdNetworkInfo::BannerCmd = "Load";
        // One frame is enough: a load is recorded when it is asked for, so its result need not be
        // awaited.
        rig.h.step();
        SCOPED_TRACE(c.banner);
        ASSERT_EQ(rig.loadsOf("primary.banner").size(), 1u);
        EXPECT_EQ(rig.loadsOf("primary.banner")[0].adUnitId, c.banner);
        EXPECT_EQ(rig.loadsOf("primary.interstitial").at(0).adUnitId, c.interstitial);
        EXPECT_EQ(rig.loadsOf("primary.rewarded").at(0).adUnitId, c.rewarded);
        EXPECT_EQ(rig.loadsOf("primary.rewarded_interstitial").at(0).adUnitId, c.rewardedInterstitial);
        EXPECT_EQ(rig.loadsOf("primary.app_open").at(0).adUnitId, c.appOpen);
        // The manager keeps the unit it was given, in place of the test unit it starts with, and
        // its later reloads use it.
        EXPECT_EQ(AppOpenAdManager::Instance().AD_UNIT_ID, c.appOpen);
    }
}

TEST(PrimaryAdUnits, AnUntrimmedAppOpenIdentifierIsRefusedByTheNetwork) {
    Ids ids;
    ids.openAds = " unit/o ";
    PrimaryRig rig("", ids);
    rig.startUp();
    // 999 is the step of a failed load. The interstitial's "Yes" below shows that the refusal
    // touches no other format.
    EXPECT_EQ(AppOpenAdManager::Instance().IsShowIngAd(), 999);
    EXPECT_FALSE(AppOpenAdManager::Instance().IsAdAvailable());
    EXPECT_EQ(AdNetworkInfo::IsAdInterstitial, "Yes");
}

TEST(PrimaryBanner, LoadShowHideAndDestroyCommands) {
    PrimaryRig rig;
    rig.startUp();
    auto& sim = *rig.h.primaryAds;

    AdNetworkInfo::BannerCmd = "Load";
    rig.h.step();
    // A command is taken once and cleared, so the same text can be written again as a new command.
    EXPECT_EQ(AdNetworkInfo::BannerCmd, "");
    ASSERT_TRUE(sim.banner());
    // A new banner stays hidden until its load succeeds; the check after 0.6 s finds it visible
    // without a "Show".
    EXPECT_FALSE(sim.banner()->visible());
    EXPECT_EQ(sim.banner()->position, plat::AdPosition::Bottom);
    EXPECT_EQ(sim.banner()->size.width, 640);
    rig.h.advance(0.6);
    EXPECT_TRUE(sim.banner()->visible());
    EXPECT_EQ(AdNetworkInfo::IsHandleAdLoaded, "Yes");
    EXPECT_EQ(rig.countLog("HandleAdLoaded event received."), 1);

    // A second "Load" replaces the banner: the old one is destroyed before the new one exists.
    AdNetworkInfo::BannerCmd = "Load";
    rig.h.step();
    EXPECT_EQ(sim.liveBanners(), 1);
    // Not yet loaded, which proves that this is the new banner and not the old one kept.
    EXPECT_FALSE(sim.banner()->loaded);
    EXPECT_EQ(rig.loadsOf("primary.banner").size(), 2u);
    rig.h.advance(0.6);
    EXPECT_TRUE(sim.banner()->visible());

    AdNetworkInfo::BannerCmd = "Hide";
    rig.h.step();
    EXPECT_FALSE(sim.banner()->visible());
    EXPECT_EQ(rig.countLog("HideBanner()"), 1);
    AdNetworkInfo::BannerCmd = "Show";
    rig.h.step();
    EXPECT_TRUE(sim.banner()->visible());
    // Hiding and showing work on the banner already there, so the count stays at the two loads
    // made by "Load".
    EXPECT_EQ(rig.loadsOf("primary.banner").size(), 2u);

    // The command's text is spelled this way on the board and must match letter for letter.
    AdNetworkInfo::BannerCmd = "Destory";
    rig.h.step();
    EXPECT_EQ(AdNetworkInfo::BannerCmd, "");
    EXPECT_FALSE(sim.banner());
    // The controller drops its own pointer too. The next "Hide" and "Show" depend on that to see
    // that there is no banner.
    EXPECT_EQ(rig.controller->bannerView, nullptr);

    // With no banner, "Hide" does nothing and logs nothing; "Show" creates and loads one.
    AdNetworkInfo::BannerCmd = "Hide";
    rig.h.step();
    // Still the one line from the earlier "Hide", though the command itself is cleared as usual.
    EXPECT_EQ(rig.countLog("HideBanner()"), 1);
    EXPECT_EQ(AdNetworkInfo::BannerCmd, "");
    AdNetworkInfo::BannerCmd = "Show";
    rig.h.step();
    // The third load: two came from "Load" and this one from "Show" finding no banner.
    EXPECT_EQ(rig.loadsOf("primary.banner").size(), 3u);
    rig.h.advance(0.6);
    EXPECT_TRUE(sim.banner()->visible());
}

TEST(PrimaryBanner, AFailedLoadKeepsTheUnloadedBannerUntilTheNextLoad) {
    PrimaryRig rig("primary.banner=nofill");
    rig.startUp();
    AdNetworkInfo::BannerCmd = "Load";
    rig.h.advance(0.7);
    EXPECT_EQ(AdNetworkInfo::IsHandleAdLoaded, "Failed");
    EXPECT_TRUE(rig.h.hasLog("HandleFailedToReceiveAd event received "));
    // "Show" shows the existing object and loads nothing; only "Load" starts a new banner.
    AdNetworkInfo::BannerCmd = "Show";
    rig.h.advance(1);
    EXPECT_EQ(rig.loadsOf("primary.banner").size(), 1u);
    // "Show" on a banner with nothing loaded leaves it invisible.
    EXPECT_FALSE(rig.h.primaryAds->banner()->visible());
    std::string error;
    // New settings apply to the next load and do not revive the banner that failed, so "Load" has
    // to follow.
    ASSERT_TRUE(rig.h.ads.apply("primary.banner=fill", error));
    AdNetworkInfo::BannerCmd = "Load";
    rig.h.advance(0.7);
    EXPECT_EQ(AdNetworkInfo::IsHandleAdLoaded, "Yes");
    EXPECT_TRUE(rig.h.primaryAds->banner()->visible());
}

TEST(PrimaryInterstitial, AShownInterstitialOpensClosesAndIsReplaced) {
    PrimaryRig rig;
    rig.startUp();
    ASSERT_EQ(AdNetworkInfo::IsAdInterstitial, "Yes");
    // Left over from an earlier ad on purpose: a screen waiting for this ad's end would take an
    // old value for it, so the request has to clear the field.
    AdNetworkInfo::IsAdInterstitial_Close = "stale";
    AdNetworkInfo::IsAdInterstitial = "Show";
    rig.h.step();
    // One field carries readiness, request and outcome. Here it runs "Yes", "Show", empty,
    // "Opened", "Closed" and, once the replacement has loaded, "Yes" again.
    EXPECT_EQ(AdNetworkInfo::IsAdInterstitial, "");
    EXPECT_EQ(AdNetworkInfo::IsAdInterstitial_Close, "");
    EXPECT_TRUE(rig.h.hasLog("Showing interstitial ad."));
    rig.h.step();
    EXPECT_EQ(AdNetworkInfo::IsAdInterstitial, "Opened");
    ASSERT_NE(rig.h.primaryAds->shownAd(), nullptr);
    EXPECT_EQ(rig.h.primaryAds->shownAd()->format, "primary.interstitial");
    EXPECT_TRUE(rig.h.until([] { return AdNetworkInfo::IsAdInterstitial_Close == "Closed"; }, 2));
    // Seen only until the replacement loads, half a second later, which is why a waiting screen
    // needs the separate close field.
    EXPECT_EQ(AdNetworkInfo::IsAdInterstitial, "Closed");
    EXPECT_EQ(rig.h.primaryAds->shownAd(), nullptr);
    EXPECT_TRUE(rig.h.hasLog("HandleInterstitialOpened event received"));
    EXPECT_TRUE(rig.h.hasLog("HandleInterstitialClosed event received"));
    EXPECT_EQ(rig.loadsOf("primary.interstitial").size(), 2u);
    EXPECT_TRUE(rig.h.until([] { return AdNetworkInfo::IsAdInterstitial == "Yes"; }, 1));
    // Once at start-up and once for the replacement.
    EXPECT_EQ(rig.countLog("HandleInterstitialLoaded event received."), 2);
}

// Every way a requested interstitial fails to be seen ends with "Failed" on the close field, so
// a screen waiting for the ad's end goes on.
TEST(PrimaryInterstitial, ADroppedOrFailedRequestPostsFailed) {
    {
        SCOPED_TRACE("no interstitial loaded");
        PrimaryRig rig("primary.interstitial=nofill");
        rig.startUp();
        EXPECT_TRUE(rig.h.hasLog("Interstitial ad failed to load with error: No fill."));
        AdNetworkInfo::IsAdInterstitial = "Show";
        rig.h.step();
        // Posted in the same frame that takes the request, since there is no ad whose events could
        // bring an end later.
        EXPECT_EQ(AdNetworkInfo::IsAdInterstitial_Close, "Failed");
        EXPECT_EQ(AdNetworkInfo::IsAdInterstitial, "");
        EXPECT_TRUE(rig.isError("Interstitial ad is not ready yet."));
        // A failed load is not retried.
        rig.h.advance(5);
        EXPECT_EQ(rig.loadsOf("primary.interstitial").size(), 1u);
        EXPECT_EQ(AdNetworkInfo::IsAdInterstitial, "");
    }
    {
        SCOPED_TRACE("interstitial already shown");
        // This interstitial opens and never closes by itself, which holds the state in which the
        // ad has been used and no replacement asked for.
        PrimaryRig rig("primary.interstitial=hang");
        rig.startUp();
        AdNetworkInfo::IsAdInterstitial = "Show";
        // One frame takes the request and the next brings the opening; the third is spare.
        rig.h.step(3);
        EXPECT_EQ(AdNetworkInfo::IsAdInterstitial, "Opened");
        AdNetworkInfo::IsAdInterstitial = "Show";
        rig.h.step();
        // The second request is answered on its own, while the first ad is still up.
        EXPECT_EQ(AdNetworkInfo::IsAdInterstitial_Close, "Failed");
    }
    {
        SCOPED_TRACE("interstitial fails to open");
        PrimaryRig rig("primary.interstitial=fail");
        rig.startUp();
        AdNetworkInfo::IsAdInterstitial = "Show";
        rig.h.step();
        // Still empty: the ad was showable, so the request was accepted, and the failure arrives
        // as an event one frame later.
        EXPECT_EQ(AdNetworkInfo::IsAdInterstitial_Close, "");
        rig.h.step();
        EXPECT_EQ(AdNetworkInfo::IsAdInterstitial_Close, "Failed");
        EXPECT_TRUE(rig.hasLogStartingWith("Interstitial ad failed to open full screen content with error : ", true));
        // A fresh load replaces it.
        EXPECT_EQ(rig.loadsOf("primary.interstitial").size(), 2u);
        EXPECT_TRUE(rig.h.until([] { return AdNetworkInfo::IsAdInterstitial == "Yes"; }, 1));
    }
}

TEST(PrimaryRewarded, AWatchedVideoEarnsShowOkAndIsReplaced) {
    PrimaryRig rig;
    rig.startUp();
    ASSERT_EQ(AdNetworkInfo::IsVideoLoaded, "Yes");
    // Must be gone after the request, or an old "Show_Ok" could be taken as the reward for this
    // video.
    AdNetworkInfo::IsVideoShowed = "stale";
    // Two requests before the controller's next frame show one video.
    AdNetworkInfo::IsVideoLoaded = "Show";
    AdNetworkInfo::IsVideoLoaded = "Show";
    rig.h.step();
    EXPECT_EQ(AdNetworkInfo::IsVideoLoaded, "");
    EXPECT_EQ(AdNetworkInfo::IsVideoShowed, "");
    // By the frame in which this appears the close has been logged and the replacement asked for,
    // so the checks below need no further wait.
    EXPECT_TRUE(rig.h.until([] { return AdNetworkInfo::IsVideoShowed == "Show_Ok"; }, 2));
    for (const char* line : {"Rewarded ad full screen content opened.", "Rewarded ad recorded an impression.",
                             "Rewarded ad paid 1500 USD.", "Rewarded ad rewarded the user. Type: coins, amount: 10.",
                             "Rewarded ad full screen content closed."}) {
        // A second showing would repeat these lines, so a count of one proves that the doubled
        // request gave one video and one reward.
        EXPECT_EQ(rig.countLog(line), 1) << line;
    }
    EXPECT_EQ(rig.loadsOf("primary.rewarded").size(), 2u);
    EXPECT_TRUE(rig.h.until([] { return AdNetworkInfo::IsVideoLoaded == "Yes"; }, 1));
}

TEST(PrimaryRewarded, ANotShowableVideoIsDroppedSilentlyAndReadinessComesBackLater) {
    // With this setting the video opens and closes but earns nothing.
    PrimaryRig rig("primary.rewarded=skip");
    rig.startUp();
    AdNetworkInfo::IsVideoLoaded = "Show";
    // The first frame takes the request and the second brings the opening.
    rig.h.step(2);
    ASSERT_NE(rig.h.primaryAds->shownAd(), nullptr);
    // While that video is up the held ad has been used: a second request finds nothing showable.
    size_t errorsBefore = 0;
    // Adds one for each error line. The comparison below shows that the dropped request logs no
    // error, where an interstitial in the same position does.
    for (auto& l : rig.h.log) errorsBefore += l.error;
    AdNetworkInfo::IsVideoLoaded = "Show";
    // Planted so that the check for an empty field proves the request clears it even when no video
    // can be shown.
    AdNetworkInfo::IsVideoShowed = "Show_Ok";
    rig.h.step();
    EXPECT_EQ(AdNetworkInfo::IsVideoLoaded, "");
    EXPECT_EQ(AdNetworkInfo::IsVideoShowed, "");
    size_t errorsAfter = 0;
    for (auto& l : rig.h.log) errorsAfter += l.error;
    EXPECT_EQ(errorsAfter, errorsBefore);
    // A skipped video earns nothing; the next one makes the field "Yes" again.
    EXPECT_TRUE(rig.h.until([] { return AdNetworkInfo::IsVideoLoaded == "Yes"; }, 3));
    EXPECT_EQ(AdNetworkInfo::IsVideoShowed, "");
    EXPECT_FALSE(rig.hasLogStartingWith("Rewarded ad rewarded the user.", false));
}

TEST(PrimaryRewarded, AVideoThatFailsToOpenIsLoggedAndReloaded) {
    PrimaryRig rig("primary.rewarded=fail");
    rig.startUp();
    AdNetworkInfo::IsVideoLoaded = "Show";
    rig.h.step(2);
    EXPECT_TRUE(rig.hasLogStartingWith("Rewarded ad failed to open full screen content with error : ", true));
    EXPECT_EQ(AdNetworkInfo::IsVideoShowed, "Failed");  // nothing earned; the failure is posted
    // Counted right after the failure, so the reload is asked for at once; the growing waits apply
    // to loads that give no ad.
    EXPECT_EQ(rig.loadsOf("primary.rewarded").size(), 2u);
}

TEST(PrimaryRewardedInterstitial, AnEarnedRewardAndTheCloseEachStartALoad) {
    PrimaryRig rig;
    rig.startUp();
    ASSERT_EQ(AdNetworkInfo::Rew_IsHandleAdLoaded, "Yes");
    AdNetworkInfo::Rew_IsAdInterstitial_Close = "stale";
    AdNetworkInfo::Rew_IsAdInterstitial_Showed = "stale";
    // This format keeps its request apart from its readiness: "Show" goes here, while
    // `Rew_IsHandleAdLoaded` tells whether an ad has loaded.
    AdNetworkInfo::Rew_IsAdInterstitial = "Show";
    rig.h.step();
    EXPECT_EQ(AdNetworkInfo::Rew_IsAdInterstitial, "");
    EXPECT_EQ(AdNetworkInfo::Rew_IsAdInterstitial_Close, "");
    EXPECT_EQ(AdNetworkInfo::Rew_IsAdInterstitial_Showed, "");
    // Waits for the close and not the reward, because the third load counted below is asked for
    // only then.
    EXPECT_TRUE(rig.h.until([] { return AdNetworkInfo::Rew_IsAdInterstitial_Close == "Close"; }, 2));
    EXPECT_EQ(AdNetworkInfo::Rew_IsAdInterstitial_Showed, "Show_Ok");
    // One load at start-up, one from the reward, one from the close.
    EXPECT_EQ(rig.loadsOf("primary.rewarded_interstitial").size(), 3u);
    for (const char* line :
         {"Rewarded interstitial ad full screen content opened.", "Rewarded interstitial ad has received a paid event.",
          "Reward the user", "Rewarded interstitial ad full screen content closed."}) {
        EXPECT_EQ(rig.countLog(line), 1) << line;
    }
    // "Close" is not "Closed": the interstitial's close field is untouched.
    EXPECT_EQ(AdNetworkInfo::IsAdInterstitial_Close, "");
}

TEST(PrimaryRewardedInterstitial, FailuresToLoadAndToOpen) {
    {
        PrimaryRig rig("primary.rewarded_interstitial=nofill");
        rig.startUp();
        EXPECT_EQ(AdNetworkInfo::Rew_IsHandleAdLoaded, "Failed");
        // Nothing to show: the request is dropped silently.
        AdNetworkInfo::Rew_IsAdInterstitial = "Show";
        rig.h.advance(2);
        EXPECT_EQ(AdNetworkInfo::Rew_IsAdInterstitial, "");
        // A dropped request posts nothing here, unlike the plain interstitial, which answers with
        // "Failed".
        EXPECT_EQ(AdNetworkInfo::Rew_IsAdInterstitial_Close, "");
        // Start-up's load alone, so neither its failure nor the dropped request asked for another
        // within these two seconds.
        EXPECT_EQ(rig.loadsOf("primary.rewarded_interstitial").size(), 1u);
    }
    {
        PrimaryRig rig("primary.rewarded_interstitial=fail");
        rig.startUp();
        AdNetworkInfo::Rew_IsAdInterstitial = "Show";
        rig.h.step(2);
        // A failed opening posts the same "Close" as a watched ad. The empty
        // `Rew_IsAdInterstitial_Showed` is what tells the two apart.
        EXPECT_EQ(AdNetworkInfo::Rew_IsAdInterstitial_Close, "Close");
        EXPECT_TRUE(rig.h.hasLog("Rewarded interstitial ad failed to open full screen content."));
        EXPECT_EQ(AdNetworkInfo::Rew_IsAdInterstitial_Showed, "");
        // Two loads and not three, because without a reward only the failure asks for a new ad.
        EXPECT_EQ(rig.loadsOf("primary.rewarded_interstitial").size(), 2u);
    }
}
