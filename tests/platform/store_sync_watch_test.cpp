// The sync watch sees every commit of both stores, names the files SQLite made durable, and
// passes every read and write through unchanged.

#include <gtest/gtest.h>

#include <string>

#include "platform/KeyValueStore.h"
#include "platform/RecordsStore.h"
#include "platform/StoreSyncWatch.h"
#include "support/StoreFolder.h"

namespace {

class StoreSyncWatchTest : public testsupport::StoreFolderTest {
protected:
    // The watch goes in before a test opens its first store, so the stores' writes pass through
    // it. A fatal failure here makes gtest skip the test body.
    void SetUp() override {
        StoreFolderTest::SetUp();
        std::string error;
        ASSERT_TRUE(plat::installStoreSyncWatch(error)) << error;
        // Taking the names also empties the set, so the test starts with nothing noted.
        plat::takeSyncedFiles();
    }
};

TEST_F(StoreSyncWatchTest, EachCommitIsNotedWithItsFilesAndNothingElseIs) {
    const std::string storeFile = path("cardroom.db"), recordsFile = path("records.db");
    {
        plat::SqliteStore store(storeFile);
        plat::RecordsStore records(store, recordsFile);
        // Whatever opening the two stores made durable is dropped here; otherwise the records file
        // could show up in the set taken after the save.
        plat::takeSyncedFiles();

        uint64_t before = plat::storeSyncCount();
        store.setString("Tamber_Credit", "12345");
        ASSERT_TRUE(store.save());
        // Only growth is checked, so the test does not depend on how many syncs one save takes.
        EXPECT_GT(plat::storeSyncCount(), before);
        std::set<std::string> synced = plat::takeSyncedFiles();
        EXPECT_EQ(synced.count(storeFile), 1u);
        EXPECT_EQ(synced.count(recordsFile), 0u) << "a save of the balance alone writes only its file";

        // Reading makes nothing durable.
        before = plat::storeSyncCount();
        EXPECT_TRUE(store.hasKey("Tamber_Credit"));
        int rows = 0;
        records.query("SELECT name FROM settings", {}, [&](const plat::SqlRow&) { ++rows; });
        EXPECT_EQ(plat::storeSyncCount(), before);
        EXPECT_TRUE(plat::takeSyncedFiles().empty());

        ASSERT_TRUE(records.exec("INSERT INTO settings (name, value) VALUES (?, ?)", {"sound", "off"}));
        // A statement run through exec is durable when it returns, with no save() in between.
        EXPECT_EQ(plat::takeSyncedFiles().count(recordsFile), 1u);
    }
    // What went through the watch reads back as written.
    plat::SqliteStore store(storeFile);
    // The first pair of stores closed with the block above, so both values come from the files.
    plat::RecordsStore records(store, recordsFile);
    EXPECT_EQ(store.getString("Tamber_Credit"), "12345");
    std::string value;
    records.query("SELECT value FROM settings WHERE name = ?", {"sound"},
                  [&](const plat::SqlRow& row) { value = row.getText(0); });
    EXPECT_EQ(value, "off");
    EXPECT_TRUE(errors.empty());
}

}  // namespace
