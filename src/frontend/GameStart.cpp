#include "frontend/GameStart.h"

#include <algorithm>
#include <optional>
#include <variant>
#include <cctype>
#include <sstream>
#include <vector>

#include <fmt/format.h>

#include "platform/KeyValueStore.h"
#include "platform/Log.h"
#include "state/GsData.h"
#include "state/MyTools.h"

int GameStart::LanguageModeFor(const std::string& tag) {
    // Normalise "zh_TW.UTF-8@x" and "zh-Hant-TW" alike into lower-case subtags.
    std::string t = tag.substr(0, tag.find_first_of(".@"));
    std::transform(t.begin(), t.end(), t.begin(), [](unsigned char c) { return c == '_' ? '-' : std::tolower(c); });
    std::vector<std::string> parts;
    std::stringstream in(t);
    for (std::string p; std::getline(in, p, '-');) parts.push_back(p);
    if (parts.empty() || parts[0] != "zh") return 1;
    // A script subtag decides; without one, the regions that write Simplified Chinese do.
    for (size_t i = 1; i < parts.size(); ++i) {
        if (parts[i] == "hant") return 0;
        if (parts[i] == "hans") return 1;
    }
    for (size_t i = 1; i < parts.size(); ++i) {
        if (parts[i] == "cn" || parts[i] == "sg" || parts[i] == "my") return 1;
    }
    return 0;
}

void GameStart::ApplyStoredBalance(plat::KeyValueStore& store) {
    std::optional<int64_t> stored = MyTools::TryGetLong(store, MyTools::kBalanceKey);
    if (stored && *stored >= kLowBalance) {
        GsData::MyCoins = *stored;
        return;
    }
    if (stored) {
        GsData::MyCoins = kInitialBalance;
    } else if (store.hasKey(MyTools::kBalanceKey)) {
        // Counted as missing, and said out loud with what was there, since it is replaced.
        const auto& entries = store.entries();
        auto it = entries.find(MyTools::kBalanceKey);
        std::string was = "an entry that is not text";
        if (it != entries.end()) {
            if (const auto* text = std::get_if<std::string>(&it->second)) was = "\"" + *text + "\"";
        }
        plat::logError(fmt::format("The stored balance {} is not a whole number; the initial balance {} replaces it.",
                                   was, GsData::MyCoins));
    }
    // A missing entry takes the balance the run started with, the initial 10000.
    MyTools::SetLong(store, MyTools::kBalanceKey, GsData::MyCoins);
    store.save();
}
