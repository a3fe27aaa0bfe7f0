// A screen on which nothing moves costs nothing: after its first frame no frame is drawn again,
// and the window's pacing asks for no timer, so the loop sleeps until input arrives. Frames are
// counted on the virtual clock, never timed. Where the game waits on the clock, the pacing wakes
// the loop exactly when the wait is due.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "SdlTestSupport.h"
#include "app/Game.h"
#include "platform/sdl/AdOverlay.h"
#include "platform/sdl/FramePacer.h"
#include "state/GsData.h"
#include "blackjack/Play2P_BJ21.h"

namespace {

using plat::sdl::FramePacer;

class WindowAtRest;

struct RestCase {
    std::string name;
    // Brings the game to the screen that must rest; false when it could not.
    std::function<bool(WindowAtRest&)> reach;
    friend void PrintTo(const RestCase& c, std::ostream* os) { *os << c.name; }
};

// The window's loop on the virtual clock, drawing into a software canvas.
class VirtualLoop : public ::testing::Test {
public:
    void SetUp() override {
        ASSERT_TRUE(sdltest::OpenCanvas(fonts, canvas));
        // The harness's stand-in ads end by themselves, as under the driver.
        overlay = std::make_unique<plat::sdl::AdOverlay>(*h.engine, false);
        canvas->scene().setOverlay([this](plat::sdl::SceneRenderer& s) { overlay->draw(s); });
    }
    void TearDown() override {
        canvas->scene().setOverlay(nullptr);
        overlay.reset();
        sdltest::CloseCanvas(fonts, canvas);
    }

    // One frame of the window's loop on the virtual clock: the game's frame, the drawing of what
    // changed, and the pacing's answer for when the next frame is due.
    double frame() { return frameAt(clock + 1.0 / 60.0); }
    double frameAt(double start) {
        clock = start;
        h.engine->runFrame(start);
        lastDrawn = false;
        bool drawn = canvas->drawChanges(*h.engine, {}, overlay.get()).showed();
        lastDrawn = drawn;
        double due = std::min(h.engine->nextDue(), overlay->nextChange());
        return pacer.next({start, drawn, FramePacer::moving(*h.engine), due, FramePacer::queued(*h.engine)});
    }
    // Runs frames until pred holds after one (at most a minute of the clock); true if it did.
    bool until(const std::function<bool()>& pred) {
        for (int i = 0; i < 3600; ++i) {
            frame();
            if (pred()) return true;
        }
        return false;
    }
    bool press(const std::string& name) {
        plat::Element* e = h.find(name);
        return e && h.engine->press(*e);
    }
    std::string screen() {
        plat::Element* s = h.engine->currentScreen();
        return s ? s->name() : "";
    }

    testsupport::EngineHarness h{"zh-TW", 5};
    std::unique_ptr<plat::sdl::FontLibrary> fonts;
    std::unique_ptr<plat::sdl::SoftwareCanvas> canvas;
    std::unique_ptr<plat::sdl::AdOverlay> overlay;
    FramePacer pacer;
    double clock = 0;
    bool lastDrawn = false;
};

class WindowAtRest : public VirtualLoop, public ::testing::WithParamInterface<RestCase> {};

// The game as it starts: the first scene, the loading screen and its opening ad, then the lobby.
bool StartToLobby(WindowAtRest& t) {
    t.h.engine->keepAlive(t.h.engine->instantiate(app::kFirstScene));
    t.h.engine->instantiate("Prefabs/Loading/GameLoading");
    return t.until([&] { return t.screen() == "GameMenu"; });
}

bool ToTable(WindowAtRest& t) {
    GsData::MyCoins = 10000;
    t.h.engine->instantiate("BlackJack/Prefabs/Play2P_BlackJack");
    return t.until([&] { return t.h.find("BTN_Room[0]") != nullptr; });
}

bool ToStake(WindowAtRest& t) {
    return ToTable(t) && t.press("BTN_Room[0]") && t.until([] { return Play2P_BJ21::Play_PA == "Slt_Bet"; });
}

// A round played to its end: the table waits for the player to play again, the turn indicators
// hidden (their looping moves left running).
bool ToRoundOver(WindowAtRest& t) {
    if (!ToStake(t) || !t.press("BTN_Bet[1]") || !t.press("BTN_BetOK")) return false;
    auto at = [](const char* flow) { return [flow] { return Play2P_BJ21::Play_PA == flow; }; };
    if (!t.until([] { return Play2P_BJ21::Play_PA == "PA_Do_CallCard" || Play2P_BJ21::Play_PA == "PA_WaitOver1"; }))
        return false;
    if (Play2P_BJ21::Play_PA == "PA_Do_CallCard" && !t.press("BTN_StopCard")) return false;
    return t.until(at("PA_WaitOver1"));
}

TEST_P(WindowAtRest, DrawsNothingAfterTheFirstFrameAndAsksForNoTimer) {
    ASSERT_TRUE(GetParam().reach(*this)) << "the screen was not reached";
    // Whatever the screen does on its way in (ads loading, a panel opening) settles first.
    ASSERT_TRUE(until([this] { return pacer.resting(); })) << "the pacing never rested on " << screen();
    uint64_t drawn = canvas->changedFrames();
    ASSERT_GE(drawn, 1u);
    int timers = 0;
    for (int i = 0; i < 600; ++i) {
        if (frame() != FramePacer::kNever) ++timers;
    }
    EXPECT_EQ(canvas->changedFrames(), drawn) << "frames drawn on a still " << screen();
    EXPECT_EQ(timers, 0) << "frames that asked the clock to wake the loop on " << screen();
}

INSTANTIATE_TEST_SUITE_P(Screens, WindowAtRest,
                         ::testing::Values(RestCase{"Lobby", StartToLobby}, RestCase{"TableRoomChoice", ToTable},
                                           RestCase{"TableStake", ToStake}, RestCase{"TableRoundOver", ToRoundOver},
                                           RestCase{
                                               "TableExitDialog",
                                               [](WindowAtRest& t) { return ToStake(t) && t.press("BTN_GameExit"); }}),
                         [](const ::testing::TestParamInfo<RestCase>& info) { return info.param.name; });

// Shows its element's first child once a delay has passed, as the game's timers do.
class ShowAfterDelay : public plat::Behaviour {
public:
    void Start() override { started = engine().time(); }
    void Update() override {
        if (!element().children().empty() && engine().delayPassed(started, kDelay)) {
            element().children().front()->setActive(true);
        }
    }
    static constexpr float kDelay = 1.25f;
    float started = 0;
};

TEST_F(VirtualLoop, AWaitingDelayWakesTheLoopExactlyWhenItPasses) {
    plat::Element* root = h.engine->createElement("Root");
    plat::Element* mark = h.engine->createElement("Mark", root);
    auto& p = mark->addPanel();
    p.width = p.height = 40;
    p.color = {255, 0, 0, 255};
    mark->setActive(false);
    auto* timer = h.engine->addBehaviour<ShowAfterDelay>(*root);
    double next = 0;
    for (int i = 0; i < 10; ++i) next = frame();
    // Nothing moves: the next frame is the one the delay falls due in, the first clock value
    // past it, and no earlier one.
    double due = std::nextafter(timer->started + ShowAfterDelay::kDelay, plat::Engine::kNever);
    ASSERT_EQ(next, due);
    EXPECT_EQ(frameAt(next - 1e-3), due) << "a frame woken early waits for the same moment";
    EXPECT_FALSE(mark->activeSelf());
    frameAt(next);
    EXPECT_TRUE(mark->activeSelf());
    EXPECT_TRUE(lastDrawn);
    // Once shown, nothing waits any more: after settling, only input wakes the loop.
    for (int i = 0; i < FramePacer::kSettleFrames; ++i) next = frame();
    EXPECT_EQ(next, FramePacer::kNever);
}

// A turn marker's bob, slower than a pixel a frame: the loop runs it at fewer frames than the
// full rate, yet it keeps moving on screen in small steps: never two intervals without a frame,
// never more than two pixels between two pictures of it.
TEST_F(VirtualLoop, ASlowMoveRunsAboutHalfTheFramesAndIsDrawnAtEveryPixel) {
    plat::Element* mark = h.engine->createElement("Mark");
    auto& p = mark->addPanel();
    p.width = p.height = 40;
    p.color = {255, 0, 0, 255};
    mark->setLocalPosition({320, 480, 0});
    frame();
    // 24 units each way in a second: 0.4 of a unit a frame at the full rate.
    h.engine->tweens().loopMove(*mark, {320, 504, 0}, 1.0f);
    double next = frame();
    int frames = 0, drawn = 0;
    float lastY = mark->position().y;
    float furthest = 0;
    const double end = clock + 4.0;
    while (clock < end) {
        ASSERT_LE(next - clock, FramePacer::kSlowMoveInterval + 1e-9);
        next = frameAt(next);
        ++frames;
        if (lastDrawn) {
            ++drawn;
            furthest = std::max(furthest, std::abs(mark->position().y - lastY));
            lastY = mark->position().y;
        }
    }
    EXPECT_LT(frames, 4 * 60 * 3 / 4) << "the full rate would run 240 frames";
    EXPECT_GE(drawn, 4 * 24 / 2) << "its 96 pixels of travel shown in too few pictures";
    EXPECT_LE(furthest, 2.0f) << "a step drawn further than two pixels";
}

}  // namespace
