// Free chips whose rewarded video cannot be opened, through the driver, wherever they are offered
// (the lobby, the Blackjack table, the NiuNiu table) and on either network: the player gets the
// no-video notice and no chips, the board keeps no trace of the failure, and the offer taken
// again once a video plays credits exactly once.

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "support/DriverProcess.h"

using nlohmann::json;
using testsupport::DataDir;
using testsupport::DriverProcess;
using testsupport::ok;
using testsupport::SaveBalance;

namespace {

constexpr const char* kNoVideo = "Sorry！No Ad Video. \n\nPlease try again later!";
constexpr int kStartBalance = 150;  // the loading screen keeps a saved balance of 100 or more

struct Place {
    const char* name;
    std::vector<std::string> reach;  // from the lobby to the free-chips offer
    std::vector<std::string> watch;  // takes the offer: a rewarded video is asked for
    std::vector<std::string> again;  // takes the offer again after the notice
    const char* tip;                 // the screen's message tip
    const char* flow;                // where the table waits meanwhile ("" in the lobby)
    int balance;                     // the balance when the offer is made
};

struct Network {
    const char* name;
    const char* ads;
};

void PrintTo(const Place& p, std::ostream* os) { *os << p.name; }
void PrintTo(const Network& n, std::ostream* os) { *os << n.name; }

const Place kPlaces[] = {
    {"Lobby", {}, {"click MyBTN_AdsCoins"}, {"click MyBTN_AdsCoins"}, "MsgTip", "", kStartBalance},
    // Room A (base bet 100) at stake x1, a round lost (17 against 19): 50 left, below the base
    // bet, so the round's end offers free chips; the next round's stake is not covered either.
    {"Blackjack",
     {"click MyBTN_PlayBJ21", "until screen=Play2P_BlackJack 10", "step", "click BTN_Room[0]", "until flow=Slt_Bet 10",
      "click BTN_Bet[0]", "deck T1 71 21 22 23 T2 92 24 31 32", "click BTN_BetOK", "until flow=PA_Do_CallCard 10",
      "click BTN_StopCard", "until visible=Tip 30"},
     {"click Tip/Btn_GO"},
     {"click BTN_Play", "until flow=Slt_Bet 10", "click BTN_BetOK", "click Tip/Btn_GO"},
     "Tip",
     "PA_WaitOver1",
     kStartBalance - 100},
    // Too little for a NiuNiu round in room A: the offer comes as the room opens.
    {"NiuNiu",
     {"click MyBTN_PlayNiuNiu", "until screen=Play2P_Niuniu 10", "step", "click BTN_Room[0]", "until visible=Tip 10"},
     {"click Tip/Btn_GO"},
     {"click BTN_Play", "click Tip/Btn_GO"},
     "Tip",
     "PA_WaitOver1",
     kStartBalance},
};

const Network kNetworks[] = {
    // Only the video network has a rewarded video, and it fails to open.
    {"VideoNetwork", "primary.rewarded=nofill,video.rewarded=fail"},
    // Only the primary network has one (the video network's readiness is its interstitial's).
    {"PrimaryNetwork", "video.interstitial=nofill,video.rewarded=nofill,primary.rewarded=fail"},
};

class FreeChipsVideoFails : public ::testing::TestWithParam<std::tuple<Place, Network>> {};

TEST_P(FreeChipsVideoFails, ShowsTheNoVideoNoticeCreditsNothingAndTheOfferStillWorks) {
    const auto& [place, network] = GetParam();
    DataDir dir(std::string("free-chips-") + place.name + "-" + network.name);
    SaveBalance(dir, std::to_string(kStartBalance));
    DriverProcess p({"--headless", "--data-dir", dir.path.string(), "--lang", "en", "--ads", network.ads});
    const std::string tip = place.tip;
    auto run = [&](const std::vector<std::string>& cmds) {
        for (const std::string& c : cmds) ok(p, c);
    };
    ok(p, "until screen=GameMenu 40");
    ok(p, "advance 1");  // the videos are loaded
    run(place.reach);
    ASSERT_EQ(ok(p, "state")["coins"], place.balance);

    run(place.watch);
    ok(p, "until visible=" + tip + " 3");
    EXPECT_EQ(ok(p, "get " + tip + "/Tx_Note")["text"], std::string(kNoVideo));
    EXPECT_TRUE(ok(p, "get " + tip + "/Btn_OK")["visible"]);
    EXPECT_FALSE(ok(p, "get " + tip + "/Btn_GO")["visible"]);
    json s = ok(p, "state");
    EXPECT_EQ(s["coins"], place.balance);
    EXPECT_EQ(testsupport::SavedEntry(p, "Tamber_Credit"), std::to_string(place.balance));
    // The failure is taken off the board, so nothing later reads it as this video's outcome.
    EXPECT_NE(s["board"]["Ads_Flow"], std::string("ShowRewardAds_Failed"));
    EXPECT_NE(s["board"]["IsVideoShowed"], std::string("Failed"));
    if (*place.flow) {
        EXPECT_EQ(s["flow"], place.flow);
    }

    ok(p, "click " + tip + "/Btn_OK");
    ok(p, "advance 2");
    s = ok(p, "state");
    EXPECT_FALSE(ok(p, "get " + tip)["visible"]);
    EXPECT_EQ(s["coins"], place.balance);
    if (*place.flow) {
        EXPECT_EQ(s["flow"], place.flow);
        EXPECT_TRUE(ok(p, "get BTN_GameExit")["interactable"]);  // the table can be left
    }

    // Videos play again: the offer taken once more credits 5000, once.
    ok(p, "ads all=fill");
    ok(p, "advance 8");  // past the reload's backoff
    run(place.again);
    const int credited = place.balance + 5000;
    ok(p, "until coins=" + std::to_string(credited) + " 5");
    ok(p, "advance 3");
    EXPECT_EQ(ok(p, "state")["coins"], credited);
    EXPECT_EQ(testsupport::SavedEntry(p, "Tamber_Credit"), std::to_string(credited));
    const std::string confirmation = ok(p, "get " + tip + "/Tx_Note")["text"];
    EXPECT_NE(confirmation.find("+ 5000"), std::string::npos) << confirmation;
    ok(p, "quit");
    EXPECT_EQ(p.finish(), 0);
}

INSTANTIATE_TEST_SUITE_P(PlacesAndNetworks, FreeChipsVideoFails,
                         ::testing::Combine(::testing::ValuesIn(kPlaces), ::testing::ValuesIn(kNetworks)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
                         });

}  // namespace
