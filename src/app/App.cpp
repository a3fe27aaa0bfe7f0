/*
 * Runs the program from its command line to its exit code. Options are parsed first, then the log
 * sinks are set up, and a history command, if asked for, runs and returns before any game exists.
 * Otherwise a GameHost is built and booted, and control passes either to the window's own loop or
 * to a Driver that answers commands read from standard input. Bad --ads or --log values end the
 * run with 2, and a HostError brings its own exit code.
 */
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
#include "app/GameHost.h"
#include "app/HistoryCommands.h"
#include "app/Options.h"
#include "platform/DataPaths.h"
#include "platform/Log.h"
#include "platform/adsim/AdSettings.h"

namespace app {

int runApp(int argc, const char* const* argv, const AppHooks& hooks) {
    Options options;
    ParseResult parsed = parseOptions(argc, argv, options);
    if (!parsed.run) {
        if (!parsed.output.empty()) std::cout << parsed.output << std::flush;
        if (!parsed.error.empty()) std::cerr << parsed.error << "\n";
        return parsed.exitCode;
    }

    // Parsed into a local first, so a bad text ends the run before a host is built; the result is
    // copied into the host before boot.
    plat::AdSettings adSettings;
    if (!options.ads.empty()) {
        std::string error;
        if (!adSettings.apply(options.ads, error)) {
            std::cerr << "cardroom: --ads: " << error << "\n";
            return 2;
        }
    }

    // Error lines go to standard error, debug lines too when asked for; every line goes to the
    // --log file when one is given (and to the driver's log).
    plat::clearLogSinks();
    // The sink copies verbose, so it keeps no reference to the local options.
    plat::addLogSink([verbose = options.verbose](plat::LogLevel level, std::string_view text) {
        if (level == plat::LogLevel::Error) {
            std::cerr << "[error] " << text << "\n";
        } else if (verbose) {
            std::cerr << "[debug] " << text << "\n";
        }
    });
    std::shared_ptr<std::ofstream> logFile;
    if (!options.logFile.empty()) {
        logFile = std::make_shared<std::ofstream>(options.logFile, std::ios::app);
        if (!*logFile) {
            std::cerr << "cardroom: --log: cannot open " << options.logFile << " for writing\n";
            return 2;
        }
        // The sink shares ownership of the stream, which keeps the file open for as long as the
        // sink is registered.
        plat::addLogSink([logFile](plat::LogLevel level, std::string_view text) {
            *logFile << (level == plat::LogLevel::Error ? "[error] " : "[debug] ") << text << "\n";
            // Flushed after each line, so the lines already written are in the file even if the
            // process ends abruptly.
            logFile->flush();
        });
    }

    if (WantsHistoryCommand(options)) {
        int code = 0;
        try {
            code = runHistoryCommands(options);
        } catch (const HostError& e) {
            std::cerr << "cardroom: " << e.what() << "\n";
            code = e.exitCode();
        }
        plat::clearLogSinks();
        return code;
    }

    // The store: a file in the data folder, or memory only for automation runs without one.
    HostOptions hostOptions;
    hostOptions.resources = resourceRoot();
    if (options.dataDir) {
        hostOptions.dataDir = *options.dataDir;
    } else if (options.mode == Mode::Window) {
        hostOptions.dataDir = defaultDataDir();
    }
    hostOptions.language = options.lang ? *options.lang : languageFromEnvironment();
    // Without --seed, a window run draws a random seed while the other modes start from 1, which
    // lets an automated run be repeated.
    hostOptions.seed = options.seed ? *options.seed : (options.mode == Mode::Window ? std::random_device{}() : 1);
    hostOptions.fps = options.fps;
    hostOptions.virtualClock = options.mode != Mode::Window;
    hostOptions.keepLog = options.mode != Mode::Window;

    // Declared outside the try block because the host is given only a raw pointer to it: the
    // window has to outlive the host, also when an exception unwinds the block.
    std::unique_ptr<plat::WindowBackend> window;
    if (options.mode != Mode::Headless) {
        if (!hooks.makeWindow) {
            std::cerr << "cardroom: this build has no window; run with --headless\n";
            return 1;
        }
        window = hooks.makeWindow();
        hostOptions.window = window.get();
        hostOptions.deck = options.deck;
    }

    int code = 0;
    try {
        GameHost host(std::move(hostOptions));
        plat::logDebug(
            fmt::format("Resources from {}, art from {}", host.engine().resources().root(), plat::dataPaths().art));
        host.adSettings() = adSettings;
        // Declared after host, so it is destroyed first; it keeps a reference to the host.
        std::unique_ptr<Driver> driver;
        if (options.mode != Mode::Window) driver = std::make_unique<Driver>(host);
        host.boot();
        // Under the driver, the state right after start can be looked at before any frame runs.
        if (options.mode == Mode::Driver) host.display().draw(host.engine());

        if (options.mode == Mode::Window) {
            code = window->runLoop(host.engine());
        } else {
            std::string line;
            // The quit flags are tested before getline, so no further line is read, or waited for,
            // once a quit was asked for. The end of the input also ends the run, with code 0.
            while (!driver->quitRequested() && !host.device().quitRequested() && std::getline(std::cin, line)) {
                std::string reply = driver->handle(line);
                // Flushed after each reply, since a program at the other end of a pipe may wait
                // for it before sending its next command.
                if (!reply.empty()) std::cout << reply << "\n" << std::flush;
            }
        }
    } catch (const HostError& e) {
        std::cerr << "cardroom: " << e.what() << "\n";
        code = e.exitCode();
    } catch (const plat::TemplateError& e) {
        std::cerr << "cardroom: cannot start: " << e.what() << "\n";
        code = 1;
    }
    // The game is gone before the window whose services it used.
    window.reset();
    plat::clearLogSinks();
    return code;
}

}  // namespace app
