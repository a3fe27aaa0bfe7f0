#include "platform/sdl/CardDecks.h"

#include <signal.h>

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>

#include "platform/DataPaths.h"
#include "platform/Log.h"
#include "platform/Texts.h"
#include "platform/Template.h"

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

// The Name=, Name[zh_TW]= (or the nearest Chinese one) and SVG= entries of a deck folder's
// index.desktop. The names of other languages are passed over: the English texts use Name=.
bool readIndex(const fs::path& file, std::string& name, std::string& localName, std::string& svg) {
    std::ifstream in(file);
    if (!in) return false;
    // The Traditional Chinese names, best first.
    static const char* const kChinese[] = {"Name[zh_TW]=", "Name[zh_HK]=", "Name[zh_Hant]=", "Name[zh]="};
    size_t localRank = std::size(kChinese);
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.rfind("Name=", 0) == 0 && name.empty()) name = line.substr(5);
        for (size_t r = 0; r < localRank; ++r) {
            std::string_view key = kChinese[r];
            if (line.compare(0, key.size(), key) == 0 && line.size() > key.size()) {
                localName = line.substr(key.size());
                localRank = r;
                break;
            }
        }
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
    std::map<std::string, DeckSource> found;
    std::error_code ec;
    for (const std::string& dir : dataDirs) {
        for (const auto& entry : fs::directory_iterator(fs::path(dir) / "carddecks", ec)) {
            std::string name, localName, svg;
            if (!entry.is_directory(ec) || !readIndex(entry.path() / "index.desktop", name, localName, svg)) continue;
            std::string folder = entry.path().filename().string();
            if (folder.rfind("svg-", 0) == 0) folder = folder.substr(4);
            std::string key = "kde-" + safeKey(folder);
            if (name.empty()) name = titleCase(folder);
            if (localName.empty()) localName = name;
            found.emplace(key, DeckSource{key, name, (entry.path() / svg).string(), localName});
        }
        for (const auto& entry : fs::directory_iterator(fs::path(dir) / "aisleriot" / "cards", ec)) {
            std::string ext = entry.path().extension().string();
            std::string stem = entry.path().stem().string();
            if (!entry.is_regular_file(ec) || (ext != ".svgz" && ext != ".svg")) continue;
            std::string key = "gnome-" + safeKey(stem);
            found.emplace(key, DeckSource{key, titleCase(stem), entry.path().string(), titleCase(stem)});
        }
    }
    std::vector<DeckSource> out;
    for (const std::string& key : preferred()) {
        auto it = found.find(key);
        if (it != found.end()) {
            out.push_back(it->second);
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
    sets.faceSet = cardPictures().faces;
    sets.backSet = cardPictures().backs;
    for (const Sprite* s : resources.loadAllSprites(sets.faceSet)) {
        sets.faceNames.push_back(s->name);
        sets.width = 2 * s->width;
        sets.height = 2 * s->height;
    }
    for (const Sprite* s : resources.loadAllSprites(sets.backSet)) sets.backNames.push_back(s->name);
    return sets;
}

std::string defaultDeckCacheRoot() { return userCachePath("decks"); }

namespace {

uint32_t crc32Of(const unsigned char* data, size_t n, uint32_t crc) {
    static const auto table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t i = 0; i < 256; ++i) {
            uint32_t c = i;
            for (int k = 0; k < 8; ++k) c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    for (size_t i = 0; i < n; ++i) crc = table[(crc ^ data[i]) & 0xff] ^ (crc >> 8);
    return crc;
}

uint32_t bigEndian(const unsigned char* p) {
    return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | uint32_t{p[3]};
}

// Whether file is a whole PNG of width x height: its signature, then chunks whose checksums all
// hold, the header's size, picture data, and the end chunk. Read here, off the main thread,
// without the picture library, which would keep an error text for this thread for good.
bool pngSound(const fs::path& file, int width, int height) {
    std::ifstream in(file, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), {});
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (bytes.size() < 8 || std::memcmp(p, kSignature, 8) != 0) return false;
    size_t at = 8;
    bool header = false, data = false;
    while (at + 12 <= bytes.size()) {
        const uint32_t length = bigEndian(p + at);
        if (length > bytes.size() - at - 12) return false;
        const unsigned char* type = p + at + 4;
        const uint32_t crc = crc32Of(type, length + 4, 0xffffffffu) ^ 0xffffffffu;
        if (crc != bigEndian(type + 4 + length)) return false;
        const std::string name(reinterpret_cast<const char*>(type), 4);
        if (!header) {
            if (name != "IHDR" || length < 8) return false;
            if (bigEndian(type + 4) != static_cast<uint32_t>(width) ||
                bigEndian(type + 8) != static_cast<uint32_t>(height)) {
                return false;
            }
            header = true;
        }
        data = data || name == "IDAT";
        if (name == "IEND") return data;
        at += 12 + length;
    }
    return false;
}

}  // namespace

bool cachedDeckSound(const CardSets& sets, const std::string& dir, std::string& bad) {
    std::error_code ec;
    // Only real folders and files count: a link could lead anywhere outside the cache.
    if (!fs::is_directory(fs::symlink_status(dir, ec))) {
        bad = dir;
        return false;
    }
    auto sound = [&](const std::string& set, const std::string& name) {
        const fs::path file = fs::path(dir) / set / (name + ".png");
        if (!fs::is_directory(fs::symlink_status(fs::path(dir) / set, ec)) ||
            !fs::is_regular_file(fs::symlink_status(file, ec))) {
            bad = file.string();
            return false;
        }
        const bool ok = pngSound(file, sets.width, sets.height);
        if (!ok) bad = file.string();
        return ok;
    };
    for (const std::string& name : sets.faceNames) {
        if (!sound(sets.faceSet, name)) return false;
    }
    for (const std::string& name : sets.backNames) {
        if (!sound(sets.backSet, name)) return false;
    }
    return true;
}

void pruneDeckCache(const std::string& root, const std::string& key, const std::string& keep) {
    // The folders of this deck's pictures at another size or of an older way of rendering them
    // ("<key>-<w>x<h>-v<n>"): no run reads them again once the deck is rendered anew, so the
    // cache keeps one folder a deck, however often the pictures' size changes.
    const std::string prefix = safeKey(key) + "-";
    std::error_code ec;
    for (auto it = fs::directory_iterator(root, ec); !ec && it != fs::directory_iterator(); it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.rfind(prefix, 0) != 0 || it->path() == fs::path(keep)) continue;
        int w = 0, h = 0, v = 0, used = 0;
        const std::string rest = name.substr(prefix.size());
        if (std::sscanf(rest.c_str(), "%dx%d-v%d%n", &w, &h, &v, &used) == 3 && used == static_cast<int>(rest.size())) {
            std::error_code gone;
            fs::remove_all(it->path(), gone);
        }
    }
}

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
    std::vector<CardDeckChoice> out = {{kFallback, "Classic", _("Classic").pick(false)}};
    for (const DeckSource& d : decks_) {
        if (!unreadable_.count(d.key)) out.push_back({d.key, d.name, d.localName.empty() ? d.name : d.localName});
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

void DeckArt::work(std::vector<DeckSource> order) {
    std::string dir, key;
    std::vector<std::pair<bool, std::string>> lines;  // error?, text
    std::vector<std::string> failed;
    for (const DeckSource& deck : order) {
        std::string target = deckCacheDir(cacheRoot_, deck.key, sets_.width, sets_.height);
        std::error_code ec;
        if (fs::exists(fs::symlink_status(target, ec))) {
            // Each cached picture is checked before the deck is used; a deck with one that is
            // missing, damaged, of another size or a link is rendered again.
            std::string bad;
            if (cachedDeckSound(sets_, target, bad)) {
                dir = target;
                key = deck.key;
                break;
            }
            lines.emplace_back(true, fmt::format("Card deck {}: the cached picture {} is missing or cannot be used; "
                                                 "the deck is rendered again",
                                                 deck.name, bad));
            fs::remove_all(target, ec);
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
        if (stopping_) break;
        if (renderDeckApart(deck, sets_, target, error, how)) {
            pruneDeckCache(cacheRoot_, deck.key, target);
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
