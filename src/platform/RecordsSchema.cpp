// The schema of the records store, oldest step first. Each entry takes the records from the
// version before it to the next; a store is brought up to date by running the steps it has not
// had yet. Add a step at the end for every change; never edit or reorder one that has landed, as
// stores out there are already past it.

#include "platform/RecordsStore.h"

namespace plat {

const std::vector<RecordsMigration>& recordsMigrations() {
    static const std::vector<RecordsMigration> steps = {
        // 1: payouts decided at the table and not yet booked into the balance. An entry is
        // written when the payout is decided and deleted in the transaction that books it.
        {"pending credits",
         "CREATE TABLE pending_credits ("
         " id INTEGER PRIMARY KEY,"
         " amount INTEGER NOT NULL,"
         " source TEXT NOT NULL,"
         " created_at INTEGER NOT NULL)"},
        // 2: every finished round of either table, written in the transaction of the round's
        // last booking. hands is a JSON list of {"seat", "cards", "kind"}; net is the player's
        // win (positive) or loss (negative); balance_after the balance once it was booked.
        {"rounds history",
         "CREATE TABLE rounds ("
         " id INTEGER PRIMARY KEY,"
         " played_at INTEGER NOT NULL,"
         " game TEXT NOT NULL,"
         " room TEXT NOT NULL,"
         " stake INTEGER NOT NULL,"
         " hands TEXT NOT NULL,"
         " outcome TEXT NOT NULL,"
         " net INTEGER NOT NULL,"
         " balance_after INTEGER NOT NULL);"
         "CREATE INDEX rounds_by_game_room ON rounds (game, room)"},
        // 3: the player's settings (sound, music, card deck, language), texts by name.
        {"settings",
         "CREATE TABLE settings ("
         " name TEXT PRIMARY KEY,"
         " value TEXT NOT NULL)"},
        // 4: a round decided at a table whose last chips have not been booked yet, written before
        // the round's pending credits and deleted in the transaction that records the round, so a
        // run killed in between has the round recorded at its next start.
        {"round drafts",
         "CREATE TABLE round_drafts ("
         " id INTEGER PRIMARY KEY,"
         " decided_at INTEGER NOT NULL,"
         " started_coins INTEGER NOT NULL,"
         " game TEXT NOT NULL,"
         " room TEXT NOT NULL,"
         " stake INTEGER NOT NULL,"
         " hands TEXT NOT NULL)"},
        // 5: the ledger: every change of the balance that is not a stake or a payout in the air
        // (a round's net, a break's bonus, free chips, an ad reward, the balance set at start),
        // with its kind, amount and the balance after it, written in the transaction that books
        // it; round_id names the round of a round's entry. A round's draft is now written when
        // its stake is taken, decided says whether the round was decided before the run ended.
        {"ledger",
         "CREATE TABLE ledger ("
         " id INTEGER PRIMARY KEY,"
         " booked_at INTEGER NOT NULL,"
         " kind TEXT NOT NULL,"
         " amount INTEGER NOT NULL,"
         " balance_after INTEGER NOT NULL,"
         " round_id INTEGER);"
         "CREATE INDEX ledger_by_kind ON ledger (kind);"
         "ALTER TABLE round_drafts ADD COLUMN decided INTEGER NOT NULL DEFAULT 0"},
    };
    return steps;
}

}  // namespace plat
