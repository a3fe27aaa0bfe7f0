#pragma once
// The NiuNiu table's screen. Until the table itself is built it tells the player that the table
// is coming and offers the way back to the lobby.

#include "platform/Behaviour.h"

namespace plat {
class Element;
}

class Play2P_Niuniu : public plat::Behaviour {
public:
    static constexpr const char* kLobbyPath = "Prefabs/Lobby/GameMenu";

    plat::Element* Txt_Note = nullptr;

    void Bind(plat::Fields& f) override;
    void Awake() override;
    // Back to the lobby: the lobby is opened, then this screen goes.
    void MyBTN_GoLobby();
};
