#include "platform/sdl/CardDecks.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <librsvg/rsvg.h>

#include <fmt/format.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstring>
#include <filesystem>

#include "platform/sdl/LoadedLibrary.h"

// Rendering a deck's SVG into the card pictures, with the SVG renderer loaded when first needed,
// in a child process of its own.

namespace plat::sdl {

namespace fs = std::filesystem;

namespace {

// The parts of librsvg, cairo and GLib the renderer calls, loaded when first needed.
struct SvgLibrary {
    bool ok = false;
    std::string error;
    decltype(&rsvg_handle_new_from_file) newFromFile = nullptr;
    decltype(&rsvg_handle_has_sub) hasSub = nullptr;
    decltype(&rsvg_handle_get_geometry_for_element) geometry = nullptr;
    decltype(&rsvg_handle_render_element) renderElement = nullptr;
    decltype(&g_object_unref) unref = nullptr;
    decltype(&g_error_free) errorFree = nullptr;
    decltype(&cairo_image_surface_create) surfaceCreate = nullptr;
    decltype(&cairo_create) create = nullptr;
    decltype(&cairo_destroy) destroy = nullptr;
    decltype(&cairo_surface_destroy) surfaceDestroy = nullptr;
    decltype(&cairo_surface_write_to_png) writePng = nullptr;
    decltype(&cairo_surface_flush) flush = nullptr;
    decltype(&cairo_image_surface_get_data) data = nullptr;
    decltype(&cairo_image_surface_get_stride) stride = nullptr;

    static SvgLibrary& get() {
        static std::mutex m;
        static SvgLibrary lib;
        static bool tried = false;
        std::lock_guard<std::mutex> lock(m);
        if (!tried) {
            tried = true;
            lib.load();
        }
        return lib;
    }

private:
    template <class F>
    bool sym(void* handle, const char* name, F& out) {
        return loadedFunction(handle, name, out, error);
    }
    void load() {
        // The libraries stay loaded for the rest of the run: GLib cannot be unloaded safely.
        const char* what = "the SVG renderer";
        void* rsvg = openLibrary("librsvg-2.so.2", what, error);
        void* cairo = rsvg ? openLibrary("libcairo.so.2", what, error) : nullptr;
        void* gobject = cairo ? openLibrary("libgobject-2.0.so.0", what, error) : nullptr;
        void* glib = gobject ? openLibrary("libglib-2.0.so.0", what, error) : nullptr;
        if (!glib) return;
        ok = sym(rsvg, "rsvg_handle_new_from_file", newFromFile) && sym(rsvg, "rsvg_handle_has_sub", hasSub) &&
             sym(rsvg, "rsvg_handle_get_geometry_for_element", geometry) &&
             sym(rsvg, "rsvg_handle_render_element", renderElement) && sym(gobject, "g_object_unref", unref) &&
             sym(glib, "g_error_free", errorFree) && sym(cairo, "cairo_image_surface_create", surfaceCreate) &&
             sym(cairo, "cairo_create", create) && sym(cairo, "cairo_destroy", destroy) &&
             sym(cairo, "cairo_surface_destroy", surfaceDestroy) &&
             sym(cairo, "cairo_surface_write_to_png", writePng) && sym(cairo, "cairo_surface_flush", flush) &&
             sym(cairo, "cairo_image_surface_get_data", data) && sym(cairo, "cairo_image_surface_get_stride", stride);
    }
};

std::string takeError(SvgLibrary& lib, GError* err) {
    std::string text = err && err->message ? err->message : "unknown error";
    if (err) lib.errorFree(err);
    return text;
}

// Renders one element, scaled to fit w x h with its proportions kept and centred, into a PNG.
// The card's logical rectangle (its outline without stroke) is what is fitted: some decks give
// a card an ink rectangle far wider than the card, from hidden parts beside it.
bool RenderElement(SvgLibrary& lib, RsvgHandle* handle, const std::string& id, int w, int h, const std::string& file,
                   std::string& error) {
    RsvgRectangle ink{}, logical{};
    GError* err = nullptr;
    if (!lib.geometry(handle, id.c_str(), &ink, &logical, &err)) {
        error = fmt::format("{}: {}", id, takeError(lib, err));
        return false;
    }
    if (logical.width <= 0 || logical.height <= 0 || ink.width <= 0 || ink.height <= 0) {
        error = fmt::format("{} has no size", id);
        return false;
    }
    // render_element maps the ink rectangle onto the viewport; the viewport is placed so that
    // the logical rectangle lands centred on the picture.
    double scale = std::min(w / logical.width, h / logical.height);
    double ox = (w - logical.width * scale) / 2 - (logical.x - ink.x) * scale;
    double oy = (h - logical.height * scale) / 2 - (logical.y - ink.y) * scale;
    RsvgRectangle viewport{ox, oy, ink.width * scale, ink.height * scale};
    cairo_surface_t* surface = lib.surfaceCreate(CAIRO_FORMAT_ARGB32, w, h);
    cairo_t* cr = lib.create(surface);
    bool ok = lib.renderElement(handle, cr, id.c_str(), &viewport, &err);
    if (!ok) error = fmt::format("{}: {}", id, takeError(lib, err));
    lib.destroy(cr);
    if (ok) {
        // A card is opaque over nearly all of its picture; one that is mostly empty was drawn
        // from parts the renderer does not place as the deck's own program would.
        lib.flush(surface);
        const unsigned char* px = lib.data(surface);
        int stride = lib.stride(surface);
        long opaque = 0;
        for (int y = 0; y < h; ++y) {
            const auto* row = reinterpret_cast<const uint32_t*>(px + static_cast<long>(y) * stride);
            for (int x = 0; x < w; ++x) opaque += (row[x] >> 24) > 200 ? 1 : 0;
        }
        if (opaque < static_cast<long>(w) * h / 2) {
            error = fmt::format("{} draws less than half a card", id.substr(1));
            ok = false;
        }
    }
    if (ok && lib.writePng(surface, file.c_str()) != CAIRO_STATUS_SUCCESS) {
        error = fmt::format("cannot write {}", file);
        ok = false;
    }
    lib.surfaceDestroy(surface);
    return ok;
}

// Some decks draw a card in a group whose outline is not the card's (the figures of a court
// card hang outside it): such a card would come out shrunk, so the deck is not used.
bool sameSizes(SvgLibrary& lib, RsvgHandle* handle, const DeckIds& ids, std::string& error) {
    std::vector<std::string> all = ids.faces;
    all.push_back(ids.back);
    std::vector<RsvgRectangle> rects;
    for (const std::string& id : all) {
        RsvgRectangle ink{}, logical{};
        GError* err = nullptr;
        if (!lib.geometry(handle, id.c_str(), &ink, &logical, &err)) {
            error = fmt::format("{}: {}", id, takeError(lib, err));
            return false;
        }
        rects.push_back(logical);
    }
    std::vector<double> widths, heights;
    for (const auto& r : rects) {
        widths.push_back(r.width);
        heights.push_back(r.height);
    }
    std::nth_element(widths.begin(), widths.begin() + widths.size() / 2, widths.end());
    std::nth_element(heights.begin(), heights.begin() + heights.size() / 2, heights.end());
    double w = widths[widths.size() / 2], h = heights[heights.size() / 2];
    for (size_t i = 0; i < rects.size(); ++i) {
        if (std::abs(rects[i].width - w) > 0.08 * w || std::abs(rects[i].height - h) > 0.08 * h) {
            error = fmt::format("{} is not the size of the other cards", all[i].substr(1));
            return false;
        }
    }
    return true;
}

}  // namespace

bool renderDeck(const DeckSource& deck, const CardSets& sets, const std::string& dir, std::string& error) {
    SvgLibrary& lib = SvgLibrary::get();
    if (!lib.ok) {
        error = lib.error;
        return false;
    }
    if (sets.faceNames.size() != 52 || sets.width <= 0 || sets.height <= 0) {
        error = "the card sprite sets are not 52 faces";
        return false;
    }
    GError* err = nullptr;
    RsvgHandle* handle = lib.newFromFile(deck.file.c_str(), &err);
    if (!handle) {
        error = takeError(lib, err);
        return false;
    }
    DeckIds ids;
    std::string missing;
    bool ok = matchDeckIds([&](const std::string& id) { return lib.hasSub(handle, id.c_str()) != 0; }, ids, missing);
    if (!ok) error = fmt::format("no card named {}", missing);
    std::error_code ec;
    fs::path tmp = fmt::format("{}.part-{}", dir, getpid());
    fs::remove_all(tmp, ec);
    if (ok) {
        fs::create_directories(tmp / sets.faceSet, ec);
        fs::create_directories(tmp / sets.backSet, ec);
        if (ec) {
            error = fmt::format("cannot make {}: {}", tmp.string(), ec.message());
            ok = false;
        }
    }
    if (ok) ok = sameSizes(lib, handle, ids, error);
    for (size_t i = 0; ok && i < 52; ++i) {
        ok = RenderElement(lib, handle, ids.faces[i], sets.width, sets.height,
                           (tmp / sets.faceSet / (sets.faceNames[i] + ".png")).string(), error);
    }
    for (size_t i = 0; ok && i < sets.backNames.size(); ++i) {
        ok = RenderElement(lib, handle, ids.back, sets.width, sets.height,
                           (tmp / sets.backSet / (sets.backNames[i] + ".png")).string(), error);
    }
    lib.unref(handle);
    if (ok) {
        fs::remove_all(dir, ec);
        fs::rename(tmp, dir, ec);
        if (ec) {
            error = fmt::format("cannot move the pictures to {}: {}", dir, ec.message());
            ok = false;
        }
    }
    if (!ok) fs::remove_all(tmp, ec);
    return ok;
}

bool renderDeckApart(const DeckSource& deck, const CardSets& sets, const std::string& dir, std::string& error,
                     const RenderApart& how) {
    if (how.peakKb) *how.peakKb = 0;
    int answer[2];
    if (pipe2(answer, O_CLOEXEC) != 0) {
        error = fmt::format("cannot start the deck renderer: {}", std::strerror(errno));
        return false;
    }
    pid_t pid = fork();
    if (pid < 0) {
        error = fmt::format("cannot start the deck renderer: {}", std::strerror(errno));
        close(answer[0]);
        close(answer[1]);
        return false;
    }
    if (pid == 0) {
        // The child keeps only its end of the pipe: the game's files, its lock among them, and
        // its display connection stay the game's alone. It ends without running the game's exit
        // handlers or flushing its buffers.
        int out = answer[1];
        if (out > 3) close_range(3, static_cast<unsigned>(out) - 1, 0);
        close_range(static_cast<unsigned>(out) + 1, ~0u, 0);
        std::string why;
        std::string reply = renderDeck(deck, sets, dir, why) ? "y" : "n" + why;
        for (size_t sent = 0; sent < reply.size();) {
            ssize_t n = write(out, reply.data() + sent, reply.size() - sent);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            sent += static_cast<size_t>(n);
        }
        _exit(reply[0] == 'y' ? 0 : 1);
    }
    close(answer[1]);
    if (how.running) how.running(pid);
    std::string reply;
    char buf[512];
    bool late = false;
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(how.limitMs);
    for (;;) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
        pollfd wait{answer[0], POLLIN, 0};
        int ready = left.count() > 0 ? poll(&wait, 1, static_cast<int>(left.count())) : 0;
        if (ready < 0 && errno == EINTR) continue;
        if (ready == 0) {
            // Not done in time (a renderer that hangs): it is stopped, and the deck skipped.
            late = true;
            kill(pid, SIGKILL);
            break;
        }
        ssize_t n = read(answer[0], buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        reply.append(buf, static_cast<size_t>(n));
    }
    close(answer[0]);
    if (how.running) how.running(0);
    int status = 0;
    rusage usage{};
    pid_t ended;
    do {
        ended = wait4(pid, &status, 0, &usage);
    } while (ended < 0 && errno == EINTR);
    if (how.peakKb && ended == pid) *how.peakKb = usage.ru_maxrss;
    if (!reply.empty() && reply[0] == 'y') return true;
    if (!reply.empty()) {
        error = reply.substr(1);
        return false;
    }
    // No answer: the renderer died. What it had written beside the folder goes.
    std::error_code ec;
    fs::remove_all(fmt::format("{}.part-{}", dir, pid), ec);
    if (late) {
        error = fmt::format("the deck renderer was stopped after {} s", how.limitMs / 1000);
    } else if (ended == pid && WIFSIGNALED(status)) {
        error = fmt::format("the deck renderer stopped on signal {}", WTERMSIG(status));
    } else {
        error = "the deck renderer ended without an answer";
    }
    return false;
}

}  // namespace plat::sdl
