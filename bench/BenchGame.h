#pragma once
// The real game on the headless backend, with a memory store and no log sink, for benchmarks
// that play the table frame by frame.

#include <memory>
#include <string>

#include "app/Game.h"
#include "platform/Engine.h"
#include "platform/adsim/AdSettings.h"
#include "platform/headless/HeadlessBackend.h"

namespace benchgame {

class HeadlessGame {
public:
    explicit HeadlessGame(uint64_t seed) : resources_(CR_RESOURCE_DIR), device_("zh-TW") {
        app::ResetAllStatics();
        app::RegisterGameBehaviours(registry_);
        engine_ = std::make_unique<plat::Engine>(
            plat::EngineServices{&resources_, &registry_, &store_, &audio_, &device_}, seed);
        engine_->setService<plat::AdSettings>(&ads_);
    }
    ~HeadlessGame() {
        engine_.reset();
        app::ResetAllStatics();
    }
    HeadlessGame(const HeadlessGame&) = delete;
    HeadlessGame& operator=(const HeadlessGame&) = delete;

    // Runs one frame of a 60 Hz virtual clock.
    void frame() {
        ++frames_;
        engine_->runFrame(static_cast<double>(frames_) / 60.0);
    }
    // Presses the button of that name when there is exactly one.
    void press(const std::string& name) {
        if (plat::Element* e = engine_->findOne(name)) engine_->press(*e);
    }
    plat::Engine& engine() { return *engine_; }
    uint64_t frames() const { return frames_; }

private:
    plat::Resources resources_;
    plat::BehaviourRegistry registry_;
    plat::MemoryStore store_;
    plat::HeadlessAudio audio_;
    plat::HeadlessDevice device_;
    plat::AdSettings ads_;
    std::unique_ptr<plat::Engine> engine_;
    uint64_t frames_ = 0;
};

}  // namespace benchgame
