// Fast animations chosen in the settings and stored: a later run under the driver or headless
// still flies the payout chip for its whole second.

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

TEST_P(AnimationSpeed, AStoredFastSpeedChangesNoFlightUnderTheDriver) {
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
}

INSTANTIATE_TEST_SUITE_P(Modes, AnimationSpeed, ::testing::Values("--headless", "--driver"),
                         [](const ::testing::TestParamInfo<const char*>& i) { return std::string(i.param + 2); });

}  // namespace
