// The shared dialogs move the flow of the table that opened them, whatever table that is: here a
// test table that is not the Blackjack table, whose flow must stay untouched.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frontend/Cs_MsgTip.h"
#include "frontend/Cs_OverShow.h"
#include "frontend/PlayFlow.h"
#include "platform/Element.h"
#include "support/EngineFixture.h"
#include "blackjack/Play2P_BJ21.h"

namespace {

// Presses the buttons of the tip dialog and the round-over panel with a fake table behind them,
// which logs each flow change in moves and takes it as its new state. A test hands the fake over
// through SetPlayFlow, fills the dialog, presses, and then reads the fake. Play2P_BJ21's static
// state is set to a known value beforehand, so a route that reached the Blackjack table instead
// would show.
class FakeTable final : public PlayFlow {
public:
    explicit FakeTable(std::string state) : state_(std::move(state)) {}
    const std::string& PlayFlowState() const override { return state_; }
    void ChangePlayFlow(const std::string& ToGo) override {
        moves.push_back(ToGo);
        state_ = ToGo;
    }
    void SetMainCardShow(bool sw) override { cardsBack = sw; }

    std::vector<std::string> moves;
    bool cardsBack = false;

private:
    std::string state_;
};

struct TipCase {
    const char* name;
    const char* mode;
    const char* button;
    const char* flowAfter;  // the fake's state after the press
    bool cardsBack;
};

// gtest picks this up by argument-dependent lookup and prints the case's name in a failure, not
// the raw bytes of the struct.
void PrintTo(const TipCase& c, std::ostream* os) { *os << c.name; }

class TipOnAnyTable : public ::testing::TestWithParam<TipCase> {
protected:
    testsupport::EngineHarness h;
};

TEST_P(TipOnAnyTable, MovesTheOpenersFlowOnly) {
    const TipCase& c = GetParam();
    plat::Element* tip = h.engine->instantiate("Prefabs/Common/MsgTip");
    auto* cs = tip->behaviour<Cs_MsgTip>();
    ASSERT_NE(cs, nullptr);
    FakeTable table("Waiting");
    Play2P_BJ21::Play_PA = "Untouched";
    Play2P_BJ21::MainCardShow_sw = false;

    cs->SetPlayFlow(&table);
    tip->setActive(true);
    cs->SetText("body", "No", "Yes", "OK", c.mode);
    ASSERT_TRUE(h.engine->press(*tip->find(c.button)));

    EXPECT_EQ(table.PlayFlowState(), c.flowAfter);
    // The end state alone would hide a second move to the same state, so the number of moves is
    // bounded too.
    EXPECT_LE(table.moves.size(), 1u);
    EXPECT_EQ(table.cardsBack, c.cardsBack);
    EXPECT_FALSE(tip->activeSelf());
    EXPECT_EQ(Play2P_BJ21::Play_PA, "Untouched");
    EXPECT_FALSE(Play2P_BJ21::MainCardShow_sw);
}

// "Waiting" is the state the fake starts in, so a row with it expects no move. The same mode
// routes by button: under GoLobby02, Btn_GO moves the flow, Btn_NO only brings the cards back, and
// Btn_OK does neither.
const TipCase kTipCases[] = {
    {"ExitGo", "GoLobby02", "Btn_GO", "PA_GoLobby", false},
    {"ExitNo", "GoLobby02", "Btn_NO", "Waiting", true},
    {"BreakOk", "BJ21_ShowAD2P", "Btn_OK", "PA_Ads_cnt01", false},
    {"BreakNo", "BJ21_ShowAD2P", "Btn_NO", "Waiting", false},
    {"NoticeOk", "Nothing", "Btn_OK", "Waiting", false},
    {"ExitOk", "GoLobby02", "Btn_OK", "Waiting", false},
};

INSTANTIATE_TEST_SUITE_P(Routes, TipOnAnyTable, ::testing::ValuesIn(kTipCases),
                         [](const ::testing::TestParamInfo<TipCase>& i) { return std::string(i.param.name); });

TEST(TipOnAnyTableTest, ATipReopenedByAnotherTableMovesThatTable) {
    testsupport::EngineHarness h;
    plat::Element* tip = h.engine->instantiate("Prefabs/Common/MsgTip");
    auto* cs = tip->behaviour<Cs_MsgTip>();
    FakeTable first("A"), second("B");
    // One tip serves both tables. If the second SetPlayFlow did not replace the first, first would
    // end with two moves and second with none.
    for (FakeTable* table : {&first, &second}) {
        cs->SetPlayFlow(table);
        tip->setActive(true);
        cs->SetText("body", "No", "Yes", "", "GoLobby02");
        ASSERT_TRUE(h.engine->press(*tip->find("Btn_GO")));
    }
    EXPECT_EQ(first.moves, std::vector<std::string>{"PA_GoLobby"});
    EXPECT_EQ(second.moves, std::vector<std::string>{"PA_GoLobby"});
}

// SetPlayFlow is left out on purpose: both buttons must cope with having no table and still close
// the tip.
TEST(TipOnAnyTableTest, WithoutATableTheRoutesOnlyClose) {
    testsupport::EngineHarness h;
    plat::Element* tip = h.engine->instantiate("Prefabs/Common/MsgTip");
    auto* cs = tip->behaviour<Cs_MsgTip>();
    Play2P_BJ21::Play_PA = "Untouched";
    for (const char* button : {"Btn_GO", "Btn_NO"}) {
        tip->setActive(true);
        cs->SetText("body", "No", "Yes", "", "GoLobby02");
        ASSERT_TRUE(h.engine->press(*tip->find(button)));
        EXPECT_FALSE(tip->activeSelf());
    }
    EXPECT_EQ(Play2P_BJ21::Play_PA, "Untouched");
    EXPECT_FALSE(Play2P_BJ21::MainCardShow_sw);
}

TEST(OverShowOnAnyTable, NextMovesTheTableThatFilledThePanel) {
    testsupport::EngineHarness h;
    plat::Element* panel = h.engine->createElement("GameOverUI");
    auto* cs = h.engine->addBehaviour<Cs_OverShow>(*panel);
    FakeTable table("PA_WaitShowAds");
    Play2P_BJ21::Play_PA = "Untouched";

    cs->SetPlayFlow(&table);
    cs->Fun_Btn_Next();  // not filled yet
    EXPECT_TRUE(table.moves.empty());
    cs->Set_Show(300, 600, "GoLobby_BJ21");
    cs->Fun_Btn_Next();
    cs->Fun_Btn_Next();  // a second press starts the leaving wait again
    // The extra parentheses keep the preprocessor from splitting the braced list at its comma into
    // two macro arguments.
    EXPECT_EQ(table.moves, (std::vector<std::string>{"Pa_GoLobby01", "Pa_GoLobby01"}));
    EXPECT_EQ(Play2P_BJ21::Play_PA, "Untouched");
}

}  // namespace
