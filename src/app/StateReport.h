#pragma once
// The parts of the driver's state reply that belong to the ad controllers.

#include <nlohmann/json.hpp>

namespace plat {
class Engine;
}

namespace app {

// Adds "video" (I_IsReady, R_IsReady) and "app_open_step" to a state reply.
void AddStateReport(plat::Engine& engine, nlohmann::json& state);

}  // namespace app
