// One headless frame of a scene of 300 elements with 10 tweens running.

#include <benchmark/benchmark.h>

#include <memory>

#include "platform/Engine.h"
#include "platform/headless/HeadlessBackend.h"

namespace {

// Times one engine frame over a tree built once before the timing loop. Each group element carries
// a Ticker, which asks for a text change on every 30th update, so most frames measure plain
// updates and a few include text work.
class Ticker : public plat::Behaviour {
public:
    void Update() override {
        ++frames_;
        if (frames_ % 30 == 0) element().setText(std::to_string(frames_));
    }

private:
    int frames_ = 0;
};

void BM_Frame300Elements10Tweens(benchmark::State& state) {
    plat::Resources resources(CR_RESOURCE_DIR);
    plat::BehaviourRegistry registry;
    registry.add<Ticker>("Ticker");
    plat::MemoryStore store;
    plat::HeadlessAudio audio;
    plat::HeadlessDevice device("en");
    // The engine is given pointers to these locals, so they are declared first and destroyed after
    // it.
    plat::Engine engine({&resources, &registry, &store, &audio, &device}, 1);
    plat::Element* root = engine.createElement("Screen");
    root->setScreen(true);
    // Starts at 1 for the root. Each full group adds 10, so 29 groups reach 291 and the last stops
    // at eight children, making 300.
    int made = 1;
    for (int g = 0; g < 30 && made < 300; ++g) {
        plat::Element* group = engine.createElement("Group" + std::to_string(g), root);
        ++made;
        engine.addBehaviour(*group, "Ticker");
        for (int i = 0; i < 9 && made < 300; ++i, ++made) {
            plat::Element* e = engine.createElement("E" + std::to_string(i), group);
            e->setLocalPosition({float(i * 10), float(g * 20), 0});
            if (i % 3 == 0) e->addLabel().text = "label";
            if (i % 3 == 1) e->addImage();
            if (i % 3 == 2) e->addButton();
        }
    }
    for (int t = 0; t < 10; ++t) {
        plat::Element* e = root->children()[static_cast<size_t>(t)]->children()[0].get();
        engine.tweens().loopMove(*e, {300, 700, 0}, 0.5f);
    }
    uint64_t frame = 0;
    for (auto _ : state) {
        // Counts on across iterations, so the time passed in rises by 1/60 per frame, starting at
        // 1/60.
        ++frame;
        engine.runFrame(frame / 60.0);
    }
    state.counters["elements"] = made;
    state.counters["tweens"] = static_cast<double>(engine.tweens().count());
}
BENCHMARK(BM_Frame300Elements10Tweens);

}  // namespace
