#include "platform/sdl/Fonts.h"

#include <fmt/format.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>

#include "platform/DataPaths.h"
#include "platform/Log.h"
#include "platform/Utf8.h"
#include "platform/sdl/PixelCache.h"

namespace plat::sdl {

namespace {

constexpr const char* kCacheHeader = "cardroom-fonts 1";
constexpr const char* kWeightNames[2] = {"regular", "bold"};
// Made again when the way a face is cut changes.
constexpr int kCutVersion = 1;

std::string envFolder(const char* variable, const char* under, const char* homeFallback) {
    const char* v = std::getenv(variable);
    if (v && *v == '/') return std::string(v) + under;
    const char* home = std::getenv("HOME");
    if (home && *home == '/') return std::string(home) + homeFallback;
    return "";
}

// The modification times of fontconfig's cache folders and of the font folders a user adds
// fonts to: fc-cache rewrites the first when system fonts are installed, and a font copied into
// one of the others changes that folder. A folder that is not there counts as -1.
std::string foldersStamp() {
    const std::string folders[] = {
        "/var/cache/fontconfig",
        envFolder("XDG_CACHE_HOME", "/fontconfig", "/.cache/fontconfig"),
        envFolder("XDG_DATA_HOME", "/fonts", "/.local/share/fonts"),
        envFolder("HOME", "/.fonts", "/.fonts"),
        "/usr/local/share/fonts",
    };
    std::string stamp = "folders";
    for (const std::string& folder : folders) {
        struct stat st {};
        long long t = -1;
        if (!folder.empty() && ::stat(folder.c_str(), &st) == 0) {
            t = static_cast<long long>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
        }
        stamp += fmt::format(" {}", t);
    }
    return stamp;
}

uint64_t digest(std::string_view bytes) { return std::hash<std::string_view>{}(bytes); }

bool readFile(const std::string& path, std::string& bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

// The start of the names of a weight's cut copies of one face and list; the digest of the copy's
// bytes and ".otf" follow.
std::string cutPrefix(bool bold, uint64_t key) { return fmt::format("{}-{:016x}-", kWeightNames[bold ? 1 : 0], key); }

// The name of a cut copy: its prefix, then the digest of its bytes, so a copy whose bytes changed
// since (truncated, overwritten) is not taken for it.
std::string cutName(const std::string& prefix, std::string_view bytes) {
    return fmt::format("{}{:016x}.otf", prefix, digest(bytes));
}

// Writes the file beside its place and renames it into it, so a reader never sees half of it;
// false (and nothing left behind) when it could not.
bool writeReplacing(const std::string& path, std::string_view bytes) {
    const std::string part = fmt::format("{}.{}.part", path, static_cast<long>(::getpid()));
    std::FILE* out = std::fopen(part.c_str(), "wb");
    if (!out) return false;
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
    ok = std::fclose(out) == 0 && ok;
    if (!ok || std::rename(part.c_str(), path.c_str()) != 0) {
        std::remove(part.c_str());
        return false;
    }
    return true;
}

// Cuts the face and keeps the copy in folder, then removes the weight's other copies (of an
// earlier face or list, or damaged). Runs on a thread of its own: it touches only what it is given.
void makeCut(const std::string& folder, bool bold, const std::string& prefix, const std::string& file, int index,
             const std::vector<char32_t>& characters) {
    std::string bytes = cutFace(file, index, characters);
    if (bytes.empty()) return;
    const std::string name = cutName(prefix, bytes);
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (!writeReplacing(folder + "/" + name, bytes)) return;
    const std::string weight = std::string(kWeightNames[bold ? 1 : 0]) + "-";
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        const std::string other = entry.path().filename().string();
        if (other != name && other.compare(0, weight.size(), weight) == 0) std::filesystem::remove(entry.path(), ec);
    }
}

}  // namespace

FontLibrary::FontLibrary(std::string cacheFile, FontMatcher match, FontCuts cuts)
    : cacheFile_(std::move(cacheFile)),
      match_(match ? std::move(match) : FontMatcher(matchFont)),
      cuts_(std::move(cuts)) {
    ttfReady_ = TTF_WasInit() > 0 || TTF_Init() == 0;
    // A configuration of the user's own choosing is always asked.
    if (std::getenv("FONTCONFIG_FILE") || std::getenv("FONTCONFIG_PATH")) cacheFile_.clear();
}

std::string FontLibrary::DefaultCacheFile() { return userCachePath("fonts"); }

FontCuts FontLibrary::DefaultCuts(bool userCaches) {
    FontCuts cuts;
    const char* chosen = std::getenv("CARDROOM_FONT_CUTS");
    if (chosen && *chosen) {
        cuts.folder = chosen;
    } else if (userCaches) {
        cuts.folder = userCachePath("faces");
    }
    cuts.characters = dataPaths().art + "/fonts/characters.txt";
    return cuts;
}

// The cache file is, line by line: the header, the folders' stamp, then per weight found
// "<weight> <face index> <size> <mtime ns> <file>", then "end". The weight's entry is used only
// when the whole file reads so and the entry's file still has that size and time.
bool FontLibrary::fromCache(bool bold, Face& f) const {
    if (cacheFile_.empty()) return false;
    std::ifstream in(cacheFile_);
    std::string line;
    if (!std::getline(in, line) || line != kCacheHeader) return false;
    if (!std::getline(in, line) || line != foldersStamp()) return false;
    bool found = false, ended = false;
    Face entry;
    while (std::getline(in, line)) {
        if (ended) return false;  // nothing may follow the end
        if (line == "end") {
            ended = true;
            continue;
        }
        std::istringstream fields(line);
        std::string weight, file;
        long long index = -1, size = -1, mtime = -1;
        if (!(fields >> weight >> index >> size >> mtime) || fields.get() != ' ' || !std::getline(fields, file)) {
            return false;
        }
        if ((weight != kWeightNames[0] && weight != kWeightNames[1]) || index < 0 || index > 0xffff || size < 0 ||
            file.empty() || file[0] != '/') {
            return false;
        }
        if (weight != kWeightNames[bold ? 1 : 0]) continue;
        int64_t haveSize = 0, haveMtime = 0;
        if (!fileStamp(file, haveSize, haveMtime) || haveSize != size || haveMtime != mtime) return false;
        entry.file = file;
        entry.index = static_cast<int>(index);
        found = true;
    }
    if (!ended || !found) return false;
    f.file = entry.file;
    f.index = entry.index;
    return true;
}

void FontLibrary::writeCache() const {
    if (cacheFile_.empty()) return;
    std::string text = fmt::format("{}\n{}\n", kCacheHeader, foldersStamp());
    for (int bold = 0; bold < 2; ++bold) {
        Face f = bold ? boldFace_ : regularFace_;
        // A weight not looked up in this run keeps the entry an earlier run wrote for it.
        if (!f.looked && !fromCache(bold != 0, f)) continue;
        int64_t size = 0, mtime = 0;
        if (f.file.empty() || f.file[0] != '/' || !fileStamp(f.file, size, mtime)) continue;
        text += fmt::format("{} {} {} {} {}\n", kWeightNames[bold], f.index, size, mtime, f.file);
    }
    text += "end\n";
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(cacheFile_).parent_path(), ec);
    writeReplacing(cacheFile_, text);
}

FontLibrary::~FontLibrary() {
    settle();
    if (cutting_.joinable()) cutting_.join();
    for (Open* opened : {whole_, cut_}) {
        for (int w = 0; w < 2; ++w) {
            if (opened[w].font) TTF_CloseFont(opened[w].font);
        }
    }
}

FontLibrary::Face& FontLibrary::face(bool bold) {
    Face& f = bold ? boldFace_ : regularFace_;
    if (!f.looked) {
        f.looked = true;
        if (fromCache(bold, f)) return f;
        if (!match_("zh-tw", bold, f.file, f.index) && bold) {
            // No bold face: the regular one serves.
            f = face(false);
            f.looked = true;
        }
        writeCache();
    }
    return f;
}

void FontLibrary::log(bool error, std::string text) {
    if (aside_) {
        kept_.emplace_back(error, std::move(text));
    } else if (error) {
        logError(text);
    } else {
        logDebug(text);
    }
}

void FontLibrary::openAhead() {
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
    // The page has no threads: the first text opens its face.
#else
    settle();
    if (!ttfReady_) return;
    aside_ = true;
    opening_ = std::thread([this] {
        // The size of most texts; a text at another size sets its own.
        constexpr int kSize = 24;
        for (bool bold : {true, false}) {
            if (!listed("") || !openCut(kSize, bold)) openWhole(kSize, bold);
        }
    });
#endif
}

void FontLibrary::settle() {
    if (!opening_.joinable()) return;
    opening_.join();
    aside_ = false;
    for (auto& [error, text] : kept_) log(error, std::move(text));
    kept_.clear();
}

bool FontLibrary::listed(std::string_view text) {
    if (cuts_.folder.empty()) return false;
    if (!listRead_) {
        listRead_ = true;
        if (readFile(cuts_.characters, listText_)) {
            size_t i = 0;
            char32_t c = 0;
            while (nextCodePoint(listText_, i, c)) listed_.push_back(c);
            std::sort(listed_.begin(), listed_.end());
            // A list that is not all characters is not the build's: no cut is made from it.
            if (i != listText_.size()) listed_.clear();
        }
        if (listed_.empty())
            log(false, fmt::format("No list of characters in {}: the fonts are not cut", cuts_.characters));
    }
    if (listed_.empty()) return false;
    size_t i = 0;
    char32_t c = 0;
    while (nextCodePoint(text, i, c)) {
        // Line ends are where the text is split, never drawn.
        if (c != '\n' && !std::binary_search(listed_.begin(), listed_.end(), c)) return false;
    }
    return i == text.size();
}

TTF_Font* FontLibrary::atSize(Open& o, int pixelSize) {
    if (o.font && o.size != pixelSize) {
        if (TTF_SetFontSize(o.font, pixelSize) != 0) return nullptr;
        o.size = pixelSize;
    }
    return o.font;
}

TTF_Font* FontLibrary::openCut(int pixelSize, bool bold) {
    Open& o = cut_[bold ? 1 : 0];
    if (!o.tried) {
        o.tried = true;
        const Face& f = face(bold);
        int64_t size = 0, mtime = 0;
        if (f.file.empty() || !fileStamp(f.file, size, mtime)) return nullptr;
        const std::string prefix = cutPrefix(bold, digest(fmt::format("cut {}\n{}\n{}\n{}\n{}\n{}", kCutVersion, f.file,
                                                                      f.index, size, mtime, listText_)));
        // A copy is opened only when its bytes are the ones its name was given for.
        std::error_code ec;
        for (const auto& entry : std::filesystem::directory_iterator(cuts_.folder, ec)) {
            const std::string name = entry.path().filename().string();
            std::string bytes;
            if (name.compare(0, prefix.size(), prefix) != 0 || !readFile(entry.path().string(), bytes) ||
                name != cutName(prefix, bytes)) {
                continue;
            }
            o.font = TTF_OpenFontIndex(entry.path().c_str(), pixelSize, 0);
            if (o.font) {
                o.size = pixelSize;
                o.path = entry.path().string();
                log(false, fmt::format("Texts are drawn with {}{}", o.path, bold ? " in bold" : ""));
                break;
            }
        }
        if (!o.font) {
            // This run draws with the whole face; the next one finds the copy. One cut at a time
            // (each holds megabytes while it runs): this one waits for the one before.
            cutting_ = std::thread([before = std::move(cutting_), folder = cuts_.folder, bold, prefix, file = f.file,
                                    index = f.index, characters = listed_]() mutable {
                if (before.joinable()) before.join();
                makeCut(folder, bold, prefix, file, index, characters);
            });
            return nullptr;
        }
    }
    return atSize(o, pixelSize);
}

TTF_Font* FontLibrary::openWhole(int pixelSize, bool bold) {
    Open& o = whole_[bold ? 1 : 0];
    if (!o.tried) {
        o.tried = true;
        Face& f = face(bold);
        if (!f.file.empty()) o.font = TTF_OpenFontIndex(f.file.c_str(), pixelSize, f.index);
        if (o.font) {
            o.size = pixelSize;
            log(false, fmt::format("Texts are drawn with {} (face {}){}", f.file, f.index, bold ? " in bold" : ""));
        }
        if (!o.font && !reported_) {
            reported_ = true;
            log(true, f.file.empty()
                          ? std::string("No font covering Traditional Chinese was found; texts are not drawn.")
                          : fmt::format("Cannot open the font {}: {}", f.file, TTF_GetError()));
        }
    }
    return atSize(o, pixelSize);
}

TTF_Font* FontLibrary::font(int pixelSize, bool bold, std::string_view text) {
    settle();
    if (!ttfReady_) return nullptr;
    if (pixelSize < 4) pixelSize = 4;
    if (pixelSize > 400) pixelSize = 400;
    if (listed(text)) {
        if (TTF_Font* cut = openCut(pixelSize, bold)) return cut;
    }
    return openWhole(pixelSize, bold);
}

}  // namespace plat::sdl
