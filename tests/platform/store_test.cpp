#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/KeyValueStore.h"
#include "platform/Log.h"

namespace fs = std::filesystem;

namespace {

class StoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("cardroom-store-" + std::to_string(getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
        file = (dir / "cardroom.db").string();
        sink = plat::addLogSink([this](plat::LogLevel level, std::string_view text) {
            if (level == plat::LogLevel::Error) errors.emplace_back(text);
        });
    }
    void TearDown() override {
        plat::removeLogSink(sink);
        fs::remove_all(dir);
    }
    fs::path dir;
    std::string file;
    std::vector<std::string> errors;
    int sink = 0;
};

TEST_F(StoreTest, EntriesSurviveClosingAndReopening) {
    {
        plat::SqliteStore store(file);
        store.setString("Tamber_Credit", "-9223372036854775808");
        store.setInt("Ads_cnt", 2);
        store.setString("unsaved", "x");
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
    plat::SqliteStore again(file);
    EXPECT_FALSE(again.hasKey("k"));
}

TEST_F(StoreTest, KillDuringSavesLeavesTheLastSavedStateWhole) {
    // A child saves two entries that always hold the same number, as fast as it can; the
    // parent kills it at some moment. Whatever moment that was, both entries must agree.
    for (int round = 0; round < 5; ++round) {
        fs::remove(file);
        int ready[2];
        ASSERT_EQ(pipe(ready), 0);
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            close(ready[0]);
            plat::SqliteStore store(file);
            for (long n = 1;; ++n) {
                store.setString("a", std::to_string(n));
                store.setString("b", std::to_string(n));
                store.save();
                if (n == 1) {
                    char c = 1;
                    (void)!write(ready[1], &c, 1);
                }
            }
        }
        close(ready[1]);
        char c = 0;
        ASSERT_EQ(read(ready[0], &c, 1), 1);
        close(ready[0]);
        usleep(static_cast<useconds_t>(2000 + round * 7000));
        kill(pid, SIGKILL);
        int status = 0;
        waitpid(pid, &status, 0);
        plat::SqliteStore store(file);
        ASSERT_TRUE(store.hasKey("a"));
        EXPECT_EQ(store.getString("a"), store.getString("b"));
        EXPECT_GE(std::stol(store.getString("a")), 1);
        EXPECT_TRUE(store.movedAside().empty());
    }
}

TEST_F(StoreTest, AFileThatIsNotADatabaseIsMovedAsideAndANewStoreStarts) {
    {
        std::ofstream out(file);
        out << "this is not a database, but somebody's data all the same\n";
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

TEST_F(StoreTest, AStoreThatCannotBeCreatedIsALoudError) {
    // The folder is a regular file: nobody, not even root, can create a store inside it.
    std::ofstream(dir / "afile") << "x";
    try {
        plat::SqliteStore store((dir / "afile" / "cardroom.db").string());
        FAIL() << "a store was made where none can be";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("cannot be created"), std::string::npos) << e.what();
    }
    EXPECT_TRUE(fs::is_regular_file(dir / "afile"));
}

TEST(MemoryStoreTest, AFailedSaveKeepsTheChangesForTheNextSave) {
    plat::MemoryStore store;
    store.setString("Tamber_Credit", "500");
    store.failSaves = true;
    EXPECT_FALSE(store.save());
    EXPECT_TRUE(store.savedEntries().empty());
    store.failSaves = false;
    EXPECT_TRUE(store.save());
    EXPECT_EQ(std::get<std::string>(store.savedEntries().at("Tamber_Credit")), "500");
}

}  // namespace
