/*
 * Runs the SQLite key-value store against real files: saving and reopening, a kill in mid-write,
 * damaged and empty files, locks held by another process, and a path where no file can be made.
 * The tests share `file`, the store's path, and the base fixture's `errors`, which shows whether
 * the store reported anything. Many of them open a second store on the same path, because only
 * that proves what reached the disk. A damaged file must be moved aside with its bytes kept, while
 * a locked one must stay where it is. The closing test checks a failed save on the in-memory
 * store.
 */
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <sqlite3.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/KeyValueStore.h"
#include "platform/Log.h"
#include "support/StoreProcesses.h"
#include "support/StoreFolder.h"

namespace fs = std::filesystem;

namespace {

class StoreTest : public testsupport::StoreFolderTest {
protected:
    void SetUp() override {
        StoreFolderTest::SetUp();
        file = path("cardroom.db");
    }
    // A store holding a balance of 4321.
    void saveABalance() {
        plat::SqliteStore store(file);
        store.setString("Tamber_Credit", "4321");
        ASSERT_TRUE(store.save());
    }
    std::string file;
};

TEST_F(StoreTest, EntriesSurviveClosingAndReopening) {
    {
        plat::SqliteStore store(file);
        // The smallest int64_t, held as text, has to come back digit for digit.
        store.setString("Tamber_Credit", "-9223372036854775808");
        store.setInt("Ads_cnt", 2);
        // Despite its name this key is stored, because save() follows it. Only "unsaved2", set
        // after that save, is lost: closing a store does not save it.
        store.setString("unsaved", "x");
        // A key with a quote and SQL in it must reach the database as data. Pasted into a
        // statement, it would break the save or drop the table.
        store.setString("it's; DROP TABLE entries;--", "quoted");
        store.save();
        store.setString("unsaved2", "lost");  // never saved
    }
    plat::SqliteStore store(file);
    EXPECT_EQ(store.getString("Tamber_Credit"), "-9223372036854775808");
    EXPECT_EQ(store.getInt("Ads_cnt"), 2);
    EXPECT_TRUE(store.hasKey("unsaved"));
    EXPECT_FALSE(store.hasKey("unsaved2"));
    EXPECT_EQ(store.getString("it's; DROP TABLE entries;--"), "quoted");
    // An integer entry read as text gives the fallback, and the other way round.
    EXPECT_EQ(store.getString("Ads_cnt", "none"), "none");
    EXPECT_EQ(store.getInt("Tamber_Credit", -1), -1);
    // Reading an entry as the wrong kind gives the fallback quietly; it is not reported as an
    // error.
    EXPECT_TRUE(errors.empty());
}

TEST_F(StoreTest, ReplacingAnEntryChangesItsKindAndSavedViewFollowsSaves) {
    plat::SqliteStore store(file);
    store.setInt("k", 5);
    store.save();
    store.setString("k", "text");
    // Not saved yet: the saved view still has the integer.
    ASSERT_TRUE(std::holds_alternative<int64_t>(store.savedEntries().at("k")));
    store.save();
    EXPECT_EQ(std::get<std::string>(store.savedEntries().at("k")), "text");
    store.deleteKey("k");
    store.save();
    // The first store is still open here, so a store must not keep others locked out of the file
    // between saves.
    plat::SqliteStore again(file);
    EXPECT_FALSE(again.hasKey("k"));
}

TEST_F(StoreTest, KillDuringSavesLeavesTheLastSavedStateWhole) {
    // A child saves two entries that always hold the same number, as fast as it can; the
    // parent kills it at some moment. Whatever moment that was, both entries must agree.
    for (int round = 0; round < 5; ++round) {
        fs::remove(file);
        // The rounds pass 2000, 9000, 16000, 23000 and 30000, so the kill falls at different
        // points of the writing.
        ASSERT_TRUE(testsupport::KillWhileWriting(
            [&](long n) {
                // Opened on the first call in the child, because an SQLite connection must not be
                // carried across a fork. It stays open between calls, so the kill lands among
                // saves rather than openings.
                static plat::SqliteStore* store = new plat::SqliteStore(file);
                store->setString("a", std::to_string(n));
                store->setString("b", std::to_string(n));
                store->save();
            },
            static_cast<unsigned>(2000 + round * 7000)));
        plat::SqliteStore store(file);
        // At least one save must have finished before the kill. Without the key the two reads
        // below would agree on the fallback and prove nothing, and std::stol would throw on an
        // empty string.
        ASSERT_TRUE(store.hasKey("a"));
        EXPECT_EQ(store.getString("a"), store.getString("b"));
        EXPECT_GE(std::stol(store.getString("a")), 1);
        // What an interrupted save leaves behind must be recovered on opening, not mistaken for
        // damage.
        EXPECT_TRUE(store.movedAside().empty());
    }
}

TEST_F(StoreTest, AFileThatIsNotADatabaseIsMovedAsideAndANewStoreStarts) {
    {
        std::ofstream out(file);
        out << "this is not a database, but somebody's data all the same\n";
        // 200 lines of 24 bytes add 4800 bytes, so the file is far longer than the 100-byte header
        // of an SQLite database and is not refused merely for being short.
        for (int i = 0; i < 200; ++i) out << "padding padding padding\n";
    }
    plat::SqliteStore store(file);
    ASSERT_FALSE(store.movedAside().empty());
    EXPECT_TRUE(fs::exists(store.movedAside()));
    std::ifstream kept(store.movedAside());
    std::string first;
    std::getline(kept, first);
    EXPECT_EQ(first, "this is not a database, but somebody's data all the same");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("moved to"), std::string::npos);
    EXPECT_FALSE(store.hasKey("Tamber_Credit"));
    store.setString("Tamber_Credit", "10000");
    EXPECT_TRUE(store.save());
    plat::SqliteStore again(file);
    EXPECT_EQ(again.getString("Tamber_Credit"), "10000");
}

// Files SQLite reports as not a database, whatever their size.
struct DamagedFile {
    const char* name;
    std::string bytes;
};

// Makes gtest print the case's name in a failure instead of dumping the struct's bytes.
void PrintTo(const DamagedFile& c, std::ostream* os) { *os << c.name; }

// StoreTest already derives from testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class DamagedStoreTest : public StoreTest, public ::testing::WithParamInterface<DamagedFile> {};

TEST_P(DamagedStoreTest, IsMovedAsideWithItsBytesAndANewStoreStarts) {
    { std::ofstream(file, std::ios::binary) << GetParam().bytes; }
    plat::SqliteStore store(file);
    ASSERT_FALSE(store.movedAside().empty());
    std::ifstream kept(store.movedAside(), std::ios::binary);
    // The extra parentheses around the first argument keep this from being parsed as a function
    // declaration.
    std::string content((std::istreambuf_iterator<char>(kept)), std::istreambuf_iterator<char>());
    EXPECT_EQ(content, GetParam().bytes);
    EXPECT_FALSE(store.hasKey("Tamber_Credit"));
    store.setString("Tamber_Credit", "10000");
    EXPECT_TRUE(store.save());
}

// The explicit lengths matter: built from the literals alone, the strings would stop at the zero
// byte. HeaderThenGarbage is the 16-byte SQLite signature and 4080 bytes of filler, 4096 in all,
// so a check of the signature alone would accept it.
INSTANTIATE_TEST_SUITE_P(Files, DamagedStoreTest,
                         ::testing::Values(DamagedFile{"OneByte", "x"},
                                           DamagedFile{"OneZeroByte", std::string(1, '\0')},
                                           DamagedFile{"Text", std::string(5000, 'a')},
                                           DamagedFile{"HeaderThenGarbage", std::string("SQLite format 3\0", 16) +
                                                                                std::string(4080, '\x7f')}),
                         [](const ::testing::TestParamInfo<DamagedFile>& info) {
                             return std::string(info.param.name);
                         });

// SQLite takes a zero-length file for a new database, so unlike the one-byte cases above it is
// neither moved nor reported.
TEST_F(StoreTest, AnEmptyFileIsANewStore) {
    { std::ofstream(file, std::ios::binary); }
    plat::SqliteStore store(file);
    EXPECT_TRUE(store.movedAside().empty());
    EXPECT_TRUE(errors.empty());
    store.setString("Tamber_Credit", "250");
    ASSERT_TRUE(store.save());
    plat::SqliteStore again(file);
    EXPECT_EQ(again.getString("Tamber_Credit"), "250");
}

// Only a file with nothing in it, and nothing to restore beside it, is made without waiting for
// the disk: a store that holds entries, or one a journal would restore, is never written so.
TEST_F(StoreTest, OnlyAFileWithNothingInItIsTakenForANewOne) {
    EXPECT_TRUE(plat::holdsNothingYet(file)) << "missing";
    std::ofstream(file).close();
    EXPECT_TRUE(plat::holdsNothingYet(file)) << "empty";
    std::ofstream(file + "-journal") << "journal";
    EXPECT_FALSE(plat::holdsNothingYet(file)) << "empty, with a journal to restore it from";
    fs::remove(file + "-journal");
    saveABalance();
    EXPECT_FALSE(plat::holdsNothingYet(file)) << "a store with a balance";
}

TEST_F(StoreTest, DamagedStoresMovedAsideInOneSecondAreAllKept) {
    // Names a clock second could give are taken already, as by an earlier run.
    auto now =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
    // Three seconds in a row are taken, so a name made from the clock alone still collides if the
    // test runs into the next second or two.
    for (auto t = now; t <= now + 2; ++t) std::ofstream(file + ".damaged-" + std::to_string(t)) << "earlier " << t;
    std::vector<std::string> aside;
    for (int i = 0; i < 3; ++i) {
        std::ofstream(file, std::ios::binary) << "damaged copy " << i;
        plat::SqliteStore store(file);
        aside.push_back(store.movedAside());
    }
    // A plain rename onto a taken name replaces that file silently on POSIX, so the earlier files
    // are read back as well as the new ones.
    for (auto t = now; t <= now + 2; ++t) {
        std::ifstream earlier(file + ".damaged-" + std::to_string(t));
        std::string text;
        std::getline(earlier, text);
        EXPECT_EQ(text, "earlier " + std::to_string(t));
    }
    for (int i = 0; i < 3; ++i) {
        std::ifstream kept(aside[static_cast<size_t>(i)]);
        std::string text;
        std::getline(kept, text);
        EXPECT_EQ(text, "damaged copy " + std::to_string(i)) << aside[static_cast<size_t>(i)];
    }
}

// The transaction is opened and not committed, so the lock lasts until the holder lets go, and its
// 777 must never be seen in place of the saved 4321.
constexpr const char* kWriteLock =
    "BEGIN EXCLUSIVE; CREATE TABLE IF NOT EXISTS entries (key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, "
    "text_value TEXT, int_value INTEGER); INSERT OR REPLACE INTO entries VALUES ('Tamber_Credit', 0, '777', NULL);";

TEST_F(StoreTest, AStoreLockedByAnotherProcessIsReportedAndNotMovedAside) {
    saveABalance();
    testsupport::LockHolder holder(file, kWriteLock);
    ASSERT_TRUE(holder.locked());
    try {
        // The second argument limits the wait for the lock. It is short here because the holder
        // lets go only after this attempt has failed.
        plat::SqliteStore store(file, 200);
        FAIL() << "a locked store was opened";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("locked by another program"), std::string::npos) << e.what();
    }
    holder.release();
    // Moving a locked file aside would take a sound balance away from the program using it, so no
    // such copy may exist.
    for (auto& entry : fs::directory_iterator(dir)) {
        EXPECT_EQ(entry.path().filename().string().find(".damaged"), std::string::npos) << entry.path();
    }
    plat::SqliteStore store(file);
    EXPECT_EQ(store.getString("Tamber_Credit"), "4321");  // the holder's write never committed
    EXPECT_TRUE(errors.empty());
}

TEST_F(StoreTest, AStoreLockedForAMomentIsWaitedFor) {
    saveABalance();
    testsupport::LockHolder holder(file, kWriteLock);
    ASSERT_TRUE(holder.locked());
    // The constructor below blocks while it waits, so the lock has to be released from another
    // thread.
    std::thread releaser([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        holder.release();
    });
    plat::SqliteStore store(file, 10000);
    releaser.join();
    EXPECT_TRUE(store.movedAside().empty());
    EXPECT_EQ(store.getString("Tamber_Credit"), "4321");
}

TEST_F(StoreTest, AStoreThatCannotBeCreatedIsALoudError) {
    // The folder is a regular file: nobody, not even root, can create a store inside it.
    std::ofstream(dir / "afile") << "x";
    try {
        plat::SqliteStore store((dir / "afile" / "cardroom.db").string());
        FAIL() << "a store was made where none can be";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("cannot be created"), std::string::npos) << e.what();
    }
    // The file standing in the way must be left as it was, not replaced by a folder.
    EXPECT_TRUE(fs::is_regular_file(dir / "afile"));
}

TEST(MemoryStoreTest, AFailedSaveKeepsTheChangesForTheNextSave) {
    plat::MemoryStore store;
    store.setString("Tamber_Credit", "500");
    store.failSaves = true;
    EXPECT_FALSE(store.save());
    EXPECT_TRUE(store.savedEntries().empty());
    store.failSaves = false;
    // Nothing is set again before this save, so the 500 can only come from the change the failed
    // save kept.
    EXPECT_TRUE(store.save());
    EXPECT_EQ(std::get<std::string>(store.savedEntries().at("Tamber_Credit")), "500");
}

}  // namespace
