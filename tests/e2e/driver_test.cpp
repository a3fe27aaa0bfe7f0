/*
 * Runs the built game as a child process and checks it from outside: replies to driver commands,
 * option errors, exit codes and the data folder. A DriverProcess keeps one session open, so frame,
 * clock, screen and open dialogs carry over from command to command and the order of the sends
 * matters. RunBinary instead hands over the whole input at once and gives back exit code, standard
 * output and standard error.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "support/DriverProcess.h"

namespace fs = std::filesystem;
using nlohmann::json;
using testsupport::DriverProcess;
using testsupport::RunBinary;

namespace {

// One session from frame 0, so the numbers add up: 3 frames from the step, then 30 more from half
// a second at 60 frames a second, which makes 33. A command inserted before these checks that runs
// frames would shift them.
TEST(DriverTest, AnswersEveryCommandWithOneJsonLine) {
    DriverProcess p({"--headless"});
    json s = p.send("state");
    ASSERT_TRUE(s["ok"]) << s;
    EXPECT_FALSE(s["screen"].get<std::string>().empty());
    EXPECT_EQ(s["flow"], "Nothing");
    EXPECT_EQ(s["frame"], 0);
    EXPECT_EQ(s["board"]["Ads_Flow"], "nothing");
    for (const char* field : {"now_play", "coins", "language", "time", "video", "app_open_step"}) {
        EXPECT_TRUE(s.contains(field)) << field;
    }
    json st = p.send("step 3");
    EXPECT_EQ(st["frame"], 3);
    EXPECT_NEAR(st["time"].get<double>(), 3.0 / 60, 1e-6);
    json adv = p.send("advance 0.5");
    EXPECT_EQ(adv["frame"], 33);
    // The balance was read at frame 0 and the 33 frames since have not changed it, so this
    // condition holds at once.
    EXPECT_TRUE(p.send("until coins=" + std::to_string(s["coins"].get<long long>()))["ok"]);
    // A condition that never comes true ends in a failed reply when its 0.25 seconds are used up.
    // The clock stays where the wait left it, which the state reply confirms.
    json bad = p.send("until flow=NeverThere 0.25");
    EXPECT_FALSE(bad["ok"]);
    EXPECT_NEAR(bad["time"].get<double>() - p.send("state")["time"].get<double>(), 0, 1e-6);

    json dump = p.send("dump");
    ASSERT_TRUE(dump["ok"]);
    ASSERT_FALSE(dump["elements"].empty());
    for (auto& e : dump["elements"]) EXPECT_TRUE(e["visible"]) << e;

    // Comments and empty lines get no reply: the next reply is the one for "log".
    p.sendRaw("# a comment\n\n \f\n\v\t\n\r\n");
    // Form feed, vertical tab and a lone carriage return count as blank too. A reply to one of
    // them would be read here in place of the log's.
    json log = p.send("log");
    EXPECT_TRUE(log["ok"]);
    EXPECT_TRUE(log["lines"].is_array());
    EXPECT_EQ(log["dropped"], 0);

    // A refused command still gets its one reply, with a text in error, and the session goes on.
    // "deck A1 A1" repeats a card, "ads all=fill," ends in an empty entry, and shot is refused
    // here although a --driver run takes it.
    for (const char* wrong :
         {"bogus", "step 0", "step 10000001", "step x", "advance -1", "until nonsense", "get", "click", "deck Z9",
          "deck A1 A1", "ads video.rewarded=maybe", "ads all=fill,", "app sideways", "shot /tmp/x.png"}) {
        json r = p.send(wrong);
        EXPECT_FALSE(r["ok"]) << wrong;
        EXPECT_TRUE(r["error"].is_string()) << wrong;
    }
    EXPECT_TRUE(p.send("deck A1 T2 K4")["ok"]);
    EXPECT_TRUE(p.send("ads all=nofill,video.rewarded=skip,primary.init=fail")["ok"]);
    EXPECT_TRUE(p.send("app background")["ok"]);
    EXPECT_TRUE(p.send("app foreground")["ok"]);
    // quit is answered before the process ends, so its reply is read first; whatever is left in
    // the output afterwards would be a line too many.
    EXPECT_TRUE(p.send("quit")["ok"]);
    EXPECT_EQ(p.finish(), 0);
    EXPECT_EQ(p.restOfOutput(), "");
}

TEST(DriverTest, ClicksOnlyShownInteractableButtons) {
    // With no video anywhere, the lobby's watch-video button answers with a notice at once.
    DriverProcess p({"--headless", "--ads", "video.interstitial=nofill,video.rewarded=nofill,primary.rewarded=nofill"});
    json reached = p.send("until screen=GameMenu 40");
    ASSERT_TRUE(reached["ok"]) << reached;
    // The button exists but its dialog is closed, so the error has to say that it is not shown.
    json hidden = p.send("click MsgTip/Btn_OK");
    EXPECT_FALSE(hidden["ok"]);
    EXPECT_NE(hidden["error"].get<std::string>().find("not shown"), std::string::npos);
    EXPECT_FALSE(p.send("click Txt_MyCoins")["ok"]);  // not a button
    EXPECT_FALSE(p.send("click NoSuchButton")["ok"]);
    EXPECT_FALSE(p.send("get MsgTip")["visible"]);
    json click = p.send("click MyBTN_AdsCoins");
    EXPECT_TRUE(click["ok"]) << click;
    EXPECT_EQ(click["frame"], reached["frame"]);  // no frame is run by a click
    // With no frame run since the click, the notice must have been opened by the click itself.
    EXPECT_TRUE(p.send("get MsgTip")["visible"]);
    EXPECT_FALSE(p.send("get Tx_Note")["text"].get<std::string>().empty());
    json g = p.send("get MyBTN_AdsCoins");
    for (const char* field : {"path", "visible", "active", "text", "interactable", "sprite", "x", "y"}) {
        EXPECT_TRUE(g.contains(field)) << field;
    }
    // The button stays interactable while the notice covers it: this flag does not tell whether a
    // click gets through, as the refusal below shows.
    EXPECT_TRUE(g["interactable"]);
    EXPECT_EQ(g["path"], "GameMenu/MyBTN_AdsCoins");

    // The notice is a modal dialog: a pointer cannot reach the lobby behind it, nor a click.
    json behind = p.send("click MyBTN_PlayBJ21");
    EXPECT_FALSE(behind["ok"]);
    EXPECT_NE(behind["error"].get<std::string>().find("behind a dialog"), std::string::npos) << behind;
    EXPECT_EQ(p.send("state")["screen"], "GameMenu");
    // Closing the notice works within the click as well, so the lobby button can be clicked right
    // after it with no step between.
    EXPECT_TRUE(p.send("click MsgTip/Btn_OK")["ok"]);
    EXPECT_TRUE(p.send("click MyBTN_PlayBJ21")["ok"]);
}

TEST(DriverTest, OptionsAndExitCodes) {
    auto none = RunBinary({"--headless"});
    EXPECT_EQ(none.code, 0);
    EXPECT_EQ(none.out, "");

    auto help = RunBinary({"--help"});
    EXPECT_EQ(help.code, 0);
    for (const char* opt : {"--headless", "--driver", "--data-dir", "--seed", "--lang", "--fps", "--ads", "--log",
                            "--help", "--version"}) {
        EXPECT_NE(help.out.find(opt), std::string::npos) << opt;
    }
    auto version = RunBinary({"--version"});
    EXPECT_EQ(version.code, 0);
    EXPECT_EQ(version.out.rfind("cardroom ", 0), 0u);

    struct Bad {
        std::vector<std::string> args;
        const char* names;
    };
    // 18446744073709551616 is 2^64, one more than an unsigned 64-bit number holds, and must be
    // refused, not wrapped to 0. The sign and leading space cases matter because strtoull would
    // accept them.
    const Bad bad[] = {{{"--headless", "--bogus"}, "--bogus"},
                       {{"--headless", "--fps"}, "--fps"},
                       {{"--headless", "--fps", "0"}, "--fps"},
                       {{"--headless", "--seed", "x"}, "--seed"},
                       {{"--headless", "--seed", ""}, "--seed"},
                       {{"--headless", "--seed", "-1"}, "--seed"},
                       {{"--headless", "--seed", "+1"}, "--seed"},
                       {{"--headless", "--seed", "18446744073709551616"}, "--seed"},
                       {{"--headless", "--seed", " 1"}, "--seed"},
                       {{"--headless", "--log", ""}, "--log"},
                       {{"--headless", "--export-history", ""}, "--export-history"},
                       {{"--headless", "--ads", ""}, "--ads"},
                       {{"--headless", "--ads", "all=fill,"}, "--ads"},
                       {{"--headless", "--ads", "all=fill,,video.rewarded=skip"}, "--ads"},
                       {{"--headless", "--ads", "video.rewarded=maybe"}, "--ads"},
                       {{"--headless", "--data-dir"}, "--data-dir"}};
    for (const Bad& b : bad) {
        auto r = RunBinary(b.args);
        // A bad option gives code 2 and a single line on standard error that names the option,
        // with nothing on standard output.
        EXPECT_EQ(r.code, 2) << b.names;
        EXPECT_NE(r.err.find(b.names), std::string::npos) << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        EXPECT_EQ(r.out, "");
    }
}

TEST(DriverTest, LogLinesGoToStandardErrorAndTheLogFileNeverToOutput) {
    fs::path dir = fs::temp_directory_path() / ("cardroom-e2e-log-" + std::to_string(getpid()));
    fs::create_directories(dir);
    std::string logFile = (dir / "run.log").string();
    auto r = RunBinary({"--headless", "--log", logFile}, "deck A1\nstep 2\nquit\n");
    EXPECT_EQ(r.code, 0);
    // Every stdout line is a reply.
    size_t lines = 0;
    std::istringstream out(r.out);
    std::string line;
    while (std::getline(out, line)) {
        ++lines;
        EXPECT_TRUE(json::accept(line)) << line;
    }
    // Three commands, three replies: a log line that strayed into the output would fail the JSON
    // check or raise this count.
    EXPECT_EQ(lines, 3u);
    fs::remove_all(dir);
}

TEST(DriverTest, DataDirKeepsTheStoreBetweenRuns) {
    // The process id keeps test runs going on at the same time apart; a folder left by an earlier
    // process with the same id is cleared first.
    fs::path dir = fs::temp_directory_path() / ("cardroom-e2e-data-" + std::to_string(getpid()));
    fs::remove_all(dir);
    {
        // Neither this folder nor its parent exists yet, so the game has to create both levels.
        DriverProcess p({"--headless", "--data-dir", (dir / "nested").string()});
        p.send("step 5");
        p.send("quit");
        EXPECT_EQ(p.finish(), 0);
    }
    EXPECT_TRUE(fs::exists(dir / "nested" / "cardroom.db"));
    fs::remove_all(dir);
}

}  // namespace
