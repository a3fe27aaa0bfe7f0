/*
 * Waits for the app to return to the foreground, then hides the banner, tries the app-open ad and
 * polls its step every frame until it has closed.
 */
#include "ads/OpenAdController.h"

#include <string>

#include "ads/AdBoard.h"
#include "ads/AppOpenAdManager.h"
#include "platform/Engine.h"
#include "platform/Log.h"

void OpenAdController::Awake() {
    engine().keepAlive(&element());
    subscription_ = engine().appState().subscribe([this](bool foreground) {
        OnAppStateChanged(foreground ? plat::AppState::Foreground : plat::AppState::Background);
    });
}

void OpenAdController::OnDestroy() {
    // The subscribed callback holds a bare this, so it must be removed before the controller goes;
    // 0 means there is none.
    if (subscription_) engine().appState().unsubscribe(subscription_);
    subscription_ = 0;
}

void OpenAdController::OnAppStateChanged(plat::AppState state) {
    AppOpenAdManager& manager = AppOpenAdManager::Instance();
    plat::logDebug("OnAppStateChanged :" + std::to_string(manager.IsShowIngAd()));
    plat::logDebug(std::string("App State is ") + plat::appStateName(state));
    if (state != plat::AppState::Foreground) return;
    AdNetworkInfo::BannerCmd = BoardValue::Hide;
    IsNeedCkBanner = true;
    // This replaces a 3 left by an earlier ad with 1 or 99 before Update next looks.
    manager.ShowAdIfAvailable();
}

void OpenAdController::Update() {
    // Only the close of an app-open ad (3) brings the banner back; a failure leaves it hidden.
    if (IsNeedCkBanner && AppOpenAdManager::Instance().IsShowIngAd() == 3) {
        AdNetworkInfo::BannerCmd = BoardValue::Show;
        IsNeedCkBanner = false;
    }
}
