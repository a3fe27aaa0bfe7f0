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
    };
    return steps;
}

}  // namespace plat
