// The loading screen through the driver: the stored-balance rule on a real data folder, the
// language from --lang, the opening-advertisement paths and the banner order.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "platform/KeyValueStore.h"
#include "support/DriverProcess.h"

namespace fs = std::filesystem;
using nlohmann::json;
using testsupport::DataDir;
using testsupport::DriverProcess;
using testsupport::ok;

namespace {}  // namespace

TEST(LoadingE2E, StoredBalanceRuleOnARealDataFolder) {
    struct Case {
        const char* name;
        std::optional<std::string> stored;  // nothing: an empty folder
        bool asInt;                         // stored as an integer entry, not text
        long long coins;
        const char* storedAfter;
    };
    const Case cases[] = {
        {"first-run", std::nullopt, false, 10000, "10000"},
        {"ninety-nine", "99", false, 10000, "10000"},
        {"one-hundred", "100", false, 100, "100"},
        {"negative", "-5000", false, 10000, "10000"},
        {"damaged-text", "12ab", false, 10000, "10000"},
        {"damaged-kind", "777", true, 10000, "10000"},
        {"large", "9223372036854775807", false, 9223372036854775807LL, "9223372036854775807"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DataDir dir(std::string("loading-") + c.name);
        if (c.stored) {
            fs::create_directories(dir.path);
            plat::SqliteStore store((dir.path / "cardroom.db").string());
            if (c.asInt) {
                store.setInt("Tamber_Credit", std::stoi(*c.stored));
            } else {
                store.setString("Tamber_Credit", *c.stored);
            }
            store.save();
        }
        DriverProcess p({"--headless", "--data-dir", dir.path.string()});
        json s = ok(p, "state");
        EXPECT_EQ(s["screen"], "GameLoading");
        EXPECT_EQ(s["coins"], c.coins);
        // A balance set at start is stored once the first frame is on screen.
        ok(p, "step 2");
        json entries = ok(p, "store")["entries"];
        ASSERT_TRUE(entries.contains("Tamber_Credit"));
        EXPECT_EQ(entries["Tamber_Credit"].value("string", "(not text)"), c.storedAfter);
        // The countdown entry waits for the table.
        EXPECT_FALSE(entries.contains("Ads_cnt"));
        if (std::string(c.name) == "first-run") {
            ok(p, "until screen=GameMenu 40");
            ok(p, "click MyBTN_PlayBJ21");
            ok(p, "until screen=Play2P_BlackJack 1");
            ok(p, "step 2");
            EXPECT_TRUE(ok(p, "store")["entries"].contains("Ads_cnt"));
        }
        ok(p, "quit");
        EXPECT_EQ(p.finish(), 0);
        // What was stored is what the next run finds.
        DriverProcess again({"--headless", "--data-dir", dir.path.string()});
        EXPECT_EQ(ok(again, "state")["coins"], c.coins);
        ok(again, "quit");
        EXPECT_EQ(again.finish(), 0);
    }
}

TEST(LoadingE2E, TheDeviceLanguageChoosesTheTexts) {
    struct Case {
        const char* lang;
        int language;
    };
    // Plain "zh" counts with the Traditional tags as 0, while "zh-CN" shares 1 with English, so a
    // check of the "zh" prefix alone would fail here.
    for (const Case& c : {Case{"zh-TW", 0}, Case{"zh-Hant", 0}, Case{"zh", 0}, Case{"zh-CN", 1}, Case{"en", 1}}) {
        SCOPED_TRACE(c.lang);
        DriverProcess p({"--headless", "--lang", c.lang});
        EXPECT_EQ(ok(p, "state")["language"], c.language);
        ok(p, "quit");
        EXPECT_EQ(p.finish(), 0);
    }
}

TEST(LoadingE2E, AnAppOpenAdOnTheFirstFrameItIsAvailable) {
    DriverProcess p({"--headless"});
    // The ad loads 0.5 s after the start-up loads begin, and is asked for on that very frame.
    json r = p.send("until screen=GameMenu 0.5");
    // The wait is expected to time out; it serves to run the clock to just before the ad is ready.
    EXPECT_FALSE(r["ok"]);
    int step = 0;
    // Single frames are needed because step 1 lasts for one frame only: the next one already reads
    // 2. Ten tries allow for the exact frame on which the ad arrives.
    for (int i = 0; i < 10 && step == 0; ++i) {
        ok(p, "step");
        step = ok(p, "state")["app_open_step"];
    }
    EXPECT_EQ(step, 1);
    ok(p, "step");
    json s = ok(p, "state");
    EXPECT_EQ(s["app_open_step"], 2);
    EXPECT_EQ(s["screen"], "GameLoading");
    json lobby = ok(p, "until screen=GameMenu 2");
    EXPECT_LT(lobby["time"].get<double>(), 2.0);
    EXPECT_EQ(ok(p, "state")["app_open_step"], 3);
    json log = ok(p, "log");
    bool shown = false;
    for (auto& l : log["lines"]) shown |= l["text"] == "Showing app open ad.";
    EXPECT_TRUE(shown);
    ok(p, "quit");
    EXPECT_EQ(p.finish(), 0);
}

TEST(LoadingE2E, WithoutAnyAdTheLobbyOpensAtTheSixteenthBlink) {
    // The next test differs only in leaving the rewarded video available, and there the
    // interstitial adds its second. Here, with both unfilled, the lobby opens with no video at
    // all.
    DriverProcess p({"--headless", "--ads", "primary.app_open=nofill,video.rewarded=nofill"});
    json lobby = ok(p, "until screen=GameMenu 40");
    // Sixteen blinks of at least 0.3 s each; at 60 frames a second each blink takes 19 frames.
    EXPECT_GT(lobby["time"].get<double>(), 4.8);
    // 16 blinks of 19 frames are 304 frames, about 5.07 s at 60 frames a second.
    EXPECT_LT(lobby["time"].get<double>(), 5.2);
    EXPECT_EQ(ok(p, "state")["app_open_step"], 999);
    ok(p, "quit");
    EXPECT_EQ(p.finish(), 0);
}

TEST(LoadingE2E, TheVideoNetworksInterstitialWhenNoAppOpenAdCame) {
    DriverProcess p({"--headless", "--ads", "primary.app_open=nofill"});
    json lobby = ok(p, "until screen=GameMenu 40");
    double t = lobby["time"].get<double>();
    // About 5.07 s of blinking plus one second of video gives roughly 6.07 s, inside both bounds.
    EXPECT_GT(t, 5.8);  // the 16th blink, then a video that runs for a second
    EXPECT_LT(t, 6.5);
    json s = ok(p, "state");
    EXPECT_EQ(s["board"]["Ads_Flow"], "");
    json log = ok(p, "log");
    bool shown = false, completed = false;
    for (auto& l : log["lines"]) {
        shown |= l["text"] == "video Ad ShowStart";
        completed |= l["text"] == "Vantora Ads Interstitial Ad Completed";
    }
    EXPECT_TRUE(shown);
    EXPECT_TRUE(completed);
    ok(p, "quit");
    EXPECT_EQ(p.finish(), 0);
}

TEST(LoadingE2E, AnAdThatNeverEndsGivesWayAtTheHundredAndFirstBlink) {
    // The ad that hangs is the app-open ad in the first setting and the fallback interstitial in
    // the second; the same limit has to release both.
    for (const char* settings : {"primary.app_open=hang", "primary.app_open=nofill,video.interstitial=hang"}) {
        SCOPED_TRACE(settings);
        DriverProcess p({"--headless", "--ads", settings});
        json lobby = ok(p, "until screen=GameMenu 40");
        double t = lobby["time"].get<double>();
        // The lower bound is 101 blinks of 0.3 s. At 19 frames each they take 1919 frames, about
        // 31.98 s, which stays under the upper bound and the 40 s wait.
        EXPECT_GT(t, 30.3);
        EXPECT_LT(t, 32.5);
        ok(p, "quit");
        EXPECT_EQ(p.finish(), 0);
    }
}

TEST(LoadingE2E, TheBannerOrderReachesTheBanner) {
    DriverProcess p({"--headless"});
    ok(p, "until screen=GameMenu 40");
    // The banner's load event comes some time after the lobby opens, so the clock runs on before
    // the board and log are read.
    ok(p, "advance 1");
    json s = ok(p, "state");
    EXPECT_EQ(s["board"]["BannerCmd"], "");
    EXPECT_EQ(s["board"]["IsHandleAdLoaded"], "Yes");
    json log = ok(p, "log");
    bool loaded = false;
    for (auto& l : log["lines"]) loaded |= l["text"] == "HandleAdLoaded event received.";
    EXPECT_TRUE(loaded);
    ok(p, "quit");
    EXPECT_EQ(p.finish(), 0);
}

// The app-open ad's age is measured on the driver's clock: an ad loaded in the lobby is too old
// to show once more than four hours of frame clock have passed in the background.
struct AgeCase {
    const char* name;
    // A whole driver command, sent as it stands.
    const char* advance;
    int step;
    const char* logged;
};

void PrintTo(const AgeCase& c, std::ostream* os) { *os << c.name; }

class AppOpenAgeE2E : public ::testing::TestWithParam<AgeCase> {};

TEST_P(AppOpenAgeE2E, TheAdsAgeFollowsTheFrameClock) {
    const AgeCase& c = GetParam();
    DriverProcess p({"--headless"});
    ok(p, "until screen=GameMenu 40");
    // The ad shown at start was closed and a new one loads 0.5 s later.
    ok(p, "advance 1");
    // The reply is ignored on purpose. Start-up has already logged "Showing app open ad.", the
    // very text the under-four-hours case looks for, so the log is read once before the part under
    // test.
    ok(p, "log");
    ok(p, "app background");
    ok(p, c.advance);
    ok(p, "app foreground");
    // No step is sent after the return to the foreground, so the choice between showing and
    // refusing the ad must already be visible here.
    EXPECT_EQ(ok(p, "state")["app_open_step"], c.step);
    json log = ok(p, "log");
    bool logged = false;
    for (auto& l : log["lines"]) logged |= l["text"] == c.logged;
    EXPECT_TRUE(logged) << c.logged;
    ok(p, "quit");
    EXPECT_EQ(p.finish(), 0);
}

// Four hours are 14400 s. The ad is about half a second old when the app leaves the foreground, so
// 14410 s puts it past the limit and 14300 s keeps it about 100 s under.
INSTANTIATE_TEST_SUITE_P(Ages, AppOpenAgeE2E,
                         ::testing::Values(AgeCase{"JustOverFourHours", "advance 14410", 99,
                                                   "App open ad is not ready yet."},
                                           AgeCase{"JustUnderFourHours", "advance 14300", 1, "Showing app open ad."}),
                         [](const ::testing::TestParamInfo<AgeCase>& info) { return std::string(info.param.name); });

TEST(LoadingE2E, AStoreMovedAsideAtStartIsReportedInTheDriversLog) {
    DataDir dir("moved-aside");
    fs::create_directories(dir.path);
    {
        // The inner block closes the stream, so the bytes are in the file before the game opens
        // it.
        std::ofstream out(dir.path / "cardroom.db", std::ios::binary);
        out << "this is not a database, and it is long enough to be read as one";
    }
    DriverProcess p({"--headless", "--data-dir", dir.path.string()});
    json log = ok(p, "log");
    std::string reported;
    for (auto& l : log["lines"]) {
        std::string text = l["text"];
        if (l["level"] == "error" && text.find("could not be read") != std::string::npos) reported = text;
    }
    // If no line matched, reported is empty and this check fails. That matters for the last check,
    // since searching for an empty string always succeeds.
    EXPECT_NE(reported.find((dir.path / "cardroom.db").string()), std::string::npos) << log;
    EXPECT_NE(reported.find("a new store was started"), std::string::npos) << log;
    // The same line reached standard error.
    ok(p, "quit");
    // Standard error is compared after the process has ended, when all its output has been
    // written.
    EXPECT_EQ(p.finish(), 0);
    EXPECT_NE(p.stderrText().find(reported), std::string::npos);
}
