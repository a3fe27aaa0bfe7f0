// Seat 0's action buttons from the moment its turn ends: nothing can be pressed, and the actions
// change nothing, however the turn ended.

#include "blackjack/TableFixture.h"

namespace tabletest {
namespace {

enum class End { Blackjack, Double, Bust, Stand };

struct EndCase {
    const char* name;
    std::vector<std::string> player;
    std::vector<std::string> dealer;
    End end;
    int64_t finalCoins;  // from 10000 with a stake of 300
};

void PrintTo(const EndCase& c, std::ostream* os) { *os << c.name; }

class TurnEnd : public TableTest, public ::testing::WithParamInterface<EndCase> {};

TEST_P(TurnEnd, NoActionAfterTheTurn) {
    const EndCase& c = GetParam();
    Open(10000);
    BetRoomA(Deck(c.player, c.dealer));
    switch (c.end) {
        case End::Blackjack:
            // The turn ends as it begins; the hand-over lasts one frame.
            ASSERT_TRUE(UntilFlow("PA_ChangPlayer"));
            break;
        case End::Double:
            ASSERT_TRUE(UntilFlow("PA_Do_CallCard"));
            ASSERT_TRUE(Press("BTN_Double"));
            break;
        case End::Bust:
            ASSERT_TRUE(UntilFlow("PA_Do_CallCard"));
            ASSERT_TRUE(Press("BTN_CallCard"));
            ASSERT_TRUE(UntilFlow("PA_ChangPlayer"));
            break;
        case End::Stand:
            ASSERT_TRUE(UntilFlow("PA_Do_CallCard"));
            ASSERT_TRUE(Press("BTN_StopCard"));
            break;
    }
    const int64_t coins = GsData::MyCoins;
    const int cards = table->GameResult[0].card_inx;
    const int stake = table->User_Bet[0];
    for (const char* name : {"BTN_CallCard", "BTN_StopCard", "BTN_Double", "BTN_SpliteCard"}) {
        EXPECT_FALSE(E(name)->button()->interactable) << name;
        EXPECT_FALSE(Press(name)) << name;
    }
    // Called directly too (as a key or an automatic player would), the actions do nothing.
    table->FunBTN_Double();
    table->FunBTN_CallCard();
    table->FunBTN_StopCard();
    EXPECT_EQ(GsData::MyCoins, coins);
    EXPECT_EQ(table->User_Bet[0], stake);
    h.step();
    EXPECT_EQ(table->GameResult[0].card_inx, cards);
    ASSERT_TRUE(UntilFlow("PA_WaitOver1"));
    EXPECT_EQ(GsData::MyCoins, c.finalCoins);
    EXPECT_EQ(Saved("Tamber_Credit"), std::to_string(c.finalCoins));
}

INSTANTIATE_TEST_SUITE_P(
    Ends, TurnEnd,
    ::testing::Values(EndCase{"Blackjack", {"A1", "K1"}, {"92", "72", "52"}, End::Blackjack, 10450},
                      EndCase{"Double", {"51", "61", "T1"}, {"T2", "82"}, End::Double, 10600},
                      EndCase{"Bust", {"T1", "61", "K1"}, {"T2", "72"}, End::Bust, 9700},
                      EndCase{"Stand", {"T1", "91"}, {"T2", "82"}, End::Stand, 10300}),
    [](const ::testing::TestParamInfo<EndCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tabletest
