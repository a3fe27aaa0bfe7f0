// The Baccarat table's entry in the registry of games.

#include "baccarat/Play2P_Baccarat.h"
#include "platform/BehaviourRegistry.h"
#include "state/GameRegistry.h"

namespace baccarat {

// Builds a fresh entry on each call: plain data first, then the hooks the registry's users call
// later. The hooks capture nothing, so they stay valid however long the entry is kept.
GameEntry Entry() {
    GameEntry g;
    g.key = Play2P_Baccarat::kGame;
    g.name = _("Baccarat");
    g.screenPath = "Baccarat/Prefabs/Play2P_Baccarat";
    g.screenName = "Play2P_Baccarat";
    g.lobbyButton = "MyBTN_PlayBaccarat";
    g.rooms = GameRegistry::StandardRooms();
    // The statistics list the totals the Player hand came to ("points-6", "natural-9").
    g.record = RecordKind::HandTypes;
    // Each line holds the key, its help text and the buttons it stands for. A names two buttons,
    // the lobby's and the table's, so one key serves both screens.
    g.keys = {
        {"1", "Baccarat: chip x1", {"BTN_Chip[0]"}},
        {"2", "Baccarat: chip x3", {"BTN_Chip[1]"}},
        {"3", "Baccarat: chip x5", {"BTN_Chip[2]"}},
        {"4", "Baccarat: chip x10", {"BTN_Chip[3]"}},
        {"keypad 1", "as 1", {"BTN_Chip[0]"}},
        {"keypad 2", "as 2", {"BTN_Chip[1]"}},
        {"keypad 3", "as 3", {"BTN_Chip[2]"}},
        {"keypad 4", "as 4", {"BTN_Chip[3]"}},
        {"P", "Baccarat: chips on Player", {"BTN_Box[0]"}},
        {"B", "Baccarat: chips on Banker", {"BTN_Box[1]"}},
        {"T", "Baccarat: chips on Tie", {"BTN_Box[2]"}},
        {"C", "Baccarat: clear the boxes", {"BTN_Clear"}},
        {"A", "play Baccarat (lobby) / Baccarat: the last coup's chips again", {"MyBTN_PlayBaccarat", "BTN_Rebet"}},
        {"Enter", "Baccarat: deal", {"BTN_Deal"}},
        {"keypad Enter", "as Enter", {"BTN_Deal"}},
    };
    g.registerBehaviours = [](plat::BehaviourRegistry& registry) { registry.add<Play2P_Baccarat>("Play2P_Baccarat"); };
    g.resetStatics = [] { Play2P_Baccarat::ResetStatics(); };
    // Play_PA is static and is read when the hook is called, so the driver sees the state of that
    // moment, even with no table open.
    g.driver.flow = [] { return Play2P_Baccarat::Play_PA; };
    g.driver.nowPlay = [] { return 0; };
    // On a screen without this behaviour the reply is left as it is, with no "baccarat" entry.
    g.driver.state = [](plat::Element& screen, nlohmann::json& state) {
        if (auto* table = screen.behaviour<Play2P_Baccarat>()) state["baccarat"] = table->StateJson();
    };
    return g;
}

}  // namespace baccarat
