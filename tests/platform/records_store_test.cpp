/*
 * Holds a store of SQL records to its promise that a row and the key-value entries changed with it
 * are saved together or not at all. Each test opens a key-value store first and hands it to the
 * records store; being declared first, it also outlives it. Entries set on the former wait in it
 * until commit(), which runs a callback that inserts rows, or a plain save() writes them out.
 * Opening the records also runs the schema steps, and the outcomes differ: a damaged file is moved
 * aside and replaced, a newer one is kept, and a locked file or a failing step throws
 * std::runtime_error.
 */
#include <gtest/gtest.h>

#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/KeyValueStore.h"
#include "platform/Log.h"
#include "platform/RecordsStore.h"
#include "support/StoreProcesses.h"
#include "support/StoreFolder.h"

namespace fs = std::filesystem;

namespace {

// The schema version is the number of steps done, so a store opened with this list stands at
// version 1.
const std::vector<plat::RecordsMigration> kOneStep = {
    {"rounds", "CREATE TABLE rounds (n INTEGER NOT NULL)"},
};
// Begins with the same step as kOneStep, so a version 1 store can go on from there. The new column
// needs its default: SQLite refuses to add a NOT NULL column without one. The second step holds
// two statements but counts as one version.
const std::vector<plat::RecordsMigration> kTwoSteps = {
    {"rounds", "CREATE TABLE rounds (n INTEGER NOT NULL)"},
    {"round notes",
     "ALTER TABLE rounds ADD COLUMN note TEXT NOT NULL DEFAULT 'none'; CREATE INDEX rounds_n ON rounds (n)"},
};

class RecordsTest : public testsupport::StoreFolderTest {
protected:
    void SetUp() override {
        StoreFolderTest::SetUp();
        kvFile = path("cardroom.db");
        recFile = path("records.db");
    }
    // A query that gives no value counts as -1, so a missing table can't pass for an empty one
    // where a test expects 0.
    int64_t count(plat::RecordsStore& r, const std::string& sql) { return r.queryInt(sql).value_or(-1); }

    std::string kvFile, recFile;
};

// The inner block closes both stores, so the checks after it read what reached the files and not
// what was in memory.
TEST_F(RecordsTest, ACommitStoresTheRecordAndTheEntriesAndBothSurviveReopening) {
    {
        plat::SqliteStore kv(kvFile);
        plat::RecordsStore records(kv, recFile, plat::kStoreBusyTimeoutMs, kOneStep);
        kv.setString("Tamber_Credit", "1300");
        // There is no kv.save() here: the commit alone must carry the credit entry to its file
        // along with row 7.
        ASSERT_TRUE(records.commit([&] { return records.exec("INSERT INTO rounds (n) VALUES (?)", {int64_t{7}}); }));
        // A quote in a value is data, never SQL.
        ASSERT_TRUE(
            records.exec("INSERT INTO rounds (n) VALUES (length(?))", {std::string("'); DROP TABLE rounds;--")}));
    }
    plat::SqliteStore kv(kvFile);
    plat::RecordsStore records(kv, recFile, plat::kStoreBusyTimeoutMs, kOneStep);
    EXPECT_EQ(kv.getString("Tamber_Credit"), "1300");
    EXPECT_EQ(count(records, "SELECT COUNT(*) FROM rounds"), 2);
    // The bound text is 24 characters long, so the rows hold 7 and 24. Had it been run as SQL, the
    // table would be gone and count() would give -1.
    EXPECT_EQ(count(records, "SELECT MIN(n) FROM rounds"), 7);
    EXPECT_EQ(records.schemaVersion(), 1);
    // The records went into their own file, the entries stayed in theirs.
    EXPECT_FALSE(records.queryInt("SELECT COUNT(*) FROM records.sqlite_master WHERE name = 'entries'").value_or(1));
    EXPECT_TRUE(errors.empty());
}

TEST_F(RecordsTest, AKillDuringCommitsNeverPartsARecordFromItsEntry) {
    // A child commits a row together with an entry holding the number of rows, as fast as it
    // can; killed at any moment, the two files must still agree.
    for (int round = 0; round < 6; ++round) {
        // Each round starts from an empty folder, since the checks below need the rows to be
        // numbered from 1 again.
        fs::remove_all(dir);
        fs::create_directories(dir);
        ASSERT_TRUE(testsupport::KillWhileWriting(
            [&](long n) {
                // Opened in the child, once, and never closed: the kill ends it.
                static auto* kv = new plat::SqliteStore(kvFile);
                // Static, so that later calls in the same child reuse the connection, and the
                // callback below can use it without capturing it.
                static auto* records = new plat::RecordsStore(*kv, recFile, plat::kStoreBusyTimeoutMs, kOneStep);
                kv->setString("rows", std::to_string(n));
                // n is captured by value because a callback whose save failed is kept and run
                // again later, when this call's argument is gone.
                records->commit([n] { return records->exec("INSERT INTO rounds (n) VALUES (?)", {int64_t{n}}); });
            },
            static_cast<unsigned>(3000 + round * 9000)));
        plat::SqliteStore kv(kvFile);
        plat::RecordsStore records(kv, recFile, plat::kStoreBusyTimeoutMs, kOneStep);
        // Checked before the number is read, as std::stoll throws on text that holds none.
        ASSERT_TRUE(kv.hasKey("rows"));
        const int64_t rows = std::stoll(kv.getString("rows"));
        EXPECT_GE(rows, 1);
        EXPECT_EQ(count(records, "SELECT COUNT(*) FROM rounds"), rows) << "round " << round;
        // The count alone could be right by chance: with the entry at 40, rows 1 to 39 and 41 also
        // make 40, but their maximum is 41.
        EXPECT_EQ(count(records, "SELECT MAX(n) FROM rounds"), rows) << "round " << round;
        std::string verdict;
        // SQLite answers with the single row "ok" for a sound file and with rows describing the
        // faults otherwise. The prefix "records." names the records file on the connection it
        // shares with the entries.
        records.query("PRAGMA records.integrity_check", {}, [&](const plat::SqlRow& r) { verdict = r.getText(0); });
        EXPECT_EQ(verdict, "ok");
        EXPECT_TRUE(kv.movedAside().empty());
        EXPECT_TRUE(records.movedAside().empty());
    }
}

TEST_F(RecordsTest, MigrationsRunOnceEachInOrderAndKeepTheRecords) {
    {
        plat::SqliteStore kv(kvFile);
        plat::RecordsStore records(kv, recFile, plat::kStoreBusyTimeoutMs, kOneStep);
        ASSERT_EQ(records.schemaVersion(), 1);
        // This row is older than the note column, so it shows below what the second step does to
        // existing records.
        ASSERT_TRUE(records.exec("INSERT INTO rounds (n) VALUES (5)"));
    }
    {
        // Step 1 would fail if it ran again (the table exists); only step 2 runs.
        plat::SqliteStore kv(kvFile);
        plat::RecordsStore records(kv, recFile, plat::kStoreBusyTimeoutMs, kTwoSteps);
        EXPECT_EQ(records.schemaVersion(), 2);
        std::string note;
        records.query("SELECT note FROM rounds WHERE n = 5", {}, [&](const plat::SqlRow& r) { note = r.getText(0); });
        EXPECT_EQ(note, "none");
        EXPECT_TRUE(errors.empty());
    }
    // An older build keeps a newer build's records as they are.
    plat::SqliteStore kv(kvFile);
    plat::RecordsStore records(kv, recFile, plat::kStoreBusyTimeoutMs, kOneStep);
    // The file stays at version 2 though this list has one step: steps are not undone, and the
    // file is not taken for damaged.
    EXPECT_EQ(records.schemaVersion(), 2);
    EXPECT_EQ(count(records, "SELECT COUNT(*) FROM rounds"), 1);
    EXPECT_TRUE(records.movedAside().empty());
    // The list was still empty after the second opening, so this one message comes from the third.
    // The size is asserted because errors[0] is read next.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("newer than this build"), std::string::npos) << errors[0];
}

TEST_F(RecordsTest, MigrationsThatFailPartWayLeaveTheRecordsAsTheyWere) {
    // The second step fails (its table is the first step's); the first must not stay done.
    const std::vector<plat::RecordsMigration> secondFails = {
        kOneStep[0],
        {"rounds again", "CREATE TABLE rounds (n INTEGER NOT NULL)"},
    };
    {
        plat::SqliteStore kv(kvFile);
        try {
            plat::RecordsStore records(kv, recFile, plat::kStoreBusyTimeoutMs, secondFails);
            FAIL() << "a failed migration opened the records";
        } catch (const std::runtime_error& e) {
            // The message counts steps from 1, so the failing secondFails[1] is "migration 2".
            EXPECT_NE(std::string(e.what()).find("migration 2 \"rounds again\""), std::string::npos) << e.what();
        }
    }
    // Read through plain SQLite, because opening a RecordsStore would run the steps again and
    // change what is being looked at.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(recFile.c_str(), &db), SQLITE_OK);
    auto one = [&](const char* sql) {
        sqlite3_stmt* st = nullptr;
        // Stays -1 if the statement can't be prepared or gives no row, so an error doesn't look
        // like the expected 0.
        int v = -1;
        if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW) {
            v = sqlite3_column_int(st, 0);
        }
        sqlite3_finalize(st);
        return v;
    };
    // Version 0 and no table: the first step succeeded by itself but was rolled back with the
    // second.
    EXPECT_EQ(one("PRAGMA user_version"), 0);
    EXPECT_EQ(one("SELECT COUNT(*) FROM sqlite_master WHERE name = 'rounds'"), 0);
    sqlite3_close(db);
    // The next start with a good schema makes the records from the start.
    plat::SqliteStore kv(kvFile);
    plat::RecordsStore records(kv, recFile, plat::kStoreBusyTimeoutMs, kTwoSteps);
    // Had the first step's table been left behind, its CREATE TABLE would fail here and the
    // constructor would throw.
    EXPECT_EQ(records.schemaVersion(), 2);
    EXPECT_TRUE(records.movedAside().empty());
}

TEST_F(RecordsTest, TheShippedSchemaMigratesAFreshStore) {
    plat::MemoryStore kv;
    plat::RecordsStore records(kv);
    EXPECT_EQ(records.schemaVersion(), static_cast<int>(plat::recordsMigrations().size()));
    // 0 and not -1, so the shipped steps did create the table.
    EXPECT_EQ(count(records, "SELECT COUNT(*) FROM pending_credits"), 0);
}

// Ways a records file can be damaged; each is moved aside and the balance is untouched.
struct DamagedRecords {
    const char* name;
    // Gets the path of the records file. The test opens no records store before calling it, so
    // each function has to create the file as well as damage it.
    void (*damage)(const std::string& file);
};

// GoogleTest finds this by argument type and prints the name instead of the struct's raw bytes.
void PrintTo(const DamagedRecords& c, std::ostream* os) { *os << c.name; }

// An SQLite file starts with a 100-byte header, so one byte can't be a database. The temporary
// stream closes, and so writes, at the end of the statement.
void WriteOneByte(const std::string& file) { std::ofstream(file, std::ios::binary) << "x"; }

void CorruptAPage(const std::string& file) {
    {
        sqlite3* db = nullptr;
        sqlite3_open(file.c_str(), &db);
        sqlite3_exec(db,
                     "CREATE TABLE rounds (n INTEGER NOT NULL, pad TEXT); WITH RECURSIVE c(i) AS (SELECT 1 UNION ALL "
                     "SELECT i + 1 FROM c WHERE i < 2000) INSERT INTO rounds SELECT i, hex(randomblob(40)) FROM c;",
                     nullptr, nullptr, nullptr);
        sqlite3_close(db);
    }
    // Scribble over the middle of the file, past the header page.
    std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
    // 2000 rows with 80 hex digits each make over 160,000 bytes, so the middle lies beyond even
    // SQLite's largest page of 65,536. Opening for both reading and writing keeps the contents;
    // writing alone would empty the file.
    f.seekp(static_cast<std::streamoff>(fs::file_size(file) / 2));
    std::string junk(6000, '\x5a');
    f.write(junk.data(), static_cast<std::streamsize>(junk.size()));
}

// A records file whose tables are not those of its schema version.
void WithSql(const std::string& file, const char* sql) {
    sqlite3* db = nullptr;
    sqlite3_open(file.c_str(), &db);
    sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
    sqlite3_close(db);
}
// The file claims that step 1 was done but holds no table, so the version number alone can't vouch
// for the schema.
void DropATable(const std::string& file) { WithSql(file, "PRAGMA user_version = 1"); }
// The table has the right name and version, but n is of another type and there is a column that
// the step doesn't make.
void ATableOfAnotherShape(const std::string& file) {
    WithSql(file, "CREATE TABLE rounds (n TEXT, extra INTEGER); PRAGMA user_version = 1");
}
// The version stays 0 with the table already there, so step 1's CREATE TABLE would fail on it.
void AStrayTableBeforeTheFirstStep(const std::string& file) {
    WithSql(file, "CREATE TABLE rounds (n INTEGER NOT NULL)");
}

// WithParamInterface adds just the parameter; TestWithParam would bring in a second
// ::testing::Test base beside the one from RecordsTest.
class DamagedRecordsTest : public RecordsTest, public ::testing::WithParamInterface<DamagedRecords> {};

TEST_P(DamagedRecordsTest, IsMovedAsideAndNewRecordsStartWithoutTouchingTheBalance) {
    {
        plat::SqliteStore kv(kvFile);
        kv.setString("Tamber_Credit", "5555");
        kv.setInt("Ads_cnt", 1);
        ASSERT_TRUE(kv.save());
    }
    GetParam().damage(recFile);
    // Measured before the store sees the file, to show below that the moved file was kept at its
    // full size.
    const auto damagedSize = fs::file_size(recFile);
    plat::SqliteStore kv(kvFile);
    plat::RecordsStore records(kv, recFile, plat::kStoreBusyTimeoutMs, kOneStep);
    ASSERT_FALSE(records.movedAside().empty());
    EXPECT_EQ(fs::file_size(records.movedAside()), damagedSize);
    EXPECT_EQ(records.schemaVersion(), 1);
    EXPECT_EQ(count(records, "SELECT COUNT(*) FROM rounds"), 0);
    EXPECT_EQ(kv.getString("Tamber_Credit"), "5555");
    EXPECT_EQ(kv.getInt("Ads_cnt"), 1);
    EXPECT_TRUE(kv.movedAside().empty());
    ASSERT_EQ(errors.size(), 1u);
    // The one message must name where the old file went, so that it can be found again.
    EXPECT_NE(errors[0].find(records.movedAside()), std::string::npos) << errors[0];
}

INSTANTIATE_TEST_SUITE_P(
    Ways, DamagedRecordsTest,
    ::testing::Values(DamagedRecords{"OneByte", WriteOneByte}, DamagedRecords{"CorruptPage", CorruptAPage},
                      DamagedRecords{"ADroppedTable", DropATable},
                      DamagedRecords{"ATableOfAnotherShape", ATableOfAnotherShape},
                      DamagedRecords{"AStrayTableBeforeTheFirstStep", AStrayTableBeforeTheFirstStep}),
    [](const ::testing::TestParamInfo<DamagedRecords>& info) { return std::string(info.param.name); });

TEST_F(RecordsTest, RecordsLockedByAnotherProcessAreReportedAndKept) {
    {
        plat::SqliteStore kv(kvFile);
        plat::RecordsStore records(kv, recFile, plat::kStoreBusyTimeoutMs, kOneStep);
        ASSERT_TRUE(records.exec("INSERT INTO rounds (n) VALUES (9)"));
    }
    // Taken after the block above has closed its stores: the table must exist for the insert, and
    // the exclusive lock needs the file free. Row 10 is never committed.
    testsupport::LockHolder holder(recFile, "BEGIN EXCLUSIVE; INSERT INTO rounds (n) VALUES (10);");
    ASSERT_TRUE(holder.locked());
    {
        plat::SqliteStore kv(kvFile);
        try {
            plat::RecordsStore records(kv, recFile, 200, kOneStep);
            FAIL() << "locked records were opened";
        } catch (const std::runtime_error& e) {
            // A lock is no damage: the constructor gives up after its 200 ms wait and leaves the
            // file in place.
            EXPECT_NE(std::string(e.what()).find("locked by another program"), std::string::npos) << e.what();
        }
    }
    holder.release();
    plat::SqliteStore kv(kvFile);
    plat::RecordsStore records(kv, recFile, 200, kOneStep);
    EXPECT_TRUE(records.movedAside().empty());
    EXPECT_EQ(count(records, "SELECT COUNT(*) FROM rounds"), 1);
}

// A save of entries alone writes the key-value file only: another program holding the records
// does not keep the balance from being saved.
TEST_F(RecordsTest, EntriesAloneAreSavedWhileTheRecordsAreLocked) {
    {
        plat::SqliteStore kv(kvFile, 200);
        // Opened before the lock is taken, since opening locked records throws.
        plat::RecordsStore records(kv, recFile, 200, kOneStep);
        testsupport::LockHolder holder(recFile, "BEGIN EXCLUSIVE; INSERT INTO rounds (n) VALUES (10);");
        ASSERT_TRUE(holder.locked());
        kv.setString("Tamber_Credit", "4200");
        EXPECT_TRUE(kv.save());
        // A commit with a record waits for the records, and keeps both for the next save.
        kv.setInt("Ads_cnt", 3);
        EXPECT_FALSE(records.commit([&] { return records.exec("INSERT INTO rounds (n) VALUES (11)"); }));
        holder.release();
        // This plain save also runs the callback kept from the failed commit, so row 11 and
        // Ads_cnt arrive together. The callback refers to records, which must therefore still be
        // alive here.
        EXPECT_TRUE(kv.save());
    }
    plat::SqliteStore kv(kvFile);
    plat::RecordsStore records(kv, recFile, 200, kOneStep);
    EXPECT_EQ(kv.getString("Tamber_Credit"), "4200");
    EXPECT_EQ(kv.getInt("Ads_cnt"), 3);
    EXPECT_EQ(count(records, "SELECT COUNT(*) FROM rounds WHERE n = 11"), 1);
    EXPECT_EQ(count(records, "SELECT COUNT(*) FROM rounds WHERE n = 10"), 0) << "the other program's rolled back";
}

TEST_F(RecordsTest, AFailedCommitIsStoredWithTheNextSaveAndAGivenUpOneNever) {
    plat::MemoryStore kv;
    plat::RecordsStore records(kv, kOneStep);
    kv.setString("Tamber_Credit", "800");
    kv.failSaves = true;
    int runs = 0;
    EXPECT_FALSE(records.commit([&] {
        // Counts runs outside the database, so a rollback doesn't undo it: once in the failed
        // commit and once in the later save make the 2 expected below.
        ++runs;
        return records.exec("INSERT INTO rounds (n) VALUES (1)");
    }));
    // The callback did insert its row, but with the entries unsaved the row was rolled back too.
    EXPECT_EQ(count(records, "SELECT COUNT(*) FROM rounds"), 0);
    EXPECT_TRUE(kv.savedEntries().empty());
    kv.failSaves = false;
    kv.setInt("Ads_cnt", 2);
    ASSERT_TRUE(kv.save());  // a plain save carries the waiting record with it
    EXPECT_EQ(runs, 2);
    EXPECT_EQ(count(records, "SELECT COUNT(*) FROM rounds"), 1);
    EXPECT_EQ(std::get<std::string>(kv.savedEntries().at("Tamber_Credit")), "800");

    kv.setString("Tamber_Credit", "900");
    // The insert runs first and then "&& false" makes the callback itself report failure. That
    // gives the record up, unlike a failed save, which keeps it for another try.
    EXPECT_FALSE(records.commit([&] { return records.exec("INSERT INTO rounds (n) VALUES (2)") && false; }));
    EXPECT_EQ(count(records, "SELECT COUNT(*) FROM rounds"), 1);  // its insert was rolled back
    EXPECT_EQ(std::get<std::string>(kv.savedEntries().at("Tamber_Credit")), "800");
    ASSERT_TRUE(kv.save());
    // Still 1: the save stores the waiting 900 but doesn't run the given-up callback again, which
    // would have made it 2.
    EXPECT_EQ(count(records, "SELECT COUNT(*) FROM rounds"), 1);
    EXPECT_EQ(std::get<std::string>(kv.savedEntries().at("Tamber_Credit")), "900");
}

}  // namespace
