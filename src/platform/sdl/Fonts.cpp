#include "platform/sdl/Fonts.h"

#include <fmt/format.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/DataPaths.h"
#include "platform/Log.h"
#include "platform/sdl/PixelCache.h"

namespace plat::sdl {

namespace {

constexpr const char* kCacheHeader = "cardroom-fonts 1";
constexpr const char* kWeightNames[2] = {"regular", "bold"};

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

}  // namespace

FontLibrary::FontLibrary(std::string cacheFile, FontMatcher match)
    : cacheFile_(std::move(cacheFile)), match_(match ? std::move(match) : FontMatcher(matchFont)) {
    ttfReady_ = TTF_WasInit() > 0 || TTF_Init() == 0;
    // A configuration of the user's own choosing is always asked.
    if (std::getenv("FONTCONFIG_FILE") || std::getenv("FONTCONFIG_PATH")) cacheFile_.clear();
}

std::string FontLibrary::DefaultCacheFile() { return userCachePath("fonts"); }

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
    // Written beside its place and renamed into it, so a reader never sees half of it.
    std::string part = fmt::format("{}.{}.part", cacheFile_, static_cast<long>(::getpid()));
    std::FILE* out = std::fopen(part.c_str(), "w");
    if (!out) return;
    bool ok = std::fwrite(text.data(), 1, text.size(), out) == text.size();
    ok = std::fclose(out) == 0 && ok;
    if (!ok || std::rename(part.c_str(), cacheFile_.c_str()) != 0) std::remove(part.c_str());
}

FontLibrary::~FontLibrary() {
    for (Open& o : open_) {
        if (o.font) TTF_CloseFont(o.font);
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

TTF_Font* FontLibrary::font(int pixelSize, bool bold) {
    if (!ttfReady_) return nullptr;
    if (pixelSize < 4) pixelSize = 4;
    if (pixelSize > 400) pixelSize = 400;
    Open& o = open_[bold ? 1 : 0];
    if (!o.tried) {
        o.tried = true;
        Face& f = face(bold);
        if (!f.file.empty()) o.font = TTF_OpenFontIndex(f.file.c_str(), pixelSize, f.index);
        if (o.font) {
            o.size = pixelSize;
            logDebug(fmt::format("Texts are drawn with {} (face {}){}", f.file, f.index, bold ? " in bold" : ""));
        }
        if (!o.font && !reported_) {
            reported_ = true;
            logError(f.file.empty()
                         ? std::string("No font covering Traditional Chinese was found; texts are not drawn.")
                         : fmt::format("Cannot open the font {}: {}", f.file, TTF_GetError()));
        }
    }
    if (o.font && o.size != pixelSize) {
        if (TTF_SetFontSize(o.font, pixelSize) != 0) return nullptr;
        o.size = pixelSize;
    }
    return o.font;
}

}  // namespace plat::sdl
