// One frame of the Blackjack table in the middle of a round (cards dealt, chips and labels up,
// the turn indicator bobbing), drawn by the software renderer at 640 x 960 as screenshots are.

#include <benchmark/benchmark.h>

#include <SDL.h>

#include <memory>
#include <string>

#include "app/Game.h"
#include "platform/Engine.h"
#include "platform/adsim/AdSettings.h"
#include "platform/headless/HeadlessBackend.h"
#include "platform/sdl/Fonts.h"
#include "platform/sdl/SoftwareCanvas.h"
#include "state/GsData.h"
#include "table/Play2P_BJ21.h"

namespace {

class MidRound {
public:
    MidRound() : resources_(CR_RESOURCE_DIR), device_("zh-TW") {
        app::ResetAllStatics();
        app::RegisterGameBehaviours(registry_);
        engine_ = std::make_unique<plat::Engine>(
            plat::EngineServices{&resources_, &registry_, &store_, &audio_, &device_}, 3);
        engine_->setService<plat::AdSettings>(&ads_);
        GsData::MyCoins = 10000;
        engine_->instantiate("BlackJack/Prefabs/Play2P_BlackJack");
        frame();
        press("BTN_Room[0]");
        runUntil("Slt_Bet");
        press("BTN_Bet[1]");
        // The player holds ten and seven, the dealer ten and nine: the round waits for the player.
        engine_->random().setDeckOverride({10, 7, 52, 51, 50, 23, 22});
        press("BTN_BetOK");
        runUntil("PA_Do_CallCard");
        for (int i = 0; i < 20; ++i) frame();
    }
    ~MidRound() {
        engine_.reset();
        app::ResetAllStatics();
    }
    void frame() {
        ++frames_;
        engine_->runFrame(static_cast<double>(frames_) / 60.0);
    }
    plat::Engine& engine() { return *engine_; }
    bool ok() const { return Play2P_BJ21::Play_PA == "PA_Do_CallCard"; }

private:
    void press(const std::string& name) {
        if (plat::Element* e = engine_->findOne(name)) engine_->press(*e);
    }
    void runUntil(const std::string& flow) {
        for (int i = 0; i < 60 * 30 && Play2P_BJ21::Play_PA != flow; ++i) frame();
    }

    plat::Resources resources_;
    plat::BehaviourRegistry registry_;
    plat::MemoryStore store_;
    plat::HeadlessAudio audio_;
    plat::HeadlessDevice device_;
    plat::AdSettings ads_;
    std::unique_ptr<plat::Engine> engine_;
    uint64_t frames_ = 0;
};

void BM_DrawTableMidRound(benchmark::State& state) {
    MidRound table;
    if (!table.ok()) {
        state.SkipWithError("the round did not reach the player's turn");
        return;
    }
    plat::sdl::FontLibrary fonts;
    plat::sdl::SoftwareCanvas canvas(fonts, CR_GENERATED_DIR);
    canvas.draw(table.engine());  // textures and texts are made once, as in the window
    for (auto _ : state) {
        canvas.draw(table.engine());
        benchmark::DoNotOptimize(canvas.surface()->pixels);
    }
}
BENCHMARK(BM_DrawTableMidRound)->Unit(benchmark::kMillisecond);

// The frame with the game's frame step before it, as the window runs it.
void BM_FrameAndDrawTableMidRound(benchmark::State& state) {
    MidRound table;
    if (!table.ok()) {
        state.SkipWithError("the round did not reach the player's turn");
        return;
    }
    plat::sdl::FontLibrary fonts;
    plat::sdl::SoftwareCanvas canvas(fonts, CR_GENERATED_DIR);
    canvas.draw(table.engine());
    for (auto _ : state) {
        table.frame();
        canvas.draw(table.engine());
        benchmark::DoNotOptimize(canvas.surface()->pixels);
    }
}
BENCHMARK(BM_FrameAndDrawTableMidRound)->Unit(benchmark::kMillisecond);

}  // namespace
