#include "ads/Ads.h"

#include "ads/VideoAdNetwork.h"
#include "platform/Engine.h"

void Ads::Awake() { engine().keepAlive(&element()); }

void Ads::Start() {
    if (MyVideoAds) return;
    created_ = engine().addBehaviour<VideoAdNetwork>(element());
    MyVideoAds = created_;
}

void Ads::OnDestroy() {
    // Nobody may reach the network through the board once it is gone.
    if (created_ && MyVideoAds == created_) MyVideoAds = nullptr;
}
