#pragma once
// The game's own numbers as the language of its texts writes them ("10,000"), so every text of
// ours groups the same way. Texts whose form the game's rules fix keep their bare digits: the
// balance labels (`Txt_Credit`, the lobby's `Txt_MyCoins`), the notices' "$：" lines, the
// round-over panel's stake and win, the stake labels "B:" and the chips' amounts at the
// Blackjack table.

#include <cstdint>
#include <string>

#include "platform/LocaleText.h"
#include "state/GsData.h"

namespace NumberText {

// n in the texts' language (GsData::LanguageMode).
inline std::string Of(int64_t n) { return plat::formatNumber(n, plat::localeOfLanguageMode(GsData::LanguageMode)); }
// The same with a "+" before a gain.
inline std::string Signed(int64_t n) { return n > 0 ? "+" + Of(n) : Of(n); }

}  // namespace NumberText
