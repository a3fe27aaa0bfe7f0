#include "app/GameHost.h"

#include <fcntl.h>
#include <locale.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <future>

#include <fmt/format.h>

#include "ads/AppOpenAdManager.h"
#include "platform/BackgroundWork.h"
#include "platform/CardArt.h"
#include "platform/DataPaths.h"
#include "platform/KeyMap.h"
#include "platform/Log.h"
#include "platform/RecordsStore.h"
#include "platform/WindowBackend.h"
#include "platform/adsim/PrimaryAdSim.h"
#include "platform/adsim/VideoAdSim.h"
#include "state/GameRegistry.h"

namespace app {

namespace {

// SDL sets the process's locale from the environment for a moment while it starts (for the
// input method). Work beside it keeps the C locale for its own thread, so nothing it reads or
// writes meanwhile can take the user's decimal comma, say.
struct ThreadCLocale {
    locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    locale_t before = c ? uselocale(c) : static_cast<locale_t>(nullptr);
    ThreadCLocale() = default;
    ThreadCLocale(const ThreadCLocale&) = delete;
    ThreadCLocale& operator=(const ThreadCLocale&) = delete;
    ~ThreadCLocale() {
        if (!c) return;
        uselocale(before);
        freelocale(c);
    }
};

}  // namespace

std::string resourceRoot() { return plat::dataPaths().resources; }

GameHost::GameHost(HostOptions options)
    : options_(std::move(options)),
      clock_(options_.fps),
      headlessDevice_(options_.language),
      resources_(options_.resources) {
    if (options_.keepLog) log_ = std::make_unique<plat::LogBuffer>();
    if (options_.window) {
        openStoreBesideWindow();
    } else {
        openStore();
    }
    display_ = options_.window ? &options_.window->display() : &nullDisplay_;
    device_ = options_.window ? &options_.window->device() : &headlessDevice_;
    plat::AudioBackend* audio = options_.window ? &options_.window->audio() : &headlessAudio_;
    plat::UtcClock* utc = options_.virtualClock ? static_cast<plat::UtcClock*>(&clock_) : &systemClock_;

    ResetAllStatics();
    registerGameBehaviours(registry_);
    registerGameKeys(plat::keyMap());
    plat::cardPictures() = {GameRegistry::kCardFaces, GameRegistry::kCardBacks};
    engine_ = std::make_unique<plat::Engine>(
        plat::EngineServices{&resources_, &registry_, store_, audio, device_, utc, records_.get()}, options_.seed);
    engine_->setService<plat::AdSettings>(&adSettings_);
    // Only the person at the window may speed up the game's own animations; the driver's runs
    // and headless runs keep every flight's time.
    engine_->allowAnimationSpeed(options_.window && !options_.virtualClock);
    // On the virtual clock a shown ad ends by itself; in the window the person closes it with
    // the close button the window draws on the ad's panel.
    videoAds_ = std::make_unique<plat::VideoAdSim>(*engine_, options_.virtualClock);
    engine_->setService<plat::VideoAdSdk>(videoAds_.get());
    primaryAds_ = std::make_unique<plat::PrimaryAdSim>(*engine_, options_.virtualClock);
    engine_->setService<plat::PrimaryAdSdk>(primaryAds_.get());
    background_ = std::make_unique<plat::BackgroundWork>(*engine_, options_.virtualClock);
    engine_->setService<plat::BackgroundWork>(background_.get());
}

GameHost::~GameHost() {
    // The stand-in ad networks go first, as they are hooked into the engine's frame; then the
    // app-open ad they loaded, the game, and the game's static state.
    // Work off the frame stops first: its results must not reach a game being torn down.
    engine_->setService<plat::BackgroundWork>(nullptr);
    background_.reset();
    engine_->setService<plat::VideoAdSdk>(nullptr);
    videoAds_.reset();
    AppOpenAdManager::ResetStatics();
    engine_->setService<plat::PrimaryAdSdk>(nullptr);
    primaryAds_.reset();
    engine_.reset();
    ResetAllStatics();
    records_.reset();
    sqliteStore_.reset();
    memoryStore_.reset();
}

GameHost::LockFd::~LockFd() {
    // The kernel releases the lock on any exit too, so a crash never leaves the folder locked.
    if (fd >= 0) ::close(fd);
}

void GameHost::openStore() {
    if (options_.dataDir.empty()) {
        memoryStore_ = std::make_unique<plat::MemoryStore>();
        store_ = memoryStore_.get();
        return;
    }
    const std::string& dir = options_.dataDir;
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec) throw HostError(fmt::format("--data-dir: cannot create {}: {}", dir, ec.message()), 2);
    // One game per data directory: the lock is taken before any store is opened, so a second
    // game never reads or writes a store the first one is using.
    std::string lockFile = dir + "/" + kLockFile;
    lock_.fd = ::open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (lock_.fd < 0) {
        throw HostError(fmt::format("--data-dir: cannot open the lock file {}: {}", lockFile, std::strerror(errno)), 1);
    }
    if (::flock(lock_.fd, LOCK_EX | LOCK_NB) != 0) {
        int err = errno;
        if (err == EWOULDBLOCK) {
            throw HostError(fmt::format("the data directory {} is in use by another cardroom", dir), 1);
        }
        throw HostError(fmt::format("--data-dir: cannot lock {}: {}", lockFile, std::strerror(err)), 1);
    }
    try {
        sqliteStore_ = std::make_unique<plat::SqliteStore>(dir + "/" + kStoreFile);
        records_ = std::make_unique<plat::RecordsStore>(*sqliteStore_, dir + "/" + kRecordsFile);
    } catch (const std::exception& e) {
        throw HostError(e.what(), 1);
    }
    store_ = sqliteStore_.get();
}

void GameHost::openStoreBesideWindow() {
    plat::WindowOptions wo;
    wo.language = options_.language;
    wo.driver = options_.virtualClock;
    wo.deck = options_.deck;
    wo.browser = options_.browser;
    // The window's start waits mostly for its display (the connection, its extensions and
    // atoms, one round trip after another), so the stores open on a worker meanwhile; the page
    // has no threads and opens them first. The window asks for the records once its display is
    // open, before it reads anything of them; what opening the stores threw is thrown there, so
    // a data directory in use is reported before any window opens, as when the stores opened
    // first.
    std::future<void> stores;
    if (options_.browser) {
        openStore();
    } else {
        stores = std::async(std::launch::async, [this] {
            ThreadCLocale c;
            openStore();
        });
    }
    auto opened = [this, &stores]() -> plat::RecordsStore* {
        if (stores.valid()) stores.get();
        return records_.get();
    };
    wo.records = opened;
    std::string error;
    bool initialised = options_.window->init(wo, error);
    // A store that cannot be opened is the first thing reported, as before.
    opened();
    if (!initialised) throw HostError(error, 1);
}

plat::Element* GameHost::boot(const std::string& scene) { return bootGame(*engine_, scene); }

void GameHost::runFrame() {
    engine_->runFrame(clock_.tick());
    // Headless frames have nothing to draw.
    if (options_.window) display_->draw(*engine_);
}

void GameHost::step(uint64_t n) {
    for (uint64_t i = 0; i < n; ++i) runFrame();
}

void GameHost::advance(double seconds) {
    double start = clock_.seconds();
    do {
        runFrame();
    } while (clock_.seconds() - start < seconds - 1e-9);
}

bool GameHost::until(const std::function<bool()>& done, double maxSeconds) {
    double start = clock_.seconds();
    while (true) {
        runFrame();
        if (done()) return true;
        if (clock_.seconds() - start >= maxSeconds - 1e-9) return false;
    }
}

}  // namespace app
