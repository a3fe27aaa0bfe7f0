#pragma once
// The game's host on the headless backend with the real resources and a memory store, for tests
// that run real game code frame by frame. The fields name the host's parts the tests reach for.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <variant>
#include <vector>

#include "app/GameHost.h"
#include "cards/CardValue.h"
#include "frontend/Cs_Settings.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Settings.h"
#include "platform/adsim/AdSettings.h"
#include "platform/adsim/PrimaryAdSim.h"
#include "platform/adsim/VideoAdSim.h"
#include "platform/headless/HeadlessBackend.h"

namespace testsupport {

struct LogLine {
    bool error;
    std::string text;
};

// Card numbers from the deck command's codes, "73 T4 K1".
inline std::vector<int> CardNumbers(const std::string& codes) {
    std::vector<int> out;
    std::istringstream in(codes);
    for (std::string c; in >> c;) out.push_back(CardValue::Parse(c).value().Num());
    return out;
}

inline app::HostOptions HarnessOptions(std::string language, uint64_t seed, int fps) {
    app::HostOptions o;
    o.resources = CR_SOURCE_DIR "/resources";
    o.language = std::move(language);
    o.seed = seed;
    o.fps = fps;
    return o;
}

class EngineHarness {
public:
    explicit EngineHarness(std::string language = "zh-TW", uint64_t seed = 1, int fps = 60)
        : sink_(plat::addLogSink([this](plat::LogLevel level, std::string_view text) {
              log.push_back({level == plat::LogLevel::Error, std::string(text)});
          })),
          host(HarnessOptions(std::move(language), seed, fps)) {}
    ~EngineHarness() { plat::removeLogSink(sink_); }

    // Runs n frames of the virtual clock.
    void step(int n = 1) { host.step(static_cast<uint64_t>(n)); }
    // Runs frames until the clock has moved on by at least seconds.
    void advance(double seconds) { host.advance(seconds); }
    // Runs frames until pred holds (checked after each frame), at most maxSeconds; true if it held.
    template <class Pred>
    bool until(Pred pred, double maxSeconds = 60) {
        return host.until(pred, maxSeconds);
    }
    plat::Element* find(const std::string& name) { return engine->findOne(name); }
    // The entry under key as last saved, as text ("<missing>" when there is none).
    std::string saved(const std::string& key) const {
        auto& entries = store.savedEntries();
        auto it = entries.find(key);
        if (it == entries.end()) return "<missing>";
        if (auto* s = std::get_if<std::string>(&it->second)) return *s;
        return std::to_string(std::get<int64_t>(it->second));
    }
    bool hasLog(const std::string& text) const {
        for (auto& l : log) {
            if (l.text == text) return true;
        }
        return false;
    }
    // Every line logged so far, "I " or "E " before its text.
    std::vector<std::string> logLines() const {
        std::vector<std::string> out;
        for (auto& l : log) out.push_back((l.error ? "E " : "I ") + l.text);
        return out;
    }
    // Stores the animation speed in the settings as the panel stores it, and lets it apply as the
    // window does; returns the speed the engine then runs at.
    float storeAnimationSpeed(bool fast) {
        engine->allowAnimationSpeed(true);
        plat::Settings(engine->records()).set(Cs_Settings::kAnimationSpeed, fast ? "fast" : "normal");
        return fast ? Cs_Settings::kFast : 1;
    }
    // From now on, counts the frames that begin with the flow state (a table's static) at each
    // value, in flowFrames.
    void countFlowFrames(const std::string& flow) {
        engine->addFrameHook([this, &flow] { ++flowFrames[flow]; });
    }
    int flowFramesIn(const std::string& state) const {
        auto it = flowFrames.find(state);
        return it == flowFrames.end() ? 0 : it->second;
    }

    std::vector<LogLine> log;
    std::map<std::string, int> flowFrames;

private:
    // Before the host, so the lines written while it is built are kept; removed after it is gone.
    int sink_ = 0;

public:
    app::GameHost host;
    plat::Engine* engine = &host.engine();
    plat::MemoryStore& store = *host.memoryStore();
    plat::HeadlessAudio& audio = host.headlessAudio();
    plat::HeadlessDevice& device = host.headlessDevice();
    plat::AdSettings& ads = host.adSettings();
    // The stand-in video ad network; its shows end by themselves, as under the driver.
    plat::VideoAdSim* videoAds = &host.videoAds();
    // The stand-in primary ad network, likewise.
    plat::PrimaryAdSim* primaryAds = &host.primaryAds();
};

}  // namespace testsupport
