/*
 * Ties the registry of games to the engine, so a game's entry there supplies its behaviours, keys
 * and static reset through the loops below. GameHost resets the statics and fills both registries
 * before it builds the engine, boots a scene later, and resets again once the engine is gone.
 */
#include "app/Game.h"

#include "ads/AdBoard.h"
#include "ads/AdNetworkController.h"
#include "ads/AppOpenAdManager.h"
#include "ads/OpenAdController.h"
#include "ads/Ads.h"
#include "cards/Niu_Data.h"
#include "frontend/Cs_MsgTip.h"
#include "frontend/Cs_OverShow.h"
#include "frontend/Cs_Settings.h"
#include "frontend/GameLobby.h"
#include "frontend/GameLoading.h"
#include "frontend/GameStats.h"
#include "frontend/ScreenKeys.h"
#include "frontend/TextGradient.h"
#include "platform/Engine.h"
#include "platform/KeyMap.h"
#include "state/ChipBook.h"
#include "state/GameRegistry.h"
#include "state/GsData.h"
#include "tablekit/TableKeys.h"

namespace app {

void registerGameBehaviours(plat::BehaviourRegistry& registry) {
    for (const GameEntry& g : GameRegistry::All()) g.registerBehaviours(registry);
    // Shared behaviours are listed by hand, so a new one needs its own line here.
    registry.add<AdNetworkController>("AdNetworkController");
    registry.add<OpenAdController>("OpenAdController");
    registry.add<Ads>("Ads");
    registry.add<TextGradient>("TextGradient");
    registry.add<Cs_MsgTip>("Cs_MsgTip");
    registry.add<Cs_OverShow>("Cs_OverShow");
    registry.add<Cs_Settings>("Cs_Settings");
    registry.add<GameLoading>("GameLoading");
    registry.add<GameLobby>("GameLobby");
    registry.add<GameStats>("GameStats");
}

void registerGameKeys(plat::KeyMap& keys) {
    // The map is not owned by the host, so a second host in one process would otherwise add to the
    // first one's bindings.
    keys.clear();
    keys.bind(ScreenKeys::Bindings());
    for (const GameEntry& g : GameRegistry::All()) {
        // Repeated per game: two games give screen, rooms, first, rooms, second, table.
        keys.bind(table_keys::Rooms());
        keys.bind(g.keys);
    }
    keys.bind(table_keys::Table());
}

// A holder missing here would carry its values into the next game built in the process.
void ResetAllStatics() {
    GsData::ResetStatics();
    AdNetworkInfo::ResetStatics();
    VideoAdInfo::ResetStatics();
    Ads::ResetStatics();
    AdNetworkController::ResetStatics();
    AppOpenAdManager::ResetStatics();
    Niu_Data::ResetStatics();
    ChipBook::ResetStatics();
    for (const GameEntry& g : GameRegistry::All()) g.resetStatics();
}

plat::Element* bootGame(plat::Engine& engine, const std::string& scene) {
    plat::Element* root = engine.instantiate(scene);
    engine.keepAlive(root);
    const auto& doc = engine.resources().templateJson(scene);
    // With "open" the caller gets that screen's element, not the kept root; without it, the root
    // itself.
    if (doc.contains("open")) {
        return engine.instantiate(doc["open"].get<std::string>());
    }
    return root;
}

}  // namespace app
