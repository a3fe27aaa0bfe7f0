// The window backend's reading of the window's own events, through the loop a host owns (frame
// and show, as the browser runs it): a touch lands where it was made on a letterboxed window,
// and the app is in the background only while its window is minimised or hidden, not while
// another window has the focus; the window's own keys (F11, Ctrl+Q, F1), its icon, and its place
// kept between runs.

#include <SDL.h>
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
#include "platform/sdl/WindowPlace.h"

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
