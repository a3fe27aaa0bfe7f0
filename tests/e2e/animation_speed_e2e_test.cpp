// Fast animations chosen in the settings and stored: a later run under the driver or headless
// still flies the Blackjack payout chip for its whole second, and the NiuNiu table still deals,
// shows the hands and flies its chips at its normal pace.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "support/DriverProcess.h"

namespace fs = std::filesystem;
using testsupport::DriverProcess;

namespace {

class AnimationSpeed : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("cardroom-e2e-speed-" + std::to_string(getpid()) + "-" + (GetParam() + 2));
        fs::remove_all(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    fs::path dir;
};

TEST_P(AnimationSpeed, AStoredFastSpeedChangesNoFlightOrPauseUnderTheDriver) {
    {
        DriverProcess p({GetParam(), "--data-dir", dir.string(), "--lang", "en"});
        testsupport::ok(p, "until screen=GameMenu 40");
        testsupport::ok(p, "step");
        testsupport::ok(p, "click BTN_Settings");
        testsupport::ok(p, "click BTN_Speed");
        EXPECT_EQ(testsupport::ok(p, "get BTN_Speed")["text"], "Fast");
        testsupport::ok(p, "quit");
        EXPECT_EQ(p.finish(), 0);
    }
    DriverProcess p({GetParam(), "--data-dir", dir.string(), "--lang", "en"});
    auto ok = [&](const std::string& cmd) { return testsupport::ok(p, cmd); };
    ok("until screen=GameMenu 40");
    ok("step");
    ok("click BTN_Settings");
    EXPECT_EQ(ok("get BTN_Speed")["text"], "Fast") << "the choice is kept";
    ok("click BTN_SettingsClose");
    ok("click MyBTN_PlayBJ21");
    ok("until screen=Play2P_BlackJack 10");
    ok("step");
    ok("click BTN_Room[0]");
    ok("until flow=Slt_Bet 10");
    ok("deck T1 91 T2 82");
    ok("click BTN_BetOK");
    ok("until flow=PA_Do_CallCard 10");
    ok("click BTN_StopCard");
    const double start = ok("until visible=Fly_Chips[0] 10")["time"].get<double>();
    const double end = ok("until hidden=Fly_Chips[0] 5")["time"].get<double>();
    EXPECT_NEAR(end - start, 1.0, 1.5 / 60) << "the payout chip's flight";
    ok("quit");
    EXPECT_EQ(p.finish(), 0);

    DriverProcess n({GetParam(), "--data-dir", dir.string(), "--lang", "en"});
    auto at = [&](const std::string& cmd) { return testsupport::ok(n, cmd)["time"].get<double>(); };
    at("until screen=GameMenu 40");
    at("step");
    at("click MyBTN_PlayNiuNiu");
    at("until screen=Play2P_Niuniu 10");
    at("step");
    // The player's four cards make niu 5; seat 1 grabs the bank with four face cards.
    testsupport::ok(n, "deck 73 32 T4 K1 52  J2 Q3 K4 Q1 A2  A1 21 31 41 54  A3 23 33 43 61  A4 24 34 44 62");
    at("click BTN_Room[0]");
    const double dealt = at("until flow=PA_IniCard 10");
    // Twenty cards 0.06 s apart (four frames each at 60 fps), the last one's 0.2 s flight.
    EXPECT_GE(at("until flow=PA_Grab 10") - dealt, 20 * 4 / 60.0 + 0.2) << "the deal";
    at("click BTN_Grab[0]");
    at("until flow=PA_Bet 10");
    at("click BTN_Bet[1]");
    at("until flow=PA_TurnCard 10");
    at("click BTN_Turn");
    at("click BTN_Hint");
    const double shown = at("click BTN_Niu");
    // Four hands and the close of the show, 0.35 s apart.
    EXPECT_GE(at("until flow=PA_ComPare 10") - shown, 5 * 0.35) << "the show";
    const double paid = at("until visible=Fly_Chips[0] 5");
    EXPECT_NEAR(at("until hidden=Fly_Chips[0] 5") - paid, 1.0, 1.5 / 60) << "the player's chips";
    const double result = at("until flow=PA_ShowWin 10");
    EXPECT_GE(at("until flow=PA_WaitOver1 10") - result, 1.5) << "the result";
    testsupport::ok(n, "quit");
    EXPECT_EQ(n.finish(), 0);
}

INSTANTIATE_TEST_SUITE_P(Modes, AnimationSpeed, ::testing::Values("--headless", "--driver"),
                         [](const ::testing::TestParamInfo<const char*>& i) { return std::string(i.param + 2); });

}  // namespace
