// The lobby through the driver: the first run's balance, free chips from a rewarded video, the
// no-video notice, the game buttons, and a restart that shows the balance the player left with.

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "support/DriverProcess.h"

namespace fs = std::filesystem;
using nlohmann::json;
using testsupport::DataDir;
using testsupport::DriverProcess;
using testsupport::ok;

namespace {

// Reads the balance from the driver's store, not the live count in `state`, so a test can tell
// that a change was also saved. The `contains` check comes first because `[]` on a missing key
// would insert null, and `value` throws on null. The two bracketed results show in a failed
// comparison whether the entry was missing or lacked a string.
std::string storedBalance(DriverProcess& p) {
    json s = ok(p, "store");
    if (!s["entries"].contains("Tamber_Credit")) return "(none)";
    return s["entries"]["Tamber_Credit"].value("string", "(not text)");
}

TEST(LobbyE2E, FirstRunCreditsAWatchedVideoAndARestartShowsTheBalance) {
    // Declared outside both blocks, so the second process gets the same folder after the first has
    // ended.
    DataDir dir("lobby-restart");
    {
        DriverProcess p({"--headless", "--data-dir", dir.path.string(), "--lang", "zh-TW"});
        ok(p, "until screen=GameMenu 40");
        json s = ok(p, "state");
        EXPECT_EQ(s["screen"], "GameMenu");
        EXPECT_EQ(s["coins"], 10000);
        EXPECT_EQ(s["language"], 0);
        EXPECT_EQ(storedBalance(p), "10000");
        EXPECT_EQ(ok(p, "get Txt_MyCoins")["text"], "10000");

        // Readiness is asked for after one more second in the lobby, before the button that needs
        // a loaded video is clicked.
        ok(p, "advance 1");
        s = ok(p, "state");
        EXPECT_EQ(s["video"]["I_IsReady"], true);
        EXPECT_EQ(s["video"]["R_IsReady"], true);
        ok(p, "click MyBTN_AdsCoins");
        EXPECT_EQ(ok(p, "state")["board"]["Ads_mode"], "Coins");
        // One video adds 5000, so 10000 becomes 15000; the store, the label and the note must then
        // all agree with it.
        ok(p, "until coins=15000 3");
        EXPECT_EQ(storedBalance(p), "15000");
        EXPECT_EQ(ok(p, "get Txt_MyCoins")["text"], "15000");
        json note = ok(p, "get MsgTip/Tx_Note");
        EXPECT_TRUE(note["visible"]);
        EXPECT_EQ(note["text"], "+ 5000 \n\n$：15000");
        ok(p, "click MsgTip/Btn_OK");
        EXPECT_EQ(ok(p, "get MsgTip")["visible"], false);

        // This is the first look at the log in this process, so the lines reach back to its start.
        // Each expected text must equal a whole line; their order is not checked.
        json log = ok(p, "log");
        std::vector<std::string> lines;
        for (auto& l : log["lines"]) lines.push_back(l["text"]);
        for (const char* expected :
             {"Vantora Ads initialization complete.", "loading Ad Unit:video", "loading Ad Unit:rewardedVideo",
              "rewardedVideo Ad ShowStart", "rewardedVideo Ad Completed", "Vantora Ads Rewarded Ad Completed"}) {
            EXPECT_NE(std::find(lines.begin(), lines.end(), expected), lines.end()) << expected;
        }
        ok(p, "quit");
        EXPECT_EQ(p.finish(), 0);
    }
    {
        // No language is passed this time; the checks below compare numbers alone.
        DriverProcess p({"--headless", "--data-dir", dir.path.string()});
        // Asked before the wait for the lobby: the saved balance is already in place while the
        // game loads.
        EXPECT_EQ(ok(p, "state")["coins"], 15000);
        ok(p, "until screen=GameMenu 40");
        EXPECT_EQ(ok(p, "get Txt_MyCoins")["text"], "15000");
        EXPECT_EQ(storedBalance(p), "15000");
        ok(p, "quit");
        EXPECT_EQ(p.finish(), 0);
    }
}

TEST(LobbyE2E, NoVideoAnywhereShowsTheNoticeInTheDeviceLanguage) {
    // `language` is the number `state` reports for the tag: zh-Hant gives 0, while zh-CN gives 1
    // and the same English notice as en.
    struct Case {
        const char* lang;
        int language;
        const char* notice;
    };
    const Case cases[] = {
        {"en", 1, "Sorry！No Ad Video. \n\nPlease try again later!"},
        {"zh-CN", 1, "Sorry！No Ad Video. \n\nPlease try again later!"},
        {"zh-Hant", 0, "目前無廣告!!\n\n並請開啟手機網路！"},
    };
    // The language is a start argument, so each case needs its own process.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lang);
        DriverProcess p({"--headless", "--lang", c.lang, "--ads", "all=nofill"});
        ok(p, "until screen=GameMenu 40");
        EXPECT_EQ(ok(p, "state")["language"], c.language);
        ok(p, "click MyBTN_AdsCoins");
        // The short limit matters: with no video to wait for, the notice must come up almost at
        // once.
        ok(p, "until visible=MsgTip 0.1");
        EXPECT_EQ(ok(p, "get Tx_Note")["text"], c.notice);
        EXPECT_EQ(ok(p, "get Btn_GO")["visible"], false);
        EXPECT_EQ(ok(p, "get Btn_NO")["visible"], false);
        EXPECT_EQ(ok(p, "get Btn_OK")["visible"], true);
        json s = ok(p, "state");
        EXPECT_EQ(s["board"]["Ads_mode"], "Coins");
        // Two more seconds give a late credit time to appear before the balance is checked as
        // unchanged.
        ok(p, "advance 2");
        EXPECT_EQ(ok(p, "state")["coins"], 10000);
        ok(p, "quit");
        EXPECT_EQ(p.finish(), 0);
    }
}

TEST(LobbyE2E, GameButtonsChangeTheScreen) {
    DriverProcess p({"--headless", "--lang", "en"});
    ok(p, "until screen=GameMenu 40");
    ok(p, "click MyBTN_PlayNiuNiu");
    ok(p, "until screen=Play2P_Niuniu 0.1");
    // `send` is used where a refusal is the expected answer, since the reply's `ok` field is what
    // is checked.
    EXPECT_FALSE(p.send("get MyBTN_PlayBJ21")["ok"]);  // the lobby is gone
    EXPECT_TRUE(ok(p, "get Slt_Room")["visible"]);
    ok(p, "click BTN_GameExit");
    ok(p, "click Btn_GO");
    ok(p, "until visible=Fun_Btn_Next 1");
    ok(p, "click Fun_Btn_Next");
    ok(p, "until screen=GameMenu 10");
    ok(p, "click MyBTN_PlayBJ21");
    ok(p, "until screen=Play2P_BlackJack 0.1");
    EXPECT_FALSE(p.send("get MyBTN_PlayBJ21")["ok"]);
    ok(p, "quit");
    EXPECT_EQ(p.finish(), 0);
}

TEST(LobbyE2E, QuitButtonEndsTheRun) {
    DriverProcess p({"--headless"});
    ok(p, "until screen=GameMenu 40");
    ok(p, "click MyBTN_QUIT");
    // No `quit` command is sent here, so the exit code 0 has to come from the button's own way
    // out.
    EXPECT_EQ(p.finish(), 0);
}

}  // namespace
