#include "app/App.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <random>
#include <string>

#include <fmt/format.h>

#include "app/Driver.h"
#include "app/Game.h"
#include "app/Options.h"
#include "ads/AppOpenAdManager.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/adsim/AdSettings.h"
#include "platform/adsim/PrimaryAdSim.h"
#include "platform/adsim/VideoAdSim.h"
#include "platform/headless/HeadlessBackend.h"

namespace app {

namespace {

std::string resourceRoot() {
    const char* env = std::getenv("CARDROOM_RESOURCES");
    if (env && *env) return env;
    return CR_RESOURCE_DIR;
}

}  // namespace

int RunApp(int argc, const char* const* argv, const AppHooks& hooks) {
    Options options;
    ParseResult parsed = ParseOptions(argc, argv, options);
    if (!parsed.run) {
        if (!parsed.output.empty()) std::cout << parsed.output << std::flush;
        if (!parsed.error.empty()) std::cerr << parsed.error << "\n";
        return parsed.exitCode;
    }

    plat::AdSettings adSettings;
    if (!options.ads.empty()) {
        std::string error;
        if (!adSettings.apply(options.ads, error)) {
            std::cerr << "cardroom: --ads: " << error << "\n";
            return 2;
        }
    }

    // Log lines go to standard error, and to the --log file when one is given.
    plat::clearLogSinks();
    plat::addLogSink([](plat::LogLevel level, std::string_view text) {
        std::cerr << (level == plat::LogLevel::Error ? "[error] " : "[debug] ") << text << "\n";
    });
    std::shared_ptr<std::ofstream> logFile;
    if (!options.logFile.empty()) {
        logFile = std::make_shared<std::ofstream>(options.logFile, std::ios::app);
        if (!*logFile) {
            std::cerr << "cardroom: --log: cannot open " << options.logFile << " for writing\n";
            return 2;
        }
        plat::addLogSink([logFile](plat::LogLevel level, std::string_view text) {
            *logFile << (level == plat::LogLevel::Error ? "[error] " : "[debug] ") << text << "\n";
            logFile->flush();
        });
    }

    // The store: a file in the data folder, or memory only for automation runs without one.
    std::unique_ptr<plat::KeyValueStore> store;
    std::string dataDir;
    if (options.dataDir) {
        dataDir = *options.dataDir;
    } else if (options.mode == Mode::Window) {
        dataDir = DefaultDataDir();
    }
    if (dataDir.empty()) {
        store = std::make_unique<plat::MemoryStore>();
    } else {
        std::error_code ec;
        std::filesystem::create_directories(dataDir, ec);
        if (ec) {
            std::cerr << "cardroom: --data-dir: cannot create " << dataDir << ": " << ec.message() << "\n";
            return 2;
        }
        try {
            store = std::make_unique<plat::SqliteStore>(dataDir + "/cardroom.db");
        } catch (const std::exception& e) {
            std::cerr << "cardroom: " << e.what() << "\n";
            return 1;
        }
    }

    std::string language = options.lang ? *options.lang : LanguageFromEnvironment();
    uint64_t seed = options.seed ? *options.seed : (options.mode == Mode::Window ? std::random_device{}() : 1);

    std::unique_ptr<plat::WindowBackend> window;
    plat::HeadlessAudio headlessAudio;
    plat::HeadlessDevice headlessDevice(language);
    plat::NullDisplay nullDisplay;
    plat::AudioBackend* audio = &headlessAudio;
    plat::Device* device = &headlessDevice;
    plat::Display* display = &nullDisplay;
    if (options.mode != Mode::Headless) {
        if (!hooks.makeWindow) {
            std::cerr << "cardroom: this build has no window; run with --headless\n";
            return 1;
        }
        window = hooks.makeWindow();
        plat::WindowOptions wo;
        wo.language = language;
        wo.driver = options.mode == Mode::Driver;
        std::string error;
        if (!window->init(wo, error)) {
            std::cerr << "cardroom: " << error << "\n";
            return 1;
        }
        audio = &window->audio();
        device = &window->device();
        display = &window->display();
    }

    plat::Resources resources(resourceRoot());
    plat::BehaviourRegistry registry;
    RegisterGameBehaviours(registry);
    plat::EngineServices services{&resources, &registry, store.get(), audio, device};
    auto engine = std::make_unique<plat::Engine>(services, seed);
    engine->setService<plat::AdSettings>(&adSettings);
    // Under the driver a shown ad ends by itself; in the window the person closes it with the
    // close button the window draws on the ad's panel.
    const bool adsEndByThemselves = options.mode != Mode::Window;
    auto videoAds = std::make_unique<plat::VideoAdSim>(*engine, adsEndByThemselves);
    engine->setService<plat::VideoAdSdk>(videoAds.get());
    auto primaryAds = std::make_unique<plat::PrimaryAdSim>(*engine, adsEndByThemselves);
    engine->setService<plat::PrimaryAdSdk>(primaryAds.get());

    std::unique_ptr<Driver> driver;
    if (options.mode != Mode::Window) driver = std::make_unique<Driver>(*engine, *display, adSettings, options.fps);

    try {
        BootGame(*engine);
    } catch (const plat::TemplateError& e) {
        std::cerr << "cardroom: cannot start: " << e.what() << "\n";
        return 1;
    }

    // Under the driver, the state right after start can be looked at before any frame runs.
    if (options.mode == Mode::Driver) display->draw(*engine);

    int code = 0;
    if (options.mode == Mode::Window) {
        code = window->runLoop(*engine);
    } else {
        std::string line;
        while (!driver->quitRequested() && !device->quitRequested() && std::getline(std::cin, line)) {
            std::string reply = driver->handle(line);
            if (!reply.empty()) std::cout << reply << "\n" << std::flush;
        }
    }
    // Tear the game down before the services it uses; the stand-in ad networks go first, as
    // they are hooked into the engine's frame.
    engine->setService<plat::VideoAdSdk>(nullptr);
    videoAds.reset();
    AppOpenAdManager::ResetStatics();
    engine->setService<plat::PrimaryAdSdk>(nullptr);
    primaryAds.reset();
    engine.reset();
    driver.reset();
    plat::clearLogSinks();
    return code;
}

}  // namespace app
