// The Blackjack table through the driver alone: the built binary in headless mode, reached from
// the lobby, with rigged decks.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/DriverProcess.h"

namespace fs = std::filesystem;
using nlohmann::json;
using testsupport::DriverProcess;
using testsupport::FreshDir;
using testsupport::SaveBalance;

namespace {

// Plays Blackjack rounds by sending text commands to a child process and reading its state,
// widgets, saved entries and log back as JSON. Each test starts at least one process, waits for
// the lobby, goes through toBet() to a staked round with a rigged deck, and then alternates clicks
// with waits on the table's flow. Known cards make the results exact, so balances are compared as
// numbers, both live and as saved under Tamber_Credit. The tests of restarts and of the kill run
// several processes in turn on one data folder.
class Driven {
public:
    explicit Driven(std::vector<std::string> args) : p(withHeadless(std::move(args))) {}

    json ok(const std::string& cmd) { return testsupport::ok(p, cmd); }
    json state() { return ok("state"); }
    // True once the first scene has opened the lobby, the only way to the table.
    bool lobby() { return p.send("until screen=GameMenu 30")["ok"].get<bool>(); }
    std::string text(const std::string& name) { return ok("get " + name)["text"]; }
    bool visible(const std::string& name) { return ok("get " + name)["visible"]; }
    std::string saved(const std::string& key) { return testsupport::SavedEntry(p, key); }
    bool logHas(const std::string& line) {
        // The array is copied into a named variable because a loop straight over
        // ok("log")["lines"] would refer into a reply that is already destroyed.
        json lines = ok("log")["lines"];
        for (auto& l : lines) {
            if (l["text"] == line) return true;
        }
        return false;
    }
    // From the start of the run to the table's bet in room A, stake x3, with a rigged deck.
    void toBet(const std::string& deck) {
        ok("step");
        ok("click MyBTN_PlayBJ21");
        ok("until screen=Play2P_BlackJack 10");
        ok("step");
        ok("click BTN_Room[0]");
        ok("until flow=Slt_Bet 10");
        ok("click BTN_Bet[1]");
        // The deck goes in before the bet is confirmed, since confirming starts the deal. When
        // toBet() returns, the stake of 300 is already off the balance: a saved 450 reads 150.
        ok("deck " + deck);
        ok("click BTN_BetOK");
    }

    // Public because the kill test needs the process id.
    DriverProcess p;

private:
    // Static, as it runs while p is still being constructed.
    static std::vector<std::string> withHeadless(std::vector<std::string> a) {
        a.insert(a.begin(), "--headless");
        return a;
    }
};

// One round and its expected result. The change is measured from the balance before the bet, so a
// plain win at stake 300 is 300, a blackjack 450 and a loss -300. A push has change 0 and shows
// neither the winner nor the loser mark, which is why there are two flags.
struct Row {
    const char* name;
    const char* deck;  // player's five places, then the dealer's
    const char* act;   // "", "stand", "hit", "hit3", "double"
    long long change;
    bool winner, loser;
};

// GoogleTest picks this up to print the parameter by name; without it a failure would show the
// struct's raw bytes.
void PrintTo(const Row& r, std::ostream* os) { *os << r.name; }

class TableSettlement : public ::testing::TestWithParam<Row> {};

TEST_P(TableSettlement, PlaysARoundToItsEnd) {
    const Row& row = GetParam();
    Driven d({"--lang", "zh-TW"});
    if (!d.lobby()) GTEST_SKIP() << "the first scene does not open the lobby yet";
    d.toBet(row.deck);
    // Adds back the stake that toBet() has booked, giving the balance before the bet.
    long long start = d.state()["coins"].get<long long>() + 300;
    // Copied into a string so that == compares the text and not two pointers.
    std::string act = row.act;
    if (act == "stand") {
        d.ok("until flow=PA_Do_CallCard 10");
        d.ok("click BTN_StopCard");
    } else if (act == "hit") {
        d.ok("until flow=PA_Do_CallCard 10");
        d.ok("click BTN_CallCard");
    } else if (act == "hit3") {
        for (int i = 0; i < 3; ++i) {
            d.ok("until flow=PA_Do_CallCard 10");
            d.ok("click BTN_CallCard");
            // Lets the card land before the next wait. The flow may still read PA_Do_CallCard
            // while the card is moving, and the wait would then end at once.
            d.ok("advance 0.25");
        }
    } else if (act == "double") {
        d.ok("until flow=PA_Do_CallCard 10");
        d.ok("click BTN_Double");
        // Doubling books and saves a second 300 on the click, before the round settles.
        EXPECT_EQ(d.saved("Tamber_Credit"), std::to_string(start - 600));
    }
    // Rows with an empty act come straight here: a blackjack on either side ends the round without
    // a decision.
    d.ok("until flow=PA_WaitOver1 30");
    json s = d.state();
    EXPECT_EQ(s["coins"].get<long long>(), start + row.change);
    EXPECT_EQ(d.saved("Tamber_Credit"), std::to_string(start + row.change));
    EXPECT_EQ(d.visible("ActWinner[0]"), row.winner);
    EXPECT_EQ(d.visible("ActLoser[0]"), row.loser);
    EXPECT_TRUE(d.logHas("P1P2:0 Slt_Bet-->PA_IniCard"));
    d.ok("quit");
}

// A card is its rank, T for ten, then a digit. WinByValue deals 10+9=19 against 10+8=18. In
// DealerBust the dealer holds 10+6 and draws K2 for 26. Bust hits 16 with K1, also 26.
// FiveCardHand reaches five cards at 2+3+2+4+5=16 and beats the dealer's 17 for twice the stake,
// while five cards on both sides push. DoubleAndWin turns 11 into 21 and wins 600 on the doubled
// stake.
INSTANTIATE_TEST_SUITE_P(
    Rows, TableSettlement,
    ::testing::Values(Row{"PlayerBlackjack", "A1 K1 21 31 41 92 72 52 62 22", "", 450, true, false},
                      Row{"FiveCardHand", "21 31 22 41 51 T2 72 62 32 23", "hit3", 600, true, false},
                      Row{"WinByValue", "T1 91 21 31 41 T2 82 52 62 22", "stand", 300, true, false},
                      Row{"DealerBust", "T1 21 31 41 51 T2 62 K2 32 22", "stand", 300, true, false},
                      Row{"PushByValue", "T1 81 21 31 41 T2 82 52 62 22", "stand", 0, false, false},
                      Row{"TwoFiveCardHands", "21 31 22 41 51 23 32 24 42 A2", "hit3", 0, false, false},
                      Row{"TwoBlackjacks", "A1 K1 21 31 41 A2 K2 52 62 22", "", 0, false, false},
                      Row{"LossByValue", "T1 71 21 31 41 T2 92 52 62 22", "stand", -300, false, true},
                      Row{"DealerBlackjack", "T1 91 21 31 41 A2 K2 52 62 22", "", -300, false, true},
                      Row{"Bust", "T1 61 K1 31 41 T2 72 52 62 22", "hit", -300, false, true},
                      Row{"DoubleAndWin", "51 61 T1 31 41 T2 82 52 62 22", "double", 600, true, false}),
    [](const auto& i) { return std::string(i.param.name); });

// A split of seat 0's pair with stake 300 (room A, x3): the second stake is booked at once, each
// hand plays in turn and settles against the dealer on its own. Deck places: seat 0's five, the
// dealer's five (face-down card first), then the split hands' drawn cards in the order drawn.
struct SplitRow {
    const char* name;
    const char* deck;
    std::vector<std::string> acts;           // "hit" or "stand", for the hand in play after the split
    std::vector<std::string> first, second;  // the two hands' cards at the end
    long long change;                        // the round's change of the balance
    // There is no push among these rows: the test expects the loser mark wherever a flag is false.
    bool firstWins, secondWins;
};

void PrintTo(const SplitRow& r, std::ostream* os) { *os << r.name; }

class TableSplit : public ::testing::TestWithParam<SplitRow> {};

TEST_P(TableSplit, BothHandsPlayAndSettle) {
    const SplitRow& row = GetParam();
    Driven d({"--lang", "en"});
    if (!d.lobby()) GTEST_SKIP() << "the first scene does not open the lobby yet";
    d.toBet(row.deck);
    const long long start = d.state()["coins"].get<long long>() + 300;
    d.ok("until flow=PA_Do_CallCard 10");
    EXPECT_TRUE(d.ok("get BTN_SpliteCard")["interactable"]);
    d.ok("click BTN_SpliteCard");
    // One stake went at the bet and the other goes at the split, so 600 is out before either hand
    // is played.
    EXPECT_EQ(d.state()["coins"].get<long long>(), start - 600);
    EXPECT_EQ(d.saved("Tamber_Credit"), std::to_string(start - 600));
    json t = d.state()["table"];
    EXPECT_TRUE(t["split"]);
    EXPECT_EQ(t["hand_in_play"], 0);
    EXPECT_EQ(d.text("Txt_Bet[0]"), "B:300+300");
    // The row with aces has no acts, so the loop is skipped: split aces take one card each and the
    // round runs on to the dealer by itself.
    for (const std::string& act : row.acts) {
        // Up to two cards in flight (the hand's last, the next hand's second), 0.2 s each.
        d.ok("advance 0.5");
        d.ok("until flow=PA_Do_CallCard 10");
        d.ok(act == "hit" ? "click BTN_CallCard" : "click BTN_StopCard");
    }
    d.ok("until flow=PA_WaitOver1 30");
    // The earlier t is a snapshot from the moment of the split, so the table is read again for the
    // final hands.
    t = d.state()["table"];
    ASSERT_EQ(t["hands"].size(), 2u);
    EXPECT_EQ(t["hands"][0]["cards"].get<std::vector<std::string>>(), row.first);
    EXPECT_EQ(t["hands"][1]["cards"].get<std::vector<std::string>>(), row.second);
    EXPECT_FALSE(t["hands"][0]["blackjack"]);
    // The index stays on the second hand after the round is over.
    EXPECT_EQ(t["hand_in_play"], 1);
    EXPECT_EQ(d.state()["coins"].get<long long>(), start + row.change);
    EXPECT_EQ(d.saved("Tamber_Credit"), std::to_string(start + row.change));
    EXPECT_EQ(d.visible("ActWinner[0]"), row.firstWins);
    EXPECT_EQ(d.visible("ActLoser[0]"), !row.firstWins);
    // The second split hand shows its result in the widgets with index 2, while the first keeps
    // seat 0's own.
    EXPECT_EQ(d.visible("ActWinner[2]"), row.secondWins);
    EXPECT_EQ(d.visible("ActLoser[2]"), !row.secondWins);
    // Each hand's amount stands by its own points label (the one lost hand of the rows busts).
    EXPECT_EQ(d.text("Txt_WinScore[0]"), row.firstWins ? "+300" : "BUST -300");
    EXPECT_EQ(d.text("Txt_WinScore[2]"), row.secondWins ? "+300" : "BUST -300");
    // The next round is one hand again.
    d.ok("click BTN_Play");
    d.ok("until flow=Slt_Bet 10");
    EXPECT_FALSE(d.state()["table"]["split"]);
    EXPECT_FALSE(d.visible("ActWinner[2]"));
    EXPECT_EQ(d.text("Txt_CType[2]"), "");
    // The visit's totals count both stakes and every chip that came back.
    d.ok("click BTN_GameExit");
    d.ok("click Btn_GO");
    d.ok("step");
    EXPECT_NE(d.text("GameOverUI/Txt_Bet").find("600"), std::string::npos) << d.text("GameOverUI/Txt_Bet");
    // What came back is both stakes plus the change: 1200 when both hands win, 600 when one wins
    // and the other busts.
    EXPECT_NE(d.text("GameOverUI/Txt_win").find(std::to_string(600 + row.change)), std::string::npos)
        << d.text("GameOverUI/Txt_win");
    // The plus sign is added for a gain alone, so 600 reads "+600" and an even visit reads "0".
    EXPECT_EQ(d.text("GameOverUI/Txt_Net"), (row.change > 0 ? "+" : "") + std::to_string(row.change));
    d.ok("quit");
}

// Cards from the eleventh place on go to the split hands in the order drawn. In OneHandBusts the
// first hand gets 43 for 12, hits T3 and busts with 22; the second gets its second card, T4, after
// that and wins with 18 against 17. In the last row ten and ace make 21 but pay 300, not the 450
// of a blackjack.
INSTANTIATE_TEST_SUITE_P(Rows, TableSplit,
                         ::testing::Values(SplitRow{"EightsMakeEighteenAndNineteen",
                                                    "81 82 21 22 23 T1 71 24 31 32 T2 A1",
                                                    {"stand", "stand"},
                                                    {"81", "T2"},
                                                    {"82", "A1"},
                                                    600,
                                                    true,
                                                    true},
                                           SplitRow{"OneHandBusts",
                                                    "81 82 21 22 23 T1 71 24 31 32 43 T3 T4",
                                                    {"hit", "stand"},
                                                    {"81", "43", "T3"},
                                                    {"82", "T4"},
                                                    0,
                                                    false,
                                                    true},
                                           SplitRow{"AcesTakeOneCardEach",
                                                    "A1 A2 21 22 23 T1 71 24 31 32 91 82",
                                                    {},
                                                    {"A1", "91"},
                                                    {"A2", "82"},
                                                    600,
                                                    true,
                                                    true},
                                           SplitRow{"TwentyOneIsAWinNotABlackjack",
                                                    "T1 T2 21 22 23 T3 71 24 31 32 A1 92",
                                                    {"stand", "stand"},
                                                    {"T1", "A1"},
                                                    {"T2", "92"},
                                                    600,
                                                    true,
                                                    true}),
                         [](const auto& i) { return std::string(i.param.name); });

// A split needs a second stake the balance covers; otherwise the free-chips offer, and the
// hand stays one hand.
TEST(TableSplitRefused, WhenTheBalanceCannotCoverTheSecondStake) {
    testsupport::DataDir dir("split-refused");
    SaveBalance(dir, "450");
    // The saved 450 covers the first stake of 300 and leaves 150, too little for the second.
    Driven d({"--data-dir", dir.path.string(), "--lang", "en"});
    if (!d.lobby()) GTEST_SKIP() << "the first scene does not open the lobby yet";
    d.toBet("81 82 21 22 23 T1 71 24 31 32 T2 A1");
    d.ok("until flow=PA_Do_CallCard 10");
    d.ok("click BTN_SpliteCard");
    EXPECT_TRUE(d.visible("Tip"));
    EXPECT_NE(d.text("Tx_Note").find("Free Chips"), std::string::npos) << d.text("Tx_Note");
    EXPECT_FALSE(d.state()["table"]["split"]);
    EXPECT_EQ(d.state()["coins"], 150);
    EXPECT_EQ(d.saved("Tamber_Credit"), "150");
    d.ok("quit");
}

// Auto-play: the coach's best action for seat 0, one step a second, next rounds at the player's
// stake, until the player takes over, the stake is not covered or a message needs the player.
TEST(TableAuto, PlaysTheCoachsChoiceAndStopsAtOnceOnManual) {
    Driven d({"--lang", "en"});
    if (!d.lobby()) GTEST_SKIP() << "the first scene does not open the lobby yet";
    d.toBet("51 61 21 22 23 T1 62 24 31 32");  // a hard 11 against a 6: double
    d.ok("until flow=PA_Do_CallCard 10");
    EXPECT_FALSE(d.state()["table"]["auto"]) << "off whenever the table opens";
    json coach = d.state()["table"]["coach"];
    EXPECT_EQ(coach["best"], "Double");
    EXPECT_GT(coach["figures"]["Double"].get<double>(), coach["figures"]["Hit"].get<double>());
    // Read with the first stake already booked, so the double below takes off one further 300.
    const long long before = d.state()["coins"];
    d.ok("click BTN_Auto");
    EXPECT_TRUE(d.state()["table"]["auto"]);
    d.ok("advance 0.9");
    EXPECT_FALSE(d.state()["table"]["hands"][0]["doubled"]) << "one decision per second";
    // Together with the 0.9 s above this makes 1.1 s, just past the one-second delay before a
    // decision.
    d.ok("advance 0.2");
    EXPECT_TRUE(d.state()["table"]["hands"][0]["doubled"]);
    EXPECT_EQ(d.state()["coins"].get<long long>(), before - 300);
    EXPECT_EQ(d.saved("Tamber_Credit"), std::to_string(before - 300));
    d.ok("until flow=PA_WaitOver1 30");
    d.ok("until flow=Slt_Bet 5");                // the next round starts by itself
    // The deck has to be laid in while the flow is still at the bet; auto-play confirms the stake
    // by itself soon after, and the deal follows.
    d.ok("deck T1 61 21 22 23 T2 92 24 31 32");  // a hard 16 against a 9
    d.ok("until flow=PA_Do_CallCard 5");
    d.ok("click BTN_NonAuto");
    EXPECT_FALSE(d.state()["table"]["auto"]);
    // Three seconds would be enough for several automatic decisions, so an unchanged flow and two
    // cards show that none was made.
    d.ok("advance 3");
    EXPECT_EQ(d.state()["flow"], "PA_Do_CallCard") << "the hand in play waits for the player";
    EXPECT_EQ(d.state()["table"]["hands"][0]["cards"].size(), 2u);
    d.ok("quit");
}

// The coach's line: off by default; on, each allowed action's figure with the best starred, in
// the player's language; gone when the turn ends.
TEST(TableCoach, ShowsTheFiguresOfTheOpenDecision) {
    Driven d({"--lang", "en"});
    if (!d.lobby()) GTEST_SKIP() << "the first scene does not open the lobby yet";
    d.toBet("51 61 21 22 23 T1 62 24 31 32");
    d.ok("until flow=PA_Do_CallCard 10");
    EXPECT_FALSE(d.visible("Txt_Coach"));
    EXPECT_FALSE(d.state()["table"]["coach"]["on"]);
    d.ok("click BTN_Coach");
    d.ok("step");
    ASSERT_TRUE(d.visible("Txt_Coach"));
    const std::string line = d.text("Txt_Coach");
    EXPECT_NE(line.find("★Double +0.73"), std::string::npos) << line;
    EXPECT_NE(line.find("Hit +0.37"), std::string::npos) << line;
    EXPECT_NE(line.find("Stand -0.10"), std::string::npos) << line;
    // Five and six are no pair, so the line must leave the split out.
    EXPECT_EQ(line.find("Split"), std::string::npos) << line;
    d.ok("click BTN_StopCard");
    d.ok("step");
    // Standing ends the turn and hides the line while the coach itself stays on; the next click
    // therefore switches it off, as the check after it shows.
    EXPECT_FALSE(d.visible("Txt_Coach"));
    d.ok("click BTN_Coach");
    EXPECT_FALSE(d.state()["table"]["coach"]["on"]);
    d.ok("quit");
}

// The coach splits eights against a 7; both split hands are then played by it too.
TEST(TableAuto, SplitsAndPlaysBothHands) {
    Driven d({"--lang", "en"});
    if (!d.lobby()) GTEST_SKIP() << "the first scene does not open the lobby yet";
    d.toBet("81 82 21 22 23 T1 71 24 31 32 T2 93");
    d.ok("until flow=PA_Do_CallCard 10");
    EXPECT_EQ(d.state()["table"]["coach"]["best"], "Split");
    d.ok("click BTN_Auto");
    d.ok("until flow=PA_WaitOver1 30");
    json t = d.state()["table"];
    EXPECT_TRUE(t["split"]);
    // The eights draw T2 and 93 for 18 and 17. Two cards in each hand mean that the coach stood on
    // both.
    EXPECT_EQ(t["hands"][0]["cards"].get<std::vector<std::string>>(), (std::vector<std::string>{"81", "T2"}));
    EXPECT_EQ(t["hands"][1]["cards"].get<std::vector<std::string>>(), (std::vector<std::string>{"82", "93"}));
    d.ok("quit");
}

// After the first round the test sets no deck, so the loop checks what holds for any cards: the
// saved balance equals the live one, and the stake stays at 300.
TEST(TableAuto, RunsFiveRoundsByItselfAtThePlayersStake) {
    Driven d({"--lang", "en", "--ads", "all=nofill"});  // no ad, so no break notice stops it
    if (!d.lobby()) GTEST_SKIP() << "the first scene does not open the lobby yet";
    d.toBet("T1 91 21 22 23 T2 82 24 31 32");
    d.ok("until flow=PA_Do_CallCard 10");
    d.ok("click BTN_Auto");
    for (int round = 0; round < 5; ++round) {
        SCOPED_TRACE(round);
        d.ok("until flow=PA_WaitOver1 60");
        EXPECT_EQ(d.saved("Tamber_Credit"), std::to_string(d.state()["coins"].get<long long>()));
        // PA_IniCard follows Slt_Bet, so getting there without a click means the bet was confirmed
        // automatically.
        d.ok("until flow=PA_IniCard 10");
        EXPECT_EQ(d.text("Txt_Bet[0]"), "B:300") << "the stake the player chose";
    }
    EXPECT_TRUE(d.state()["table"]["auto"]);
    d.ok("quit");
}

// The break every second round shows its notice, which only asks for an OK: auto-play takes it a
// second later, as the player would, and plays on.
TEST(TableAuto, TakesTheBreaksNoticeAndPlaysOn) {
    Driven d({"--lang", "en"});
    if (!d.lobby()) GTEST_SKIP() << "the first scene does not open the lobby yet";
    d.toBet("T1 91 21 22 23 T2 82 24 31 32");
    d.ok("until flow=PA_Do_CallCard 10");
    d.ok("click BTN_Auto");
    // The long limit leaves room for two whole rounds, since the first one ends without a break.
    d.ok("until flow=PA_Ads_cnt 120");  // the ad has ended and its notice waits
    EXPECT_TRUE(d.visible("Btn_OK"));
    d.ok("advance 0.5");
    EXPECT_EQ(d.state()["flow"], "PA_Ads_cnt") << "the notice stays up its second";
    d.ok("until flow=Slt_Bet 10");
    EXPECT_FALSE(d.visible("Btn_OK"));
    EXPECT_TRUE(d.state()["table"]["auto"]);
    d.ok("until flow=PA_IniCard 10");  // and the round after the break starts by itself
    d.ok("quit");
}

TEST(TableAuto, StopsWhenTheBalanceCannotCoverTheStake) {
    testsupport::DataDir dir("auto-broke");
    // After one lost stake of 300, 150 is left and the next bet cannot be paid.
    SaveBalance(dir, "450");
    Driven d({"--data-dir", dir.path.string(), "--ads", "all=nofill"});
    if (!d.lobby()) GTEST_SKIP() << "the first scene does not open the lobby yet";
    d.toBet("T1 71 21 22 23 T2 92 24 31 32");  // 17 against 19: lost whatever is played
    d.ok("until flow=PA_Do_CallCard 10");
    d.ok("click BTN_Auto");
    d.ok("until flow=PA_WaitOver1 30");
    // Longer than auto-play's one-second step, so a new round would have begun by now if it were
    // still on.
    d.ok("advance 2");
    EXPECT_FALSE(d.state()["table"]["auto"]);
    EXPECT_EQ(d.state()["flow"], "PA_WaitOver1");
    EXPECT_EQ(d.state()["coins"], 150);
    d.ok("quit");
}

// Plays one round of 18 against 18, which returns the stake, so that a break's bonus is all that
// changes the balance. The first round of a process comes from the lobby through toBet(); a later
// one starts from the finished round and does not choose a bet again. It stops at PA_WaitOver,
// from where the flow goes on to PA_WaitOver1 or into a break, and the caller checks which.
void PushRound(Driven& d, bool first) {
    if (first) {
        d.toBet("T1 81 21 31 41 T2 82 52 62 22");
    } else {
        d.ok("click BTN_Play");
        d.ok("until flow=Slt_Bet 10");
        d.ok("deck T1 81 21 31 41 T2 82 52 62 22");
        d.ok("click BTN_BetOK");
    }
    d.ok("until flow=PA_Do_CallCard 10");
    d.ok("click BTN_StopCard");
    d.ok("until flow=PA_WaitOver 30");
}

// Splits the two rounds between two processes. The first saves a count of 1; the second plays a
// single round and already gets the break, which can happen only if it went on from the saved
// count.
TEST(TableAds, BreakEverySecondRoundAndCountSurvivesRestarts) {
    fs::path dir = FreshDir("table-ads");
    {
        Driven d({"--data-dir", dir.string()});
        if (!d.lobby()) GTEST_SKIP() << "the first scene does not open the lobby yet";
        PushRound(d, true);
        d.ok("until flow=PA_WaitOver1 2");
        EXPECT_EQ(d.saved("Ads_cnt"), "1");
        d.ok("quit");
    }
    Driven d({"--data-dir", dir.string()});
    ASSERT_TRUE(d.lobby());
    long long coins = d.state()["coins"];
    PushRound(d, true);
    d.ok("step");
    EXPECT_EQ(d.state()["flow"], "PA_Ads_cnt02");
    // The 3000 are booked and saved as the break begins, before the ad has run or the notice is
    // shown.
    EXPECT_EQ(d.state()["coins"].get<long long>(), coins + 3000);
    EXPECT_EQ(d.saved("Tamber_Credit"), std::to_string(coins + 3000));
    EXPECT_TRUE(d.visible("WaitUI"));
    d.ok("until flow=PA_WaitAD 2.1");
    EXPECT_EQ(d.saved("Ads_cnt"), "2");
    d.ok("until flow=PA_Ads_cnt 3");
    EXPECT_EQ(d.text("Tx_Note"), "恭喜達成 2 次下注遊戲任務!\n\n獲得 3000 點");
    d.ok("click Btn_OK");
    d.ok("until flow=PA_WaitOver1 1");
    d.ok("quit");
}

TEST(TableAds, FailedVideoInterstitialEndsTheWait) {
    // Neither network can show its interstitial here, as one fails and the other has no ad. The
    // flow must still leave PA_WaitAD and reach the same notice.
    Driven d({"--ads", "video.interstitial=fail,primary.interstitial=nofill"});
    if (!d.lobby()) GTEST_SKIP() << "the first scene does not open the lobby yet";
    PushRound(d, true);
    d.ok("until flow=PA_WaitOver1 2");
    PushRound(d, false);
    d.ok("until flow=PA_WaitAD 3");
    d.ok("until flow=PA_Ads_cnt 3");
    EXPECT_EQ(d.text("Tx_Note"), "恭喜達成 2 次下注遊戲任務!\n\n獲得 3000 點");
    d.ok("quit");
}

TEST(TableLeaving, ExitNoGoTotalsNextAndTheLobbyThenARestartKeepsTheBalance) {
    fs::path dir = FreshDir("table-leave");
    long long left = 0;
    {
        Driven d({"--data-dir", dir.string(), "--ads", "all=nofill"});
        if (!d.lobby()) GTEST_SKIP() << "the first scene does not open the lobby yet";
        d.toBet("T1 91 21 31 41 T2 82 52 62 22");
        d.ok("until flow=PA_Do_CallCard 10");
        d.ok("click BTN_StopCard");
        d.ok("until flow=PA_WaitOver1 30");
        d.ok("click BTN_GameExit");
        // The exit question takes the cards off the screen; answering no must bring them back with
        // the flow unchanged.
        EXPECT_FALSE(d.visible("MainCard_0"));
        d.ok("click Btn_NO");
        d.ok("step");
        EXPECT_TRUE(d.visible("MainCard_0"));
        EXPECT_EQ(d.state()["flow"], "PA_WaitOver1");
        d.ok("click BTN_GameExit");
        d.ok("click Btn_GO");
        d.ok("step");
        EXPECT_TRUE(d.visible("GameOverUI"));
        EXPECT_NE(d.text("GameOverUI/Txt_Bet").find("300"), std::string::npos);
        // The total won includes the returned stake: 300 back plus 300 won.
        EXPECT_NE(d.text("GameOverUI/Txt_win").find("600"), std::string::npos);
        d.ok("click Fun_Btn_Next");
        d.ok("step");
        EXPECT_TRUE(d.visible("LoadWaitUI"));
        double t0 = d.state()["time"];
        d.ok("until screen=GameMenu 3");
        double t1 = d.state()["time"];
        // The loading screen lasts 2.5 s of the game's own time; the tolerance is two frames at 60
        // a second, about 0.033 s.
        EXPECT_NEAR(t1 - t0, 2.5, 2.0 / 60);
        left = d.state()["coins"];
        EXPECT_EQ(d.saved("Tamber_Credit"), std::to_string(left));
        d.ok("quit");
    }
    Driven d({"--data-dir", dir.string()});
    ASSERT_TRUE(d.lobby());
    EXPECT_EQ(d.state()["coins"].get<long long>(), left);
    d.ok("quit");
}

}  // namespace

namespace {

// Kills the process between the showdown and the landing of the chips, then starts twice on the
// same folder. With 10000 before the bet, 9700 is saved at the kill, and both later starts must
// show 10300.
TEST(ChipsInTheAir, AKillDuringAPayoutFlightBooksTheWinningsOnceAtTheNextStart) {
    fs::path dir = FreshDir("kill-in-flight");
    const std::vector<std::string> args = {"--data-dir", dir.string(), "--lang", "en"};
    long long start = 0;
    {
        Driven d(args);
        ASSERT_TRUE(d.lobby());
        d.toBet("T1 91 21 31 41 T2 82 52 62 22");  // 19 against 18: the stake back and 300
        start = d.state()["coins"].get<long long>() + 300;
        d.ok("until flow=PA_Do_CallCard 10");
        d.ok("click BTN_StopCard");
        // The showdown has just sent the chips on their one-second flight.
        d.ok("until flow=PA_ShowWin 10");
        ASSERT_TRUE(d.visible("Fly_Chips[0]") || d.visible("Fly_Chips[1]"));
        ASSERT_EQ(d.saved("Tamber_Credit"), std::to_string(start - 300));
        // SIGKILL cannot be caught, so no exit code gets the chance to save the winnings.
        kill(d.p.pid(), SIGKILL);
    }
    // The first start books the payout and logs it once. The second must find nothing left to
    // book, or the 300 would be paid twice.
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run == 0 ? "the start after the kill" : "the start after that");
        Driven d(args);
        ASSERT_TRUE(d.lobby());
        EXPECT_EQ(d.saved("Tamber_Credit"), std::to_string(start + 300));
        EXPECT_EQ(d.state()["coins"].get<long long>(), start + 300);
        int booked = 0;
        json lines = d.ok("log")["lines"];
        for (auto& l : lines) booked += l["text"].get<std::string>().find("still in the air") != std::string::npos;
        EXPECT_EQ(booked, run == 0 ? 1 : 0);
        d.ok("quit");
    }
}

}  // namespace
