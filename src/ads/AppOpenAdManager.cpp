/*
 * Holds one app-open ad at a time and replaces it by itself after use. LoadAd hands the SDK a
 * callback, which stores the ad with its arrival time and attaches the handlers. When the ad
 * closes or fails to open, those handlers record the step in NowShowStep and call LoadAd again
 * with AD_UNIT_ID. UseSdk has to come before the first LoadAd, which otherwise records a failed
 * load.
 */
#include "ads/AppOpenAdManager.h"

#include <fmt/format.h>

#include "platform/Log.h"

AppOpenAdManager& AppOpenAdManager::Instance() {
    if (!instance) instance = std::make_unique<AppOpenAdManager>();
    return *instance;
}

bool AppOpenAdManager::IsAdAvailable() const {
    // The ad is tested as well as the time because LoadAd drops the ad but leaves the old loadTime
    // in place.
    if (!appOpenAd || !loadTime) return false;
    // The age is in fractional hours: 3 h 30 min gives 3.5 and is fresh, while exactly 4 h is not.
    std::chrono::duration<double, std::ratio<3600>> age = UtcNow() - *loadTime;
    return age.count() < kFreshHours;
}

void AppOpenAdManager::LoadAd(const std::string& adUnitId) {
    plat::logDebug("Loading the app open ad.00");
    if (appOpenAd) {
        appOpenAd->Destroy();
        appOpenAd.reset();
    }
    plat::logDebug("Loading the app open ad.01");
    // A plain request: the app-open ad carries no targeting keyword.
    plat::AdRequest request;
    // On a reload adUnitId refers to AD_UNIT_ID itself, so this assigns the string to itself,
    // which std::string allows.
    AD_UNIT_ID = adUnitId;
    if (!sdk_) {
        // Without an SDK nothing can load: the same as a load that failed.
        NowShowStep = 999;
        plat::logError("app open ad failed to load an ad with error : no ad SDK is available");
        return;
    }
    std::weak_ptr<int> alive = life_;
    sdk_->LoadAppOpenAd(adUnitId, plat::ScreenOrientation::Portrait, request,
                        [this, alive](std::shared_ptr<plat::AppOpenAd> ad, const plat::LoadAdError* error) {
                            // This test must come first, since everything after it uses the
                            // manager through this.
                            if (alive.expired()) return;
                            if (!ad || error) {
                                NowShowStep = 999;
                                plat::logError("app open ad failed to load an ad with error : " +
                                               (error ? error->ToString() : std::string()));
                                return;
                            }
                            plat::logDebug("App open ad loaded with response : " + ad->GetResponseInfo().ToString());
                            appOpenAd = ad;
                            loadTime = UtcNow();
                            RegisterEventHandlers(ad);
                        });
}

void AppOpenAdManager::RegisterEventHandlers(const std::shared_ptr<plat::AppOpenAd>& ad) {
    // The ad is held by this manager, so the SDK never raises these after the manager is gone.
    ad->OnAdPaid = [](plat::AdValue value) {
        plat::logDebug(fmt::format("App open ad paid {0} {1}.", value.Value, value.CurrencyCode));
    };
    ad->OnAdImpressionRecorded = [] { plat::logDebug("App open ad recorded an impression."); };
    ad->OnAdClicked = [] { plat::logDebug("App open ad was clicked."); };
    ad->OnAdFullScreenContentOpened = [this] {
        plat::logDebug("App open ad full screen content opened.");
        NowShowStep = 2;
    };
    ad->OnAdFullScreenContentClosed = [this] {
        // Written before the reload, so that a 999 set by LoadAd is not overwritten.
        NowShowStep = 3;
        plat::logDebug("App open ad full screen content closed.");
        LoadAd(AD_UNIT_ID);
    };
    ad->OnAdFullScreenContentFailed = [this](plat::AdError error) {
        NowShowStep = 4;
        plat::logError("App open ad failed to open full screen content with error : " + error.ToString());
        LoadAd(AD_UNIT_ID);
    };
}

void AppOpenAdManager::ShowAdIfAvailable() {
    if (appOpenAd && appOpenAd->CanShowAd() && IsAdAvailable()) {
        // Set before Show, so that the steps written by the handlers come after it.
        NowShowStep = 1;
        plat::logDebug("Showing app open ad.");
        appOpenAd->Show();
        return;
    }
    // An ad that is too old stays held; it is not replaced.
    plat::logError("App open ad is not ready yet.");
    NowShowStep = 99;
}
