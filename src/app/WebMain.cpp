// The browser build's start: the same game as the window's, on the page's frames. The page
// (src/platform/web/page.js) has by now taken the one-tab lock and read the stores from the
// browser's storage into /data; main builds the game and hands the loop to the browser, which
// calls one frame per browser frame. After every frame and every driver command in which SQLite
// made a store durable, the page writes the stores back to the browser's storage, and the frame
// is shown only once that is done: what the game shows as booked is on disk.

#include <emscripten.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/Driver.h"
#include "app/GameHost.h"
#include "app/Options.h"
#include "platform/DataPaths.h"
#include "platform/Log.h"
#include "platform/StoreSyncWatch.h"
#include "platform/WindowBackend.h"
#include "platform/adsim/AdSettings.h"
#include "platform/sdl/SdlBackend.h"

namespace {

constexpr const char* kDataDir = "/data";
// A browser frame longer than this (a tab in the background) moves the game's clock by this
// much only, as a window's loop that was held up would.
constexpr double kLongestStep = 0.25;
// With nothing to do for longer than this, the page stops asking for browser frames until input,
// a driver command or the time something waits for: a page at rest costs the phone nothing.
constexpr double kRestAfter = 0.1;

struct Page {
    std::unique_ptr<plat::WindowBackend> window;
    std::unique_ptr<app::GameHost> host;
    std::unique_ptr<app::Driver> driver;
    double lastReal = -1;
    bool holding = false;    // the stores are being written to the browser's storage
    bool showLater = false;  // the frame waits for that to finish
    bool firstShown = false;
    bool ended = false;
    bool resting = false;  // no browser frames are asked for
    double restFor = 0;    // seconds of the frame clock the rest was for (infinity: until input)
    bool woke = false;     // the next frame is the first after a rest
    std::string reply;
};

Page* page = nullptr;

// Tells the page the game has ended, and why ("" when it was quit).
void tellEnded(const std::string& why) {
    EM_ASM({ Module.cardroomEnded(UTF8ToString($0)); }, why.c_str());
}

void endGame(const std::string& why) {
    if (!page || page->ended) return;
    page->ended = true;
    emscripten_cancel_main_loop();
    tellEnded(why);
}

// Starts writing the stores that SQLite synced since the last look; true when it did. With
// hold, the game's frames wait until the write is done.
bool persistSynced(bool hold = true) {
    std::set<std::string> files = plat::takeSyncedFiles();
    if (files.empty()) return false;
    nlohmann::json list = nlohmann::json::array();
    for (const std::string& f : files) list.push_back(f);
    if (hold) page->holding = true;
    EM_ASM({ Module.cardroomPersist(JSON.parse(UTF8ToString($0))); }, list.dump().c_str());
    return true;
}

void showFrame() {
    plat::Engine& engine = page->host->engine();
    if (!page->window->show(engine)) {
        endGame("");
        return;
    }
    if (!page->firstShown && engine.frame() > 0) {
        page->firstShown = true;
        EM_ASM({ Module.cardroomFirstFrame(); });
    }
}

void wake() {
    if (!page || page->ended || !page->resting) return;
    page->resting = false;
    page->woke = true;
    emscripten_resume_main_loop();
}

// Stops the browser frames while the game has nothing to do, and asks for them again at the
// time something waits for (input and driver commands wake the page before that).
void restIfIdle(double now) {
    double idle = page->window->idleFor(now);
    if (idle <= kRestAfter) return;
    page->resting = true;
    page->restFor = idle;
    emscripten_pause_main_loop();
    if (std::isfinite(idle)) {
        emscripten_async_call([](void*) { wake(); }, nullptr, static_cast<int>(std::ceil(idle * 1000)));
    }
}

void browserFrame() {
    if (!page || page->ended || page->holding) return;
    if (page->showLater) {
        page->showLater = false;
        showFrame();
        if (page->ended) return;
    }
    double real = emscripten_get_now() / 1000.0;
    // After a rest the clock moves on by the time that passed, up to the time the rest was for
    // and one longest step more (the timer that ends a rest fires late on a busy machine, and the
    // next browser frame comes after it): what waited for it runs now, on time. A longer pause (a
    // tab in the background) counts as no time, as between any two browser frames.
    double longest = kLongestStep;
    if (page->woke && std::isfinite(page->restFor)) longest = page->restFor + kLongestStep;
    page->woke = false;
    double step = page->lastReal < 0 ? 0 : std::clamp(real - page->lastReal, 0.0, longest);
    page->lastReal = real;
    double now = page->host->clock().pass(step);
    plat::Engine& engine = page->host->engine();
    if (!page->window->frame(engine, now)) {
        endGame("");
        return;
    }
    if (persistSynced()) {
        page->showLater = true;
        return;
    }
    showFrame();
    if (!page->ended) restIfIdle(now);
}

// The site carries each picture once: the copies that links.txt names ("copy original", paths
// under the art folder) are made links to their original before anything reads them.
void linkArtCopies() {
    namespace fs = std::filesystem;
    const fs::path art = plat::dataPaths().art;
    std::ifstream list(art / "links.txt");
    std::string copy, original;
    while (list >> copy >> original) {
        std::error_code ec;
        fs::create_directories((art / copy).parent_path(), ec);
        fs::create_symlink(art / original, art / copy, ec);
        if (ec) plat::logError("The picture " + copy + " cannot be linked to " + original + ": " + ec.message());
    }
}

}  // namespace

extern "C" {

// One driver command line; the reply stays valid until the next call.
EMSCRIPTEN_KEEPALIVE const char* cardroom_driver(const char* line) {
    if (!page || !page->driver) return "{\"ok\":false,\"error\":\"The game is not running.\"}";
    page->reply = page->driver->handle(line ? line : "");
    if (page->driver->quitRequested() || page->host->device().quitRequested()) {
        endGame("");
    } else {
        // What the command changed is drawn by the next browser frame.
        page->host->display().draw(page->host->engine());
        wake();
    }
    persistSynced();
    return page->reply.c_str();
}

// The page has written the stores (ok) or the browser refused (0): the game goes on either way,
// as the window's does when a save fails, and the page says so. Called once for every write,
// after all the writes begun before it.
EMSCRIPTEN_KEEPALIVE void cardroom_persisted(int ok, int last) {
    if (!page) return;
    if (last) page->holding = false;
    if (!ok) plat::logError("The browser's storage refused the stores; the last change is kept in the page only.");
}

// Input reached the page (the page's listeners call this for every kind SDL reads): the game
// takes it with the next browser frame.
EMSCRIPTEN_KEEPALIVE void cardroom_wake() { wake(); }

// Whether a write of the stores is under way.
EMSCRIPTEN_KEEPALIVE int cardroom_holding() { return page && page->holding ? 1 : 0; }

}  // extern "C"

int main(int argc, char** argv) {
    app::Options options;
    app::ParseResult parsed = app::parseOptions(argc, argv, options);
    if (!parsed.run) {
        std::cerr << parsed.output << parsed.error << "\n";
        tellEnded(parsed.error.empty() ? "cardroom: bad page options" : parsed.error);
        return parsed.exitCode;
    }
    plat::clearLogSinks();
    plat::addLogSink([](plat::LogLevel level, std::string_view text) {
        // Errors go to the browser's console; debug lines only to the driver's log.
        if (level == plat::LogLevel::Error) std::cerr << "[error] " << text << "\n";
    });
    linkArtCopies();
    std::string error;
    if (!plat::installStoreSyncWatch(error)) {
        tellEnded("cardroom cannot keep its stores: " + error);
        return 1;
    }

    page = new Page();
    app::HostOptions host;
    host.dataDir = kDataDir;
    host.language = options.lang ? *options.lang : "en";
    host.seed = options.seed ? *options.seed : std::random_device{}();
    host.virtualClock = false;
    host.keepLog = true;
    host.browser = true;
    page->window = plat::makeSdlBackend();
    host.window = page->window.get();
    try {
        page->host = std::make_unique<app::GameHost>(std::move(host));
        if (!options.ads.empty() && !page->host->adSettings().apply(options.ads, error)) {
            throw app::HostError("ads: " + error, 2);
        }
        page->driver = std::make_unique<app::Driver>(*page->host);
        page->host->boot();
    } catch (const app::HostError& e) {
        tellEnded(std::string("cardroom: ") + e.what());
        return e.exitCode();
    } catch (const std::exception& e) {
        tellEnded(std::string("cardroom cannot start: ") + e.what());
        return 1;
    }
    // Opening the stores may have made new ones. They hold nothing a closed tab could lose (the
    // next start makes them alike), so the first frame does not wait for their write, as the
    // window's first frame does not wait for the disk.
    persistSynced(false);
    emscripten_set_main_loop(browserFrame, 0, false);
    // The first frame is drawn now, not at the next browser frame.
    browserFrame();
    return 0;
}
