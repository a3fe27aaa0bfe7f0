// A whole session in one process: loading with the app-open ad, lobby, table, four rounds with an
// ad break on each network, back to the lobby, free chips by a rewarded video on each network
// through the watch-video button, quit; then a second process on the same data folder.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "support/DriverProcess.h"

namespace fs = std::filesystem;
using nlohmann::json;
using testsupport::DriverProcess;

namespace {

class Session {
public:
    explicit Session(const fs::path& dir) : p({"--headless", "--data-dir", dir.string(), "--lang", "en"}) {}
    json ok(const std::string& cmd) { return testsupport::ok(p, cmd); }
    long long coins() { return ok("state")["coins"]; }
    std::string saved(const std::string& key) { return testsupport::SavedEntry(p, key); }
    // The log lines since the last look.
    std::vector<std::string> log() {
        std::vector<std::string> out;
        json lines = ok("log")["lines"];
        for (auto& l : lines) out.push_back(l["text"]);
        return out;
    }
    DriverProcess p;
};

bool has(const std::vector<std::string>& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

}  // namespace

TEST(SessionE2E, AWholeSessionThenARestartOnTheSameData) {
    fs::path dir = fs::temp_directory_path() / ("cardroom-e2e-session-" + std::to_string(getpid()));
    fs::remove_all(dir);
    long long left = 0;
    {
        Session s(dir);
        EXPECT_EQ(s.ok("state")["screen"], "GameLoading");
        // The first run's balance is stored once the first frame is on screen.
        s.ok("step 2");
        EXPECT_EQ(s.saved("Tamber_Credit"), "10000");
        s.ok("until screen=GameMenu 40");
        auto lines = s.log();
        EXPECT_TRUE(has(lines, "Showing app open ad."));
        EXPECT_TRUE(has(lines, "App open ad full screen content closed."));

        s.ok("click MyBTN_PlayBJ21");
        s.ok("until screen=Play2P_BlackJack 10");
        s.ok("step");
        // The countdown entry is created when the table opens.
        EXPECT_NE(s.saved("Ads_cnt"), "<missing>");
        s.ok("click BTN_Room[0]");
        s.ok("until flow=Slt_Bet 10");
        // Four pushes, so that only the ad breaks change the balance: one after the second round
        // and one after the fourth, each on a different network.
        for (int round = 1; round <= 4; ++round) {
            SCOPED_TRACE(round);
            if (round > 1) {
                s.ok("click BTN_Play");
                s.ok("until flow=Slt_Bet 10");
            }
            s.ok("click BTN_Bet[1]");
            s.ok("deck T1 81 21 31 41 T2 82 52 62 22");
            s.ok("click BTN_BetOK");
            s.ok("until flow=PA_Do_CallCard 10");
            s.ok("click BTN_StopCard");
            if (round % 2 == 0) {
                s.ok("until flow=PA_Ads_cnt 30");
                s.ok("click Btn_OK");
            }
            s.ok("until flow=PA_WaitOver1 30");
            EXPECT_EQ(s.coins(), 10000 + 3000 * (round / 2));
            EXPECT_EQ(s.saved("Tamber_Credit"), std::to_string(10000 + 3000 * (round / 2)));
        }
        lines = s.log();
        EXPECT_TRUE(has(lines, "video Ad ShowStart"));
        EXPECT_TRUE(has(lines, "Vantora Ads Interstitial Ad Completed"));
        EXPECT_TRUE(has(lines, "Showing interstitial ad."));
        EXPECT_TRUE(has(lines, "HandleInterstitialClosed event received"));

        s.ok("click BTN_GameExit");
        s.ok("click Btn_GO");
        s.ok("step");
        s.ok("click Fun_Btn_Next");
        s.ok("until screen=GameMenu 30");
        EXPECT_EQ(s.coins(), 16000);

        // The watch-video button twice: one rewarded video from each network.
        for (long long expected : {21000LL, 26000LL}) {
            s.ok("click MyBTN_AdsCoins");
            s.ok("until coins=" + std::to_string(expected) + " 5");
            EXPECT_EQ(s.saved("Tamber_Credit"), std::to_string(expected));
            EXPECT_EQ(s.ok("get MsgTip/Tx_Note")["text"], "+ 5000 \n\n$：" + std::to_string(expected));
            s.ok("click MsgTip/Btn_OK");
            s.ok("advance 1.5");
        }
        lines = s.log();
        EXPECT_TRUE(has(lines, "Rewarded ad rewarded the user. Type: coins, amount: 10."));
        EXPECT_TRUE(has(lines, "Vantora Ads Rewarded Ad Completed"));

        left = s.coins();
        s.ok("click MyBTN_QUIT");
        EXPECT_EQ(s.p.finish(), 0);
    }
    {
        Session s(dir);
        EXPECT_EQ(s.coins(), left);
        EXPECT_EQ(s.saved("Tamber_Credit"), std::to_string(left));
        s.ok("until screen=GameMenu 40");
        EXPECT_EQ(s.ok("get Txt_MyCoins")["text"], std::to_string(left));
        s.ok("quit");
        EXPECT_EQ(s.p.finish(), 0);
    }
    fs::remove_all(dir);
}
