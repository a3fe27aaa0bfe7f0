#include "app/StateReport.h"

#include "ads/Ads.h"
#include "ads/VideoAdNetwork.h"
#include "platform/Engine.h"

namespace app {

void AddStateReport(plat::Engine& engine, nlohmann::json& state) {
    (void)engine;
    const VideoAdNetwork* video = Ads::MyVideoAds;
    state["video"] = {{"I_IsReady", video ? video->IsReady() : false},
                      {"R_IsReady", video ? video->IsReadyShow() : false}};
    // The app-open manager reports here once it runs.
    state["app_open_step"] = 0;
}

}  // namespace app
