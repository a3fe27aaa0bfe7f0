/*
 * Copies the readiness of the video ads and the step of the app-open ad into the given JSON
 * object, reporting false and 0 where the ad object is null.
 */
#include "app/StateReport.h"

#include "ads/Ads.h"
#include "ads/AppOpenAdManager.h"
#include "ads/VideoAdNetwork.h"
#include "platform/Engine.h"

namespace app {

void AddStateReport(plat::Engine& engine, nlohmann::json& state) {
    (void)engine;
    const VideoAdNetwork* video = Ads::MyVideoAds;
    state["video"] = {{"I_IsReady", video ? video->IsReady() : false},
                      {"R_IsReady", video ? video->IsReadyShow() : false}};
    // Read without creating the manager: reporting changes nothing.
    const AppOpenAdManager* manager = AppOpenAdManager::Existing();
    state["app_open_step"] = manager ? manager->IsShowIngAd() : 0;
}

}  // namespace app
