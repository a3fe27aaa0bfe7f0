// One frame of the Blackjack table in the middle of a round (cards dealt, chips and labels up,
// the turn indicator bobbing), drawn by the software renderer at 640 x 960 as screenshots are;
// the frame in which only one card moves, drawn as the window draws it with the software
// renderer: the changed regions only; the frames of the round waiting for the player, game
// step and painting as the window runs them, with how many of them had anything to show; and,
// where a display is open, the handing of a small changed region of a window to the display
// beside that of the whole window.

#include <benchmark/benchmark.h>

#include <SDL.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "BenchGame.h"
#include "platform/Resources.h"
#include "platform/sdl/Fonts.h"
#include "platform/sdl/SceneRenderer.h"
#include "platform/sdl/SoftwareCanvas.h"
#include "state/GameRegistry.h"
#include "state/GsData.h"
#include "blackjack/Play2P_BJ21.h"

namespace {

class MidRound {
public:
    MidRound() : game_(3) {
        GsData::MyCoins = 10000;
        game_.engine().instantiate("BlackJack/Prefabs/Play2P_BlackJack");
        game_.frame();
        game_.press("BTN_Room[0]");
        runUntil("Slt_Bet");
        game_.press("BTN_Bet[1]");
        // The player holds ten and seven, the dealer ten and nine: the round waits for the player.
        game_.engine().random().setDeckOverride({10, 7, 52, 51, 50, 23, 22});
        game_.press("BTN_BetOK");
        runUntil("PA_Do_CallCard");
        for (int i = 0; i < 20; ++i) game_.frame();
    }
    void frame() { game_.frame(); }
    plat::Engine& engine() { return game_.engine(); }
    bool ok() const { return Play2P_BJ21::Play_PA == "PA_Do_CallCard"; }

private:
    void runUntil(const std::string& flow) {
        for (int i = 0; i < 60 * 30 && Play2P_BJ21::Play_PA != flow; ++i) game_.frame();
    }

    benchgame::HeadlessGame game_;
};

// The file of a shown picture that is not among the generated art, or empty: a missing picture
// is drawn as a marked box, which would be timed in place of the frame.
std::string MissingPicture(plat::Engine& engine) {
    std::string missing;
    plat::sdl::forEachShown(engine, [&](plat::Element& e) {
        const plat::Sprite* sprite = e.image() ? e.image()->sprite : e.button() ? e.button()->sprite : nullptr;
        if (!sprite || !missing.empty()) return;
        const std::string file =
            std::string(CR_GENERATED_DIR) + "/" + sprite->set + "/" + sprite->name + "." + sprite->format;
        if (!std::filesystem::exists(file)) missing = file;
    });
    return missing;
}

// The mid-round table with a software canvas to draw it on.
struct TableCanvas {
    MidRound table;
    plat::sdl::FontLibrary fonts;
    plat::sdl::SoftwareCanvas canvas{fonts, CR_GENERATED_DIR};
    // False, with the benchmark skipped, when the round did not reach the player's turn or a
    // picture of it is missing.
    bool ready(benchmark::State& state) {
        if (!table.ok()) {
            state.SkipWithError("the round did not reach the player's turn");
            return false;
        }
        if (const std::string missing = MissingPicture(table.engine()); !missing.empty()) {
            state.SkipWithError(("a picture of the table is missing: " + missing).c_str());
            return false;
        }
        return true;
    }
};

// Draws the mid-round table into a software canvas once per iteration; with frameFirst, the
// game's frame step runs before each draw, as the window runs it.
void DrawMidRound(benchmark::State& state, bool frameFirst) {
    TableCanvas t;
    if (!t.ready(state)) return;
    MidRound& table = t.table;
    plat::sdl::SoftwareCanvas& canvas = t.canvas;
    canvas.draw(table.engine());  // textures and texts are made once, as in the window
    for (auto _ : state) {
        if (frameFirst) table.frame();
        canvas.draw(table.engine());
        benchmark::DoNotOptimize(canvas.surface()->pixels);
    }
}

// The last card dealt face up, an interface image of the card set.
plat::Element* LastCard(plat::Engine& engine) {
    plat::Element* card = nullptr;
    plat::sdl::forEachShown(engine, [&](plat::Element& e) {
        const plat::Image* im = e.image();
        if (im && !im->world && im->sprite && im->sprite->set == GameRegistry::kCardFaces) card = &e;
    });
    return card;
}

// Moves one card by a few units each iteration, back and forth, and draws the regions that
// changed, as a frame of the window does while a card flies. throughPainter: drawn as the
// window's painter draws it, which also finds the box of the pixels that came out different.
void MoveOneCard(benchmark::State& state, bool throughPainter) {
    MidRound table;
    plat::Element* card = table.ok() ? LastCard(table.engine()) : nullptr;
    if (!card) {
        state.SkipWithError("no card on the table");
        return;
    }
    plat::sdl::FontLibrary fonts;
    plat::sdl::SoftwareCanvas canvas(fonts, CR_GENERATED_DIR);
    plat::sdl::DamageTracker damage;
    canvas.draw(table.engine());
    canvas.drawChanges(table.engine());
    damage.update(table.engine(), {});
    plat::Vec3 home = card->position();
    int step = 0;
    size_t regions = 0;
    for (auto _ : state) {
        ++step;
        card->setPosition(
            {home.x + static_cast<float>(step % 2 ? 3 : 0), home.y + static_cast<float>(step % 2 ? 2 : 0), home.z});
        if (throughPainter) {
            regions += canvas.drawChanges(table.engine()).regions.size();
        } else {
            std::vector<plat::sdl::ScreenRect> changed = damage.update(table.engine(), {});
            regions += changed.size();
            canvas.scene().drawRegions(table.engine(), {}, 1.0f, changed);
            SDL_RenderFlush(canvas.scene().renderer());
        }
        benchmark::DoNotOptimize(canvas.surface()->pixels);
    }
    state.counters["regions"] = benchmark::Counter(static_cast<double>(regions), benchmark::Counter::kAvgIterations);
}
void BM_DrawOneMovingCard(benchmark::State& state) { MoveOneCard(state, false); }
BENCHMARK(BM_DrawOneMovingCard)->Unit(benchmark::kMillisecond);
void BM_PaintOneMovingCard(benchmark::State& state) { MoveOneCard(state, true); }
BENCHMARK(BM_PaintOneMovingCard)->Unit(benchmark::kMillisecond);

// The frames of the round while it waits for the player: only the turn indicator bobs. Each
// iteration runs the game's frame step and paints what changed, as the window's loop does;
// counters: the share of frames drawn and of frames with pixels to show, and the pixels per frame
// redrawn and shown (a present of every redrawn region would show them all).
void BM_FrameWhileIndicatorBobs(benchmark::State& state) {
    TableCanvas t;
    if (!t.ready(state)) return;
    MidRound& table = t.table;
    plat::sdl::SoftwareCanvas& canvas = t.canvas;
    canvas.drawChanges(table.engine());
    size_t frames = 0, drawn = 0, shown = 0, pixels = 0, redrawn = 0;
    for (auto _ : state) {
        table.frame();
        plat::sdl::FramePainter::Painted painted = canvas.drawChanges(table.engine());
        ++frames;
        drawn += painted.drawn ? 1 : 0;
        for (const SDL_Rect& r :
             plat::sdl::FramePainter::OutputRects(canvas.scene().renderer(), painted.regions, 640, 960))
            redrawn += static_cast<size_t>(r.w) * r.h;
        shown += painted.whole || !painted.changed.empty() ? 1 : 0;
        for (const SDL_Rect& r : painted.changed) pixels += static_cast<size_t>(r.w) * r.h;
    }
    if (!table.ok()) state.SkipWithError("the round moved on from the player's turn");
    const auto share = [&](size_t n) {
        return static_cast<double>(n) / static_cast<double>(std::max<size_t>(frames, 1));
    };
    state.counters["drawn"] = share(drawn);
    state.counters["shown"] = share(shown);
    state.counters["redrawn"] = benchmark::Counter(static_cast<double>(redrawn), benchmark::Counter::kAvgIterations);
    state.counters["pixels"] = benchmark::Counter(static_cast<double>(pixels), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_FrameWhileIndicatorBobs)->Unit(benchmark::kMillisecond);

// A window of 640 x 960 drawn by the software renderer, as the game's window without a graphics
// card; skipped where no display can be opened (run it under xvfb-run).
class PresentWindow {
public:
    PresentWindow() {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return;
        const char* video = SDL_GetCurrentVideoDriver();
        if (!video || std::string(video) == "offscreen" || std::string(video) == "dummy") return;
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        window_ = SDL_CreateWindow("bench", 0, 0, 640, 960, 0);
        if (window_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
        if (renderer_) {
            SDL_SetRenderDrawColor(renderer_, 20, 90, 40, 255);
            SDL_RenderClear(renderer_);
            SDL_RenderPresent(renderer_);
        }
    }
    ~PresentWindow() {
        if (renderer_) SDL_DestroyRenderer(renderer_);
        if (window_) SDL_DestroyWindow(window_);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    bool ok() const { return renderer_ != nullptr; }
    SDL_Window* window() const { return window_; }
    SDL_Renderer* renderer() const { return renderer_; }

private:
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
};

// Hands one region of the window to the display each iteration; width x height 0: the whole
// window, as a present of the renderer does.
void PresentRegion(benchmark::State& state, int w, int h) {
    PresentWindow win;
    if (!win.ok()) {
        state.SkipWithError("no display to open a window on");
        return;
    }
    SDL_Rect r{300, 400, w, h};
    for (auto _ : state) {
        if (w == 0) {
            SDL_RenderPresent(win.renderer());
        } else {
            SDL_UpdateWindowSurfaceRects(win.window(), &r, 1);
        }
    }
}
// The turn indicator's place and where it bobbed from, about 70 x 60 pixels.
void BM_PresentSmallRegion(benchmark::State& state) { PresentRegion(state, 70, 60); }
BENCHMARK(BM_PresentSmallRegion)->Unit(benchmark::kMillisecond);
void BM_PresentWholeWindow(benchmark::State& state) { PresentRegion(state, 0, 0); }
BENCHMARK(BM_PresentWholeWindow)->Unit(benchmark::kMillisecond);

void BM_DrawTableMidRound(benchmark::State& state) { DrawMidRound(state, false); }
BENCHMARK(BM_DrawTableMidRound)->Unit(benchmark::kMillisecond);

// The frame with the game's frame step before it, as the window runs it.
void BM_FrameAndDrawTableMidRound(benchmark::State& state) { DrawMidRound(state, true); }
BENCHMARK(BM_FrameAndDrawTableMidRound)->Unit(benchmark::kMillisecond);

}  // namespace
