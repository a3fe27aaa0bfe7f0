// The window backend's reading of the window's own events, through the loop a host owns (frame
// and show, as the browser runs it): a touch lands where it was made on a letterboxed window,
// and the app is in the background only while its window is minimised or hidden, not while
// another window has the focus; the window's own keys (F11, Ctrl+Q, F1), its icon, and its place
// kept between runs.

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "app/Driver.h"
#include "app/GameHost.h"
#include "platform/Element.h"
#include "platform/Settings.h"
#include "platform/WindowBackend.h"
#include "platform/sdl/SdlBackend.h"
#include "platform/sdl/Input.h"
#include "platform/sdl/SceneRenderer.h"
#include "platform/sdl/WindowPlace.h"
#include "support/EngineFixture.h"

namespace {

class WindowEvents : public ::testing::Test {
protected:
    void SetUp() override { start(); }

    // A new game in a new window, up to its lobby.
    void start() {
        host.reset();
        window = plat::makeSdlBackend();
        app::HostOptions o;
        o.window = window.get();
        o.dataDir = dataDir;
        o.language = language;
        // The window's own loop, as the interactive game runs it (a driver's window keeps no place).
        o.virtualClock = dataDir.empty();
        host = std::make_unique<app::GameHost>(o);
        host->boot();
        now = 0;
        ASSERT_TRUE(runUntil([&] { return screen() == "GameMenu"; })) << "the lobby never opened";
        sdlWindow = nullptr;
        for (Uint32 id = 1; id < 256 && !sdlWindow; ++id) sdlWindow = SDL_GetWindowFromID(id);
        ASSERT_NE(sdlWindow, nullptr);
    }

    plat::Engine& engine() { return host->engine(); }
    std::string screen() {
        plat::Element* s = engine().currentScreen();
        return s ? s->name() : "";
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            now += 1.0 / 60.0;
            ASSERT_TRUE(window->frame(engine(), now));
            ASSERT_TRUE(window->show(engine()));
        }
    }
    template <class F>
    bool runUntil(F done, int maxFrames = 60 * 40) {
        for (int i = 0; i < maxFrames; ++i) {
            frames(1);
            if (done()) return true;
        }
        return false;
    }
    void windowEvent(Uint8 what) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.windowID = SDL_GetWindowID(sdlWindow);
        e.window.event = what;
        SDL_PushEvent(&e);
        frames(1);
    }
    // A finger put down and lifted at a point of the window, in pixels from its top-left corner.
    void tapAt(float px, float py) {
        int w = 0, h = 0;
        SDL_GetWindowSize(sdlWindow, &w, &h);
        for (Uint32 type : {SDL_FINGERDOWN, SDL_FINGERUP}) {
            SDL_Event e{};
            e.type = type;
            e.tfinger.touchId = 1;
            e.tfinger.fingerId = 1;
            e.tfinger.x = px / w;
            e.tfinger.y = py / h;
            e.tfinger.pressure = 1;
            e.tfinger.windowID = SDL_GetWindowID(sdlWindow);
            SDL_PushEvent(&e);
        }
        frames(1);
    }

    // A key pressed and delivered with the next frame; false when that frame ended the loop.
    bool key(SDL_Keycode sym, Uint16 mod = KMOD_NONE) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.windowID = SDL_GetWindowID(sdlWindow);
        e.key.state = SDL_PRESSED;
        e.key.keysym.sym = sym;
        e.key.keysym.scancode = SDL_GetScancodeFromKey(sym);
        e.key.keysym.mod = mod;
        SDL_PushEvent(&e);
        now += 1.0 / 60.0;
        if (!window->frame(engine(), now)) return false;
        return window->show(engine());
    }
    bool fullScreen() { return (SDL_GetWindowFlags(sdlWindow) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0; }
    std::string setting(const char* name) { return plat::Settings(engine().records()).get(name).value_or("(none)"); }

    std::string dataDir;  // "" for memory stores
    std::string language = "zh-TW";
    std::unique_ptr<plat::WindowBackend> window;
    std::unique_ptr<app::GameHost> host;
    SDL_Window* sdlWindow = nullptr;
    double now = 0;
};

TEST_F(WindowEvents, ATouchOnALetterboxedWindowPressesTheButtonUnderIt) {
    plat::Element* play = engine().findOne("MyBTN_PlayBJ21");
    ASSERT_NE(play, nullptr);
    nlohmann::json at = app::Driver::ElementJson(*play);
    float x = at["x"].get<float>(), y = at["y"].get<float>();

    // Wider than the screen's shape: bars left and right, the screen at one pixel per unit in
    // the middle 640 pixels; then taller, with bars above and below at half a pixel per unit.
    struct Shape {
        int w, h;
        float scale, left, top;
    };
    for (Shape s : {Shape{1280, 960, 1.0f, 320, 0}, Shape{320, 960, 0.5f, 0, 240}}) {
        SCOPED_TRACE(testing::Message() << s.w << " x " << s.h);
        start();
        SDL_SetWindowSize(sdlWindow, s.w, s.h);
        frames(2);
        // A tap on the bars beside or above the screen presses nothing.
        tapAt(s.left > 0 ? s.left / 2 : s.w / 2.0f, s.top > 0 ? s.top / 2 : s.h / 2.0f);
        frames(30);
        ASSERT_EQ(screen(), "GameMenu");
        tapAt(s.left + x * s.scale, s.top + (plat::Engine::kScreenHeight - y) * s.scale);
        EXPECT_TRUE(runUntil([&] { return screen() == "Play2P_BlackJack"; }, 600))
            << "a tap on the Blackjack button did not open the table";
    }
}

TEST_F(WindowEvents, OnlyAMinimisedOrHiddenWindowIsTheBackground) {
    plat::AppStateNotifier& app = engine().appState();
    ASSERT_TRUE(app.foreground());
    windowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    EXPECT_TRUE(app.foreground()) << "another window took the focus; the game is still on screen";
    windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    EXPECT_TRUE(app.foreground());
    windowEvent(SDL_WINDOWEVENT_MINIMIZED);
    EXPECT_FALSE(app.foreground());
    windowEvent(SDL_WINDOWEVENT_RESTORED);
    EXPECT_TRUE(app.foreground());
    windowEvent(SDL_WINDOWEVENT_HIDDEN);
    EXPECT_FALSE(app.foreground());
    windowEvent(SDL_WINDOWEVENT_SHOWN);
    EXPECT_TRUE(app.foreground());
}

TEST_F(WindowEvents, F11TogglesFullScreenF1OpensTheRulesCtrlQQuits) {
    ASSERT_FALSE(fullScreen());
    ASSERT_TRUE(key(SDLK_F11));
    EXPECT_TRUE(fullScreen());
    ASSERT_TRUE(key(SDLK_F11));
    EXPECT_FALSE(fullScreen());
    // The lobby has no rules; at a table F1 opens them, as its rules button does.
    ASSERT_TRUE(key(SDLK_F1));
    EXPECT_EQ(screen(), "GameMenu");
    plat::Element* play = engine().findOne("MyBTN_PlayBJ21");
    ASSERT_NE(play, nullptr);
    engine().press(*play);
    ASSERT_TRUE(runUntil([&] { return screen() == "Play2P_BlackJack"; }, 600));
    plat::Element* rules = engine().findOne("Tmg_Rule");
    ASSERT_NE(rules, nullptr);
    ASSERT_TRUE(runUntil([&] { return engine().findOne("BTN_Rule")->button()->interactable; }, 600));
    EXPECT_FALSE(rules->shown());
    ASSERT_TRUE(key(SDLK_F1));
    EXPECT_TRUE(rules->shown()) << "F1 opened no rules";
    // Q alone is the lobby's quit button, which a table does not have; Ctrl+Q quits anywhere.
    ASSERT_TRUE(key(SDLK_q));
    EXPECT_FALSE(host->device().quitRequested());
    EXPECT_FALSE(key(SDLK_q, KMOD_LCTRL)) << "the loop went on after Ctrl+Q";
    EXPECT_TRUE(host->device().quitRequested());
}

// The keyboard focus through rounds, played by keys alone as a player without a mouse plays: each
// decision opens with the focus ring on its first action, so Enter takes that action, and a
// button hidden or disabled since does not keep the focus into the next round. The ring is read
// from the window's own pixels (the software renderer draws into the window's surface).
class RoundFocus : public WindowEvents, public ::testing::WithParamInterface<const char*> {
protected:
    void SetUp() override {
        language = GetParam();
        WindowEvents::SetUp();
        // One pixel per screen unit, so a screen point is a pixel of the window.
        SDL_SetWindowSize(sdlWindow, 640, 960);
        frames(2);
    }

    nlohmann::json state() { return app::Driver::StateJson(engine()); }
    std::string flow() { return state()["flow"]; }
    plat::Element* find(const std::string& name) { return engine().findOne(name); }
    bool open(const std::string& name) {
        plat::Element* e = find(name);
        return e && e->shown() && e->button() && e->button()->interactable;
    }
    template <class F>
    bool until(F done, double seconds = 30) {
        return runUntil(done, static_cast<int>(seconds * 60));
    }
    bool untilFlow(const std::string& want, double seconds = 30) {
        return until([&] { return flow() == want; }, seconds);
    }
    // The table, opened from the lobby by its key, its first room by key 1.
    void openTable(SDL_Keycode lobbyKey, const std::string& table) {
        ASSERT_TRUE(key(lobbyKey));
        ASSERT_TRUE(until([&] { return screen() == table && open("BTN_Room[0]"); })) << table;
    }

    // The button the gold focus ring is drawn around, "" when none: its halo shows above, below
    // and beside the button.
    std::string focusRing() {
        SDL_Surface* s = SDL_GetWindowSurface(sdlWindow);
        if (!s || s->w != 640 || s->h != 960) return "(the window is not 640 x 960)";
        SDL_LockSurface(s);
        auto gold = [&](float x, float y) {
            int px = std::clamp(static_cast<int>(x), 0, 639), py = std::clamp(959 - static_cast<int>(y), 0, 959);
            Uint32 v = *reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + py * s->pitch + px * 4);
            Uint8 r = 0, g = 0, b = 0;
            SDL_GetRGB(v, s->format, &r, &g, &b);
            return r > 200 && g > 150 && b < 130 && r - b > 90;
        };
        std::string found;
        plat::sdl::forEachShown(engine(), [&](plat::Element& e) {
            // A button under another at its place (Blackjack's play button under the stake's
            // confirm) is not the one its ring would be seen around.
            if (!e.button() || !plat::sdl::reachable(engine(), e)) return;
            const plat::sdl::ScreenRect r = plat::sdl::buttonRect(e);
            const int sides = gold(r.cx, r.cy + r.h / 2 + 3) + gold(r.cx, r.cy - r.h / 2 - 3) +
                              gold(r.cx - r.w / 2 - 3, r.cy) + gold(r.cx + r.w / 2 + 3, r.cy);
            if (sides >= 3) found += (found.empty() ? "" : " ") + e.name();
        });
        SDL_UnlockSurface(s);
        return found;
    }
    // Tab until the ring is on the button.
    bool tabTo(const std::string& name) {
        for (int i = 0; i < 40; ++i) {
            if (!key(SDLK_TAB)) return false;
            if (focusRing() == name) return true;
        }
        return false;
    }
    // The window as it is, as a picture in the build's screenshots.
    void shot(const std::string& what) {
        const std::string folder = std::string(CR_BUILD_DIR) + "/screenshots";
        std::filesystem::create_directories(folder);
        const std::string file = folder + "/focus-" + what + "-" + (language == "en" ? "English" : "Chinese") + ".png";
        EXPECT_EQ(IMG_SavePNG(SDL_GetWindowSurface(sdlWindow), file.c_str()), 0) << file << ": " << IMG_GetError();
    }
    bool settingsShown() {
        plat::Element* settings = find("SettingsUI");
        return settings && settings->shown();
    }
};

TEST_P(RoundFocus, BlackjackOpensTheStakeAndTheTurnOnTheirFirstAction) {
    openTable(SDLK_b, "Play2P_BlackJack");
    // Low cards: no natural, and a hit cannot bust.
    const std::vector<int> low = testsupport::CardNumbers("21 32 43 54 61 72 83 94");
    engine().random().setDeckOverride(low);
    ASSERT_TRUE(key(SDLK_1));
    ASSERT_TRUE(untilFlow("Slt_Bet"));
    ASSERT_TRUE(key(SDLK_RETURN));
    ASSERT_TRUE(until([&] { return flow() == "PA_Do_CallCard" && open("BTN_StopCard"); }));
    // The player stands by the focus: the ring is on Stand when the round ends.
    ASSERT_TRUE(tabTo("BTN_StopCard"));
    ASSERT_TRUE(key(SDLK_RETURN));
    ASSERT_TRUE(until([&] { return flow() == "PA_WaitOver1" && open("BTN_Play"); }, 60));
    EXPECT_EQ(focusRing(), "BTN_Play") << "the round's end opens on the next round";
    engine().random().setDeckOverride(low);
    ASSERT_TRUE(key(SDLK_RETURN));
    ASSERT_TRUE(untilFlow("Slt_Bet"));
    ASSERT_TRUE(until([&] { return open("BTN_BetOK"); }));
    EXPECT_EQ(focusRing(), "BTN_BetOK");
    const int64_t before = state()["coins"];
    ASSERT_TRUE(key(SDLK_RETURN));
    EXPECT_LT(state()["coins"].get<int64_t>(), before) << "Enter did not confirm the stake";
    ASSERT_TRUE(until([&] { return flow() == "PA_Do_CallCard" && open("BTN_CallCard"); }));
    EXPECT_EQ(focusRing(), "BTN_CallCard") << "the turn opens on Hit, not on the last round's Stand";
    shot("blackjack-turn");
    auto cards = [&] { return state()["table"]["hands"][0]["cards"].size(); };
    ASSERT_EQ(cards(), 2u);
    ASSERT_TRUE(key(SDLK_RETURN));
    EXPECT_TRUE(until([&] { return cards() == 3u && flow() == "PA_Do_CallCard"; }, 5))
        << "Enter did not take a card and go on with the turn: " << cards() << " cards, flow " << flow();
    EXPECT_FALSE(settingsShown());
}

TEST_P(RoundFocus, NiuNiuOpensTheGrabTheBetAndTheTurnOnTheirFirstAction) {
    openTable(SDLK_n, "Play2P_Niuniu");
    // Seat 1's four face cards grab the bank; the player's 7 3 10 K make a niu.
    const std::vector<int> deal =
        testsupport::CardNumbers("73 32 T4 K1 52 J2 Q3 K4 Q1 A2 A1 21 31 41 54 A3 23 33 43 61 A4 24 34 44 62");
    engine().random().setDeckOverride(deal);
    ASSERT_TRUE(key(SDLK_1));
    ASSERT_TRUE(until([&] { return flow() == "PA_Grab" && open("BTN_Grab[1]"); }));
    // The player grabs x1 by the focus, which is left on that button as the round goes on.
    ASSERT_TRUE(tabTo("BTN_Grab[1]"));
    ASSERT_TRUE(key(SDLK_RETURN));
    ASSERT_EQ(state()["niuniu"]["bids"][0], 1);
    ASSERT_TRUE(until([&] { return open("BTN_Bet[0]"); }));
    EXPECT_EQ(focusRing(), "BTN_Bet[0]");
    ASSERT_TRUE(key(SDLK_RETURN));
    EXPECT_EQ(state()["niuniu"]["bets"][0], 1);
    ASSERT_TRUE(until([&] { return open("BTN_Turn"); }));
    EXPECT_EQ(focusRing(), "BTN_Turn");
    ASSERT_TRUE(key(SDLK_RETURN));
    ASSERT_EQ(flow(), "PA_Reveal");
    EXPECT_EQ(focusRing(), "BTN_Hint");
    ASSERT_TRUE(key(SDLK_RETURN));
    EXPECT_EQ(focusRing(), "BTN_Niu") << "the hint raised a niu: Niu is the next press";
    ASSERT_TRUE(key(SDLK_RETURN));
    ASSERT_TRUE(until([&] { return flow() == "PA_WaitOver1" && open("BTN_Play"); }, 60));
    EXPECT_EQ(focusRing(), "BTN_Play");
    engine().random().setDeckOverride(deal);
    ASSERT_TRUE(key(SDLK_RETURN));
    ASSERT_TRUE(until([&] { return flow() == "PA_Grab" && open("BTN_Grab[0]"); }));
    EXPECT_EQ(focusRing(), "BTN_Grab[0]") << "the grab opens on Pass, not on the last round's x1";
    shot("niuniu-grab");
    ASSERT_TRUE(key(SDLK_RETURN));
    EXPECT_EQ(state()["niuniu"]["bids"][0], 0) << "Enter did not pass";
    EXPECT_FALSE(settingsShown());
}

TEST_P(RoundFocus, BaccaratOpensTheNextCoupOnTheLastCoupsChips) {
    openTable(SDLK_a, "Play2P_Baccarat");
    ASSERT_TRUE(key(SDLK_1));
    ASSERT_TRUE(until([&] { return flow() == "Slt_Bet" && open("BTN_Deal"); }));
    EXPECT_EQ(focusRing(), "") << "no ring before the player moves it";
    ASSERT_TRUE(tabTo("BTN_Box[1]"));
    ASSERT_TRUE(key(SDLK_RETURN));
    // The player deals by the focus, which stays on Deal as the coup is dealt.
    ASSERT_TRUE(tabTo("BTN_Deal"));
    ASSERT_TRUE(key(SDLK_RETURN));
    ASSERT_NE(flow(), "Slt_Bet");
    ASSERT_TRUE(until([&] { return flow() == "PA_WaitOver1" && open("BTN_Play"); }, 60));
    EXPECT_EQ(focusRing(), "BTN_Play");
    ASSERT_TRUE(key(SDLK_RETURN));
    ASSERT_TRUE(until([&] { return flow() == "Slt_Bet" && open("BTN_Rebet"); }));
    EXPECT_EQ(focusRing(), "BTN_Rebet") << "the coup opens on the last coup's chips, not on Deal";
    shot("baccarat-bets");
    ASSERT_TRUE(key(SDLK_RETURN));
    EXPECT_EQ(state()["baccarat"]["stakes"][1], state()["baccarat"]["game_bet"]) << "Enter put no chips down";
    EXPECT_EQ(focusRing(), "BTN_Deal");
    ASSERT_TRUE(key(SDLK_RETURN));
    EXPECT_NE(flow(), "Slt_Bet") << "Enter did not deal";
    EXPECT_FALSE(settingsShown());
}

INSTANTIATE_TEST_SUITE_P(Languages, RoundFocus, ::testing::Values("zh-TW", "en"),
                         [](const auto& i) { return std::string(i.param) == "en" ? "English" : "Chinese"; });

// The window opens where the last run left it: its size, position and full screen, kept in the
// records store's settings.
TEST_F(WindowEvents, RemembersItsSizePositionAndFullScreenAcrossRuns) {
    std::filesystem::path folder = std::filesystem::path(CR_BUILD_DIR) / "window-place-test";
    std::filesystem::remove_all(folder);
    dataDir = folder.string();
    start();
    SDL_SetWindowSize(sdlWindow, 500, 700);
    SDL_SetWindowPosition(sdlWindow, 30, 40);
    frames(2);
    ASSERT_FALSE(key(SDLK_q, KMOD_LCTRL));
    EXPECT_EQ(setting(plat::sdl::kWindowGeometrySetting), "30 40 500 700");
    EXPECT_EQ(setting(plat::sdl::kWindowFullScreenSetting), "off");

    start();
    int x = 0, y = 0, w = 0, h = 0;
    SDL_GetWindowPosition(sdlWindow, &x, &y);
    SDL_GetWindowSize(sdlWindow, &w, &h);
    EXPECT_EQ(std::vector<int>({x, y, w, h}), std::vector<int>({30, 40, 500, 700}));
    EXPECT_FALSE(fullScreen());
    ASSERT_TRUE(key(SDLK_F11));
    ASSERT_TRUE(fullScreen());
    // Closing the window full screen keeps its place as a window beside the full screen.
    host->device().quit();
    EXPECT_FALSE(window->frame(engine(), now + 1));
    EXPECT_EQ(setting(plat::sdl::kWindowGeometrySetting), "30 40 500 700");
    EXPECT_EQ(setting(plat::sdl::kWindowFullScreenSetting), "on");

    start();
    EXPECT_TRUE(fullScreen()) << "the window did not open full screen again";
    ASSERT_TRUE(key(SDLK_F11));
    EXPECT_FALSE(fullScreen());
    EXPECT_EQ(setting(plat::sdl::kWindowGeometrySetting), "30 40 500 700");
    EXPECT_EQ(setting(plat::sdl::kWindowFullScreenSetting), "off");

    // A place off every display (a screen since unplugged) is not used.
    ASSERT_TRUE(plat::Settings(engine().records()).set(plat::sdl::kWindowGeometrySetting, "-9000 -9000 500 700"));
    start();
    SDL_GetWindowPosition(sdlWindow, &x, &y);
    EXPECT_GT(x, -9000);
    host.reset();
    window.reset();
    std::filesystem::remove_all(folder);
}

TEST(WindowPlaceText, ReadsBackOnlyFourWholeNumbersWithAPositiveSize) {
    using plat::sdl::parseWindowGeometry;
    ASSERT_TRUE(parseWindowGeometry("-10 20 300 400"));
    EXPECT_EQ(plat::sdl::windowGeometryText(*parseWindowGeometry("-10 20 300 400")), "-10 20 300 400");
    for (const char* bad : {"", "1 2 3", "1 2 3 4 5", "1 2 0 4", "1 2 3 -4", "a b c d", "1  2 3 4", "1 2 3 4 "}) {
        EXPECT_FALSE(parseWindowGeometry(bad)) << '"' << bad << '"';
    }
}

}  // namespace
