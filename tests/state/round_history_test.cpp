// The round history's pure parts: the tallies per game and room, the CSV form read back by an
// RFC 4180 reader, and the text summary.

#include <gtest/gtest.h>

#include <limits>
#include <sstream>

#include "state/RoundHistory.h"
#include "support/Csv.h"

namespace {

// Checks how recorded rounds are turned into names, tallies, CSV and a text summary. The helper
// below builds a record with a fixed time and stake and derives its outcome from the net chips.
// Most tests pass such records to Summarize, then read the tallies by game and room or hand them
// on to StatsText. The CSV test instead writes the records out, parses them back and compares the
// fields. The two naming tests choose the zh-TW texts first, because their Chinese expectations
// depend on that catalogue.
RoundRecord Round(const std::string& game, const std::string& room, int64_t net, std::vector<RoundHand> hands,
                  int64_t balance = 10000) {
    RoundRecord r;
    r.time = 1798000000;
    r.game = game;
    r.room = room;
    r.stake = 300;
    r.hands = std::move(hands);
    r.outcome = RoundHistory::OutcomeOf(net);
    r.net = net;
    r.balanceAfter = balance;
    return r;
}

TEST(RoundHistory, CardCodesFollowTheCardNumbering) {
    EXPECT_EQ(RoundHistory::CardCode(1), "A1");
    EXPECT_EQ(RoundHistory::CardCode(10), "T1");
    EXPECT_EQ(RoundHistory::CardCode(13), "K1");
    // The digit steps up after every 13 cards: number = rank + 13 * (digit - 1), so 14 is rank 1
    // with digit 2 and 52 is rank 13 with digit 4.
    EXPECT_EQ(RoundHistory::CardCode(14), "A2");
    EXPECT_EQ(RoundHistory::CardCode(52), "K4");
    // Numbers just outside 1 to 52 on either side give a placeholder code.
    EXPECT_EQ(RoundHistory::CardCode(0), "?");
    EXPECT_EQ(RoundHistory::CardCode(53), "?");
}

TEST(RoundHistory, NiuNiuKindsAreKeptLanguageFreeAndNamedInEither) {
    EXPECT_EQ(RoundHistory::NiuKind(0), "no-niu");
    EXPECT_EQ(RoundHistory::NiuKind(7), "niu-7");
    EXPECT_EQ(RoundHistory::NiuKind(10), "niu-niu");
    EXPECT_EQ(RoundHistory::NiuKind(11), "five-faces");
    // Named in English, or in Chinese from the Chinese texts' catalogue.
    plat::texts().choose("zh-TW");
    // Ends the test here when no catalogue is loaded, as the Chinese expectations below could not
    // hold.
    ASSERT_TRUE(plat::texts().catalogue());
    EXPECT_EQ(RoundHistory::KindName("niu-7").pick(false), "牛七");
    EXPECT_EQ(RoundHistory::KindName("niu-7").pick(true), "Niu 7");
    EXPECT_EQ(RoundHistory::KindName("no-niu").pick(false), "沒牛");
    EXPECT_EQ(RoundHistory::KindName("five-faces").pick(true), "Five faces");
    // A kind with no name of its own, such as a plain total, comes back unchanged.
    EXPECT_EQ(RoundHistory::KindName("19").pick(true), "19");
    EXPECT_EQ(RoundHistory::KindName("points-6").pick(false), "6 點");
    // English takes the singular for 1 only; 0 takes the plural.
    EXPECT_EQ(RoundHistory::KindName("points-1").pick(true), "1 point");
    EXPECT_EQ(RoundHistory::KindName("points-0").pick(true), "0 points");
    EXPECT_EQ(RoundHistory::KindName("natural-9").pick(false), "例牌 9");
    EXPECT_EQ(RoundHistory::KindName("natural-8").pick(true), "Natural 8");
}

// A seat of a recorded round named as its table names it: the same word is the player's own
// hand at one table and a hand of the cards at another.
TEST(RoundHistory, SeatsAreNamedAsTheirTableNamesThem) {
    struct Case {
        const char* game;
        const char* seat;
        const char* zh;
        const char* en;
    };
    // The word "player" becomes "You" at two tables but "Player" at baccarat, so the game has to
    // be passed with the seat. A "(banker)" suffix is translated on top of the seat's name, and a
    // seat the table does not have, "seat 9", comes back as it was recorded.
    const Case cases[] = {
        {RoundHistory::kBlackjack, "player", "你", "You"},
        {RoundHistory::kBlackjack, "player 2", "你的第二手", "Your 2nd hand"},
        {RoundHistory::kBlackjack, "dealer", "莊家", "Dealer"},
        {RoundHistory::kNiuNiu, "player", "你", "You"},
        {RoundHistory::kNiuNiu, "seat 1", "西家", "West"},
        {RoundHistory::kNiuNiu, "seat 4", "東家", "East"},
        {RoundHistory::kNiuNiu, "seat 2 (banker)", "西北家（莊家）", "Northwest (banker)"},
        {RoundHistory::kNiuNiu, "player (banker)", "你（莊家）", "You (banker)"},
        {RoundHistory::kNiuNiu, "seat 9", "seat 9", "seat 9"},
        {RoundHistory::kBaccarat, "player", "閒家", "Player"},
        {RoundHistory::kBaccarat, "banker", "莊家", "Banker"},
    };
    plat::texts().choose("zh-TW");
    ASSERT_TRUE(plat::texts().catalogue());
    for (const Case& c : cases) {
        // The game and seat are added to the message because a failure inside the loop would not
        // otherwise show which case it was.
        EXPECT_EQ(RoundHistory::SeatName(c.game, c.seat).pick(false), c.zh) << c.game << " " << c.seat;
        EXPECT_EQ(RoundHistory::SeatName(c.game, c.seat).pick(true), c.en) << c.game << " " << c.seat;
    }
}

TEST(RoundHistory, TalliesCountPerGameAndRoomWithTheGamesTotal) {
    std::vector<RoundRecord> rounds = {
        Round("blackjack", "A", 450, {{"player", "A1 K1", "blackjack"}, {"dealer", "92 72", "16"}}),
        Round("blackjack", "A", -300, {{"player", "T1 61 K1", "bust"}, {"dealer", "T2 72", "17"}}),
        Round("blackjack", "B", 0, {{"player", "T1 81", "18"}, {"dealer", "T2 82", "18"}}),
        // A split: two player hands, a five-card hand and a blackjack-looking 21 that is not one.
        Round("blackjack", "B", 1200,
              {{"player", "21 31 22 41 51", "five-card"}, {"player 2", "A3 K3", "21"}, {"dealer", "T2 92", "19"}}),
        Round("niuniu", "A", 500, {{"player", "T1 J1 Q1 K1 T2", "牛牛"}, {"seat 2", "A1 22 33 44 55", "牛5"}}),
        Round("niuniu", "A", -200, {{"player", "A1 22 33 44 65", "牛6"}, {"seat 2", "T1 J1 Q1 K1 T2", "牛牛"}}),
    };
    RoundHistory::Statistics s = RoundHistory::Summarize(rounds);
    const auto& bj = s.games.at("blackjack");
    // This tally spans both rooms: two rounds from A and two from B.
    const RoundHistory::Tally& all = bj.at("");
    EXPECT_EQ(all.rounds, 4);
    EXPECT_EQ(all.won, 2);
    EXPECT_EQ(all.lost, 1);
    EXPECT_EQ(all.pushed, 1);
    // Only the hand recorded with the kind "blackjack" counts. The split hand A3 K3 has the same
    // ranks, but its kind is "21".
    EXPECT_EQ(all.blackjacks, 1);
    EXPECT_EQ(all.fiveCards, 1);
    EXPECT_EQ(all.biggestWin, 1200);
    // 450 - 300 + 0 + 1200 = 1350; room A alone gives 450 - 300 = 150.
    EXPECT_EQ(all.net, 1350);
    EXPECT_EQ(bj.at("A").rounds, 2);
    EXPECT_EQ(bj.at("A").net, 150);
    EXPECT_EQ(bj.at("B").biggestWin, 1200);
    EXPECT_EQ(bj.at("B").pushed, 1);
    // Only the player's NiuNiu hands count as the player's hand types.
    const RoundHistory::Tally& nn = s.games.at("niuniu").at("");
    // The keys are the kinds exactly as recorded. Counting seat 2 as well would add 牛5 and raise
    // 牛牛 to 2.
    EXPECT_EQ(nn.handTypes, (std::map<std::string, int64_t>{{"牛牛", 1}, {"牛6", 1}}));
    EXPECT_EQ(nn.blackjacks, 0);
    EXPECT_EQ(nn.biggestWin, 500);
}

TEST(RoundHistory, NetChipsSaturateAndALosingHistoryHasNoBiggestWin) {
    int64_t max = std::numeric_limits<int64_t>::max();
    RoundHistory::Statistics s =
        RoundHistory::Summarize({Round("blackjack", "D", max, {}), Round("blackjack", "D", max, {})});
    // Adding the two nets would overflow int64_t, which is undefined behaviour for signed
    // integers, so the sum has to stop at the maximum.
    EXPECT_EQ(s.games.at("blackjack").at("").net, max);
    s = RoundHistory::Summarize({Round("blackjack", "D", -100, {}), Round("blackjack", "D", -200, {})});
    // The biggest win stays at 0 rather than becoming -100, the largest of the two negative nets.
    EXPECT_EQ(s.games.at("blackjack").at("").biggestWin, 0);
    EXPECT_EQ(s.games.at("blackjack").at("").net, -300);
}

TEST(RoundHistory, CsvReadsBackFieldForFieldWithQuotesCommasAndLineBreaks) {
    std::vector<RoundRecord> rounds = {
        Round("blackjack", "A", 450, {{"player", "A1 K1", "blackjack"}, {"dealer", "92 72", "16"}}, 10450),
        // Fields an RFC 4180 writer must quote: a comma, a quote, a line break.
        Round("niuniu", "B,2", -200, {{"player \"one\"", "A1 22", "牛6\r\nsecond line"}}, 10250),
        Round("blackjack", "C", 0, {}, 10250),
    };
    // The helper leaves id unset, so the records are numbered 1, 2, 3 before they are written.
    for (size_t i = 0; i < rounds.size(); ++i) rounds[i].id = static_cast<int64_t>(i + 1);
    std::ostringstream out;
    RoundHistory::WriteCsv(out, rounds);
    std::string text = out.str();
    // Guards the next line: with fewer than two characters, size() - 2 would wrap round and substr
    // would throw.
    ASSERT_GE(text.size(), 2u);
    EXPECT_EQ(text.substr(text.size() - 2), "\r\n");

    auto records = testsupport::ParseCsv(text);
    // One header and three rounds make four records. The line break inside the quoted kind must
    // not start a fifth, and a wrong count has to stop the test before the records are indexed.
    ASSERT_EQ(records.size(), rounds.size() + 1);
    EXPECT_EQ(records[0], RoundHistory::CsvHeader());
    for (size_t i = 0; i < rounds.size(); ++i) {
        SCOPED_TRACE(i);
        // This proves only that writing and parsing lose nothing. A mistake in CsvFields itself
        // would appear on both sides, so the literal checks after the loop pin the contents.
        EXPECT_EQ(records[i + 1], RoundHistory::CsvFields(rounds[i]));
        EXPECT_EQ(records[i + 1].size(), records[0].size());
    }
    // Record 0 is the header, so records[2] is the second round.
    EXPECT_EQ(records[2][3], "B,2");
    EXPECT_EQ(records[2][5], "player \"one\": A1 22 [牛6\r\nsecond line]");
    // 1798000000 seconds are 20810 whole days plus 16000 seconds, which is 04:26:40 in UTC.
    EXPECT_EQ(records[1][1], "2026-12-23T04:26:40Z");
    // Each hand is written as seat, cards and bracketed kind, with " | " between hands.
    EXPECT_EQ(records[1][5], "player: A1 K1 [blackjack] | dealer: 92 72 [16]");
}

TEST(RoundHistory, TheTextSummaryNamesEveryGameAndRoom) {
    std::string text = RoundHistory::StatsText(
        RoundHistory::Summarize({Round("blackjack", "A", 450, {{"player", "A1 K1", "blackjack"}}),
                                 Round("niuniu", "C", -200, {{"player", "A1 22 33 44 65", "牛6"}})}),
        2);
    EXPECT_NE(text.find("Rounds recorded: 2"), std::string::npos) << text;
    // The newline straight after "pushed 0" also checks that a tally without left rounds prints no
    // "left" count. A positive net carries a plus sign.
    EXPECT_NE(text.find("Blackjack, room A\n  rounds 1  won 1  lost 0  pushed 0\n  blackjacks 1  five-card hands 0\n"
                        "  biggest win 450  net chips +450\n"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("NiuNiu, room C\n  rounds 1  won 0  lost 1  pushed 0\n  hand types  牛6 1\n"),
              std::string::npos)
        << text;
}

TEST(RoundHistory, RoundsLeftAreCountedApartFromLosses) {
    RoundRecord left = Round("blackjack", "B", -500, {{"player", "T1 61", "16"}});
    // Replaces the outcome derived from the net, since -500 alone cannot tell a round that was
    // left from one that was lost.
    left.outcome = RoundHistory::kLeft;
    const auto stats = RoundHistory::Summarize({left, Round("blackjack", "B", -500, {})});
    const RoundHistory::Tally& t = stats.games.at("blackjack").at("B");
    EXPECT_EQ(t.rounds, 2);
    EXPECT_EQ(t.left, 1);
    EXPECT_EQ(t.lost, 1);
    // The chips of the left round still count: -500 - 500 = -1000, although only one round is
    // tallied as lost.
    EXPECT_EQ(t.net, -1000);
    EXPECT_NE(RoundHistory::StatsText(stats, 2).find("rounds 2  won 0  lost 1  pushed 0  left 1\n"), std::string::npos);
}

}  // namespace
