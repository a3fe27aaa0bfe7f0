#pragma once
// The keys of what every screen shares: the message tip, the round-over panel, the settings
// panel, the lobby's own buttons and the statistics. The game host binds them before the games'.

#include <vector>

#include "platform/KeyMap.h"

namespace ScreenKeys {
std::vector<plat::KeyBinding> Bindings();
}
