#include "app/StateReport.h"

#include "platform/Engine.h"

namespace app {

void AddStateReport(plat::Engine& engine, nlohmann::json& state) {
    (void)engine;
    // The video network and the app-open manager report here once they run.
    state["video"] = {{"I_IsReady", false}, {"R_IsReady", false}};
    state["app_open_step"] = 0;
}

}  // namespace app
