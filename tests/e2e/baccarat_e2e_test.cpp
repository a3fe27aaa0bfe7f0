// The Baccarat table through the driver alone: the built binary in headless mode, reached from
// the lobby, a coup rigged with `deck`, the table's `state` fields, and the way back.

#include <gtest/gtest.h>

#include <string>

#include "support/DriverProcess.h"

using nlohmann::json;
using testsupport::DriverProcess;

namespace {

// Player 2 3 then a 7: 2; banker A 2 then a 5 against the player's 7: 8. The banker wins 8 to 2.
constexpr const char* kDeck = "deck 22 A2 32 23 72 52";

TEST(BaccaratE2E, ARiggedCoupPlaysThroughTheDriverAndTheTableLeadsBackToTheLobby) {
    DriverProcess p({"--headless", "--lang", "en", "--seed", "4"});
    auto ok = [&](const std::string& cmd) { return testsupport::ok(p, cmd); };
    ok("until screen=GameMenu 40");
    ok("click MyBTN_PlayBaccarat");
    ok("until screen=Play2P_Baccarat 0.1");
    json s = ok("state");
    EXPECT_EQ(s["flow"], "Nothing");
    ok(kDeck);
    ok("click BTN_Room[1]");  // room B: chips 500, 1500, 2500, 5000
    ok("until flow=Slt_Bet 10");
    s = ok("state")["baccarat"];
    EXPECT_EQ(s["chips"], json({500, 1500, 2500, 5000}));
    EXPECT_EQ(s["shoe"]["left"], 416);
    EXPECT_EQ(ok("get BTN_Chip[3]")["text"], "5K");
    ok("click BTN_Chip[1]");
    ok("click BTN_Box[1]");  // 1500 on the banker
    ok("click BTN_Chip[0]");
    ok("click BTN_Box[0]");  // 500 on the player
    EXPECT_EQ(ok("state")["baccarat"]["stakes"], json({500, 1500, 0}));
    EXPECT_EQ(ok("get Txt_BoxBet[1]")["text"], "1,500");
    ok("click BTN_Deal");
    EXPECT_EQ(ok("state")["coins"], 8000);
    EXPECT_EQ(testsupport::SavedEntry(p, "Tamber_Credit"), "8000");
    ok("until flow=PA_ComPare 20");
    s = ok("state")["baccarat"];
    EXPECT_EQ(s["player"]["cards"], json({"22", "32", "72"}));
    EXPECT_EQ(s["banker"]["cards"], json({"A2", "23", "52"}));
    EXPECT_EQ(s["player"]["total"], 2);
    EXPECT_EQ(s["banker"]["total"], 8);
    EXPECT_EQ(ok("get Txt_Note")["text"], "Player's third card 7, Banker has 3: draws");
    ok("until flow=PA_WaitOver1 20");
    s = ok("state");
    EXPECT_EQ(s["baccarat"]["outcome"], "banker");
    // The banker's 1500 wins 1500 less 75 commission; the player's 500 is lost.
    EXPECT_EQ(s["baccarat"]["payout"]["boxes"][1]["commission"], 75);
    EXPECT_EQ(s["baccarat"]["payout"]["net"], 925);
    EXPECT_EQ(s["coins"], 10925);
    EXPECT_EQ(testsupport::SavedEntry(p, "Tamber_Credit"), "10925");
    EXPECT_EQ(ok("get Txt_Result")["text"], "Banker wins 8 to 2");
    EXPECT_EQ(s["baccarat"]["results"], "B");
    EXPECT_TRUE(ok("get Bead[0]")["visible"]);
    EXPECT_EQ(ok("get Txt_Bead[0]")["text"], "B");

    // Out through the exit question and the round-over panel with this visit's totals.
    ok("click BTN_GameExit");
    ok("click Btn_GO");
    ok("until visible=Fun_Btn_Next 1");
    EXPECT_EQ(ok("get GameOverUI/Txt_Net")["text"], "+925");
    ok("click Fun_Btn_Next");
    ok("until screen=GameMenu 10");
    json store = ok("store")["entries"];
    EXPECT_EQ(store.size(), 2u) << store.dump();
    ok("quit");
    EXPECT_EQ(p.finish(), 0);
}

}  // namespace
