#include "ads/Ads.h"

#include <fmt/format.h>

#include "ads/VideoAdNetwork.h"
#include "platform/AdPresenter.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/PrimaryAdSdk.h"
#include "platform/VideoAdSdk.h"

void Ads::Awake() { engine().keepAlive(&element()); }

void Ads::Start() {
    if (MyVideoAds) return;
    created_ = engine().addBehaviour<VideoAdNetwork>(element());
    MyVideoAds = created_;
}

void Ads::Update() {
    for (plat::AdPresenter* p : {dynamic_cast<plat::AdPresenter*>(engine().service<plat::VideoAdSdk>()),
                                 dynamic_cast<plat::AdPresenter*>(engine().service<plat::PrimaryAdSdk>())}) {
        if (!p) continue;
        std::optional<plat::AdPresenter::PresentedAd> ad = p->presentedAd();
        if (!ad || !engine().delayPassed(ad->openedAt, kShowLimit)) continue;
        if (!p->abandonShownAd()) continue;
        plat::logError(fmt::format("The {} ad {} did not end within {} s; it was closed without a reward.", ad->network,
                                   ad->format, kShowLimit));
        // The video network loads a placement again only after a show it saw through; this one
        // was given up on, so its placement is loaded now. The primary network reloads on close.
        if (MyVideoAds && ad->network == "video") {
            if (ad->id == MyVideoAds->R_adUnitId) MyVideoAds->LoadAd_R();
            if (ad->id == MyVideoAds->I_adUnitId) MyVideoAds->LoadAd_I();
        }
    }
}

void Ads::OnDestroy() {
    // Nobody may reach the network through the board once it is gone.
    if (created_ && MyVideoAds == created_) MyVideoAds = nullptr;
}
