#include "frontend/ScreenKeys.h"

namespace ScreenKeys {

std::vector<plat::KeyBinding> Bindings() {
    // Enter and Esc answer a message first, since it covers the screen beneath it.
    return {
        {"Enter", "confirm: message OK / GO, round-over Next", {"Btn_OK", "Btn_GO", "Fun_Btn_Next"}},
        {"keypad Enter", "as Enter", {"Btn_OK", "Btn_GO", "Fun_Btn_Next"}},
        {"Esc",
         "back: message NO / OK, close the settings panel, the lobby from the statistics",
         {"Btn_NO", "Btn_OK", "BTN_SettingsClose", "BTN_StatsBack"}},
        {"O", "settings panel", {"BTN_SettingsClose", "BTN_Settings"}},
        {"T", "statistics (lobby)", {"MyBTN_Stats"}},
        {"V", "free chips for a video (lobby)", {"MyBTN_AdsCoins"}},
        {"Q", "quit (lobby)", {"MyBTN_QUIT"}},
    };
}

}  // namespace ScreenKeys
