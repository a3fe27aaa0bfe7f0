#pragma once
// One game, built and torn down in one place: the log buffer, the data directory and its store,
// the engine with its clock, audio and device, the two stand-in ad networks and the first scene.
// The app, the driver, the tests and the benchmarks all build their game here, so every one of
// them starts and stops the services in the same order.
//
//     app::GameHost host;                 // headless, memory store, seed 1, 60 frames a second
//     host.boot();                        // the first scene, as the app starts it
//     host.step(60);                      // one second of frame clock
//     host.engine().findOne("Btn_GO");

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

#include "app/Game.h"
#include "platform/Clock.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/adsim/AdSettings.h"
#include "platform/headless/HeadlessBackend.h"
#include "platform/headless/NullDisplay.h"
#include "platform/headless/VirtualClock.h"

namespace plat {
class BackgroundWork;
class PrimaryAdSim;
class SqliteStore;
class RecordsStore;
class VideoAdSim;
class WindowBackend;
}  // namespace plat

namespace app {

// The folder of the templates: $CARDROOM_RESOURCES, else the installed ones beside the binary, else
// the source tree's (see platform/DataPaths.h).
std::string resourceRoot();

struct HostOptions {
    std::string resources = resourceRoot();
    std::string language = "zh-TW";
    uint64_t seed = 1;
    int fps = 60;
    // The folder of the saved store, created when missing and locked for this game alone; empty:
    // a memory store that never reaches the disk.
    std::string dataDir;
    // The window backend whose drawing, audio and device the game uses, opened by the host after
    // the store; nullptr: headless.
    plat::WindowBackend* window = nullptr;
    // The card deck the window draws cards with (see plat::WindowOptions::deck).
    std::string deck;
    // Frames run on the virtual clock and shown ads end by themselves (headless, the driver);
    // false: the window's real-time loop and the system's UTC clock, and the person closes ads.
    bool virtualClock = true;
    // Keep the newest log lines in memory for the driver's log command.
    bool keepLog = false;
    // The page owns the loop (the browser build, see plat::WindowOptions::browser): its frames
    // move the virtual clock by the time that passed (VirtualClock::pass), the driver's by
    // whole frames.
    bool browser = false;
};

// Why a game could not be built, and the exit code the app gives for it.
class HostError : public std::runtime_error {
public:
    HostError(const std::string& message, int exitCode) : std::runtime_error(message), exitCode_(exitCode) {}
    int exitCode() const { return exitCode_; }

private:
    int exitCode_;
};

class GameHost {
public:
    // The store file in the data directory, and the lock file that keeps a second game out.
    static constexpr const char* kStoreFile = "cardroom.db";
    // The records file beside it (everything kept beyond the store's two entries).
    static constexpr const char* kRecordsFile = "records.db";
    static constexpr const char* kLockFile = "cardroom.lock";

    // Builds everything up to (not including) the first scene. Throws HostError when the data
    // directory cannot be made or locked, no store at all can be opened in it, or the window
    // cannot be opened.
    explicit GameHost(HostOptions options = {});
    ~GameHost();
    GameHost(const GameHost&) = delete;
    GameHost& operator=(const GameHost&) = delete;

    // Instantiates the first scene (kept for the whole run) and opens its first screen.
    // Throws plat::TemplateError when a template is bad.
    plat::Element* boot(const std::string& scene = kFirstScene);

    // Runs one frame on the virtual clock and draws it.
    void runFrame();
    // Runs n frames.
    void step(uint64_t n = 1);
    // Runs frames until the frame clock has moved on by at least seconds (one frame at least).
    void advance(double seconds);
    // Runs frames until done holds (checked after each frame), for at most maxSeconds of frame
    // clock; true when it held.
    bool until(const std::function<bool()>& done, double maxSeconds);

    const HostOptions& options() const { return options_; }
    plat::Engine& engine() { return *engine_; }
    plat::VirtualClock& clock() { return clock_; }
    const plat::VirtualClock& clock() const { return clock_; }
    plat::Display& display() { return *display_; }
    plat::Device& device() { return *device_; }
    plat::KeyValueStore& store() { return *store_; }
    plat::RecordsStore& records() { return engine_->records(); }
    plat::AdSettings& adSettings() { return adSettings_; }
    plat::VideoAdSim& videoAds() { return *videoAds_; }
    plat::PrimaryAdSim& primaryAds() { return *primaryAds_; }
    // The headless services; what the engine uses unless a window was given.
    plat::HeadlessAudio& headlessAudio() { return headlessAudio_; }
    plat::HeadlessDevice& headlessDevice() { return headlessDevice_; }
    // The memory store, when no data directory was given (nullptr otherwise).
    plat::MemoryStore* memoryStore() { return memoryStore_.get(); }
    // The newest log lines since the host was made (nullptr unless keepLog).
    plat::LogBuffer* log() { return log_.get(); }

private:
    // The lock file's descriptor; closing it releases the lock.
    struct LockFd {
        int fd = -1;
        LockFd() = default;
        LockFd(const LockFd&) = delete;
        LockFd& operator=(const LockFd&) = delete;
        ~LockFd();
    };
    void openStore();
    // Opens the stores and the window, the stores on a worker while the window starts.
    void openStoreBesideWindow();

    HostOptions options_;
    // First, so a line the store writes while it opens is kept too.
    std::unique_ptr<plat::LogBuffer> log_;
    LockFd lock_;
    std::unique_ptr<plat::MemoryStore> memoryStore_;
    std::unique_ptr<plat::SqliteStore> sqliteStore_;
    // Attached to sqliteStore_'s connection, so it goes before it; without a data directory
    // the engine keeps the records in memory.
    std::unique_ptr<plat::RecordsStore> records_;
    plat::KeyValueStore* store_ = nullptr;
    plat::VirtualClock clock_;
    plat::SystemUtcClock systemClock_;
    plat::HeadlessAudio headlessAudio_;
    plat::HeadlessDevice headlessDevice_;
    plat::NullDisplay nullDisplay_;
    plat::Display* display_ = nullptr;
    plat::Device* device_ = nullptr;
    plat::Resources resources_;
    plat::BehaviourRegistry registry_;
    plat::AdSettings adSettings_;
    std::unique_ptr<plat::Engine> engine_;
    std::unique_ptr<plat::VideoAdSim> videoAds_;
    std::unique_ptr<plat::PrimaryAdSim> primaryAds_;
    // Work off the frame (the NiuNiu coach), its results taken at the next frame on the virtual clock.
    std::unique_ptr<plat::BackgroundWork> background_;
};

}  // namespace app
