// The rounds in the records store: the table "rounds" (see RecordsSchema.cpp), one row a round,
// its hands as a JSON list.

#include <algorithm>
#include <chrono>
#include <ctime>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/RecordsStore.h"
#include "state/ChipBook.h"
#include "state/RoundHistory.h"

namespace RoundHistory {

namespace {

// An empty hand list is stored as "[]". The three keys are the ones handsFrom reads back, so they
// must change together; dump throws on text that isn't valid UTF-8.
std::string handsJson(const std::vector<RoundHand>& hands) {
    nlohmann::json list = nlohmann::json::array();
    for (const RoundHand& h : hands) list.push_back({{"seat", h.seat}, {"cards", h.cards}, {"kind", h.kind}});
    return list.dump();
}

std::vector<RoundHand> handsFrom(const std::string& text) {
    std::vector<RoundHand> hands;
    // With exceptions turned off, text that doesn't parse gives a discarded value, which is not an
    // array, so a damaged entry yields no hands while the rest of the round still loads.
    nlohmann::json list = nlohmann::json::parse(text, nullptr, false);
    if (!list.is_array()) return hands;
    for (const auto& h : list) {
        if (!h.is_object()) continue;
        // A missing key reads as empty text.
        hands.push_back({h.value("seat", ""), h.value("cards", ""), h.value("kind", "")});
    }
    return hands;
}

}  // namespace

// The returned function holds its own copy of the round but only a reference to the store, so the
// store must outlive it. The ledger row takes its round_id from last_insert_rowid(), so no other
// insert may come between the two statements; if the first fails, the second is not run.
std::function<bool()> Writer(plat::RecordsStore& records, RoundRecord round) {
    return [&records, round]() mutable {
        // The filled-in time stays in the function's own copy, so both rows carry the same one.
        if (round.time == 0) round.time = static_cast<int64_t>(std::time(nullptr));
        // The round and its ledger entry, which names it.
        return records.exec(
                   "INSERT INTO rounds (played_at, game, room, stake, hands, outcome, net, balance_after) "
                   "VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
                   {round.time, round.game, round.room, round.stake, handsJson(round.hands), round.outcome, round.net,
                    round.balanceAfter}) &&
               records.exec(
                   "INSERT INTO ledger (booked_at, kind, amount, balance_after, round_id) "
                   "VALUES (?, ?, ?, ?, last_insert_rowid())",
                   {round.time, ChipBook::kRound, round.net, round.balanceAfter});
    };
}

bool Record(plat::Engine& engine, const RoundRecord& round) {
    return ChipBook::Commit(engine, Writer(engine.records(), round));
}

// A limit of 0 or less is passed on as -1, which SQLite takes as no limit.
std::vector<RoundRecord> Load(plat::RecordsStore& records, int64_t limit) {
    std::vector<RoundRecord> rounds;
    // The newest rows by id, put back in the order they were played.
    records.query(
        "SELECT id, played_at, game, room, stake, hands, outcome, net, balance_after FROM rounds "
        "ORDER BY id DESC LIMIT ?",
        {limit > 0 ? limit : int64_t{-1}}, [&](const plat::SqlRow& row) {
            RoundRecord r;
            r.id = row.getInt(0);
            r.time = row.getInt(1);
            r.game = row.getText(2);
            r.room = row.getText(3);
            r.stake = row.getInt(4);
            r.hands = handsFrom(row.getText(5));
            r.outcome = row.getText(6);
            r.net = row.getInt(7);
            r.balanceAfter = row.getInt(8);
            rounds.push_back(std::move(r));
        });
    // With rows 1 to 5 stored and a limit of 2, the query yields 5, 4 and this returns 4, 5.
    return {rounds.rbegin(), rounds.rend()};
}

static int64_t nowSeconds(plat::Engine& engine) {
    return std::chrono::duration_cast<std::chrono::seconds>(engine.utcClock().utcNow().time_since_epoch()).count();
}

// Remembers the balance before the stake and the credits booked so far; Close needs both to tell
// winnings from credits. Call it before the stake is taken, or the stake would be missing from the
// net.
void RoundInProgress::Open(plat::Engine& engine, int64_t coinsBeforeStake, const RoundRecord& round) {
    startCoins_ = coinsBeforeStake;
    creditsAtOpen_ = ChipBook::CreditsBooked();
    open_ = true;
    // Clearing the id makes StoreDraft issue a new one for this round.
    draftId_ = 0;
    StoreDraft(engine, round, false);
}

void RoundInProgress::Drop(plat::Engine& engine) {
    open_ = false;
    if (draftId_ == 0) return;
    plat::RecordsStore& records = engine.records();
    // The id is captured by value because draftId_ is cleared right after, and the delete may run
    // in a later transaction.
    ChipBook::Commit(engine,
                     [&records, id = draftId_] { return records.exec("DELETE FROM round_drafts WHERE id = ?", {id}); });
    draftId_ = 0;
}

// Rewrites the row made by Open under the same id, now marked decided, so that CloseDrafts takes
// the outcome from the net instead of recording the round as left.
void RoundInProgress::Draft(plat::Engine& engine, const RoundRecord& round) { StoreDraft(engine, round, true); }

void RoundInProgress::StoreDraft(plat::Engine& engine, const RoundRecord& round, bool decided) {
    plat::RecordsStore& records = engine.records();
    // The id is chosen here, so a draft whose insert waits for a later transaction (after a
    // failed one) already has the id the closing transaction deletes. A round's draft keeps its
    // id from its opening to its decision.
    static int64_t lastIssued = 0;
    if (draftId_ == 0) {
        // Takes the larger of the last id issued and the highest stored, plus one: with 9 issued
        // but still waiting and 7 stored, the next is 10.
        lastIssued = std::max(lastIssued, records.queryInt("SELECT MAX(id) FROM round_drafts").value_or(0)) + 1;
        draftId_ = lastIssued;
    }
    // The balance the round began with, less the credits booked since, as a killed run's draft
    // has it (ChipBook::Credit moves the stored one alike).
    const int64_t coins = ChipBook::SaturatingAdd(startCoins_, ChipBook::CreditsBooked() - creditsAtOpen_);
    // Everything but the store is captured by value, so a write that runs later still stores the
    // round as it was now. A round begun at 10000 with 5000 credited since is stored with
    // started_coins 15000.
    ChipBook::Commit(engine, [&records, id = draftId_, at = nowSeconds(engine), coins, round, decided,
                              hands = handsJson(round.hands)] {
        return records.exec(
            "INSERT OR REPLACE INTO round_drafts (id, decided_at, started_coins, game, room, stake, hands, decided) "
            "VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
            {id, at, coins, round.game, round.room, round.stake, hands, int64_t{decided ? 1 : 0}});
    });
}

// Takes the round out of progress at once, before the returned function has run, so call it once
// per round and run what it returns. Begun at 10000, with 5000 credited meanwhile and a final
// balance of 15500, the net is 15500 - 15000 = 500, a win.
std::function<bool()> RoundInProgress::Close(plat::Engine& engine, RoundRecord round, int64_t balanceAfter) {
    open_ = false;
    round.time = nowSeconds(engine);
    // Credits booked while the round was open (free chips, a reward) are not its winnings.
    round.net = ChipBook::SaturatingSub(
        balanceAfter, ChipBook::SaturatingAdd(startCoins_, ChipBook::CreditsBooked() - creditsAtOpen_));
    // A round that was left keeps that word; its net alone would name it won, lost or pushed.
    if (round.outcome != kLeft) round.outcome = OutcomeOf(round.net);
    round.balanceAfter = balanceAfter;
    visitNet_ = ChipBook::SaturatingAdd(visitNet_, round.net);
    plat::RecordsStore& records = engine.records();
    // The id moves into the returned function and the member is cleared, so the next round cannot
    // reuse this one's draft.
    const int64_t draft = draftId_;
    draftId_ = 0;
    return [&records, draft, write = Writer(records, std::move(round))]() mutable {
        // The draft is deleted only after the round is written; without a draft the write alone
        // decides the result.
        return write() && (draft == 0 || records.exec("DELETE FROM round_drafts WHERE id = ?", {draft}));
    };
}

// The net is the given balance less the draft's started_coins: 10500 against 10000 gives 500,
// recorded as won if the round was decided and as left if not. The balance must already include
// the pending credits.
int64_t CloseDrafts(plat::Engine& engine, int64_t balance) {
    plat::RecordsStore& records = engine.records();
    std::vector<std::pair<int64_t, RoundRecord>> drafts;
    records.query(
        "SELECT id, decided_at, started_coins, game, room, stake, hands, decided FROM round_drafts ORDER BY id", {},
        [&](const plat::SqlRow& row) {
            RoundRecord r;
            r.time = row.getInt(1);
            r.game = row.getText(3);
            r.room = row.getText(4);
            r.stake = row.getInt(5);
            r.hands = handsFrom(row.getText(6));
            r.net = ChipBook::SaturatingSub(balance, row.getInt(2));
            // A round the run had not decided was left when it ended.
            r.outcome = row.getInt(7) != 0 ? OutcomeOf(r.net) : kLeft;
            r.balanceAfter = balance;
            drafts.emplace_back(row.getInt(0), std::move(r));
        });
    if (drafts.empty()) return 0;
    // The first failed write ends the batch with false, and the function then reports 0 rounds
    // recorded.
    bool stored = ChipBook::Commit(engine, [&records, drafts] {
        for (const auto& [id, round] : drafts) {
            if (!Writer(records, round)() || !records.exec("DELETE FROM round_drafts WHERE id = ?", {id})) return false;
        }
        return true;
    });
    if (!stored) return 0;
    plat::logDebug(fmt::format("Recorded {} round(s) a stopped run had decided but not booked.", drafts.size()));
    return static_cast<int64_t>(drafts.size());
}

// Close runs before Commit starts, so the round is closed and counted in VisitNet whether or not
// the commit succeeds.
bool RoundInProgress::Record(plat::Engine& engine, RoundRecord round, int64_t balanceAfter) {
    return ChipBook::Commit(engine, Close(engine, std::move(round), balanceAfter));
}

int64_t Count(plat::RecordsStore& records) { return records.queryInt("SELECT COUNT(*) FROM rounds").value_or(0); }

// Adds the amounts up here rather than with SQL's SUM, so a huge total saturates instead of
// failing the query.
Credits LoadCredits(plat::RecordsStore& records) {
    Credits out;
    records.query("SELECT kind, amount FROM ledger WHERE kind <> ?", {ChipBook::kRound}, [&](const plat::SqlRow& row) {
        CreditTally& t = out[row.getText(0)];
        ++t.count;
        t.chips = ChipBook::SaturatingAdd(t.chips, row.getInt(1));
    });
    return out;
}

}  // namespace RoundHistory
