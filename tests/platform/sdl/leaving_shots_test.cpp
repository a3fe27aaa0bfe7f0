// The way back from each table to the lobby as the player sees it: the built game under the
// driver with the window's drawing (offscreen, software renderer), a frame shot after each step
// of the way out (the round-over panel, the cover, the interstitial, the lobby) and checked in
// code: the cover hides the table but for its note, the ad follows it once the cover's wait is
// over, and the lobby comes as the ad ends.

#include <gtest/gtest.h>

#include <SDL_image.h>

#include <filesystem>
#include <string>

#include "SdlTestSupport.h"
#include "support/DriverProcess.h"

namespace fs = std::filesystem;
using nlohmann::json;
using sdltest::Contrast;
using sdltest::Distance;
using sdltest::Luma;
using sdltest::PixelAt;
using sdltest::Shot;
using testsupport::ok;

namespace {

struct Table {
    const char* name;
    const char* lobbyButton;
    const char* screen;
};

void PrintTo(const Table& t, std::ostream* os) { *os << t.name; }

// Pixels of the screen above the banner strip (every 4th in each direction) farther than 12
// from `c`, outside the box around (cx, cy).
int OffColour(SDL_Surface* s, plat::Color c, int cx = -1000, int cy = -1000, int halfW = 0, int halfH = 0) {
    int off = 0;
    for (int y = 120; y < 960; y += 4) {
        for (int x = 0; x < 640; x += 4) {
            if (std::abs(x - cx) < halfW && std::abs(y - cy) < halfH) continue;
            off += Distance(PixelAt(s, x, y), c) > 12 ? 1 : 0;
        }
    }
    return off;
}

class LeavingShots : public ::testing::TestWithParam<Table> {};

TEST_P(LeavingShots, TheCoverThenTheAdThenTheLobby) {
    const Table& t = GetParam();
    fs::path dir = fs::path(CR_BUILD_DIR) / "screenshots";
    fs::create_directories(dir);
    auto file = [&](const char* what) {
        return (dir / (std::string("leaving-") + t.name + "-" + what + ".png")).string();
    };

    testsupport::DriverProcess p(CR_BINARY, {"--driver", "--lang", "en", "--ads", "all=fill"},
                                 {"SDL_VIDEODRIVER=offscreen", "SDL_AUDIODRIVER=dummy"});
    ASSERT_TRUE(p.send("until screen=GameMenu 30")["ok"]);
    ok(p, "step");
    ok(p, std::string("click ") + t.lobbyButton);
    ok(p, std::string("until screen=") + t.screen + " 10");
    ok(p, "step 30");
    ok(p, "click BTN_Room[0]");
    ok(p, "step 120");
    ok(p, "click BTN_GameExit");
    ok(p, "click Btn_GO");
    ok(p, "step");
    ok(p, "shot " + file("1-panel"));
    ok(p, "click Fun_Btn_Next");
    ok(p, "step");
    const json cover = ok(p, "get LoadWaitUI/Txt_LoadWaitUI");
    ok(p, "shot " + file("2-cover"));
    // The cover stays for its wait; the ad is asked for as it ends and drawn on the next frame.
    ASSERT_TRUE(p.send("until flow=ExitGame 3")["ok"]) << "no ad was asked for after the cover's wait";
    ok(p, "step");
    ok(p, "shot " + file("3-ad"));
    ok(p, "advance 0.5");
    ok(p, "shot " + file("4-ad-later"));
    EXPECT_EQ(ok(p, "state")["screen"], t.screen) << "the lobby waits for the ad's end";
    ASSERT_TRUE(p.send("until screen=GameMenu 1")["ok"]) << "the lobby comes as the ad ends";
    ok(p, "shot " + file("5-lobby"));
    ok(p, "quit");
    EXPECT_EQ(p.finish(), 0);

    // The cover: one colour, dark, over the whole table; its note the only thing on it.
    Shot c(file("2-cover"));
    ASSERT_NE(c.s, nullptr) << IMG_GetError();
    const plat::Color ground = PixelAt(c.s, 20, 800);
    EXPECT_LT(Luma(ground), 40) << "the cover is dark";
    const int nx = static_cast<int>(cover["x"].get<double>()), ny = static_cast<int>(cover["y"].get<double>());
    EXPECT_EQ(OffColour(c.s, ground, nx, ny, 180, 30), 0) << "the table shows through the cover";
    EXPECT_GT(Contrast(c.s, nx, ny, 12), 60) << "the cover's note is not seen";

    // The ad after the cover, and still up half way through: its panel stands out of the cover.
    for (const char* what : {"3-ad", "4-ad-later"}) {
        Shot a(file(what));
        ASSERT_NE(a.s, nullptr) << IMG_GetError();
        EXPECT_GT(OffColour(a.s, ground), 5000) << what << ": no ad over the cover";
        EXPECT_GT(Contrast(a.s, 320, 600, 40), 100) << what << ": the ad's title is not seen";
    }

    // The lobby: a full screen of its own, not the cover.
    Shot l(file("5-lobby"));
    ASSERT_NE(l.s, nullptr) << IMG_GetError();
    EXPECT_GT(OffColour(l.s, ground), 20000) << "the lobby is not drawn";
}

INSTANTIATE_TEST_SUITE_P(Tables, LeavingShots,
                         ::testing::Values(Table{"Blackjack", "MyBTN_PlayBJ21", "Play2P_BlackJack"},
                                           Table{"NiuNiu", "MyBTN_PlayNiuNiu", "Play2P_Niuniu"},
                                           Table{"Baccarat", "MyBTN_PlayBaccarat", "Play2P_Baccarat"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
