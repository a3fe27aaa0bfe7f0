/*
 * Settles the balance a run starts with, in two steps that may lie apart in time. StartBalance
 * reads the store and sets GsData::MyCoins without writing; StoreStartBalance later writes that
 * value and its ledger entry, and is needed only when the first returned true.
 */
#include "frontend/GameStart.h"

#include <algorithm>
#include <optional>
#include <variant>
#include <cctype>
#include <sstream>
#include <vector>

#include <fmt/format.h>

#include "platform/KeyValueStore.h"
#include "platform/Language.h"
#include "platform/Log.h"
#include "platform/RecordsStore.h"
#include "state/ChipBook.h"
#include "state/GsData.h"
#include "state/MyTools.h"

int GameStart::LanguageModeFor(const std::string& tag) { return plat::languageModeForTag(tag); }

bool GameStart::StartBalance(const plat::KeyValueStore& store) {
    std::optional<int64_t> stored = MyTools::TryGetLong(store, MyTools::kBalanceKey);
    // The limit itself is kept: 100 stays 100, while 99, 0 or a negative balance becomes 10000.
    if (stored && *stored >= kLowBalance) {
        GsData::MyCoins = *stored;
        return false;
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
    return true;
}

void GameStart::StoreStartBalance(plat::KeyValueStore& store, plat::RecordsStore* records) {
    // The old balance must be read before SetLong overwrites it, as the ledger books the
    // difference: 40 raised to 10000 is booked as 9960. A missing or unreadable entry counts as 0.
    std::optional<int64_t> stored = MyTools::TryGetLong(store, MyTools::kBalanceKey);
    MyTools::SetLong(store, MyTools::kBalanceKey, GsData::MyCoins);
    if (!records) {
        store.save();
        return;
    }
    // Records that refuse the entry do not hold the balance back.
    if (!records->commit(ChipBook::LedgerWriter(*records, ChipBook::kStart,
                                                ChipBook::SaturatingSub(GsData::MyCoins, stored.value_or(0)),
                                                GsData::MyCoins))) {
        // Saves the store on its own, so the new balance is kept even without its ledger entry.
        store.save();
    }
}

void GameStart::ApplyStoredBalance(plat::KeyValueStore& store, plat::RecordsStore* records) {
    if (StartBalance(store)) StoreStartBalance(store, records);
}
