#include "niuniu/Play2P_Niuniu.h"

#include <fmt/format.h>

#include "platform/Engine.h"
#include "platform/Log.h"
#include "state/GsData.h"

void Play2P_Niuniu::Bind(plat::Fields& f) {
    f.field("Txt_Note", Txt_Note);
    f.handler("MyBTN_GoLobby", [this] { MyBTN_GoLobby(); });
}

void Play2P_Niuniu::Awake() {
    if (!Txt_Note) return;
    Txt_Note->setText(GsData::LanguageMode != 0 ? "The NiuNiu table is coming soon!\n\nPlease play Blackjack for now."
                                                : "牛牛牌桌即將推出！\n\n請先到 21 點遊玩。");
}

void Play2P_Niuniu::MyBTN_GoLobby() {
    try {
        engine().instantiate(kLobbyPath);
    } catch (const plat::TemplateError& e) {
        plat::logError(fmt::format("The NiuNiu screen cannot open the lobby: {}", e.what()));
        return;
    }
    engine().destroy(&element());
}
