#pragma once
// A headless engine with the real resources, the game's behaviours and a memory store, for
// tests that run real game code frame by frame.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/Game.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/adsim/AdSettings.h"
#include "platform/adsim/PrimaryAdSim.h"
#include "platform/adsim/VideoAdSim.h"
#include "platform/headless/HeadlessBackend.h"

namespace testsupport {

struct LogLine {
    bool error;
    std::string text;
};

class EngineHarness {
public:
    explicit EngineHarness(std::string language = "zh-TW", uint64_t seed = 1, int fps = 60)
        : resources(CR_SOURCE_DIR "/resources"), device(std::move(language)), fps_(fps) {
        app::ResetAllStatics();
        app::RegisterGameBehaviours(registry);
        sink_ = plat::addLogSink([this](plat::LogLevel level, std::string_view text) {
            log.push_back({level == plat::LogLevel::Error, std::string(text)});
        });
        engine = std::make_unique<plat::Engine>(plat::EngineServices{&resources, &registry, &store, &audio, &device}, seed);
        engine->setService<plat::AdSettings>(&ads);
        videoAds = std::make_unique<plat::VideoAdSim>(*engine, true);
        engine->setService<plat::VideoAdSdk>(videoAds.get());
        primaryAds = std::make_unique<plat::PrimaryAdSim>(*engine, true);
        engine->setService<plat::PrimaryAdSdk>(primaryAds.get());
    }
    ~EngineHarness() {
        engine->setService<plat::VideoAdSdk>(nullptr);
        videoAds.reset();
        engine->setService<plat::PrimaryAdSdk>(nullptr);
        primaryAds.reset();
        engine.reset();
        plat::removeLogSink(sink_);
        app::ResetAllStatics();
    }

    // Runs n frames of the virtual clock.
    void step(int n = 1) {
        for (int i = 0; i < n; ++i) {
            ++frames_;
            engine->runFrame(static_cast<double>(frames_) / fps_);
        }
    }
    // Runs frames until the clock has moved on by at least seconds.
    void advance(double seconds) {
        double start = static_cast<double>(frames_) / fps_;
        do {
            step();
        } while (static_cast<double>(frames_) / fps_ - start < seconds - 1e-9);
    }
    // Runs frames until pred holds (checked after each frame), at most maxSeconds; true if it held.
    template <class Pred>
    bool until(Pred pred, double maxSeconds = 60) {
        double start = static_cast<double>(frames_) / fps_;
        while (static_cast<double>(frames_) / fps_ - start < maxSeconds) {
            step();
            if (pred()) return true;
        }
        return false;
    }
    plat::Element* find(const std::string& name) { return engine->findOne(name); }
    bool hasLog(const std::string& text) const {
        for (auto& l : log) {
            if (l.text == text) return true;
        }
        return false;
    }

    plat::Resources resources;
    plat::BehaviourRegistry registry;
    plat::MemoryStore store;
    plat::HeadlessAudio audio;
    plat::HeadlessDevice device;
    plat::AdSettings ads;
    std::unique_ptr<plat::Engine> engine;
    // The stand-in video ad network; its shows end by themselves, as under the driver.
    std::unique_ptr<plat::VideoAdSim> videoAds;
    // The stand-in primary ad network, likewise.
    std::unique_ptr<plat::PrimaryAdSim> primaryAds;
    std::vector<LogLine> log;

private:
    int fps_;
    uint64_t frames_ = 0;
    int sink_ = 0;
};

}  // namespace testsupport
