/*
 * Finds the card decks installed on the desktop, renders one into PNG files named after the game's
 * own card sprites, and keeps the pictures in a cache folder. DeckArt::poll starts a worker
 * thread, which walks the candidate decks until one is cached or renders; each rendering runs in a
 * forked child that answers through a pipe. The worker leaves its result, log lines and failed
 * keys under mutex_, and a later poll takes them over. A deck folder gets its final name after its
 * last picture is written, so a folder that exists counts as a finished deck.
 */
#include "platform/sdl/CardDecks.h"

#include <dlfcn.h>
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
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>

#include "platform/DataPaths.h"
#include "platform/Log.h"
#include "platform/Template.h"
#include "platform/sdl/LoadedLibrary.h"

namespace plat::sdl {

namespace fs = std::filesystem;

namespace {

// Bumped when the way pictures are rendered changes, so old caches are not read.
constexpr int kCacheVersion = 1;

// Decks with drawn court figures and large indices with the suit in both corners, best first;
// every other deck follows in name order. The order is set by what can be read where cards are
// smallest: the NiuNiu table's computer seats, fanned so only a strip of each card's left edge
// shows, in a window of 480 x 720, where a card's index is a few pixels tall. Ornamental and
// Tango draw a bold rank with its suit under it in both corners, and their court cards are
// drawn figures (crowned king and queen, jack), so every fanned card still reads; Ornamental's
// index is the boldest of the two. Ancient Egyptians has portraits for its courts and an index
// that still reads, though smaller. Bellot and Standard have the finest court figures but
// indices too small to read with confidence at that size, so they come after.
const std::vector<std::string>& preferred() {
    // These must equal the keys findDecks builds: "kde-" or "gnome-" and the folder or file name
    // after safeKey. A key with no installed deck is passed over there.
    static const std::vector<std::string> order = {
        "gnome-ornamental", "gnome-tango", "kde-ancient-egyptians", "gnome-bellot", "kde-standard",
        "gnome-paris",      "kde-oxygen",  "gnome-anglo",
    };
    return order;
}

// Makes a name fit for a key and a folder name: ASCII capitals become small letters, and a byte
// outside a-z, 0-9, '-' and '_' becomes '_', so "My Deck" gives "my_deck". A UTF-8 letter of three
// bytes turns into three underscores, and different names can end up as the same key.
std::string safeKey(std::string s) {
    for (char& c : s) {
        bool ok = (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        } else if (!ok) {
            c = '_';
        }
    }
    return s;
}

// The Name= and SVG= entries of a deck folder's index.desktop.
bool readIndex(const fs::path& file, std::string& name, std::string& svg) {
    std::ifstream in(file);
    if (!in) return false;
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // The first non-empty Name= is kept, while a later SVG= replaces an earlier one. A
        // translated entry such as "Name[de]=" does not match, since the '=' must follow directly.
        // A missing name is not a failure, as findDecks then makes one from the folder.
        if (line.rfind("Name=", 0) == 0 && name.empty()) name = line.substr(5);
        if (line.rfind("SVG=", 0) == 0) svg = line.substr(4);
    }
    return !svg.empty();
}

// Turns a file name into a title: "ancient_egyptians" becomes "Ancient Egyptians". Any other
// character ends the start of a word, so "3d" keeps its small d.
std::string titleCase(std::string s) {
    bool start = true;
    for (char& c : s) {
        if (c == '_' || c == '-') {
            c = ' ';
            start = true;
        } else if (start && c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
            start = false;
        } else {
            start = false;
        }
    }
    return s;
}

// The parts of librsvg, cairo and GLib the renderer calls, loaded when first needed.
struct SvgLibrary {
    bool ok = false;
    std::string error;
    // decltype takes the signatures from the library headers without referring to the functions
    // themselves, so nothing here has to be linked, and a call with wrong arguments still fails to
    // compile.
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

    // Loading is tried once per process and the outcome, good or bad, is kept in ok and error.
    // Under renderDeckApart the first call happens in the forked child, so the libraries are
    // loaded there and the parent's copy stays untouched.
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
        // Each library is opened only if the one before it was, so a null glib stands for a
        // failure anywhere in the chain, and the later names are not tried after it.
        void* rsvg = openLibrary("librsvg-2.so.2", what, error);
        void* cairo = rsvg ? openLibrary("libcairo.so.2", what, error) : nullptr;
        void* gobject = cairo ? openLibrary("libgobject-2.0.so.0", what, error) : nullptr;
        void* glib = gobject ? openLibrary("libglib-2.0.so.0", what, error) : nullptr;
        if (!glib) return;
        // The chain stops at the first function that is not found. ok is therefore true only when
        // all the pointers are set, and callers must test it before using any of them.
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

// Takes over err: the text is copied out before the error is freed, so the caller must not touch
// err afterwards. A null err is accepted and gives "unknown error".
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
    // The scale divides by the logical size, so a zero there has to be caught first.
    if (logical.width <= 0 || logical.height <= 0 || ink.width <= 0 || ink.height <= 0) {
        error = fmt::format("{} has no size", id);
        return false;
    }
    // render_element maps the ink rectangle onto the viewport; the viewport is placed so that
    // the logical rectangle lands centred on the picture.
    double scale = std::min(w / logical.width, h / logical.height);
    // For a 200 x 300 picture, a logical rectangle of 100 x 150 at (10, 10) and an ink rectangle
    // of 120 x 160 at (0, 5), the scale is 2, ox is 0 - 10 * 2 = -20 and oy is 0 - 5 * 2 = -10.
    // The viewport is then 240 x 320 at (-20, -10), and the card's outline starts at -20 + 10 * 2
    // = 0, the picture's left edge.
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
        // The pixels are read directly from cairo's memory. The stride is in bytes and may be more
        // than 4 * w, so each row is located with it and not with the width.
        const unsigned char* px = lib.data(surface);
        int stride = lib.stride(surface);
        long opaque = 0;
        for (int y = 0; y < h; ++y) {
            const auto* row = reinterpret_cast<const uint32_t*>(px + static_cast<long>(y) * stride);
            // ARGB32 keeps alpha in the top eight bits of each 32-bit pixel. Above 200 of 255
            // counts as opaque, which leaves out faint edges and shadows.
            for (int x = 0; x < w; ++x) opaque += (row[x] >> 24) > 200 ? 1 : 0;
        }
        // A 200 x 300 picture has 60000 pixels, so it needs at least 30000 opaque ones. The
        // message drops the '#' that starts the id.
        if (opaque < static_cast<long>(w) * h / 2) {
            error = fmt::format("{} draws less than half a card", id.substr(1));
            ok = false;
        }
    }
    // Nothing is written for a card that failed above. The surface is released below on success
    // and failure alike.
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
    // The back is measured along with the faces, because renderDeck draws both at one picture
    // size.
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
    // The median serves as the deck's normal size, since a few odd cards do not move it as they
    // would an average; with 52 faces and a back it is the element at index 26. nth_element
    // reorders its input, so it works on the separate width and height lists and rects keeps the
    // order of all.
    std::nth_element(widths.begin(), widths.begin() + widths.size() / 2, widths.end());
    std::nth_element(heights.begin(), heights.begin() + heights.size() / 2, heights.end());
    double w = widths[widths.size() / 2], h = heights[heights.size() / 2];
    for (size_t i = 0; i < rects.size(); ++i) {
        // A card may differ by 8 percent either way: with a median width of 100, widths from 92 to
        // 108 pass.
        if (std::abs(rects[i].width - w) > 0.08 * w || std::abs(rects[i].height - h) > 0.08 * h) {
            error = fmt::format("{} is not the size of the other cards", all[i].substr(1));
            return false;
        }
    }
    return true;
}

}  // namespace

std::vector<std::string> systemDataDirs() {
    std::vector<std::string> dirs;
    const char* env = std::getenv("XDG_DATA_DIRS");
    // An empty variable counts the same as an unset one, and both give the two standard folders.
    std::string list = env && *env ? env : "/usr/local/share:/usr/share";
    size_t start = 0;
    while (start <= list.size()) {
        size_t end = list.find(':', start);
        if (end == std::string::npos) end = list.size();
        // Empty entries are dropped, so "/a::/b" gives "/a" and "/b". After the last entry start
        // becomes size + 1, which ends the loop.
        if (end > start) dirs.push_back(list.substr(start, end - start));
        start = end + 1;
    }
    return dirs;
}

std::vector<DeckSource> findDecks(const std::vector<std::string>& dataDirs) {
    // Filling goes through emplace, which keeps the entry already there: of two decks with the
    // same key, the one from the earlier data folder wins. The map's key order later becomes the
    // order of the decks outside the preferred list.
    std::map<std::string, DeckSource> found;
    std::error_code ec;
    for (const std::string& dir : dataDirs) {
        // With an error code given, a folder that is missing or cannot be opened yields no entries
        // instead of an exception, so a data folder without decks is simply passed by.
        for (const auto& entry : fs::directory_iterator(fs::path(dir) / "carddecks", ec)) {
            std::string name, svg;
            if (!entry.is_directory(ec) || !readIndex(entry.path() / "index.desktop", name, svg)) continue;
            std::string folder = entry.path().filename().string();
            if (folder.rfind("svg-", 0) == 0) folder = folder.substr(4);
            std::string key = "kde-" + safeKey(folder);
            if (name.empty()) name = titleCase(folder);
            found.emplace(key, DeckSource{key, name, (entry.path() / svg).string()});
        }
        for (const auto& entry : fs::directory_iterator(fs::path(dir) / "aisleriot" / "cards", ec)) {
            std::string ext = entry.path().extension().string();
            std::string stem = entry.path().stem().string();
            if (!entry.is_regular_file(ec) || (ext != ".svgz" && ext != ".svg")) continue;
            std::string key = "gnome-" + safeKey(stem);
            found.emplace(key, DeckSource{key, titleCase(stem), entry.path().string()});
        }
    }
    std::vector<DeckSource> out;
    for (const std::string& key : preferred()) {
        auto it = found.find(key);
        if (it != found.end()) {
            out.push_back(it->second);
            // Taken out once placed, so that the loop over the remaining decks does not list it a
            // second time.
            found.erase(it);
        }
    }
    for (auto& [key, deck] : found) out.push_back(deck);
    return out;
}

bool matchDeckIds(const std::function<bool(const std::string&)>& hasId, DeckIds& ids, std::string& missing) {
    static const char* kSuits[] = {"diamond", "club", "heart", "spade"};
    static const char* kRanks[] = {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "jack", "queen", "king"};
    // rank_suit (the deck folders) or suit_rank (the deck files).
    const std::vector<std::function<std::string(const char*, const char*)>> schemes = {
        [](const char* suit, const char* rank) { return fmt::format("{}_{}", rank, suit); },
        [](const char* suit, const char* rank) { return fmt::format("{}_{}", suit, rank); },
    };
    // The longest run of faces found so far is kept here across the schemes, and its length
    // decides which missing card is reported.
    ids.faces.clear();
    for (const auto& scheme : schemes) {
        std::vector<std::string> faces;
        for (int i = 0; i < 52; ++i) {
            // Faces go suit by suit, thirteen ranks each: i = 17 is suit 17 / 13 = 1 and rank
            // index 17 % 13 = 4, so "#5_club" or "#club_5". renderDeck draws the face at index i
            // under the sprite name at the same index, so the two orders have to agree.
            std::string id = "#" + scheme(kSuits[i / 13], kRanks[i % 13]);
            if (!hasId(id)) {
                // The report comes from the scheme that got furthest. If rank_suit fails at i =
                // 50, missing is "queen_spade"; suit_rank then fails at once with 0 faces, fewer
                // than 50, and leaves that name standing.
                if (faces.size() >= ids.faces.size()) missing = id.substr(1);
                break;
            }
            faces.push_back(id);
        }
        if (faces.size() > ids.faces.size()) ids.faces = faces;
        if (ids.faces.size() == 52) break;
    }
    if (ids.faces.size() != 52) return false;
    for (const char* back : {"#back", "#Back", "#card_back"}) {
        if (hasId(back)) {
            ids.back = back;
            return true;
        }
    }
    missing = "back";
    return false;
}

CardSets gameCardSets(Resources& resources) {
    CardSets sets;
    sets.faceSet = "Niuniu/Sprite/52張牌_1";
    sets.backSet = "BlackJack/Sprite/CardBack";
    for (const Sprite* s : resources.loadAllSprites(sets.faceSet)) {
        sets.faceNames.push_back(s->name);
        // Pictures are made at twice the sprite's size, so a 100 x 140 sprite gives 200 x 280.
        // Each pass overwrites the last, so the final sprite in the list sets the size for the
        // whole deck.
        sets.width = 2 * s->width;
        sets.height = 2 * s->height;
    }
    for (const Sprite* s : resources.loadAllSprites(sets.backSet)) sets.backNames.push_back(s->name);
    return sets;
}

bool renderDeck(const DeckSource& deck, const CardSets& sets, const std::string& dir, std::string& error) {
    SvgLibrary& lib = SvgLibrary::get();
    if (!lib.ok) {
        error = lib.error;
        return false;
    }
    // The loops below index 52 faces by position, and the scale needs a size above zero.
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
    // Pictures first go to a folder beside the final one, named with this process's id. Under
    // renderDeckApart that is the child's id, which the parent uses to find the same folder if the
    // child dies.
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
        // A rename cannot replace a folder that has files in it, so an old one is removed first.
        // The rename comes after the last picture, which is what lets DeckArt::work take the
        // folder's existence as proof that the deck is complete.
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

// Runs renderDeck in a forked child, so a crash or hang in the SVG libraries costs one deck and
// not the game. The child answers "y", or "n" followed by the reason; a pipe that closes without
// an answer means that it died.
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
        // With out = 5 this closes 3 and 4, and the next call closes 6 and up. With out = 3 there
        // is nothing below to close, and the range 3 to 2 would be invalid.
        if (out > 3) close_range(3, static_cast<unsigned>(out) - 1, 0);
        close_range(static_cast<unsigned>(out) + 1, ~0u, 0);
        std::string why;
        std::string reply = renderDeck(deck, sets, dir, why) ? "y" : "n" + why;
        // write may take only part of a long reason or be interrupted by a signal, so it goes on
        // from the bytes already sent.
        for (size_t sent = 0; sent < reply.size();) {
            ssize_t n = write(out, reply.data() + sent, reply.size() - sent);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            sent += static_cast<size_t>(n);
        }
        _exit(reply[0] == 'y' ? 0 : 1);
    }
    // While the parent held this end open, read would never report the end of the pipe, and a dead
    // child would go unnoticed until the time limit.
    close(answer[1]);
    if (how.running) how.running(pid);
    std::string reply;
    char buf[512];
    bool late = false;
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(how.limitMs);
    for (;;) {
        // The wait is worked out anew from the fixed deadline each time round, so interruptions
        // and partial answers do not extend the limit. Once the deadline has passed, ready is 0
        // without a call to poll.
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
    // The owner is told to forget the process id before wait4 reaps the child. After that the
    // system may give the number to another process, and a late kill would hit the wrong one.
    if (how.running) how.running(0);
    int status = 0;
    rusage usage{};
    pid_t ended;
    // The child is reaped however it ended, so no zombie remains, and its peak memory comes with
    // the exit status.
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
    // Lateness is tested before the signal, because a child stopped at the limit also ends on a
    // signal, SIGKILL, and would otherwise be reported as a crash.
    if (late) {
        error = fmt::format("the deck renderer was stopped after {} s", how.limitMs / 1000);
    } else if (ended == pid && WIFSIGNALED(status)) {
        error = fmt::format("the deck renderer stopped on signal {}", WTERMSIG(status));
    } else {
        error = "the deck renderer ended without an answer";
    }
    return false;
}

std::string defaultDeckCacheRoot() { return userCachePath("decks"); }

std::string deckCacheDir(const std::string& root, const std::string& key, int width, int height) {
    // Size and version are part of the name, so a change of either leads to a new folder and not
    // to old pictures: "kde-oxygen" at 200 x 280 gives "kde-oxygen-200x280-v1" under the root.
    return fmt::format("{}/{}-{}x{}-v{}", root, safeKey(key), width, height, kCacheVersion);
}

// ---- the service ----

DeckArt::DeckArt(std::vector<DeckSource> decks, CardSets sets, std::string cacheRoot, std::string wanted)
    : decks_(std::move(decks)), sets_(std::move(sets)), cacheRoot_(std::move(cacheRoot)), wanted_(std::move(wanted)) {}

// The child is killed before the join; otherwise the join could last until the rendering finished
// or reached its time limit.
DeckArt::~DeckArt() {
    stopRenderer();
    join();
}

void DeckArt::stopRenderer() {
    std::lock_guard<std::mutex> lock(childMutex_);
    // stopping_ is set and child_ read under the same lock that the worker's running callback
    // takes. A child reported earlier is killed here, and one reported later is killed by the
    // callback, which then sees stopping_.
    stopping_ = true;
    if (child_ > 0) kill(child_, SIGKILL);
}

void DeckArt::join() {
    if (worker_.joinable()) worker_.join();
}

std::vector<CardDeckChoice> DeckArt::decks() const {
    std::vector<CardDeckChoice> out = {{kFallback, "Classic"}};
    for (const DeckSource& d : decks_) {
        if (!unreadable_.count(d.key)) out.push_back({d.key, d.name});
    }
    return out;
}

std::string DeckArt::current() const {
    // An explicit choice is reported at once, even before its pictures are ready. Without one it
    // is the deck on show, or else the first deck not known to be unreadable.
    if (!wanted_.empty()) return wanted_;
    if (!shownKey_.empty()) return shownKey_;
    for (const DeckSource& d : decks_) {
        if (!unreadable_.count(d.key)) return d.key;
    }
    return kFallback;
}

// Only records the wish; the next poll notices that wanted_ differs from started_ and does the
// work. An unknown key returns false and leaves the earlier choice in place.
bool DeckArt::choose(const std::string& key) {
    if (key == kFallback) {
        wanted_ = key;
        return true;
    }
    for (const DeckSource& d : decks_) {
        if (d.key == key) {
            wanted_ = key;
            return true;
        }
    }
    return false;
}

// Runs on the worker thread. It gathers its result, log lines and failed keys in local variables
// and hands them over together at the end, so mutex_ is not held during a rendering that may take
// long.
void DeckArt::work(std::vector<DeckSource> order) {
    std::string dir, key;
    std::vector<std::pair<bool, std::string>> lines;  // error?, text
    std::vector<std::string> failed;
    for (const DeckSource& deck : order) {
        std::string target = deckCacheDir(cacheRoot_, deck.key, sets_.width, sets_.height);
        std::error_code ec;
        if (fs::is_directory(target, ec)) {
            dir = target;
            key = deck.key;
            break;
        }
        std::string error;
        long peakKb = 0;
        RenderApart how;
        how.peakKb = &peakKb;
        how.running = [this](int pid) {
            std::lock_guard<std::mutex> lock(childMutex_);
            child_ = pid;
            if (pid > 0 && stopping_) kill(pid, SIGKILL);
        };
        // Without this test, a stop that killed one child would be followed by a new child for the
        // next deck in the order.
        if (stopping_) break;
        if (renderDeckApart(deck, sets_, target, error, how)) {
            lines.emplace_back(false, fmt::format("Card deck {} rendered into {} (renderer's peak memory {:.1f} MB)",
                                                  deck.name, target, peakKb / 1024.0));
            dir = target;
            key = deck.key;
            break;
        }
        lines.emplace_back(true,
                           fmt::format("Card deck {} ({}) cannot be read, skipped: {}", deck.name, deck.file, error));
        failed.push_back(deck.key);
    }
    std::lock_guard<std::mutex> lock(mutex_);
    resultDir_ = dir;
    resultKey_ = key;
    for (auto& l : lines) logLines_.push_back(std::move(l));
    for (auto& f : failed) failed_.push_back(std::move(f));
    done_ = true;
}

bool DeckArt::poll(bool background) {
    // A caller that does not want background work waits here for the worker. Once done_ is set the
    // thread has nothing left but to return, so that join is short.
    if (!background || done_) join();
    if (done_) {
        std::vector<std::pair<bool, std::string>> lines;
        std::vector<std::string> failed;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            lines.swap(logLines_);
            failed.swap(failed_);
        }
        for (const auto& [isError, text] : lines) isError ? logError(text) : logDebug(text);
        // Keys are only added to this set, so a deck that failed once is not tried again by this
        // object and disappears from decks().
        unreadable_.insert(failed.begin(), failed.end());
    }
    bool changed = false;
    if (done_ && !worker_.joinable()) {
        std::string dir, key;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            dir = resultDir_;
            key = resultKey_;
        }
        // A result is shown only if it belongs to the current choice. If the person chose another
        // deck meanwhile, started_ differs from wanted_, the result is passed over, and the block
        // below starts on the new choice.
        if (startedOnce_ && started_ == wanted_ && (dir != shownDir_ || key != shownKey_)) {
            shownDir_ = dir;
            shownKey_ = key;
            changed = true;
        }
    }
    if ((!startedOnce_ || started_ != wanted_) && done_) {
        startedOnce_ = true;
        started_ = wanted_;
        std::vector<DeckSource> order;
        if (wanted_ != kFallback && !cacheRoot_.empty()) {
            for (const DeckSource& d : decks_) {
                // A chosen deck is tried alone, with no other deck as a substitute. An empty
                // wanted_ puts every readable deck in the order, and the worker stops at the first
                // that succeeds.
                if (d.key == wanted_ && !unreadable_.count(d.key)) order.push_back(d);
            }
            if (wanted_.empty()) {
                for (const DeckSource& d : decks_) {
                    if (!unreadable_.count(d.key)) order.push_back(d);
                }
            }
        }
        // Nothing to render: the fallback was chosen, there is no cache folder, or no readable
        // deck matches. The change counts only if a deck's pictures were on show before.
        if (order.empty()) {
            changed = !shownDir_.empty();
            shownDir_.clear();
            shownKey_ = kFallback;
            {
                std::lock_guard<std::mutex> lock(mutex_);
                // The stored result has to change too. The next poll compares it with what is
                // shown, and an old folder left here would bring the previous deck back.
                resultDir_.clear();
                resultKey_ = shownKey_;
            }
            return changed;
        }
        // Cleared before the thread starts; done afterwards, it could wipe out the true set by a
        // worker that finished quickly.
        done_ = false;
        worker_ = std::thread([this, order] { work(order); });
        // The second call joins the new worker and takes its result. started_ now equals wanted_,
        // so that call starts no further work and the recursion ends there.
        if (!background) return poll(false) || changed;
    }
    return changed;
}

}  // namespace plat::sdl
