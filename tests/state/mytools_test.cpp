/*
 * Checks how MyTools keeps 64-bit integers as text in a key-value store, how it formats Unix
 * seconds by a letter pattern, and what the GsData statics hold after a reset. The storage tests
 * use new in-memory stores and compare both the raw text and the parsed value. The formatting
 * tests share a fixture, because the result depends on the process-wide TZ variable: each picks
 * its zone first, and the fixture puts the old one back.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <limits>
#include <string>

#include "platform/KeyValueStore.h"
#include "state/GsData.h"
#include "state/MyTools.h"

namespace {

TEST(MyToolsTest, SetLongAndGetLongRoundTrip) {
    // The two shifted values do not fit in 32 bits and would both truncate to 0, so a narrowing
    // anywhere on the way shows up. The minimum has no positive counterpart, which catches code
    // that negates before it prints or parses.
    const int64_t values[] = {0,
                              10000,
                              -1,
                              -250,
                              int64_t{1} << 40,
                              -(int64_t{1} << 33),
                              std::numeric_limits<int64_t>::max(),
                              std::numeric_limits<int64_t>::min()};
    for (int64_t v : values) {
        plat::MemoryStore store;
        MyTools::SetLong(store, "Tamber_Credit", v);
        // Pins the stored form itself, plain decimal text, which a round trip alone would not
        // prove.
        EXPECT_EQ(store.getString("Tamber_Credit"), std::to_string(v));
        EXPECT_EQ(MyTools::GetLong(store, "Tamber_Credit"), v);
        EXPECT_EQ(MyTools::TryGetLong(store, "Tamber_Credit"), v);
    }
}

TEST(MyToolsTest, SetLongDoesNotSave) {
    plat::MemoryStore store;
    MyTools::SetLong(store, "Tamber_Credit", 5);
    // SetLong changes only the working entries; saving is left to the caller, so that several
    // changes can go out together.
    EXPECT_TRUE(store.savedEntries().empty());
    EXPECT_EQ(store.saveCount, 0);
}

TEST(MyToolsTest, ACheckedReadRejectsWhatIsNotASigned64BitDecimal) {
    struct Case {
        const char* text;
        bool ok;
        int64_t value;
    };
    // The limits decide the range cases: 9223372036854775807 is accepted, and one more is rejected
    // rather than wrapped or clamped. Where ok is false the value is filler and is not compared.
    // The last text uses full-width digits, which do not count as digits here.
    const Case cases[] = {
        {"123", true, 123},
        {"-123", true, -123},
        {"+7", true, 7},
        {"9223372036854775807", true, std::numeric_limits<int64_t>::max()},
        {"9223372036854775808", false, 0},
        {"-9223372036854775809", false, 0},
        {"", false, 0},
        {"12a", false, 0},
        {" 12", false, 0},
        {"1,000", false, 0},
        {"1e5", false, 0},
        {"-", false, 0},
        {"+-5", false, 0},
        {"０１", false, 0},
    };
    for (const Case& c : cases) {
        plat::MemoryStore store;
        store.setString("Tamber_Credit", c.text);
        auto got = MyTools::TryGetLong(store, "Tamber_Credit");
        EXPECT_EQ(got.has_value(), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(*got, c.value) << c.text;
        }
    }
    plat::MemoryStore store;
    // An absent key reads as no value, so a caller can tell it from a stored 0.
    EXPECT_FALSE(MyTools::TryGetLong(store, "Tamber_Credit").has_value());
    store.setInt("Tamber_Credit", 5);  // an integer entry is not the balance's form
    EXPECT_FALSE(MyTools::TryGetLong(store, "Tamber_Credit").has_value());
}

class ChangeTimeDataTest : public ::testing::Test {
protected:
    void SetUp() override {
        const char* tz = std::getenv("TZ");
        // Copied into a string because a later setenv may invalidate the pointer from getenv. An
        // empty optional means TZ was not set at all, which TearDown restores by unsetting it.
        saved_ = tz ? std::optional<std::string>(tz) : std::nullopt;
    }
    void TearDown() override {
        if (saved_) {
            setenv("TZ", saved_->c_str(), 1);
        } else {
            unsetenv("TZ");
        }
        // Makes the C library read TZ again; without it the last test's zone could linger.
        tzset();
    }
    void zone(const char* tz) {
        setenv("TZ", tz, 1);
        tzset();
    }
    std::optional<std::string> saved_;
};

TEST_F(ChangeTimeDataTest, FormatsInTheLocalZone) {
    zone("UTC0");
    EXPECT_EQ(MyTools::ChangeTimeData(0, "yyyy-MM-dd HH:mm:ss"), "1970-01-01 00:00:00");
    zone("CST-8");  // UTC+8, as in Taipei
    EXPECT_EQ(MyTools::ChangeTimeData(0, "yyyy-MM-dd HH:mm:ss"), "1970-01-01 08:00:00");
    // POSIX zone strings count hours west of UTC as positive, so EST5 is UTC-5: instant 0 falls at
    // 19:00 on the day before, and zzz prints -05:00.
    zone("EST5");
    EXPECT_EQ(MyTools::ChangeTimeData(0, "yyyy/MM/dd HH:mm:ss zzz"), "1969/12/31 19:00:00 -05:00");
}

TEST_F(ChangeTimeDataTest, PatternLetters) {
    zone("UTC0");
    // 2009-06-15 13:45:30 UTC, a Monday.
    const int64_t t = 1245073530;
    struct Case {
        const char* pattern;
        const char* expected;
    };
    // A letter alone is a standard pattern and "%" makes it a custom one: "d" gives the whole
    // date, "%d" only the day, 15. With no fraction of a second, fff still prints zeros while FFF
    // prints nothing, so its text ends in the space.
    const Case cases[] = {
        {"yyyy yy y", "2009 09 9"},
        {"MM M MMM MMMM", "06 6 Jun June"},
        {"dd d ddd dddd", "15 15 Mon Monday"},
        {"HH H hh h", "13 13 01 1"},
        {"mm m ss s", "45 45 30 30"},
        {"fff FFF", "000 "},
        {"tt t", "PM P"},
        {"'yyyy' \"MM\" \\d", "yyyy MM d"},
        {"%d", "15"},
        {"HH:mm", "13:45"},
        {"T", "13:45:30"},
        {"d", "06/15/2009"},
        {"s", "2009-06-15T13:45:30"},
    };
    for (const Case& c : cases) EXPECT_EQ(MyTools::ChangeTimeData(t, c.pattern), c.expected) << c.pattern;
    // Thirteen hours earlier is 00:45:30, and the 12-hour clock shows hour 0 as 12.
    EXPECT_EQ(MyTools::ChangeTimeData(t - 13 * 3600, "hh tt"), "12 AM");
}

TEST_F(ChangeTimeDataTest, BadPatternsAndInstantsGiveTheEmptyText) {
    zone("UTC0");
    EXPECT_EQ(MyTools::ChangeTimeData(0, "'open"), "");
    EXPECT_EQ(MyTools::ChangeTimeData(0, "ffffffff"), "");
    EXPECT_EQ(MyTools::ChangeTimeData(0, "q"), "");  // not a standard pattern
    EXPECT_EQ(MyTools::ChangeTimeData(std::numeric_limits<int64_t>::max(), "yyyy"), "");
    // 253402300799 is the last second of the year 9999 in UTC, the largest instant with a
    // four-digit year, and it must still format.
    EXPECT_EQ(MyTools::ChangeTimeData(253402300799, "yyyy-MM-dd"), "9999-12-31");
}

TEST(GsDataTest, InitialValuesAndReset) {
    // Moves two fields off their initial values first, so the reset has something to undo.
    GsData::MyCoins = 5;
    GsData::LanguageMode = 1;
    GsData::ResetStatics();
    EXPECT_EQ(GsData::MyCoins, 10000);
    EXPECT_EQ(GsData::MyTickets, 1);
    EXPECT_EQ(GsData::LanguageMode, 0);
    EXPECT_FALSE(GsData::ReShowCoins);
    EXPECT_TRUE(GsData::IsShowBonusGameUI);
    EXPECT_EQ(GsData::MyBetMax, 1600);
}

}  // namespace
