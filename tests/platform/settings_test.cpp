// The player's settings in the records store: stored at once, read back after reopening, and
// never in the key-value store, whose two entries stay as they are.

#include <gtest/gtest.h>

#include <string>

#include "platform/KeyValueStore.h"
#include "platform/RecordsStore.h"
#include "platform/Settings.h"
#include "support/StoreFolder.h"

namespace {

class SettingsTest : public testsupport::StoreFolderTest {};

TEST_F(SettingsTest, AStoredSettingSurvivesReopeningAndStaysOutOfTheKeyValueStore) {
    std::string kvFile = path("cardroom.db"), recFile = path("records.db");
    {
        plat::SqliteStore kv(kvFile);
        plat::RecordsStore records(kv, recFile);
        plat::Settings settings(records);
        EXPECT_FALSE(settings.get("language"));
        EXPECT_EQ(settings.getInt("music_volume", 100), 100);
        ASSERT_TRUE(settings.set("language", "en"));
        ASSERT_TRUE(settings.set("music_volume", "40"));
        ASSERT_TRUE(settings.set("music_volume", "30"));
        // A quote in a value is data, never SQL.
        ASSERT_TRUE(settings.set("card_deck", "x'); DROP TABLE settings;--"));
    }
    plat::SqliteStore kv(kvFile);
    plat::RecordsStore records(kv, recFile);
    plat::Settings settings(records);
    EXPECT_EQ(settings.get("language").value_or(""), "en");
    EXPECT_EQ(settings.getInt("music_volume", 100), 30);
    EXPECT_EQ(settings.get("card_deck").value_or(""), "x'); DROP TABLE settings;--");
    EXPECT_FALSE(kv.hasKey("language"));
    EXPECT_FALSE(kv.hasKey("music_volume"));
}

TEST_F(SettingsTest, AValueThatIsNotAWholeNumberReadsAsTheFallback) {
    plat::MemoryStore kv;
    plat::RecordsStore records(kv);
    plat::Settings settings(records);
    for (const char* bad : {"", "loud", "40%", "99999999999999999999"}) {
        ASSERT_TRUE(settings.set("sound_effects_volume", bad));
        EXPECT_EQ(settings.getInt("sound_effects_volume", 70), 70) << bad;
    }
}

}  // namespace
