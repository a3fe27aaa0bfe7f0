// The registry of games: each game the build found opens from its lobby button onto its screen,
// where the driver reports its flow, and the record and the statistics name it.

#include <gtest/gtest.h>

#include <set>

#include "app/Driver.h"
#include "state/GameRegistry.h"
#include "state/RoundHistory.h"
#include "support/EngineFixture.h"

namespace {

// Checks the table of games from three sides: the entries themselves, the way from the lobby to
// each game's screen, and the records and statistics that use the games' keys. The first two tests
// loop over the registry, so a newly added game is covered without a change to them. The last one
// builds two round records by hand and follows them through the summary into the printed text.
TEST(GameRegistryTest, TheBuildFindsBothTablesWithDistinctKeysScreensAndButtons) {
    std::set<std::string> keys, screens, buttons;
    for (const GameEntry& g : GameRegistry::All()) {
        SCOPED_TRACE(g.key);
        // insert reports false in second when the value is already in the set, which is how a
        // duplicate shows up.
        EXPECT_TRUE(keys.insert(g.key).second);
        EXPECT_TRUE(screens.insert(g.screenName).second);
        EXPECT_TRUE(buttons.insert(g.lobbyButton).second);
        EXPECT_FALSE(g.name.pick(false).empty() || g.name.pick(true).empty());
        // The driver's functions are tested for presence here, because other code calls them
        // straight through the entry.
        EXPECT_TRUE(g.registerBehaviours && g.resetStatics && g.driver.flow && g.driver.nowPlay && g.driver.state);
        // Addresses are compared, so a lookup must return the table's own entry and not a copy or
        // another entry with the same key.
        EXPECT_EQ(GameRegistry::Find(g.key), &g);
        EXPECT_EQ(GameRegistry::ForScreen(g.screenName), &g);
    }
    EXPECT_TRUE(keys.count("blackjack") && keys.count("niuniu"));
    EXPECT_EQ(GameRegistry::Find("nosuchgame"), nullptr);
    EXPECT_EQ(GameRegistry::NameOf("nosuchgame", true), "nosuchgame") << "a game no longer built keeps its key";
    plat::texts().choose("zh-TW");  // the Chinese texts' catalogue
    EXPECT_EQ(GameRegistry::NameOf(RoundHistory::kNiuNiu, false), "牛牛");
}

TEST(GameRegistryTest, EachLobbyButtonOpensItsGamesScreenAndTheDriverReportsItsFlow) {
    for (const GameEntry& g : GameRegistry::All()) {
        SCOPED_TRACE(g.key);
        // A new harness for each game makes every pass start from boot, not from the screen the
        // previous game left open.
        testsupport::EngineHarness h;
        h.host.boot();
        // The screen is tested for null first, as there may be none yet while the boot is under
        // way. Once GameMenu has been reached, the later wait reads the name directly.
        ASSERT_TRUE(
            h.until([&] { return h.engine->currentScreen() && h.engine->currentScreen()->name() == "GameMenu"; }, 40));
        plat::Element* button = h.find(g.lobbyButton);
        ASSERT_NE(button, nullptr) << "the lobby's template has no button " << g.lobbyButton;
        h.engine->press(*button);
        ASSERT_TRUE(h.until([&] { return h.engine->currentScreen()->name() == g.screenName; }, 5));
        nlohmann::json state = app::Driver::StateJson(*h.engine);
        EXPECT_EQ(state["screen"], g.screenName);
        // The expected flow and seat come from the entry's own functions at the same moment, so
        // the test needs no knowledge of a game's first state.
        EXPECT_EQ(state["flow"], g.driver.flow());
        EXPECT_EQ(state["now_play"], g.driver.nowPlay());
    }
}

TEST(GameRegistryTest, RoomsAndTheStatisticsFollowTheEntries) {
    EXPECT_EQ(RoundHistory::RoomOf(100), "A");
    EXPECT_EQ(RoundHistory::RoomOf(10000), "D");
    // A stake that belongs to no room is named by its number, so 250 gives the text 250.
    EXPECT_EQ(RoundHistory::RoomOf(250), "250");
    RoundRecord bj{.game = RoundHistory::kBlackjack,
                   .room = "A",
                   .stake = 100,
                   .hands = {{"player", "A1 T2", "blackjack"}},
                   .outcome = RoundHistory::kWon,
                   .net = 150};
    RoundRecord niu{.game = RoundHistory::kNiuNiu,
                    .room = "A",
                    .stake = 100,
                    .hands = {{"player", "A1 T2 K3 Q4 J1", "niu-1"}},
                    .outcome = RoundHistory::kLost,
                    .net = -100};
    // One round of each game goes in, so every count below can be 1 at most. The at calls throw on
    // a missing entry, which fails the test instead of adding an empty one.
    RoundHistory::Statistics stats = RoundHistory::Summarize({bj, niu});
    EXPECT_EQ(stats.games.at("blackjack").at("").blackjacks, 1);
    EXPECT_TRUE(stats.games.at("blackjack").at("").handTypes.empty()) << "Blackjack counts naturals, not hand types";
    EXPECT_EQ(stats.games.at("niuniu").at("").handTypes.at("niu-1"), 1);
    const std::string text = RoundHistory::StatsText(stats, 2);
    // The leading line break makes the heading match only at the start of a line.
    EXPECT_NE(text.find("\nBlackjack, all rooms"), std::string::npos) << text;
    EXPECT_NE(text.find("\nNiuNiu, all rooms"), std::string::npos) << text;
}

}  // namespace
