#pragma once
// Shows the app-open ad each time the app comes back to the foreground: hides the banner, shows
// the ad when one is available, and asks for the banner again once that ad has closed. It talks
// to the banner only through AdNetworkInfo::BannerCmd.

#include "platform/Behaviour.h"
#include "platform/PrimaryAdSdk.h"

class OpenAdController : public plat::Behaviour {
public:
    // The app came back to the foreground and the banner has not been asked for again yet.
    bool IsNeedCkBanner = false;

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

    void OnAppStateChanged(plat::AppState state);

private:
    int subscription_ = 0;
};
