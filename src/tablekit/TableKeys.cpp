/*
 * Builds the shared key bindings as fresh lists of key, description and button names; buttons are
 * referred to by name alone, so a button renamed in a template has to be renamed here too.
 */
#include "tablekit/TableKeys.h"

namespace table_keys {

// BTN_Room counts from 0, so key 1 means BTN_Room[0] and key 4 BTN_Room[3].
std::vector<plat::KeyBinding> Rooms() {
    return {
        {"1", "room A", {"BTN_Room[0]"}},      {"2", "room B", {"BTN_Room[1]"}},
        {"3", "room C", {"BTN_Room[2]"}},      {"4", "room D", {"BTN_Room[3]"}},
        {"keypad 1", "as 1", {"BTN_Room[0]"}}, {"keypad 2", "as 2", {"BTN_Room[1]"}},
        {"keypad 3", "as 3", {"BTN_Room[2]"}}, {"keypad 4", "as 4", {"BTN_Room[3]"}},
    };
}

std::vector<plat::KeyBinding> Table() {
    return {
        {"Enter", "next round", {"BTN_Play"}},
        {"keypad Enter", "as Enter", {"BTN_Play"}},
        {"Esc", "close the rules panel, the table's exit dialog", {"BTN_RuleClose", "BTN_GameExit"}},
        {"R", "rules panel", {"BTN_Rule"}},
        {"M", "sound on / off", {"MyBTN_SoundOff", "BTN_SoundOff"}},
    };
}

}  // namespace table_keys
