// The window backend's reading of the window's own events, through the loop a host owns (frame
// and show, as the browser runs it): a touch lands where it was made on a letterboxed window,
// and the app is in the background only while its window is minimised or hidden, not while
// another window has the focus.

#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/Driver.h"
#include "app/GameHost.h"
#include "platform/Element.h"
#include "platform/WindowBackend.h"
#include "platform/sdl/SdlBackend.h"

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

}  // namespace
