// The way back from each table to the lobby through the driver: from the round-over panel's Next
// the cover is shown at once, the interstitial is asked for once the cover has been up for its
// wait of 2.5 s, and the lobby opens on the frame the ad ends (or at once when no network has
// one). The time is read on the game's frame clock, so the figures are exact frames, not a
// timing of the machine.

#include <gtest/gtest.h>

#include <string>

#include "support/DriverProcess.h"

using nlohmann::json;
using testsupport::DriverProcess;

namespace {

constexpr double kFrame = 1.0 / 60;
// Under the driver a shown ad ends by itself this long after it opened.
constexpr double kDrivenAd = 1.0;
// The cover's wait before the ad is asked for.
constexpr double kCoverWait = 2.5;

struct Way {
    const char* name;
    const char* lobbyButton;
    const char* screen;
    const char* ads;
    // How the ad of the way out is asked for: the video network's show, the primary network's
    // request, or none (no network has one).
    const char* asked;
};

void PrintTo(const Way& w, std::ostream* os) { *os << w.name; }

class Leaving : public ::testing::TestWithParam<Way> {};

TEST_P(Leaving, TheCoverWaitsThenTheAdThenTheLobbyAtOnce) {
    const Way& w = GetParam();
    DriverProcess p({"--headless", "--lang", "en", "--ads", w.ads});
    auto ok = [&](const std::string& cmd) { return testsupport::ok(p, cmd); };
    ok("until screen=GameMenu 40");
    ok("step");
    ok(std::string("click ") + w.lobbyButton);
    ok(std::string("until screen=") + w.screen + " 10");
    ok("step 30");
    ok("click BTN_Room[0]");
    ok("step 120");
    ok("click BTN_GameExit");
    ok("click Btn_GO");
    ok("step");
    ASSERT_TRUE(ok("get Fun_Btn_Next")["visible"]);
    const double next = ok("state")["time"];
    ok("click Fun_Btn_Next");

    // The cover first; frame by frame, no ad is asked for and the table stays until its wait ends.
    auto asked = [](const json& st) {
        return st["board"]["Ads_Flow"] == "Video_ShowAds" || st["board"]["IsAdInterstitial"] == "Show";
    };
    ok("step");
    json s = ok("state");
    EXPECT_EQ(s["screen"], w.screen);
    EXPECT_TRUE(ok("get LoadWaitUI")["visible"]) << "the cover comes before the ad";
    for (int frame = 0; !asked(s) && s["screen"] == w.screen && frame < 400; ++frame) {
        ok("step");
        s = ok("state");
    }
    const double ended = s["time"];
    EXPECT_NEAR(ended - next, kCoverWait, 2 * kFrame) << "the cover's wait, from Next to the ad or the lobby";
    if (std::string(w.asked) == "video") {
        EXPECT_EQ(s["board"]["Ads_Flow"], "Video_ShowAds");
    } else if (std::string(w.asked) == "primary") {
        EXPECT_EQ(s["board"]["IsAdInterstitial"], "Show");
    } else {
        EXPECT_FALSE(asked(s));
    }

    // Then frame by frame to the lobby, so its first frame is the one timed.
    for (int frame = 0; s["screen"] != "GameMenu" && frame < 300; ++frame) {
        ok("step");
        s = ok("state");
    }
    ASSERT_EQ(s["screen"], "GameMenu");
    const double lobby = s["time"];
    // With an ad: its length under the driver and the frames of the request and the reading of
    // its end. Without: at once.
    const double bound = std::string(w.asked) == "none" ? 0 : kDrivenAd + 3 * kFrame;
    EXPECT_LE(lobby - ended, bound + kFrame / 2) << "from the end of the cover's wait to the lobby";
    if (std::string(w.asked) != "none") {
        EXPECT_GE(lobby - ended, kDrivenAd) << "the ad is shown whole";
    }
    ok("quit");
}

INSTANTIATE_TEST_SUITE_P(
    Tables, Leaving,
    ::testing::Values(Way{"BlackjackVideoAd", "MyBTN_PlayBJ21", "Play2P_BlackJack", "all=fill", "video"},
                      Way{"BlackjackPrimaryAd", "MyBTN_PlayBJ21", "Play2P_BlackJack",
                          "video.interstitial=nofill,video.rewarded=nofill", "primary"},
                      Way{"BlackjackNoAd", "MyBTN_PlayBJ21", "Play2P_BlackJack", "all=nofill", "none"},
                      Way{"NiuNiuVideoAd", "MyBTN_PlayNiuNiu", "Play2P_Niuniu", "all=fill", "video"},
                      Way{"NiuNiuPrimaryAd", "MyBTN_PlayNiuNiu", "Play2P_Niuniu",
                          "video.interstitial=nofill,video.rewarded=nofill", "primary"},
                      Way{"NiuNiuNoAd", "MyBTN_PlayNiuNiu", "Play2P_Niuniu", "all=nofill", "none"},
                      Way{"BaccaratVideoAd", "MyBTN_PlayBaccarat", "Play2P_Baccarat", "all=fill", "video"},
                      Way{"BaccaratPrimaryAd", "MyBTN_PlayBaccarat", "Play2P_Baccarat",
                          "video.interstitial=nofill,video.rewarded=nofill", "primary"},
                      Way{"BaccaratNoAd", "MyBTN_PlayBaccarat", "Play2P_Baccarat", "all=nofill", "none"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
