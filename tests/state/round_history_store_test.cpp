// Rounds in the records store: stored with the booking they go with, read back whole, kept
// across a kill right after the booking, and brought along when an older store is migrated.

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "platform/KeyValueStore.h"
#include "platform/RecordsStore.h"
#include "state/RoundHistory.h"
#include "support/StoreFolder.h"

namespace {

// Builds a round whose outcome follows from its net. The time is derived from the balance, so
// Sample(1500, 11500) is later than Sample(-1000, 10500) although it is stored first. The id keeps
// its default.
RoundRecord Sample(int64_t net, int64_t balance) {
    RoundRecord r;
    r.time = 1798000000 + balance;
    r.game = RoundHistory::kBlackjack;
    r.room = "C";
    r.stake = 1000;
    r.hands = {{"player", "A1 K1", "blackjack"}, {"dealer", "92 72 T3", "bust"}};
    r.outcome = RoundHistory::OutcomeOf(net);
    r.net = net;
    r.balanceAfter = balance;
    return r;
}

class RoundStoreTest : public testsupport::StoreFolderTest {
protected:
    void SetUp() override {
        // The base creates the folder that path() builds on, so it has to run first.
        StoreFolderTest::SetUp();
        kvFile = path("cardroom.db");
        recFile = path("records.db");
    }
    std::string kvFile, recFile;
};

TEST_F(RoundStoreTest, ARoundIsStoredWithItsBookingAndReadBackWhole) {
    {
        // The inner scope closes both stores before they are opened again, so the checks below
        // read what reached the files. The records store is built on kv and declared after it, so
        // it is destroyed first.
        plat::SqliteStore kv(kvFile);
        plat::RecordsStore records(kv, recFile);
        kv.setString("Tamber_Credit", "11500");
        ASSERT_TRUE(records.commit(RoundHistory::Writer(records, Sample(1500, 11500))));
        kv.setString("Tamber_Credit", "10500");
        ASSERT_TRUE(records.commit(RoundHistory::Writer(records, Sample(-1000, 10500))));
    }
    plat::SqliteStore kv(kvFile);
    plat::RecordsStore records(kv, recFile);
    EXPECT_EQ(kv.getString("Tamber_Credit"), "10500");
    std::vector<RoundRecord> rounds = RoundHistory::Load(records);
    ASSERT_EQ(rounds.size(), 2u);
    RoundRecord first = Sample(1500, 11500), second = Sample(-1000, 10500);
    // The store numbers rounds from 1 in the order they were committed. Sample does not set ids,
    // so they are filled in before whole records are compared.
    first.id = 1;
    second.id = 2;
    EXPECT_EQ(rounds[0], first);
    // The second round has the earlier time, so this also shows that loading follows the order of
    // storing and not the clock.
    EXPECT_EQ(rounds[1], second);
    // A limit keeps the newest rounds, still oldest first.
    std::vector<RoundRecord> last = RoundHistory::Load(records, 1);
    ASSERT_EQ(last.size(), 1u);
    EXPECT_EQ(last[0], second);
    EXPECT_EQ(RoundHistory::Count(records), 2);
    EXPECT_TRUE(errors.empty());
}

TEST_F(RoundStoreTest, AKillRightAfterTheBookingKeepsTheRoundExactlyOnce) {
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        // Never closed: the kill ends the child the moment the commit returns.
        auto* kv = new plat::SqliteStore(kvFile);
        auto* records = new plat::RecordsStore(*kv, recFile);
        // No save() follows: the commit alone has to carry this entry to disk together with the
        // round.
        kv->setString("Tamber_Credit", "11500");
        bool stored = records->commit(RoundHistory::Writer(*records, Sample(1500, 11500)));
        // SIGKILL runs no destructors or exit handlers, so nothing can be flushed after the commit
        // has returned.
        if (stored) raise(SIGKILL);
        // Reached only when the commit failed. _exit keeps the child from running the test
        // program's own cleanup, and a normal exit makes the parent's WIFSIGNALED check fail with
        // its message.
        _exit(3);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the child did not store its round";
    plat::SqliteStore kv(kvFile);
    plat::RecordsStore records(kv, recFile);
    EXPECT_EQ(kv.getString("Tamber_Credit"), "11500");
    std::vector<RoundRecord> rounds = RoundHistory::Load(records);
    // Exactly one: opening the stores again must neither lose the round nor apply it a second
    // time.
    ASSERT_EQ(rounds.size(), 1u);
    EXPECT_EQ(rounds[0].balanceAfter, 11500);
    EXPECT_EQ(rounds[0].hands, Sample(1500, 11500).hands);
}

TEST_F(RoundStoreTest, AStoreFromBeforeTheHistoryIsMigratedAndKeepsItsPendingCredits) {
    const auto& shipped = plat::recordsMigrations();
    // With a single migration the shortened list below would equal the full one, and nothing would
    // be left to migrate.
    ASSERT_GE(shipped.size(), 2u);
    // The schema as the first build with a records store left it: pending credits only.
    const std::vector<plat::RecordsMigration> older(shipped.begin(), shipped.begin() + 1);
    {
        plat::SqliteStore kv(kvFile);
        plat::RecordsStore records(kv, recFile, plat::kStoreBusyTimeoutMs, older);
        ASSERT_EQ(records.schemaVersion(), 1);
        kv.setString("Tamber_Credit", "9000");
        // commit takes any callable that reports success as a bool, so a plain insert can stand
        // where a round's writer usually does.
        ASSERT_TRUE(records.commit([&] {
            return records.exec("INSERT INTO pending_credits (id, amount, source, created_at) VALUES (?, ?, ?, ?)",
                                {int64_t{4}, int64_t{600}, std::string("showdown"), int64_t{1798000000}});
        }));
    }
    plat::SqliteStore kv(kvFile);
    plat::RecordsStore records(kv, recFile);
    // The schema version equals the number of migrations applied, so adding one to the list needs
    // no change here.
    EXPECT_EQ(records.schemaVersion(), static_cast<int>(shipped.size()));
    // The old file must be upgraded where it is, not set aside and replaced by an empty one.
    EXPECT_TRUE(records.movedAside().empty());
    EXPECT_EQ(kv.getString("Tamber_Credit"), "9000");
    EXPECT_EQ(records.queryInt("SELECT amount FROM pending_credits WHERE id = 4").value_or(0), 600);
    EXPECT_TRUE(RoundHistory::Load(records).empty());
    // Writing a round proves the upgraded schema is usable, beyond its version number being right.
    ASSERT_TRUE(records.commit(RoundHistory::Writer(records, Sample(0, 9000))));
    ASSERT_EQ(RoundHistory::Load(records).size(), 1u);
    EXPECT_TRUE(errors.empty());
}

}  // namespace
