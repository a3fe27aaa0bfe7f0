#include "platform/sdl/SdlBackend.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <vector>

#include "platform/DataPaths.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Resources.h"
#include "platform/sdl/AdOverlay.h"
#include "platform/sdl/AppKeys.h"
#include "platform/sdl/Browser.h"
#include "platform/sdl/CardDecks.h"
#include "platform/sdl/Fonts.h"
#include "platform/sdl/FramePacer.h"
#include "platform/sdl/FramePainter.h"
#include "platform/sdl/ImageFiles.h"
#include "platform/sdl/Input.h"
#include "platform/sdl/PixelCache.h"
#include "platform/sdl/Prefault.h"
#include "platform/sdl/SceneRenderer.h"
#include "platform/sdl/SdlAudio.h"
#include "platform/sdl/SoftwareCanvas.h"
#include "platform/sdl/WindowPlace.h"

namespace plat {

namespace {

using sdl::ScreenRect;
using sdl::UiState;

constexpr int kLogicalW = static_cast<int>(Engine::kScreenWidth);
constexpr int kLogicalH = static_cast<int>(Engine::kScreenHeight);
// The sound device is closed after this long without a sound, and opened at the next one.
constexpr Uint32 kSilenceBeforeCloseMs = 2000;
// Card decks are looked for this long after the window is first shown, so neither the deck
// search nor a first run's rendering (which loads the SVG renderer) delays the window's mapping.
constexpr Uint32 kDeckDelayMs = 500;
// How long a browser frame may run, its own work included, before it leaves the work ahead to
// the next one: well inside a 60 Hz frame, so the screen moving meanwhile keeps its pace.
constexpr Uint64 kWarmBudgetMs = 6;
// How often the loop looks whether the deck worker has finished, while it runs.
constexpr double kDeckWorkLook = 0.1;

std::string artDir() { return dataPaths().art; }

class SdlDevice : public Device {
public:
    SdlDevice(std::string language, bool driver) : language_(std::move(language)), driver_(driver) {}
    std::string language() const override { return language_; }
    void requestResolution(int width, int height, bool fullscreen) override {
        // The logical screen is fixed and scaled to the window; the window keeps fitting the display.
        logDebug(fmt::format("Screen {} x {}{} requested; the window keeps its fitted size.", width, height,
                             fullscreen ? " full screen" : ""));
    }
    void setSleepTimeout(int seconds) override {
        if (seconds < 0) {
            SDL_DisableScreenSaver();
        } else {
            SDL_EnableScreenSaver();
        }
    }
    bool openUrl(const std::string& url) override {
        if (driver_) {
            // Automation runs never start a browser; the request is logged instead.
            logDebug(fmt::format("Open web page {}", url));
            return true;
        }
        return sdl::openInBrowser(url);
    }
    void quit() override { quit_ = true; }
    bool quitRequested() const override { return quit_; }

private:
    std::string language_;
    bool driver_;
    bool quit_ = false;
};

class SdlWindowBackend;

class SdlDisplay : public Display {
public:
    explicit SdlDisplay(SdlWindowBackend& backend) : backend_(backend) {}
    void draw(Engine& engine) override;
    bool saveScreenshot(const std::string& file, std::string& error) override;
    bool pumpEvents(Engine& engine) override;

private:
    SdlWindowBackend& backend_;
};

class SdlWindowBackend : public WindowBackend {
public:
    SdlWindowBackend() : display_(*this), created_(std::chrono::steady_clock::now()) {}
    ~SdlWindowBackend() override {
        decks_.reset();
        shot_.reset();
        painter_.reset();
        scene_.reset();
        audio_.reset();
        fonts_.reset();
        if (renderer_) SDL_DestroyRenderer(renderer_);
        if (window_) SDL_DestroyWindow(window_);
        if (TTF_WasInit()) TTF_Quit();
        sdl::quitImages();
        SDL_Quit();
    }

    bool init(const WindowOptions& options, std::string& error) override {
        options_ = options;
        device_ = std::make_unique<SdlDevice>(options.language, options.driver);
        if (TTF_Init() != 0) {
            error = fmt::format("cannot start the text renderer: {}", TTF_GetError());
            return false;
        }
        // Driver runs stay apart from the user's cache, as with the pictures below.
        const bool userCaches = !options.driver && !options.browser;
        fonts_ = std::make_unique<sdl::FontLibrary>(userCaches ? sdl::FontLibrary::DefaultCacheFile() : "",
                                                    sdl::FontMatcher{}, sdl::FontLibrary::DefaultCuts(userCaches));
        // The first frame's texts need the faces: they are opened while SDL starts (its round
        // trips to the display).
        fonts_->openAhead();
        SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
        SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
        // Touch is handled as touch; the mouse events SDL would make from it are ignored.
        SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
        // Driver runs draw with the software renderer; its window needs no GPU surface.
        if (options.driver) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        // The game takes no typed text, so the X input method needs no compose table: parsing
        // the locale's (thousands of lines, a character at a time) was the largest part of
        // opening the window. A table the user chose is kept; children get the variable back.
        bool noCompose = !SDL_getenv("XCOMPOSEFILE");
        if (noCompose) SDL_setenv("XCOMPOSEFILE", "/dev/null", 1);
        // SDL connects to the session bus as it starts. With none to be found, the bus library
        // would fork and run dbus-launch to start one (a new bus, with no screen saver or input
        // method behind it for the game to use) before the window opens; a disabled address
        // fails at once instead.
        bool noBus = !sessionBusReachable();
        if (noBus) SDL_setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 1);
        int initialised = SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER);
        if (noCompose) unsetenv("XCOMPOSEFILE");
        if (noBus) unsetenv("DBUS_SESSION_BUS_ADDRESS");
        if (initialised != 0) {
            error = fmt::format("cannot open a window: {}", SDL_GetError());
            return false;
        }
        // The records may have been opening meanwhile; from here on this thread has them.
        if (!options.driver && !options.browser && options.records) records_ = options.records();
        audio_ = std::make_unique<sdl::SdlAudio>(artDir() + "/Audio", options.driver);
        // The sound device is opened by the first sound (SdlAudio::start), not before the window.

        int w = kLogicalW, h = kLogicalH;
        SDL_Rect usable;
        if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0 && usable.h > 0) {
            double fit = std::min({1.0, 0.95 * usable.w / kLogicalW, 0.95 * usable.h / kLogicalH});
            w = std::max(160, static_cast<int>(kLogicalW * fit));
            h = std::max(240, static_cast<int>(kLogicalH * fit));
        }
        // The window appears once its first frame is drawn.
        Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_HIDDEN;
        // In the page the window is the canvas, at the screen's pixel density: its size is the
        // page's style (the screen's own box, as large as the page allows), which SDL follows
        // when the page is resized. Full screen is the installed app's (its manifest), not a
        // request of the canvas's.
        if (options.browser) flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
        // The window opens where the last run left it, while that place is on a display.
        int x = SDL_WINDOWPOS_CENTERED, y = SDL_WINDOWPOS_CENTERED;
        remember_ = records_ != nullptr;
        std::optional<sdl::WindowPlace> place;
        if (remember_) place = sdl::loadWindowPlace(*records_);
        if (place && !onSomeDisplay(*place)) place.reset();
        if (place) {
            x = place->x;
            y = place->y;
            w = std::max(kLogicalW / 4, place->width);
            h = std::max(kLogicalH / 4, place->height);
            if (place->fullScreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
        }
        window_ = SDL_CreateWindow("cardroom", x, y, w, h, flags);
        if (!window_) {
            error = fmt::format("cannot open a window: {}", SDL_GetError());
            return false;
        }
        // A window opened full screen has the display's size: its place as a window is the kept one.
        windowed_ = place ? sdl::WindowPlace{x, y, w, h, false} : currentPlace();
        if (!options.browser) setIcon();
        SDL_SetWindowMinimumSize(window_, kLogicalW / 4, kLogicalH / 4);
        offscreen_ = std::strcmp(SDL_GetCurrentVideoDriver(), "offscreen") == 0;
        if (options.browser) {
            // The page draws through WebGL; copying a software picture of the page's size to
            // it every frame would cost far more.
            renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
        } else if (!options.driver && mayHaveGpu()) {
            renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
            if (renderer_ && gpuIsEmulated()) {
                // OpenGL emulated on the CPU (no graphics card, a virtual display) costs far more
                // than SDL's own software renderer, which also keeps its picture between frames.
                SDL_DestroyRenderer(renderer_);
                renderer_ = nullptr;
            }
        }
        if (!renderer_) {
            // The software renderer draws straight into the window's own pixels; without this
            // hint SDL would put an OpenGL texture behind them, loading the driver after all.
            SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
            renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
        }
        if (!renderer_) {
            error = fmt::format("cannot draw in the window: {}", SDL_GetError());
            return false;
        }
        SDL_RendererInfo info;
        keepsPicture_ =
            !options.driver && SDL_GetRendererInfo(renderer_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
        // The first frame is the first to write the window's pixels, each page of them taken
        // from the system then; a worker takes them meanwhile (see sdl::prefault).
        if (keepsPicture_) prefaulting_ = sdl::prefault(SDL_GetWindowSurface(window_));
        SDL_RenderSetLogicalSize(renderer_, kLogicalW, kLogicalH);
        scene_ = std::make_unique<sdl::SceneRenderer>(renderer_, *fonts_, artDir());
        // The window lets a screen's large pictures go when it leaves that screen (its peak
        // memory); driver runs, which draw every frame whole, keep them.
        scene_->setReleaseUnshown(!options.driver);
        painter_ = std::make_unique<sdl::FramePainter>(*scene_);
        // An accelerated renderer draws its output anew every frame: the frame is kept in a
        // layer instead, so only what changed is drawn again (driver runs draw whole frames). Not
        // in the page: there, drawing into a texture and copying it cost more than the whole
        // frame (dealing in headless Chromium's WebGL: frame interval median 33.3 ms with the
        // layer, 16.7 ms without).
        painter_->setLayered(!options.browser && !options.driver && !keepsPicture_ &&
                             (info.flags & SDL_RENDERER_ACCELERATED) != 0 && SDL_RenderTargetSupported(renderer_));
        // Driver runs stay apart from the user's cache; the window's later starts read the
        // pictures of their first screens from it.
        pixels_ = std::make_unique<sdl::PixelCache>(userCaches ? sdl::PixelCache::DefaultDir() : "");
        scene_->setPixelCache(pixels_.get());
        scene_->setOverlay([this](sdl::SceneRenderer& s) { drawOverlay(s); });
        return true;
    }

    // True when the middle of the place lies on one of the displays.
    static bool onSomeDisplay(const sdl::WindowPlace& place) {
        SDL_Point middle{place.x + place.width / 2, place.y + place.height / 2};
        for (int i = 0, n = SDL_GetNumVideoDisplays(); i < n; ++i) {
            SDL_Rect bounds;
            if (SDL_GetDisplayBounds(i, &bounds) == 0 && SDL_PointInRect(&middle, &bounds)) return true;
        }
        return false;
    }

    // The window's place now (its size and position as a window, whatever its full screen).
    sdl::WindowPlace currentPlace() {
        sdl::WindowPlace place;
        SDL_GetWindowPosition(window_, &place.x, &place.y);
        SDL_GetWindowSize(window_, &place.width, &place.height);
        place.fullScreen = fullScreen();
        return place;
    }

    bool fullScreen() const { return (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0; }

    // The window's icon (_NET_WM_ICON on X11), drawn by the build as a BMP, which SDL reads
    // without a picture library.
    void setIcon() {
        std::string file = artDir() + "/Icon/cardroom.bmp";
        SDL_Surface* icon = SDL_LoadBMP(file.c_str());
        if (!icon) {
            logError(fmt::format("The window has no icon: {}", SDL_GetError()));
            return;
        }
        SDL_SetWindowIcon(window_, icon);
        SDL_FreeSurface(icon);
    }

    void toggleFullScreen() {
        bool full = !fullScreen();
        // The place as a window is kept for the way back and for the next run.
        if (full) windowed_ = currentPlace();
        if (SDL_SetWindowFullscreen(window_, full ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
            logError(fmt::format("Cannot switch full screen: {}", SDL_GetError()));
        } else if (!full) {
            // Back where it was as a window, also when it opened full screen.
            SDL_SetWindowSize(window_, windowed_.width, windowed_.height);
            SDL_SetWindowPosition(window_, windowed_.x, windowed_.y);
        }
        forceRedraw_ = true;
        rememberPlace();
    }

    // Keeps the window's place in the records for the next run (the window mode only).
    void rememberPlace() {
        if (!remember_ || !window_) return;
        sdl::WindowPlace place = fullScreen() ? windowed_ : currentPlace();
        place.fullScreen = fullScreen();
        if (!place.fullScreen) windowed_ = place;
        sdl::saveWindowPlace(*records_, place);
    }

    // True when the session bus has an address, or sits at its usual place in the user's runtime
    // folder, where the bus library looks when no address is given.
    static bool sessionBusReachable() {
        const char* address = SDL_getenv("DBUS_SESSION_BUS_ADDRESS");
        if (address && *address) return true;
        const char* runtime = SDL_getenv("XDG_RUNTIME_DIR");
        std::error_code ec;
        return runtime && *runtime && std::filesystem::is_socket(std::filesystem::path(runtime) / "bus", ec);
    }

    // False when no graphics card can be reached, so the accelerated renderer could only be
    // OpenGL emulated on the CPU: then it is not even loaded, which saves its start-up time and
    // the tens of megabytes its driver maps. An explicit choice in SDL_RENDER_DRIVER is kept.
    static bool mayHaveGpu() {
        if (const char* choice = SDL_GetHint(SDL_HINT_RENDER_DRIVER); choice && *choice) {
            return std::strcmp(choice, "software") != 0;
        }
        const char* video = SDL_GetCurrentVideoDriver();
        if (video && (std::strcmp(video, "offscreen") == 0 || std::strcmp(video, "dummy") == 0)) return false;
#ifdef __linux__
        // Mesa reaches a card through /dev/dri, NVIDIA's own driver through /dev/nvidia*.
        std::error_code ec;
        for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", ec)) {
            std::string name = entry.path().filename().string();
            if (name.rfind("renderD", 0) == 0 || name.rfind("card", 0) == 0) return true;
        }
        return std::filesystem::exists("/dev/nvidia0", ec);
#else
        return true;
#endif
    }

    // True when the renderer's OpenGL is a CPU implementation (llvmpipe, softpipe, swrast).
    bool gpuIsEmulated() {
        SDL_RendererInfo info;
        if (SDL_GetRendererInfo(renderer_, &info) != 0 || std::strncmp(info.name, "opengl", 6) != 0) return false;
        using GetString = const unsigned char* (*)(unsigned int);
        auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
        const unsigned char* name = getString ? getString(0x1F01 /* GL_RENDERER */) : nullptr;
        if (!name) return false;
        std::string gl(reinterpret_cast<const char*>(name));
        logDebug(fmt::format("OpenGL renderer: {}", gl));
        return gl.find("llvmpipe") != std::string::npos || gl.find("softpipe") != std::string::npos ||
               gl.find("Software") != std::string::npos || gl.find("swrast") != std::string::npos;
    }

    Display& display() override { return display_; }
    AudioBackend& audio() override { return *audio_; }
    Device& device() override { return *device_; }

    int runLoop(Engine& engine) override {
        overlay(engine);
        Uint64 freq = SDL_GetPerformanceFrequency();
        Uint64 start = SDL_GetPerformanceCounter();
        auto now = [&] { return static_cast<double>(SDL_GetPerformanceCounter() - start) / freq; };
        sdl::FramePacer pacer;
        while (!device_->quitRequested() && !closed_) {
            double frameStart = now();
            engine.runFrame(frameStart);
            syncFocus(engine);
            if (device_->quitRequested()) break;
            // Decks are looked for, and rendered on a worker, only once the first frame is up.
            if (shown_ && SDL_GetTicks() - shownAt_ >= kDeckDelayMs) pollDecks(engine, true);
            bool drawn = redraw(engine);
            // The frame clock is the loop's clock, so what the game waits for maps onto it.
            double due = std::min(engine.nextDue(), overlay(engine).nextChange());
            if (double look = audio_->closeWhenSilent(kSilenceBeforeCloseMs); look >= 0) {
                due = std::min(due, now() + look);
            }
            // While the worker renders a deck the loop looks for its end a few times a second.
            if (decks_ && decks_->working()) due = std::min(due, now() + kDeckWorkLook);
            // The deck search waits for its moment after the window is shown.
            if (shown_ && !decks_) {
                Uint32 since = SDL_GetTicks() - shownAt_;
                due = std::min(due, now() + (since >= kDeckDelayMs ? 0.0 : (kDeckDelayMs - since) / 1000.0));
            }
            double deadline =
                pacer.next({frameStart, drawn, sdl::FramePacer::moving(engine), due, sdl::FramePacer::queued(engine)});
            // Sleep in the event queue until the next frame is due, or with nothing due until
            // input arrives; input that may change what is shown runs the next frame at once.
            while (!closed_ && !device_->quitRequested()) {
                double left = deadline - now();
                if (left <= 0) break;
                int timeout =
                    deadline == sdl::FramePacer::kNever ? -1 : std::max(1, static_cast<int>(std::ceil(left * 1000)));
                SDL_Event ev;
                if (SDL_WaitEventTimeout(&ev, timeout) && handleEvent(engine, ev)) {
                    pacer.wake();
                    deadline = std::min(deadline, frameStart + sdl::FramePacer::kBusyInterval);
                }
            }
        }
        rememberPlace();
        return 0;
    }

    bool frame(Engine& engine, double now) override {
        frameBegan_ = SDL_GetPerformanceCounter();
        if (closed_ || device_->quitRequested()) return ended();
        overlay(engine);
        SDL_Event ev;
        while (SDL_PollEvent(&ev)) {
            if (handleEvent(engine, ev)) {
                hostPacer_.wake();
                hostNext_ = 0;
            }
        }
        if (closed_ || device_->quitRequested()) return ended();
        // With the picture at rest and nothing due, no frame runs until input arrives, as in
        // the window's own loop; the page spends the time reading pictures ahead.
        if (now < hostNext_) {
            if (options_.browser) warmAhead(engine, true);
            return true;
        }
        hostNow_ = now;
        hostRan_ = true;
        engine.runFrame(now);
        syncFocus(engine);
        return device_->quitRequested() ? ended() : true;
    }

    // The end of a loop a host owns: the window's place is kept once.
    bool ended() {
        if (!endedOnce_) rememberPlace();
        endedOnce_ = true;
        return false;
    }

    bool show(Engine& engine) override {
        if (closed_ || device_->quitRequested()) return false;
        if (!hostRan_) return true;
        hostRan_ = false;
        // The drawn art only: the page has no deck renderer.
        if (!decks_) pollDecks(engine, false);
        bool drawn = redraw(engine);
        double due = std::min(engine.nextDue(), overlay(engine).nextChange());
        hostNext_ =
            hostPacer_.next({hostNow_, drawn, sdl::FramePacer::moving(engine), due, sdl::FramePacer::queued(engine)});
        // A frame that left time to spare does some of the work ahead too: the loading screen's
        // frames do most of it, so a table opened the moment the lobby appears finds it done.
        if (options_.browser) warmAhead(engine, false);
        return true;
    }

    double idleFor(double now) const override {
        if (!warmListed_ || warmNext_ < warm_.size()) return 0;
        return std::max(0.0, hostNext_ - now);
    }

    // Does some of the work a screen would otherwise do the first time it opens, in the frame's
    // spare time: the sound device, the screen templates, the clips, then the pictures of the
    // sprite sets (a table's pictures decoded on the spot held up the frame that opened it by a
    // fifth of a second). Pieces run until the frame has taken kWarmBudgetMs; a frame with
    // nothing to show (idle) runs one at least. Input waits for one piece at most past that.
    void warmAhead(Engine& engine, bool idle) {
        if (!warmListed_) {
            warmListed_ = true;
            Resources& res = engine.resources();
            warm_.push_back([this] { audio_->start(); });
            for (const std::string& path : res.templatePaths()) {
                warm_.push_back([&res, path] {
                    try {
                        res.templateJson(path);
                    } catch (const std::exception&) {
                        // A bad template is reported by the screen that instantiates it.
                    }
                });
            }
            for (const Clip* clip : res.clips()) warm_.push_back([this, clip] { audio_->prepare(*clip); });
            for (const std::string& set : res.spriteSets()) {
                for (const Sprite* sp : res.loadAllSprites(set))
                    warm_.push_back([this, sp] { scene_->spriteTexture(*sp); });
            }
        }
        if (warmNext_ == warm_.size()) return;
        const Uint64 budget = SDL_GetPerformanceFrequency() * kWarmBudgetMs / 1000;
        bool first = idle;
        ++warmFrames_;
        while (warmNext_ < warm_.size() && (first || SDL_GetPerformanceCounter() - frameBegan_ < budget)) {
            first = false;
            warm_[warmNext_++]();
        }
        if (warmNext_ == warm_.size())
            logDebug(fmt::format("The work ahead is done: {} pieces in {} frames.", warm_.size(), warmFrames_));
    }

    // Draws and shows the frame when it differs from the one on screen; true if it did.
    bool redraw(Engine& engine) {
        if (prefaulting_.valid()) prefaulting_.get();
        int ow = 0, oh = 0;
        SDL_GetRendererOutputSize(renderer_, &ow, &oh);
        if (forceRedraw_ || ow != lastOutW_ || oh != lastOutH_) painter_->invalidate();
        forceRedraw_ = false;
        lastOutW_ = ow;
        lastOutH_ = oh;
        float ppu = std::min(static_cast<float>(ow) / kLogicalW, static_cast<float>(oh) / kLogicalH);
        if (options_.browser) {
            // The page's WebGL viewport does not stay where SDL last put it, and SDL sets it
            // again only when its own value changes: it is set afresh for every frame, or the
            // letterboxed screen would be drawn stretched over the whole canvas.
            SDL_Rect none{0, 0, 1, 1};
            SDL_RenderSetViewport(renderer_, &none);
            SDL_RenderSetLogicalSize(renderer_, kLogicalW, kLogicalH);
        }
        sdl::FramePainter::Painted painted =
            painter_->paint(engine, uiState(engine), ppu, &overlay(engine), keptPicture());
        if (!painted.drawn) return false;
        if (!shown_) {
            // The first frame is drawn before the window is mapped (the renderer's queued
            // drawing included) and sent to it once it is (SDL waits for the map): the window
            // shows that frame from its first moment, and what was sent to a window not yet
            // mapped would be lost.
            SDL_RenderFlush(renderer_);
            shown_ = true;
            shownAt_ = SDL_GetTicks();
            logDebug(fmt::format(
                "First frame drawn after {} ms.",
                std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - created_)
                    .count()));
            SDL_ShowWindow(window_);
        }
        if (painted.whole || painted.layered) {
            SDL_RenderPresent(renderer_);
        } else {
            // The software renderer keeps the last picture: only what changed was drawn again.
            presentChanged(painted.changed);
        }
        return painted.showed();
    }

    // The window's pixels, which the software renderer draws into and which keep the last frame.
    SDL_Surface* keptPicture() { return keepsPicture_ ? SDL_GetWindowSurface(window_) : nullptr; }

    // Sends only the pixels that changed to the display; a whole-window present copies every
    // pixel of the window to the display server, and a frame whose redrawn pixels all came out
    // as they were (a move of less than a pixel) is not sent at all.
    void presentChanged(const std::vector<SDL_Rect>& changed) {
        if (changed.empty()) return;
        if (SDL_UpdateWindowSurfaceRects(window_, changed.data(), static_cast<int>(changed.size())) != 0) {
            SDL_RenderPresent(renderer_);
        }
    }

    UiState uiState(Engine& engine) {
        UiState ui;
        if (sdl::findById(engine, hovered_)) ui.hovered = hovered_;
        if (sdl::findById(engine, pressed_)) ui.pressed = pressed_;
        if (focusVisible_ && sdl::findById(engine, focused_)) ui.focused = focused_;
        return ui;
    }

    // Handles one event between frames; true when it may change what is shown.
    bool handleEvent(Engine& engine, const SDL_Event& ev) {
        // The window's own keys come before the game's and before an ad's.
        if (ev.type == SDL_KEYDOWN && !ev.key.repeat && appKey(engine, ev.key.keysym)) return true;
        if (ev.type != SDL_QUIT && ev.type != SDL_WINDOWEVENT && overlay(engine).active()) return overlayEvent(ev);
        if (bannerEvent(engine, ev)) return true;
        switch (ev.type) {
            case SDL_QUIT:
                closed_ = true;
                device_->quit();
                return true;
            case SDL_WINDOWEVENT:
                return windowEvent(engine, ev.window);
            case SDL_MOUSEMOTION:
                if (ev.motion.which == SDL_TOUCH_MOUSEID) return false;
                focusVisible_ = false;
                return pointerMove(engine, static_cast<float>(ev.motion.x), static_cast<float>(ev.motion.y));
            case SDL_MOUSEBUTTONDOWN:
                if (ev.button.which == SDL_TOUCH_MOUSEID || ev.button.button != SDL_BUTTON_LEFT) return false;
                pointerMove(engine, static_cast<float>(ev.button.x), static_cast<float>(ev.button.y));
                return pointerDown(engine);
            case SDL_MOUSEBUTTONUP:
                if (ev.button.which == SDL_TOUCH_MOUSEID || ev.button.button != SDL_BUTTON_LEFT) return false;
                pointerMove(engine, static_cast<float>(ev.button.x), static_cast<float>(ev.button.y));
                return pointerUp(engine);
            case SDL_FINGERDOWN:
            case SDL_FINGERUP: {
                float lx = 0, ly = 0;
                fingerToLogical(ev.tfinger.x, ev.tfinger.y, lx, ly);
                pointerMove(engine, lx, ly);
                bool changed = ev.type == SDL_FINGERDOWN ? pointerDown(engine) : pointerUp(engine);
                if (ev.type == SDL_FINGERUP) hovered_ = 0;  // a lifted finger hovers over nothing
                (void)changed;
                return true;
            }
            case SDL_KEYDOWN:
                return keyDown(engine, ev.key);
            default:
                return false;
        }
    }

    // While an ad is up it takes every press and key.
    bool overlayEvent(const SDL_Event& ev) {
        sdl::AdOverlay& ads = *ads_;
        hovered_ = pressed_ = 0;
        switch (ev.type) {
            case SDL_MOUSEMOTION:
                if (ev.motion.which == SDL_TOUCH_MOUSEID) return false;
                ads.pointerMove(static_cast<float>(ev.motion.x), Engine::kScreenHeight - ev.motion.y);
                return true;
            case SDL_MOUSEBUTTONUP:
                if (ev.button.which == SDL_TOUCH_MOUSEID || ev.button.button != SDL_BUTTON_LEFT) return false;
                return ads.pointerUp(static_cast<float>(ev.button.x), Engine::kScreenHeight - ev.button.y);
            case SDL_FINGERUP: {
                float lx = 0, ly = 0;
                fingerToLogical(ev.tfinger.x, ev.tfinger.y, lx, ly);
                return ads.pointerUp(lx, Engine::kScreenHeight - ly);
            }
            case SDL_KEYDOWN:
                return !ev.key.repeat && ads.key(ev.key.keysym.sym);
            default:
                return false;
        }
    }

    // The banner strip takes the presses that land on it; the game beneath it gets none.
    bool bannerEvent(Engine& engine, const SDL_Event& ev) {
        sdl::AdOverlay& ads = overlay(engine);
        float x = 0, y = 0;
        switch (ev.type) {
            case SDL_MOUSEMOTION:
                if (ev.motion.which == SDL_TOUCH_MOUSEID) return false;
                x = static_cast<float>(ev.motion.x);
                y = static_cast<float>(ev.motion.y);
                // The banner's hover look follows the pointer wherever it goes.
                ads.pointerMove(x, Engine::kScreenHeight - y);
                if (!ads.bannerAt(x, Engine::kScreenHeight - y)) return false;
                pointerX_ = x;
                pointerY_ = y;
                hovered_ = 0;
                return true;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
                if (ev.button.which == SDL_TOUCH_MOUSEID || ev.button.button != SDL_BUTTON_LEFT) return false;
                x = static_cast<float>(ev.button.x);
                y = static_cast<float>(ev.button.y);
                break;
            case SDL_FINGERDOWN:
            case SDL_FINGERUP:
                fingerToLogical(ev.tfinger.x, ev.tfinger.y, x, y);
                break;
            default:
                return false;
        }
        if (!ads.bannerAt(x, Engine::kScreenHeight - y)) return false;
        hovered_ = pressed_ = 0;
        if (ev.type == SDL_MOUSEBUTTONUP || ev.type == SDL_FINGERUP) ads.pointerUp(x, Engine::kScreenHeight - y);
        return true;
    }

    // With a logical size set, SDL hands touch points already normalised to the logical screen
    // (0..1 across the letterboxed 640 x 960, outside it below 0 or above 1), not to the window.
    static void fingerToLogical(float nx, float ny, float& lx, float& ly) {
        lx = nx * kLogicalW;
        ly = ny * kLogicalH;
    }

    bool windowEvent(Engine& engine, const SDL_WindowEvent& w) {
        switch (w.event) {
            // The app is in the background while its window is minimised or hidden (in the
            // page: while the page is not visible). Another window taking the focus leaves the
            // game on screen, so it is no return from the background when it comes back.
            case SDL_WINDOWEVENT_MINIMIZED:
            case SDL_WINDOWEVENT_HIDDEN:
                setForeground(engine, false);
                return true;
            case SDL_WINDOWEVENT_RESTORED:
                setForeground(engine, true);
                forceRedraw_ = true;
                return true;
            case SDL_WINDOWEVENT_FOCUS_LOST:
            case SDL_WINDOWEVENT_FOCUS_GAINED:
                forceRedraw_ = true;
                return true;
            case SDL_WINDOWEVENT_SHOWN:
                // The first show is the game's own; it is not a return from the background.
                if (background_) setForeground(engine, true);
                forceRedraw_ = true;
                return true;
            case SDL_WINDOWEVENT_LEAVE:
                hovered_ = 0;
                return true;
            case SDL_WINDOWEVENT_EXPOSED:
            case SDL_WINDOWEVENT_SIZE_CHANGED:
            case SDL_WINDOWEVENT_RESIZED:
                forceRedraw_ = true;
                return true;
            default:
                return false;
        }
    }

    void setForeground(Engine& engine, bool foreground) {
        if (background_ == !foreground) return;
        if (foreground && !shown_) return;
        background_ = !foreground;
        engine.appState().notify(foreground);
    }

    // Mouse coordinates arrive in the logical 640 x 960 space, y down.
    bool pointerMove(Engine& engine, float x, float y) {
        pointerX_ = x;
        pointerY_ = y;
        if (pressed_ != 0) {
            // A drag from the pressed button; beyond a few units it is no longer a click.
            float dx = x - pressX_, dy = pressY_ - y;
            if (std::abs(dx) > kDragSlop || std::abs(dy) > kDragSlop) dragged_ = true;
            if (Element* e = sdl::findById(engine, pressed_); e && dragged_) engine.drag(*e, dx, dy, false);
        }
        Element* b = sdl::buttonAt(engine, x, Engine::kScreenHeight - y);
        uint64_t id = (b && b->button()->interactable) ? b->id() : 0;
        bool changed = id != hovered_;
        hovered_ = id;
        return changed;
    }

    bool pointerDown(Engine&) {
        pressed_ = hovered_;
        pressX_ = pointerX_;
        pressY_ = pointerY_;
        dragged_ = false;
        return true;
    }

    bool pointerUp(Engine& engine) {
        uint64_t target = pressed_;
        pressed_ = 0;
        if (target != 0 && dragged_) {
            // A drag ends where it is released; it is no click.
            dragged_ = false;
            if (Element* e = sdl::findById(engine, target)) {
                if (engine.drag(*e, pointerX_ - pressX_, pressY_ - pointerY_, true)) return true;
            }
        }
        // A click is a press and a release on the same button, delivered between two frames
        // through the same path as the driver's click.
        if (target != 0 && target == hovered_) {
            if (Element* e = sdl::findById(engine, target)) engine.press(*e);
        } else if (target == 0) {
            sdl::dismissAt(engine, pointerX_, Engine::kScreenHeight - pointerY_);
        }
        return true;
    }

    // F11, Ctrl+Q and F1; true when the key was one of them.
    bool appKey(Engine& engine, const SDL_Keysym& key) {
        switch (sdl::appKeyFor(key)) {
            case sdl::AppKey::FullScreen:
                // The page's canvas fills the page; the browser has full screen of its own.
                if (!options_.browser) toggleFullScreen();
                return true;
            case sdl::AppKey::Quit:
                closed_ = true;
                device_->quit();
                return true;
            case sdl::AppKey::Rules:
                if (overlay(engine).active()) return true;
                if (Element* rules = sdl::rulesButton(engine)) engine.press(*rules);
                return true;
            case sdl::AppKey::None:
                break;
        }
        return false;
    }

    bool keyDown(Engine& engine, const SDL_KeyboardEvent& k) {
        if (k.repeat) return false;
        syncFocus(engine);
        SDL_Keycode key = k.keysym.sym;
        if (key == SDLK_TAB || key == SDLK_LEFT || key == SDLK_RIGHT || key == SDLK_UP || key == SDLK_DOWN) {
            bool back = key == SDLK_LEFT || key == SDLK_UP || (key == SDLK_TAB && (k.keysym.mod & KMOD_SHIFT));
            moveFocus(engine, back);
            return true;
        }
        if (focusVisible_ && (key == SDLK_RETURN || key == SDLK_KP_ENTER || key == SDLK_SPACE)) {
            Element* f = sdl::findById(engine, focused_);
            if (f && f->shown() && f->button() && f->button()->interactable && sdl::reachable(engine, *f)) {
                engine.press(*f);
                return true;
            }
        }
        if (Element* b = sdl::buttonForKey(engine, key)) {
            engine.press(*b);
            return true;
        }
        return false;
    }

    void moveFocus(Engine& engine, bool back) {
        std::vector<Element*> list = sdl::focusableButtons(engine);
        focusVisible_ = true;
        // The player's own move comes before a request the focus has not taken yet.
        wantedFocus_ = 0;
        if (list.empty()) {
            focused_ = 0;
            return;
        }
        auto it = std::find_if(list.begin(), list.end(), [&](Element* e) { return e->id() == focused_; });
        if (it == list.end()) {
            focused_ = back ? list.back()->id() : list.front()->id();
            return;
        }
        size_t i = static_cast<size_t>(it - list.begin());
        i = back ? (i + list.size() - 1) % list.size() : (i + 1) % list.size();
        focused_ = list[i]->id();
    }

    // The keyboard focus after a frame (and before a key): it moves to the button the game asked
    // for last, once that button is shown and interactable, and it leaves a button that has been
    // hidden or made non-interactable since, so the next round's keys never press, or the ring
    // never marks, a button of the round before. A button behind a modal dialog keeps the focus:
    // the dialog takes the keys meanwhile, and the focus is there again when it closes.
    void syncFocus(Engine& engine) {
        auto takesFocus = [](const Element* e) { return e && e->shown() && e->button() && e->button()->interactable; };
        const Engine::FocusRequest& request = engine.focusRequest();
        if (request.serial != focusSerial_) {
            focusSerial_ = request.serial;
            wantedFocus_ = request.element;
        }
        if (wantedFocus_ != 0) {
            Element* wanted = sdl::findById(engine, wantedFocus_);
            if (!wanted) {
                wantedFocus_ = 0;
            } else if (takesFocus(wanted)) {
                focused_ = wantedFocus_;
                wantedFocus_ = 0;
            }
        }
        if (focused_ != 0 && !takesFocus(sdl::findById(engine, focused_))) focused_ = 0;
    }

    // ---- the driver's side ----
    void driverDraw(Engine& engine) {
        syncFocus(engine);
        // In the page the next browser frame runs and draws what the driver changed, even when
        // the loop was at rest; the input stays queued for it.
        if (options_.browser) {
            hostPacer_.wake();
            hostNext_ = 0;
            return;
        }
        // Frames under the driver run faster than real time. The window (when there is a real
        // one) is refreshed at most 30 times a second of wall clock; screenshots draw on demand.
        SDL_Event ev;
        while (SDL_PollEvent(&ev)) {
            if (ev.type == SDL_QUIT) device_->quit();
            if (ev.type == SDL_WINDOWEVENT) forceRedraw_ = true;
        }
        pollDecks(engine, false);
        if (offscreen_) return;
        Uint32 t = SDL_GetTicks();
        if (shown_ && t - lastDriverPresent_ < 33) return;
        if (redraw(engine)) lastDriverPresent_ = t;
    }

    bool screenshot(Engine* engine, const std::string& file, std::string& error) {
        if (!engine) {
            error = "No frame has been drawn yet.";
            return false;
        }
        if (!shot_) {
            shot_ = std::make_unique<sdl::SoftwareCanvas>(*fonts_, artDir());
            if (shot_->ok()) shot_->scene().setOverlay([this](sdl::SceneRenderer& s) { drawOverlay(s); });
            if (shot_->ok() && decks_) {
                shot_->scene().setSetDir(decks_->sets().faceSet, decks_->shownDir());
                shot_->scene().setSetDir(decks_->sets().backSet, decks_->shownDir());
            }
        }
        overlay(*engine);
        if (!shot_->ok()) {
            error = fmt::format("Cannot draw the screenshot: {}", SDL_GetError());
            return false;
        }
        shot_->draw(*engine);
        return shot_->savePng(file, error);
    }

    Engine* lastEngine = nullptr;

    // The card art service, made with the engine's card sets on the first frame. Under the
    // driver a deck is rendered before the frame that needs it, so runs repeat.
    void pollDecks(Engine& engine, bool background) {
        if (!decks_) {
            std::string wanted = options_.deck;
            if (wanted.empty() && options_.driver) wanted = CardArt::kFallback;
            decks_ = std::make_unique<sdl::DeckArt>(sdl::findDecks(sdl::systemDataDirs()),
                                                    sdl::gameCardSets(engine.resources()), sdl::defaultDeckCacheRoot(),
                                                    wanted);
            engine.setService<CardArt>(decks_.get());
        }
        if (!decks_->poll(background)) return;
        const sdl::CardSets& sets = decks_->sets();
        for (const std::string* set : {&sets.faceSet, &sets.backSet}) {
            scene_->setSetDir(*set, decks_->shownDir());
            if (shot_ && shot_->ok()) shot_->scene().setSetDir(*set, decks_->shownDir());
        }
        forceRedraw_ = true;
    }

    // The ad panels need the engine, which is made after the window.
    sdl::AdOverlay& overlay(Engine& engine) {
        if (!ads_) ads_ = std::make_unique<sdl::AdOverlay>(engine, !options_.driver);
        return *ads_;
    }
    void drawOverlay(sdl::SceneRenderer& scene) {
        if (ads_) ads_->draw(scene);
    }

private:
    WindowOptions options_;
    SdlDisplay display_;
    // When the app made the window, as it starts: the first frame's time is counted from here
    // (SDL's own clock starts later, with its video).
    std::chrono::steady_clock::time_point created_;
    std::unique_ptr<SdlDevice> device_;
    std::unique_ptr<sdl::FontLibrary> fonts_;
    std::unique_ptr<sdl::SdlAudio> audio_;
    std::unique_ptr<sdl::SceneRenderer> scene_;
    std::unique_ptr<sdl::FramePainter> painter_;
    std::unique_ptr<sdl::PixelCache> pixels_;
    std::unique_ptr<sdl::SoftwareCanvas> shot_;
    std::unique_ptr<sdl::AdOverlay> ads_;
    std::unique_ptr<sdl::DeckArt> decks_;
    bool keepsPicture_ = false;
    std::future<void> prefaulting_;
    // Whether the window's place is kept between runs, and its place as a window (kept while
    // it is full screen).
    bool remember_ = false;
    RecordsStore* records_ = nullptr;
    bool endedOnce_ = false;
    sdl::WindowPlace windowed_;
    int lastOutW_ = 0, lastOutH_ = 0;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    bool offscreen_ = false;
    bool shown_ = false;
    Uint32 shownAt_ = 0;
    bool closed_ = false;
    bool forceRedraw_ = true;
    bool background_ = false;
    bool focusVisible_ = false;
    uint64_t hovered_ = 0;
    uint64_t pressed_ = 0;
    uint64_t focused_ = 0;
    // The game's last focus request seen, and the button it asked for while that button cannot
    // take the focus yet (0: none waiting).
    uint64_t focusSerial_ = 0;
    uint64_t wantedFocus_ = 0;
    float pointerX_ = 0, pointerY_ = 0;
    // Where the pressed button was pressed, and whether the pointer has moved off that point.
    float pressX_ = 0, pressY_ = 0;
    bool dragged_ = false;
    static constexpr float kDragSlop = 6.0f;
    Uint32 lastDriverPresent_ = 0;
    // The loop of a host that owns it (frame and show).
    sdl::FramePacer hostPacer_;
    double hostNext_ = 0;
    double hostNow_ = 0;
    bool hostRan_ = false;
    // The pictures read ahead in the page, and how far.
    bool warmListed_ = false;
    std::vector<std::function<void()>> warm_;
    size_t warmNext_ = 0;
    // When the current browser frame began, for the work ahead's share of it.
    Uint64 frameBegan_ = 0;
    size_t warmFrames_ = 0;
};

void SdlDisplay::draw(Engine& engine) {
    backend_.lastEngine = &engine;
    backend_.driverDraw(engine);
}

bool SdlDisplay::saveScreenshot(const std::string& file, std::string& error) {
    return backend_.screenshot(backend_.lastEngine, file, error);
}

bool SdlDisplay::pumpEvents(Engine& engine) {
    backend_.lastEngine = &engine;
    SDL_Event ev;
    bool open = true;
    while (SDL_PollEvent(&ev)) {
        if (ev.type == SDL_QUIT) open = false;
    }
    return open;
}

}  // namespace

std::unique_ptr<WindowBackend> makeSdlBackend() { return std::make_unique<SdlWindowBackend>(); }

}  // namespace plat
