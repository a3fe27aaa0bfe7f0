// The record adds up to the balance: leaving any table at every flow state a round passes
// through, the rounds' nets and the credits in the ledger add up to the change of the balance,
// nothing stays journalled and no round is left half recorded.

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "baccarat/Play2P_Baccarat.h"
#include "niuniu/Play2P_Niuniu.h"
#include "platform/Element.h"
#include "platform/Engine.h"
#include "platform/RecordsStore.h"
#include "state/ChipBook.h"
#include "state/GsData.h"
#include "state/RoundHistory.h"
#include "support/EngineFixture.h"
#include "blackjack/Play2P_BJ21.h"

namespace {

constexpr int64_t kStart = 10000;

// What the records say the balance did since the start, three ways that must agree.
struct Reckoning {
    int64_t ledger = 0;   // every ledger entry
    int64_t play = 0;     // the rounds' nets
    int64_t credits = 0;  // the ledger's entries that are not rounds'
    int64_t pending = 0, drafts = 0, rounds = 0, roundEntriesOff = 0;
};

Reckoning Reckon(plat::RecordsStore& r) {
    Reckoning k;
    r.query("SELECT kind, amount FROM ledger", {}, [&](const plat::SqlRow& row) {
        k.ledger += row.getInt(1);
        if (row.getText(0) != ChipBook::kRound) k.credits += row.getInt(1);
    });
    for (const RoundRecord& round : RoundHistory::Load(r)) k.play += round.net;
    k.pending = r.queryInt("SELECT COUNT(*) FROM pending_credits").value_or(-1);
    k.drafts = r.queryInt("SELECT COUNT(*) FROM round_drafts").value_or(-1);
    k.rounds = RoundHistory::Count(r);
    // Every round has one ledger entry, of its net.
    k.roundEntriesOff = r.queryInt(
                             "SELECT COUNT(*) FROM rounds AS o WHERE (SELECT COUNT(*) FROM ledger AS l WHERE "
                             "l.round_id = o.id AND l.amount = o.net) <> 1")
                            .value_or(-1);
    return k;
}

void ExpectItAddsUp(testsupport::EngineHarness& h) {
    const Reckoning k = Reckon(h.engine->records());
    const int64_t change = GsData::MyCoins - kStart;
    EXPECT_EQ(k.ledger, change);
    EXPECT_EQ(k.play + k.credits, change);
    EXPECT_EQ(k.pending, 0);
    EXPECT_EQ(k.drafts, 0);
    EXPECT_EQ(k.roundEntriesOff, 0);
    EXPECT_EQ(h.saved("Tamber_Credit"), std::to_string(GsData::MyCoins));
}

// One round of a table, played by a script from the room button to the play button.
struct Script {
    const char* name;
    const char* table;  // the table's template
    const std::string* flow;
    std::vector<int> deck;
    // Presses the buttons of the state the round is in; called after every frame.
    std::function<void(testsupport::EngineHarness&, const std::string& state)> play;
    const char* end;  // the state the round ends in
};

void PrintTo(const Script& c, std::ostream* os) { *os << c.name; }

bool Press(testsupport::EngineHarness& h, const std::string& name) {
    plat::Element* e = h.find(name);
    return e && e->shown() && h.engine->press(*e);
}

// Plays the script's round, leaving the table at the first frame that begins in `leaveAt` (never
// when it is empty); returns every flow state the round's frames began in, in order.
std::vector<std::string> PlayRound(testsupport::EngineHarness& h, const Script& s, const std::string& leaveAt) {
    GsData::MyCoins = kStart;
    ChipBook::Book(*h.engine, 0);  // the stored balance the run starts from
    plat::Element* root = h.engine->instantiate(s.table);
    h.step();
    h.engine->random().setDeckOverride(s.deck);
    EXPECT_TRUE(Press(h, "BTN_Room[0]"));
    std::vector<std::string> seen;
    bool left = false;
    h.until(
        [&] {
            const std::string state = *s.flow;
            if (seen.empty() || seen.back() != state) seen.push_back(state);
            if (!leaveAt.empty() && state == leaveAt) {
                left = Press(h, "BTN_GameExit") && Press(h, "Btn_GO");
                return true;
            }
            if (state == s.end) return true;
            s.play(h, state);
            return false;
        },
        60);
    if (!leaveAt.empty()) {
        EXPECT_TRUE(left) << "could not leave in " << leaveAt;
        EXPECT_TRUE(h.until([&] { return Press(h, "Fun_Btn_Next"); }, 5));
        EXPECT_TRUE(
            h.until([&] { return h.engine->currentScreen() && h.engine->currentScreen()->name() == "GameMenu"; }, 10))
            << "the table was not left from " << leaveAt;
    } else {
        h.engine->destroy(root);
        h.step();
    }
    return seen;
}

class LeaveEverywhere : public ::testing::TestWithParam<Script> {};

TEST_P(LeaveEverywhere, TheRecordAddsUpToTheBalance) {
    const Script& s = GetParam();
    std::vector<std::string> states;
    {
        testsupport::EngineHarness h;
        states = PlayRound(h, s, "");
        ASSERT_FALSE(states.empty());
        ASSERT_EQ(states.back(), s.end) << "the script did not finish its round";
        ExpectItAddsUp(h);
    }
    std::set<std::string> done;
    for (const std::string& state : states) {
        if (!done.insert(state).second) continue;
        SCOPED_TRACE("left in " + state);
        testsupport::EngineHarness h;
        PlayRound(h, s, state);
        ExpectItAddsUp(h);
        if (GsData::MyCoins != kStart) {
            EXPECT_GE(RoundHistory::Count(h.engine->records()), 1) << "chips moved unrecorded";
        }
    }
}

std::vector<int> Cards(const std::string& codes) { return testsupport::CardNumbers(codes); }

const Script kScripts[] = {
    // The player hits once on 5 and stands on 15 against the dealer's 17: a loss.
    {"BlackjackHitAndLose", "BlackJack/Prefabs/Play2P_BlackJack", &Play2P_BJ21::Play_PA,
     Cards("21 31 T1 41 51 T2 72 61 71 81"),
     [](testsupport::EngineHarness& h, const std::string& state) {
         if (state == "Slt_Bet" && Press(h, "BTN_Bet[0]")) Press(h, "BTN_BetOK");
         // One card drawn, then the player stands.
         plat::Element* third = h.find("PlayerPa[2]");
         if (state == "PA_Do_CallCard") Press(h, third && third->shown() ? "BTN_StopCard" : "BTN_CallCard");
     },
     "PA_WaitOver1"},
    // The player's niu-niu against seat 1's banker at x4: a win at the player's rate.
    {"NiuNiuWin", "NiuNiu/Prefabs/Play2P_Niuniu", &Play2P_Niuniu::Play_PA,
     Cards("T4 J4 Q4 K4 T2 J1 Q1 K1 K2 51 A1 21 31 41 61 A2 22 32 42 62 91 92 93 94 63"),
     [](testsupport::EngineHarness& h, const std::string& state) {
         if (state == "PA_Grab") Press(h, "BTN_Grab[0]");
         if (state == "PA_Bet") Press(h, "BTN_Bet[1]");
         if (state == "PA_TurnCard") Press(h, "BTN_Turn");
         if (state == "PA_Reveal" && Press(h, "BTN_Hint")) Press(h, "BTN_Niu");
     },
     "PA_WaitOver1"},
    // The player's four faces grab x1 and bank a niu 5; the two seats with no niu pay it, the two
    // with a niu 6 are paid.
    {"NiuNiuBanker", "NiuNiu/Prefabs/Play2P_Niuniu", &Play2P_Niuniu::Play_PA,
     Cards("J1 Q2 K3 J4 51 A1 21 31 41 62 A2 22 32 42 64 A3 23 33 43 T2 A4 24 34 44 T3"),
     [](testsupport::EngineHarness& h, const std::string& state) {
         if (state == "PA_Grab") Press(h, "BTN_Grab[1]");
         if (state == "PA_TurnCard") Press(h, "BTN_Turn");
         if (state == "PA_Reveal" && Press(h, "BTN_Hint")) Press(h, "BTN_Niu") || Press(h, "BTN_NoNiu");
     },
     "PA_WaitOver1"},
    // Chips on the banker and the tie; both hands draw a third card and the banker wins 8 to 2.
    {"BaccaratBankerWins", "Baccarat/Prefabs/Play2P_Baccarat", &Play2P_Baccarat::Play_PA, Cards("22 A2 32 23 72 52"),
     [](testsupport::EngineHarness& h, const std::string& state) {
         if (state == "Slt_Bet" && Press(h, "BTN_Box[1]") && Press(h, "BTN_Box[2]")) Press(h, "BTN_Deal");
     },
     "PA_WaitOver1"},
};

INSTANTIATE_TEST_SUITE_P(Rounds, LeaveEverywhere, ::testing::ValuesIn(kScripts),
                         [](const auto& i) { return std::string(i.param.name); });

}  // namespace
