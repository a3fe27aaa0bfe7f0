#pragma once
// Every change of the player's balance goes through here, so each is booked the same way: the
// balance (GsData::MyCoins) changes with saturating arithmetic at the signed 64-bit limits, is
// written under the balance key and saved at once.
//
// Winnings that fly as chips are journalled: when a payout is decided it is recorded as a
// pending credit in the records store (durably, before the chips leave), and when the chips land
// the credit is added to the balance and its entry deleted in one transaction. A run killed in
// between leaves the entry, which the next start books (BookLeftovers) before anything else
// looks at the balance; so a decided payout is booked exactly once.

#include <cstdint>
#include <functional>
#include <string>

namespace plat {
class Engine;
class RecordsStore;
}  // namespace plat

class ChipBook {
public:
    // The largest payout one flight of chips to the player can carry: a NiuNiu stake at room D's
    // top multiples (10000 x banker x4 x bet x5) won at five faces' x5, with the stake back. A
    // Blackjack payout is smaller (a doubled top stake won at the five-card rate and returned is
    // 600,000). A journalled credit outside 1 .. this is not one the game wrote.
    static constexpr int64_t kLargestPayout = 10000LL * 4 * 5 * (5 + 1);

    // The kinds of the ledger's entries (the records' table "ledger"). Every change of the
    // balance is in the ledger, except stakes and payouts, which are in their round's entry.
    static constexpr const char* kRound = "round";           // a round's net, with its record
    static constexpr const char* kFreeChips = "free-chips";  // free chips granted without a video
    static constexpr const char* kAdReward = "ad-reward";    // a rewarded video watched
    static constexpr const char* kBonus = "bonus";           // an advertisement break's bonus
    static constexpr const char* kStart = "start";           // the balance set at start (first run, low)

    // The run's state kept here (the credits booked, whether the records refused a write and
    // the player was told) as at the start of a run.
    static void ResetStatics();

    static int64_t SaturatingAdd(int64_t a, int64_t b);
    static int64_t SaturatingSub(int64_t a, int64_t b);

    // Adds delta (negative: takes it) to the balance and books it. Returns whether it was saved.
    static bool Book(plat::Engine& engine, int64_t delta);
    // Chips that come from outside play (free chips, an ad reward, a bonus): added to the balance
    // and booked with their ledger entry in one transaction. A round open meanwhile does not
    // count them in its net. Returns whether it was stored.
    static bool Credit(plat::Engine& engine, const char* kind, int64_t amount);
    // The writes of one ledger entry, for the transaction that books it.
    static std::function<bool()> LedgerWriter(plat::RecordsStore& records, std::string kind, int64_t amount,
                                              int64_t balanceAfter);
    // The saturating sum of every Credit of this run, so a round in progress can leave them out.
    static int64_t CreditsBooked();
    // A stake leaves the balance and is booked at once.
    static bool TakeStake(plat::Engine& engine, int64_t stake) { return Book(engine, SaturatingSub(0, stake)); }

    // Records a decided payout of amount to the player as a pending credit and stores it at once
    // (with any unsaved entries of the key-value store). Returns its id for Land. When the
    // records refuse the entry, a kill in the chips' flight would lose the payout: it is booked
    // into the balance at once instead, and kBookedAtOnce is returned.
    static int64_t RecordPending(plat::Engine& engine, int64_t amount, const std::string& source);
    static constexpr int64_t kBookedAtOnce = -1;
    // What the landing of pending credit id still adds to the balance: amount, or 0 for a payout
    // booked at once.
    static int64_t StillToLand(int64_t id, int64_t amount) { return id == kBookedAtOnce ? 0 : amount; }
    // The chips of pending credit id landed: amount is added to the balance, and the new balance
    // and the deletion of the entry are stored in one transaction, with alsoRecord's writes
    // (through engine.records().exec) when one is given. id 0 books amount without an entry;
    // kBookedAtOnce books nothing more.
    static bool Land(plat::Engine& engine, int64_t id, int64_t amount, const std::function<bool()>& alsoRecord = {});

    // At start: every pending credit left by an earlier run is added to the balance and deleted
    // in one transaction, with one log line. An entry that no payout could be (not above 0, or
    // above kLargestPayout) is deleted unbooked, with an error line naming it. Reads the balance from the key-value
    // store (a damaged or missing balance counts as 0 here; the loading screen's rule follows). Returns the amount
    // booked.
    static int64_t BookLeftovers(plat::Engine& engine);
    // Stores work (writes through engine.records().exec) with the key-value store's unsaved
    // entries in one transaction. When the records refuse the work, the entries are saved on
    // their own at once, so the balance never waits on the records, and the player is to be told
    // (TakeRecordsWarning). Returns whether the work was stored.
    static bool Commit(plat::Engine& engine, std::function<bool()> work);
    // True once, the first time it is asked after the records refused a write: the player is to
    // be told that the record cannot be kept.
    static bool TakeRecordsWarning();

    // The sum of the pending credits, saturated.
    static int64_t PendingTotal(plat::RecordsStore& records);
};
