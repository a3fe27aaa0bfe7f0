#pragma once
// The start-up rules the loading screen applies once per run: the text language from the device
// language, and the first-run and low-balance rule of the stored balance.

#include <cstdint>
#include <string>

namespace plat {
class KeyValueStore;
class RecordsStore;
}  // namespace plat

class GameStart {
public:
    // A stored balance below this is replaced by the initial balance.
    static constexpr int64_t kLowBalance = 100;
    static constexpr int64_t kInitialBalance = 10000;

    // 0 (Chinese texts) for Chinese and Traditional Chinese, 1 (English texts) for every other
    // language, Simplified Chinese included. tag is a locale tag such as "zh-TW" or "en".
    static int LanguageModeFor(const std::string& tag);
    // Sets GsData::MyCoins from the stored balance. A missing entry, or one that is not a signed
    // 64-bit decimal (a damaged store), stores the initial 10000; a stored balance below 100 is
    // replaced by 10000 and stored. A stored balance of 100 or more is kept and nothing is written.
    // With records, a balance set here is booked with its ledger entry (the change from what was
    // stored, 0 when nothing readable was) in one transaction.
    static void ApplyStoredBalance(plat::KeyValueStore& store, plat::RecordsStore* records = nullptr);
    // The two halves of ApplyStoredBalance, for a caller that stores the balance later than it
    // sets it: StartBalance sets GsData::MyCoins (and logs a damaged entry) and returns whether
    // that balance must be stored; StoreStartBalance stores GsData::MyCoins with its ledger entry,
    // the change from what the store holds then.
    static bool StartBalance(const plat::KeyValueStore& store);
    static void StoreStartBalance(plat::KeyValueStore& store, plat::RecordsStore* records);
};
