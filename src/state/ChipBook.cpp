#include "state/ChipBook.h"

#include <algorithm>
#include <memory>
#include <ctime>
#include <vector>

#include <fmt/format.h>

#include "cards/ChipMath.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/RecordsStore.h"
#include "state/GsData.h"
#include "state/MyTools.h"

namespace {

// Ids of pending credits are chosen here rather than by the insert, so a credit whose insert
// waits for a later transaction (after a failed one) already has the id its landing deletes.
int64_t NextPendingId(plat::RecordsStore& records) {
    static int64_t lastIssued = 0;
    int64_t stored = records.queryInt("SELECT MAX(id) FROM pending_credits").value_or(0);
    lastIssued = std::max(lastIssued, stored) + 1;
    return lastIssued;
}

void StoreBalance(plat::Engine& engine) { MyTools::SetLong(engine.store(), MyTools::kBalanceKey, GsData::MyCoins); }

int64_t creditsBooked = 0;
bool recordsRefused = false;
bool recordsWarned = false;

// What became of a commit: whether it was stored, and whether its work failed (the records
// refused its writes) rather than the transaction. The flag is shared with the work, which the
// records may run again in a later save.
struct Attempt {
    bool stored = false;
    bool refused = false;
};

Attempt TryCommit(plat::RecordsStore& records, std::function<bool()> work) {
    auto refused = std::make_shared<bool>(false);
    const bool stored = records.commit([work = std::move(work), refused] {
        *refused = !work();
        return !*refused;
    });
    return {stored, *refused};
}

}  // namespace

void ChipBook::ResetStatics() {
    creditsBooked = 0;
    recordsRefused = false;
    recordsWarned = false;
}

int64_t ChipBook::SaturatingAdd(int64_t a, int64_t b) { return chip_math::SaturatingAdd(a, b); }

int64_t ChipBook::SaturatingSub(int64_t a, int64_t b) { return chip_math::SaturatingSub(a, b); }

bool ChipBook::Book(plat::Engine& engine, int64_t delta) {
    GsData::MyCoins = SaturatingAdd(GsData::MyCoins, delta);
    StoreBalance(engine);
    return engine.store().save();
}

bool ChipBook::Credit(plat::Engine& engine, const char* kind, int64_t amount) {
    const int64_t before = GsData::MyCoins;
    GsData::MyCoins = SaturatingAdd(before, amount);
    const int64_t moved = SaturatingSub(GsData::MyCoins, before);
    creditsBooked = SaturatingAdd(creditsBooked, moved);
    StoreBalance(engine);
    plat::RecordsStore& records = engine.records();
    return Commit(engine, [&records, entry = LedgerWriter(records, kind, moved, GsData::MyCoins), moved] {
        // A round a killed run leaves open is closed at the next start from the balance it began
        // with: credits booked since then are not its winnings.
        return entry() && records.exec("UPDATE round_drafts SET started_coins = started_coins + ?", {moved});
    });
}

std::function<bool()> ChipBook::LedgerWriter(plat::RecordsStore& records, std::string kind, int64_t amount,
                                             int64_t balanceAfter) {
    const int64_t now = static_cast<int64_t>(std::time(nullptr));
    return [&records, kind = std::move(kind), amount, balanceAfter, now] {
        return records.exec("INSERT INTO ledger (booked_at, kind, amount, balance_after) VALUES (?, ?, ?, ?)",
                            {now, kind, amount, balanceAfter});
    };
}

int64_t ChipBook::CreditsBooked() { return creditsBooked; }

int64_t ChipBook::RecordPending(plat::Engine& engine, int64_t amount, const std::string& source) {
    plat::RecordsStore& records = engine.records();
    const int64_t id = NextPendingId(records);
    const int64_t now = static_cast<int64_t>(std::time(nullptr));
    // Should this transaction fail, the insert is made by the next one that is stored, before
    // the landing's deletion, so the entry and the booking still never part.
    const Attempt journalled = TryCommit(records, [&records, id, amount, source, now] {
        return records.exec(
            "INSERT OR REPLACE INTO pending_credits (id, amount, source, created_at) VALUES (?, ?, ?, ?)",
            {id, amount, source, now});
    });
    if (!journalled.refused) return id;
    // The records cannot journal it: the payout is the player's from now, whatever stops the run.
    recordsRefused = true;
    Book(engine, amount);
    plat::logError(fmt::format("The payout of {} chips could not be journalled; it was booked at once.", amount));
    return kBookedAtOnce;
}

bool ChipBook::Commit(plat::Engine& engine, std::function<bool()> work) {
    const Attempt attempt = TryCommit(engine.records(), std::move(work));
    if (!attempt.stored && attempt.refused) {
        recordsRefused = true;
        engine.store().save();
    }
    return attempt.stored;
}

bool ChipBook::TakeRecordsWarning() {
    if (!recordsRefused || recordsWarned) return false;
    recordsWarned = true;
    return true;
}

bool ChipBook::Land(plat::Engine& engine, int64_t id, int64_t amount, const std::function<bool()>& alsoRecord) {
    GsData::MyCoins = SaturatingAdd(GsData::MyCoins, StillToLand(id, amount));
    StoreBalance(engine);
    plat::RecordsStore& records = engine.records();
    return Commit(engine, [&records, id, alsoRecord] {
        if (id > 0 && !records.exec("DELETE FROM pending_credits WHERE id = ?", {id})) return false;
        return !alsoRecord || alsoRecord();
    });
}

int64_t ChipBook::PendingTotal(plat::RecordsStore& records) {
    int64_t total = 0;
    records.query("SELECT amount FROM pending_credits", {},
                  [&](const plat::SqlRow& row) { total = SaturatingAdd(total, row.getInt(0)); });
    return total;
}

int64_t ChipBook::BookLeftovers(plat::Engine& engine) {
    plat::RecordsStore& records = engine.records();
    int64_t total = 0;
    int64_t last = 0;
    int count = 0;
    int dropped = 0;
    records.query("SELECT id, amount FROM pending_credits ORDER BY id", {}, [&](const plat::SqlRow& row) {
        last = row.getInt(0);
        const int64_t amount = row.getInt(1);
        if (amount <= 0 || amount > kLargestPayout) {
            // Not a payout the tables make: a damaged or altered record, never added to the balance.
            plat::logError(
                fmt::format("A pending credit of {} chips (entry {}) is no payout a round can make; it was "
                            "dropped and not booked.",
                            amount, last));
            ++dropped;
            return;
        }
        total = SaturatingAdd(total, amount);
        ++count;
    });
    auto clearJournal = [&records, last] { return records.exec("DELETE FROM pending_credits WHERE id <= ?", {last}); };
    if (count == 0 && dropped > 0) records.commit(clearJournal);
    if (count == 0) return 0;
    // A missing or damaged balance is the balance a first run starts with, so the winnings are
    // added to what the player would have had.
    int64_t base = MyTools::TryGetLong(engine.store(), MyTools::kBalanceKey).value_or(GsData::MyCoins);
    GsData::MyCoins = SaturatingAdd(base, total);
    StoreBalance(engine);
    const Attempt cleared = TryCommit(records, clearJournal);
    if (!cleared.stored && cleared.refused) {
        // Entries that cannot be cleared would be booked again at every start: they stay in the
        // journal, unbooked, for a run whose records can be written. (A transaction that failed
        // otherwise keeps the deletion waiting, to be stored with the balance.)
        GsData::MyCoins = base;
        StoreBalance(engine);
        engine.store().save();
        recordsRefused = true;
        plat::logError(
            fmt::format("The {} chips still in the air cannot be cleared from the records; they stay "
                        "there and are booked once the records can be written.",
                        total));
        return 0;
    }
    plat::logDebug(
        fmt::format("Booked {} chips of {} payout(s) still in the air when the last run ended; balance {}{}.", total,
                    count, GsData::MyCoins, cleared.stored ? "" : " (not yet saved)"));
    return total;
}
