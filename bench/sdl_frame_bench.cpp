// One frame of the Blackjack table in the middle of a round (cards dealt, chips and labels up,
// the turn indicator bobbing), drawn by the software renderer at 640 x 960 as screenshots are;
// and the frame in which only one card moves, drawn as the window draws it with the software
// renderer: the changed regions only.

#include <benchmark/benchmark.h>

#include <SDL.h>

#include <string>
#include <vector>

#include "BenchGame.h"
#include "platform/sdl/Fonts.h"
#include "platform/sdl/SoftwareCanvas.h"
#include "state/GsData.h"
#include "table/Play2P_BJ21.h"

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

// Draws the mid-round table into a software canvas once per iteration; with frameFirst, the
// game's frame step runs before each draw, as the window runs it.
void DrawMidRound(benchmark::State& state, bool frameFirst) {
    MidRound table;
    if (!table.ok()) {
        state.SkipWithError("the round did not reach the player's turn");
        return;
    }
    plat::sdl::FontLibrary fonts;
    plat::sdl::SoftwareCanvas canvas(fonts, CR_GENERATED_DIR);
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
        if (im && !im->world && im->sprite && im->sprite->set.find("52") != std::string::npos) card = &e;
    });
    return card;
}

// Moves one card by a few units each iteration, back and forth, and draws the regions that
// changed, as a frame of the window does while a card flies.
void BM_DrawOneMovingCard(benchmark::State& state) {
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
    damage.update(table.engine(), {});
    plat::Vec3 home = card->position();
    int step = 0;
    size_t regions = 0;
    for (auto _ : state) {
        ++step;
        card->setPosition(
            {home.x + static_cast<float>(step % 2 ? 3 : 0), home.y + static_cast<float>(step % 2 ? 2 : 0), home.z});
        std::vector<plat::sdl::ScreenRect> changed = damage.update(table.engine(), {});
        regions += changed.size();
        canvas.scene().drawRegions(table.engine(), {}, 1.0f, changed);
        SDL_RenderFlush(canvas.scene().renderer());
        benchmark::DoNotOptimize(canvas.surface()->pixels);
    }
    state.counters["regions"] = benchmark::Counter(static_cast<double>(regions), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_DrawOneMovingCard)->Unit(benchmark::kMillisecond);

void BM_DrawTableMidRound(benchmark::State& state) { DrawMidRound(state, false); }
BENCHMARK(BM_DrawTableMidRound)->Unit(benchmark::kMillisecond);

// The frame with the game's frame step before it, as the window runs it.
void BM_FrameAndDrawTableMidRound(benchmark::State& state) { DrawMidRound(state, true); }
BENCHMARK(BM_FrameAndDrawTableMidRound)->Unit(benchmark::kMillisecond);

}  // namespace
