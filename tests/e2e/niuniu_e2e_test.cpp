// The NiuNiu table through the driver alone: the built binary in headless mode, reached from the
// lobby, a 25-card deal rigged with `deck`, the table's `state` fields, and the way back.

#include <gtest/gtest.h>

#include <string>

#include "support/DriverProcess.h"

using nlohmann::json;
using testsupport::DriverProcess;

namespace {

// Seat 0 (the player) 7 3 10 K + 5: niu 5; seat 1 four face cards + A: it grabs x4 and holds niu
// 1; seats 2..4 see A 2 3 4 and pass, and their fifth cards make niu 5, 6 and 6.
constexpr const char* kDeal = "deck 73 32 T4 K1 52  J2 Q3 K4 Q1 A2  A1 21 31 41 54  A3 23 33 43 61  A4 24 34 44 62";

TEST(NiuNiuE2E, ARiggedRoundPlaysThroughTheDriverAndTheTableLeadsBackToTheLobby) {
    DriverProcess p({"--headless", "--lang", "en", "--seed", "4"});
    auto ok = [&](const std::string& cmd) { return testsupport::ok(p, cmd); };
    ok("until screen=GameMenu 40");
    ok("click MyBTN_PlayNiuNiu");
    ok("until screen=Play2P_Niuniu 0.1");
    json s = ok("state");
    EXPECT_EQ(s["flow"], "Nothing");
    EXPECT_EQ(s["niuniu"]["banker"], 0);
    ok(kDeal);
    ok("click BTN_Room[0]");
    ok("until flow=PA_Grab 10");
    // Balance 10000: Pass and x1 open, x2 .. x4 not.
    EXPECT_TRUE(ok("get BTN_Grab[1]")["interactable"]);
    EXPECT_FALSE(ok("get BTN_Grab[2]")["interactable"]);
    ok("click BTN_Grab[0]");
    ok("until flow=PA_Bet 5");
    s = ok("state")["niuniu"];
    EXPECT_EQ(s["bids"], json({0, 4, 0, 0, 0}));
    EXPECT_EQ(s["banker"], 1);
    EXPECT_EQ(s["multiple"], 4);
    EXPECT_EQ(ok("get BTN_Bet[1]")["text"], "x2\n800");
    ok("click BTN_Bet[1]");
    EXPECT_EQ(ok("state")["coins"], 9200);
    EXPECT_EQ(testsupport::SavedEntry(p, "Tamber_Credit"), "9200");
    ok("until flow=PA_TurnCard 5");
    // The fifth card squeezed open by a drag upwards.
    ok("drag BTN_Card[4] 0 60");
    EXPECT_EQ(ok("state")["flow"], "PA_Reveal");
    for (const char* card : {"BTN_Card[0]", "BTN_Card[1]", "BTN_Card[2]"}) ok(std::string("click ") + card);
    s = ok("state")["niuniu"];
    EXPECT_EQ(s["sums"], json({20, 15}));
    ok("click BTN_Niu");
    EXPECT_EQ(ok("get Txt_CType[0]")["text"], "Niu 5 x1");
    ok("until flow=PA_WaitOver1 20");
    s = ok("state");
    EXPECT_EQ(s["niuniu"]["types"], json({5, 1, 5, 6, 6}));
    // Niu 5 beats the banker's niu 1 at the player's rate 1: the stake back and 800 more.
    EXPECT_EQ(s["niuniu"]["scores"][0], 800);
    EXPECT_EQ(s["coins"], 10800);
    EXPECT_EQ(testsupport::SavedEntry(p, "Tamber_Credit"), "10800");
    EXPECT_EQ(ok("get Txt_WinScore[0]")["text"], "+800 (800×1)");

    // Out through the exit question and the round-over panel with this visit's totals.
    ok("click BTN_GameExit");
    EXPECT_EQ(ok("get Tip/Tx_Note")["text"], "Back To Menu?");
    ok("click Btn_GO");
    ok("until visible=Fun_Btn_Next 1");
    EXPECT_NE(ok("get GameOverUI/Txt_Bet")["text"].get<std::string>().find("800"), std::string::npos);
    EXPECT_NE(ok("get GameOverUI/Txt_win")["text"].get<std::string>().find("1600"), std::string::npos);
    EXPECT_EQ(ok("get GameOverUI/Txt_Net")["text"], "+800");
    ok("click Fun_Btn_Next");
    ok("until screen=GameMenu 10");
    json store = ok("store")["entries"];
    EXPECT_EQ(store.size(), 2u) << store.dump();
    ok("quit");
    EXPECT_EQ(p.finish(), 0);
}

}  // namespace

namespace {

// Leaving a table before a room is chosen: the room chooser goes, so its title does not show
// above the round-over panel, at both tables.
struct LeaveCase {
    const char* name;
    const char* lobbyButton;
    const char* screen;
};

void PrintTo(const LeaveCase& c, std::ostream* os) { *os << c.name; }

class LeaveBeforeARoom : public ::testing::TestWithParam<LeaveCase> {};

TEST_P(LeaveBeforeARoom, HidesTheRoomChooserBehindTheRoundOverPanel) {
    const LeaveCase& c = GetParam();
    DriverProcess p({"--headless", "--lang", "en", "--seed", "4"});
    auto ok = [&](const std::string& cmd) { return testsupport::ok(p, cmd); };
    ok("until screen=GameMenu 40");
    ok(std::string("click ") + c.lobbyButton);
    ok(std::string("until screen=") + c.screen + " 0.1");
    EXPECT_TRUE(ok("get Slt_Room")["visible"]);
    ok("click BTN_GameExit");
    ok("click Btn_GO");
    ok("until visible=Fun_Btn_Next 1");
    EXPECT_FALSE(ok("get Slt_Room")["visible"]);
    ok("click Fun_Btn_Next");
    ok("step");
    EXPECT_FALSE(ok("get Slt_Room")["visible"]);
    ok("until screen=GameMenu 10");
    ok("quit");
    EXPECT_EQ(p.finish(), 0);
}

INSTANTIATE_TEST_SUITE_P(Tables, LeaveBeforeARoom,
                         ::testing::Values(LeaveCase{"NiuNiu", "MyBTN_PlayNiuNiu", "Play2P_Niuniu"},
                                           LeaveCase{"Blackjack", "MyBTN_PlayBJ21", "Play2P_BlackJack"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
