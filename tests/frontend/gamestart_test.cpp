// Start-up: the text language from the device language, and the stored-balance rule.

#include <gtest/gtest.h>

#include <string>

#include "ads/Ads.h"
#include "ads/VideoAdNetwork.h"
#include "frontend/GameStart.h"
#include "platform/Element.h"
#include "platform/RecordsStore.h"
#include "state/GsData.h"
#include "state/RoundHistory.h"
#include "support/EngineFixture.h"

namespace {

// Mode 0 is Chinese, 1 English. A script part outweighs the region: "zh-Hant-CN" gives 0 although
// "zh-CN" gives 1, and "zh-Hans-TW" gives 1 although "zh-TW" gives 0. Simplified Chinese tags
// count among the English ones, letter case doesn't matter, and an empty tag or "C" falls to
// English.
TEST(GameStartTest, ChineseAndTraditionalChineseGetChineseTextsEveryOtherLanguageEnglish) {
    struct Case {
        const char* tag;
        int mode;
    };
    const Case cases[] = {
        {"zh", 0},         {"zh-TW", 0}, {"zh-Hant", 0}, {"zh-HK", 0},       {"zh_TW.UTF-8", 0},
        {"zh-Hant-CN", 0}, {"zh-CN", 1}, {"zh-Hans", 1}, {"zh_CN.UTF-8", 1}, {"zh-SG", 1},
        {"zh-Hans-TW", 1}, {"en", 1},    {"en-US", 1},   {"ja", 1},          {"", 1},
        {"C", 1},          {"ZH-tw", 0},
    };
    for (const Case& c : cases) EXPECT_EQ(GameStart::LanguageModeFor(c.tag), c.mode) << c.tag;
}

// The stored entry before start-up, and what start-up makes of it.
struct BalanceCase {
    const char* name;
    // nullopt means no entry at all. The variant also keeps text and integer entries apart, since
    // an integer is not accepted as a balance even when its value is high enough.
    std::optional<plat::StoreValue> before;
    int64_t coins;
    std::string storedAfter;
    // Whether start-up saves the store; a balance that is kept causes no save.
    bool written;
    // Set for entries that can't be read as a balance. A missing or low one is replaced without an
    // error line.
    bool errorLogged;
};

// A text entry that parses to 100 or more is kept; anything else becomes 10000 and is written back
// as text. So 99 turns into 10000, while 100 stays 100 and the store is left untouched.
TEST(GameStartTest, StoredBalanceRule) {
    const BalanceCase cases[] = {
        {"first run", std::nullopt, 10000, "10000", true, false},
        {"low", plat::StoreValue(std::string("99")), 10000, "10000", true, false},
        {"at the limit", plat::StoreValue(std::string("100")), 100, "100", false, false},
        {"negative", plat::StoreValue(std::string("-2500")), 10000, "10000", true, false},
        {"large", plat::StoreValue(std::string("9000000000000")), 9000000000000, "9000000000000", false, false},
        {"damaged text", plat::StoreValue(std::string("12ab")), 10000, "10000", true, true},
        {"empty text", plat::StoreValue(std::string("")), 10000, "10000", true, true},
        {"beyond 64 bits", plat::StoreValue(std::string("99999999999999999999")), 10000, "10000", true, true},
        {"an integer entry", plat::StoreValue(int64_t{50000}), 10000, "10000", true, true},
    };
    for (const BalanceCase& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::EngineHarness h;
        if (c.before) {
            if (const auto* s = std::get_if<std::string>(&*c.before)) {
                h.store.setString("Tamber_Credit", *s);
            } else {
                h.store.setInt("Tamber_Credit", std::get<int64_t>(*c.before));
            }
            // Saved before the count is taken, so that the count compared further down covers
            // start-up's own saves.
            h.store.save();
        }
        int savesBefore = h.store.saveCount;
        // The balance is shared by all cases, so each one starts from the same value; 100 and
        // 9000000000000 can then come only from the stored entry.
        GsData::MyCoins = 10000;
        GameStart::ApplyStoredBalance(h.store);
        EXPECT_EQ(GsData::MyCoins, c.coins);
        auto it = h.store.savedEntries().find("Tamber_Credit");
        ASSERT_NE(it, h.store.savedEntries().end());
        // get_if gives null for an integer, so the integer entry has to end up replaced by text.
        const auto* text = std::get_if<std::string>(&it->second);
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(*text, c.storedAfter);
        EXPECT_EQ(h.store.saveCount > savesBefore, c.written);
        bool error = false;
        for (auto& l : h.log) error = error || l.error;
        EXPECT_EQ(error, c.errorLogged);
        EXPECT_EQ(h.store.savedEntries().size(), 1u);  // no other key
    }
}

// Language and balance are checked before the first step(), because bootGame() has to settle both
// before a frame runs. The ad holder is looked at after one frame.
TEST(GameStartTest, FirstSceneSetsUpTheRunCarriesTheAdHolderAndOpensTheLobbyThroughTheLoadingScreen) {
    testsupport::EngineHarness h("en");
    h.store.setString("Tamber_Credit", "424242");
    h.store.save();
    plat::Element* screen = app::bootGame(*h.engine);
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->name(), "GameLoading");
    EXPECT_EQ(h.engine->currentScreen(), screen);
    EXPECT_EQ(GsData::LanguageMode, 1);
    EXPECT_EQ(GsData::MyCoins, 424242);
    h.step();
    ASSERT_NE(Ads::MyVideoAds, nullptr);
    EXPECT_EQ(Ads::MyVideoAds->element().name(), "Ads");
    // 40 seconds outlast the longest opening-ad wait: 101 blinks of 19 frames at 60 frames a
    // second are about 32 seconds.
    ASSERT_TRUE(h.until([&] { return h.engine->currentScreen()->name() == "GameMenu"; }, 40));
    EXPECT_EQ(h.find("Txt_MyCoins")->text(), "424242");
}

// The balance the loading screen sets is a ledger entry of the change it made, 0 for a kept
// balance; a round a killed run left open is recorded first, with the balance it ended on, not
// the one the low-balance rule then sets.
struct StartCase {
    const char* name;
    const char* stored;  // nullptr: no entry
    bool openRound;      // a killed run left a round of stake 500 open, its stake taken
    int64_t entry;       // the ledger's start entry, 0: none
    // Balance at the end of the round less the balance before its stake; read only when openRound
    // is set.
    int64_t roundNet;
};

// GoogleTest finds this overload by argument type and prints the case name instead of the raw
// bytes of the struct.
void PrintTo(const StartCase& c, std::ostream* os) { *os << c.name; }

class StartLedger : public ::testing::TestWithParam<StartCase> {};

TEST_P(StartLedger, TheBalanceSetAtStartIsALedgerEntry) {
    const StartCase& c = GetParam();
    testsupport::EngineHarness h;
    if (c.stored) {
        h.store.setString("Tamber_Credit", c.stored);
        h.store.save();
    }
    if (c.openRound) {
        // The stored text is the balance after the stake was taken, so the stake is added back for
        // the opening balance: 40 + 500 = 540. The round then ends on 40, a net of -500. A case
        // with openRound therefore needs a stored balance.
        GsData::MyCoins = std::stoll(c.stored) + 500;
        RoundHistory::RoundInProgress round;
        round.Open(*h.engine, GsData::MyCoins, {.game = RoundHistory::kBlackjack, .room = "B", .stake = 500});
    }
    app::bootGame(*h.engine);
    // Stored once the first frame is on screen, with the second frame.
    h.step(2);
    // Amounts are summed, so no row gives 0 and an entry written twice would show as double the
    // change.
    int64_t entry = 0;
    h.engine->records().query("SELECT amount FROM ledger WHERE kind = 'start'", {},
                              [&](const plat::SqlRow& row) { entry += row.getInt(0); });
    EXPECT_EQ(entry, c.entry);
    const auto rounds = RoundHistory::Load(h.engine->records());
    ASSERT_EQ(rounds.size(), c.openRound ? 1u : 0u);
    if (c.openRound) {
        EXPECT_EQ(rounds[0].net, c.roundNet);
        EXPECT_EQ(rounds[0].outcome, RoundHistory::kLeft);
    }
}

// Each start entry is the new balance less the old: 10000 - 0 on a first run, 10000 - 50 = 9950,
// 10000 - 40 = 9960. The case names become test names, so they must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(Balances, StartLedger,
                         ::testing::Values(StartCase{"FirstRun", nullptr, false, 10000, 0},
                                           StartCase{"Kept", "424242", false, 0, 0},
                                           StartCase{"LowBalance", "50", false, 9950, 0},
                                           StartCase{"LowAfterARoundLeftOpen", "40", true, 9960, -500}),
                         [](const auto& i) { return std::string(i.param.name); });

}  // namespace
