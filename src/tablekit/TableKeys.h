#pragma once
// The keys every table shares. The rooms' are bound before a game's own keys (a room and a stake
// share a number key, and the rooms are offered first), the rest after them (a table's stake
// confirmation answers Enter before its play button).

#include <vector>

#include "platform/KeyMap.h"

namespace table_keys {
std::vector<plat::KeyBinding> Rooms();
std::vector<plat::KeyBinding> Table();
}  // namespace table_keys
