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
#include "niuniu/Play2P_Niuniu.h"
#include "frontend/TextGradient.h"
#include "platform/Engine.h"
#include "state/ChipBook.h"
#include "state/GsData.h"
#include "blackjack/Cs_Act_BJ21.h"
#include "blackjack/Cs_Act_Dragon.h"
#include "blackjack/Play2P_BJ21.h"

namespace app {

void registerGameBehaviours(plat::BehaviourRegistry& registry) {
    registry.add<Play2P_BJ21>("Play2P_BJ21");
    registry.add<Cs_Act_BJ21>("Cs_Act_BJ21");
    registry.add<Cs_Act_Dragon>("Cs_Act_Dragon");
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
    registry.add<Play2P_Niuniu>("Play2P_Niuniu");
}

void ResetAllStatics() {
    GsData::ResetStatics();
    AdNetworkInfo::ResetStatics();
    VideoAdInfo::ResetStatics();
    Ads::ResetStatics();
    AdNetworkController::ResetStatics();
    AppOpenAdManager::ResetStatics();
    Play2P_BJ21::ResetStatics();
    Niu_Data::ResetStatics();
    Play2P_Niuniu::ResetStatics();
    ChipBook::ResetStatics();
}

plat::Element* bootGame(plat::Engine& engine, const std::string& scene) {
    plat::Element* root = engine.instantiate(scene);
    engine.keepAlive(root);
    const auto& doc = engine.resources().templateJson(scene);
    if (doc.contains("open")) {
        return engine.instantiate(doc["open"].get<std::string>());
    }
    return root;
}

}  // namespace app
