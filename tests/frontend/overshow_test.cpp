// The round-over panel: its two totals and the Next button's one route.

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "frontend/Cs_OverShow.h"
#include "platform/Element.h"
#include "support/EngineFixture.h"
#include "blackjack/Play2P_BJ21.h"

namespace {

// A panel as the table carries it: totals and a Next button bound to the panel.
class OverShowTest : public ::testing::Test {
protected:
    void SetUp() override {
        panel = h.engine->createElement("GameOverUI");
        bet = h.engine->createElement("Txt_Bet", panel);
        bet->addLabel().text = "stake";
        win = h.engine->createElement("Txt_win", panel);
        win->addLabel().text = "win";
        net = h.engine->createElement("Txt_Net", panel);
        net->addLabel().text = "net";
        cs = h.engine->addBehaviour<Cs_OverShow>(*panel);
        cs->Txt_Bet = bet;
        cs->Txt_win = win;
        cs->Txt_Net = net;
        cs->SetPlayFlow(&Play2P_BJ21::Flow());
        Play2P_BJ21::Play_PA = "PA_GoLobby";
    }
    testsupport::EngineHarness h;
    plat::Element* panel = nullptr;
    plat::Element* bet = nullptr;
    plat::Element* win = nullptr;
    plat::Element* net = nullptr;
    Cs_OverShow* cs = nullptr;
};

TEST_F(OverShowTest, ShowsTotalsInBareDigits) {
    struct Case {
        int64_t bet, win;
        const char* betText;
        const char* winText;
    };
    const Case cases[] = {
        {0, 0, "0", "0"},  // left before any round
        {4500, 12000, "4500", "12000"},
        {-300, 5000000000LL, "-300", "5000000000"},
        {std::numeric_limits<int64_t>::min(), std::numeric_limits<int64_t>::max(), "-9223372036854775808",
         "9223372036854775807"},
    };
    for (const Case& c : cases) {
        cs->Set_Show(c.bet, c.win, "GoLobby_BJ21");
        EXPECT_EQ(bet->text(), c.betText);
        EXPECT_EQ(win->text(), c.winText);
        EXPECT_EQ(cs->Mode(), "GoLobby_BJ21");
    }
}

// The net is a text of ours, grouped as the language groups numbers; the totals keep the bare
// digits their rule gives them.
TEST_F(OverShowTest, ShowsTheNetSignedAndLeavesTheTotalsAlone) {
    cs->Set_Show(12000, 34000, "GoLobby_BJ21");
    struct Case {
        int64_t net;
        const char* text;
    };
    const Case cases[] = {
        {0, "0"},  // no round, or rounds that came out even, carry no sign
        {1500, "+1,500"},
        {-300, "-300"},
        {std::numeric_limits<int64_t>::min(), "-9,223,372,036,854,775,808"},
        {std::numeric_limits<int64_t>::max(), "+9,223,372,036,854,775,807"},
    };
    for (const Case& c : cases) {
        cs->SetNet(c.net);
        EXPECT_EQ(net->text(), c.text) << c.net;
    }
    EXPECT_EQ(bet->text(), "12000");
    EXPECT_EQ(win->text(), "34000");
}

TEST_F(OverShowTest, NextGoesOnLeavingOnlyAfterTheTableFilledThePanel) {
    cs->Fun_Btn_Next();  // nothing set yet: nothing happens
    EXPECT_EQ(Play2P_BJ21::Play_PA, "PA_GoLobby");

    cs->Set_Show(1, 2, "Other");
    cs->Fun_Btn_Next();
    EXPECT_EQ(Play2P_BJ21::Play_PA, "PA_GoLobby");

    cs->Set_Show(1, 2, "GoLobby_BJ21");
    cs->Fun_Btn_Next();
    EXPECT_EQ(Play2P_BJ21::Play_PA, "Pa_GoLobby01");
    EXPECT_TRUE(h.hasLog("P1P2:0 PA_GoLobby-->Pa_GoLobby01"));

    // A second press while the table is on its way out starts the wait again.
    Play2P_BJ21::ChangePlayFlow("Pa_GoLobby02");
    cs->Fun_Btn_Next();
    EXPECT_EQ(Play2P_BJ21::Play_PA, "Pa_GoLobby01");
    EXPECT_TRUE(panel->activeSelf());  // the panel stays up
}

}  // namespace
