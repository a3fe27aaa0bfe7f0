// Whole rounds in room A with a stake of 300, one per row of the settlement table, each
// followed by leaving the table.

#include <algorithm>
#include <map>

#include "blackjack/TableFixture.h"

namespace tabletest {
namespace {

enum class Act { None, Stand, Hit3, HitOnce, Double };
enum class Mark { None, Win, Lose };

struct Row {
    const char* name;
    std::vector<std::string> player;
    std::vector<std::string> dealer;
    Act act;
    int64_t change;  // balance change over the round, the stake included
    int winScore;
    Mark mark;
    const char* label;  // shown by the seat: the balance change, a bust named
};

void PrintTo(const Row& r, std::ostream* os) { *os << r.name; }

class Settlement : public TableTest, public ::testing::WithParamInterface<Row> {
protected:
    void PlayRow(const Row& row);
    // Frames from the bet's confirmation to the play button of the next round.
    uint64_t roundFrames = 0;
};

TEST_P(Settlement, BalanceStoreMarksAndLog) { PlayRow(GetParam()); }

// What a row's round came to, as the player and the log saw it, how many frames it took, and
// how many frames the flow spent in each state.
struct Seen {
    int64_t coins = 0;
    std::string saved, label;
    int winScore = 0;
    std::vector<std::string> log;
    uint64_t frames = 0;
    std::map<std::string, int> dwell;
};

// One row on a table of its own, with the animation speed stored in the settings as the panel
// stores it, in a host that lets it apply as the window does.
class RowAtSpeed : public Settlement {
public:
    explicit RowAtSpeed(bool fast) : speed_(h.storeAnimationSpeed(fast)) { h.countFlowFrames(Play2P_BJ21::Play_PA); }
    void TestBody() override {}
    Seen Play(const Row& row) {
        PlayRow(row);
        EXPECT_FLOAT_EQ(h.engine->animationSpeed(), speed_) << "the stored speed took effect";
        Seen seen;
        seen.coins = GsData::MyCoins;
        seen.saved = Saved("Tamber_Credit");
        seen.label = Text("Txt_WinScore[0]");
        seen.winScore = table->GameResult[0].WinScore;
        seen.log = h.logLines();
        seen.frames = roundFrames;
        seen.dwell = h.flowFrames;
        return seen;
    }

private:
    float speed_ = 1;
};

// The same rows with the window's fast animations: the cards and chips fly in half the time,
// every row ends exactly as at normal speed, with the same log, in fewer frames; the table's
// rules keep their waits (the pile, the deal's pace, the dealer's thinking, the showdown's and
// the result's delays) and only the waits for a card in the air get shorter.
class FastSettlement : public ::testing::TestWithParam<Row> {};

const char* const kRuleWaits[] = {"PA_WashCard", "PA_SendCard", "PA_AI_CallCard", "PA_ComPare1", "PA_ShowWin"};

TEST_P(FastSettlement, EndsAsAtNormalSpeedInFewerFrames) {
    const Seen normal = RowAtSpeed(false).Play(GetParam());
    const Seen fast = RowAtSpeed(true).Play(GetParam());
    EXPECT_EQ(fast.coins, normal.coins);
    EXPECT_EQ(fast.saved, normal.saved);
    EXPECT_EQ(fast.label, normal.label);
    EXPECT_EQ(fast.winScore, normal.winScore);
    EXPECT_EQ(fast.log, normal.log);
    EXPECT_LT(fast.frames, normal.frames);
    for (const char* state : kRuleWaits) {
        // A delay that starts between two frames may end a frame earlier or later.
        EXPECT_NEAR(fast.dwell.count(state) ? fast.dwell.at(state) : 0,
                    normal.dwell.count(state) ? normal.dwell.at(state) : 0, 1)
            << state << " keeps its time";
    }
    EXPECT_LE(fast.dwell.at("PA_WaitSendCard"), normal.dwell.at("PA_WaitSendCard") * 3 / 4)
        << "the deal's last card lands sooner";
}

void Settlement::PlayRow(const Row& row) {
    Open(10000);
    BetRoomA(Deck(row.player, row.dealer));
    const uint64_t betFrame = h.engine->frame();
    EXPECT_EQ(GsData::MyCoins, 9700);
    EXPECT_EQ(Saved("Tamber_Credit"), "9700");

    switch (row.act) {
        case Act::None:
            break;
        case Act::Stand:
            ASSERT_TRUE(UntilFlow("PA_Do_CallCard"));
            ASSERT_TRUE(Press("BTN_StopCard"));
            break;
        case Act::HitOnce:
            ASSERT_TRUE(UntilFlow("PA_Do_CallCard"));
            ASSERT_TRUE(Press("BTN_CallCard"));
            break;
        case Act::Hit3:
            for (int i = 0; i < 3; ++i) {
                ASSERT_TRUE(UntilFlow("PA_Do_CallCard"));
                int before = table->GameResult[0].card_inx;
                ASSERT_TRUE(Press("BTN_CallCard"));
                ASSERT_TRUE(h.until([&] { return table->GameResult[0].card_inx == before + 1; }, 1));
            }
            break;
        case Act::Double:
            ASSERT_TRUE(UntilFlow("PA_Do_CallCard"));
            ASSERT_TRUE(Press("BTN_Double"));
            // The extra stake is booked at once.
            EXPECT_EQ(GsData::MyCoins, 9400);
            EXPECT_EQ(Saved("Tamber_Credit"), "9400");
            EXPECT_EQ(Text("Txt_Bet[0]"), "B:600");
            break;
    }
    ASSERT_TRUE(UntilFlow("PA_WaitOver1"));
    roundFrames = h.engine->frame() - betFrame;

    EXPECT_EQ(GsData::MyCoins, 10000 + row.change);
    EXPECT_EQ(Saved("Tamber_Credit"), std::to_string(10000 + row.change));
    EXPECT_EQ(table->GameResult[0].WinScore, row.winScore);
    EXPECT_EQ(Shown("ActWinner[0]"), row.mark == Mark::Win);
    EXPECT_EQ(Shown("ActLoser[0]"), row.mark == Mark::Lose);
    EXPECT_EQ(Text("Txt_WinScore[0]"), row.label);
    EXPECT_FALSE(Shown("StakeOnFelt")) << "a settled stake is off the felt";
    EXPECT_TRUE(h.hasLog("P1P2:0 Slt_Bet-->PA_IniCard"));
    // Every chip has landed.
    EXPECT_FALSE(Shown("Fly_Chips[0]"));
    EXPECT_FALSE(Shown("Fly_Chips[1]"));

    // Leaving, the round-over panel's net is the balance change, a double's extra stake included.
    ASSERT_TRUE(Press("BTN_GameExit"));
    ASSERT_TRUE(Press("Btn_GO"));
    h.step();
    ASSERT_TRUE(Shown("GameOverUI"));
    EXPECT_EQ(Text("GameOverUI/Txt_Net"), (row.change > 0 ? "+" : "") + std::to_string(row.change));
}

const Row kRows[] = {
    // Paid 3:2 plus the stake when the deal completes.
    {"PlayerBlackjack", {"A1", "K1"}, {"92", "72", "52"}, Act::None, +450, 750, Mark::Win, "+450"},
    {"FiveCardHand", {"21", "31", "22", "41", "51"}, {"T2", "72"}, Act::Hit3, +600, 900, Mark::Win, "+600"},
    {"WinByValue", {"T1", "91"}, {"T2", "82"}, Act::Stand, +300, 600, Mark::Win, "+300"},
    {"DealerBust", {"T1", "21"}, {"T2", "62", "K2"}, Act::Stand, +300, 600, Mark::Win, "+300"},
    // A push returns the stake.
    {"PushByValue", {"T1", "81"}, {"T2", "82"}, Act::Stand, 0, 0, Mark::None, ""},
    {"TwoFiveCardHands",
     {"21", "31", "22", "41", "51"},
     {"23", "32", "24", "42", "A2"},
     Act::Hit3,
     0,
     0,
     Mark::None,
     ""},
    {"TwoBlackjacks", {"A1", "K1"}, {"A2", "K2"}, Act::None, 0, 0, Mark::None, ""},
    {"LossByValue", {"T1", "71"}, {"T2", "92"}, Act::Stand, -300, -300, Mark::Lose, "-300"},
    {"DealerBlackjack", {"T1", "91"}, {"A2", "K2"}, Act::None, -300, -300, Mark::Lose, "-300"},
    {"Bust", {"T1", "61", "K1"}, {"T2", "72"}, Act::HitOnce, -300, -300, Mark::Lose, "爆牌 -300"},
    {"DoubleAndWin", {"51", "61", "T1"}, {"T2", "82"}, Act::Double, +600, 1200, Mark::Win, "+600"},
};

INSTANTIATE_TEST_SUITE_P(Rows, Settlement, ::testing::ValuesIn(kRows),
                         [](const ::testing::TestParamInfo<Row>& i) { return std::string(i.param.name); });
INSTANTIATE_TEST_SUITE_P(Rows, FastSettlement, ::testing::ValuesIn(kRows),
                         [](const ::testing::TestParamInfo<Row>& i) { return std::string(i.param.name); });

}  // namespace
}  // namespace tabletest
