// The table's flow machine.

#include "table/Play2P_BJ21.h"

#include <fmt/format.h>

#include "platform/Log.h"

// Logs before changing Play_PA, so the line shows both old and new state.
void Play2P_BJ21::ChangePlayFlow(const std::string& ToGo) {
    plat::logDebug(fmt::format("P1P2:{} {}-->{}", NowPlay, Play_PA, ToGo));
    Play_PA = ToGo;
}
