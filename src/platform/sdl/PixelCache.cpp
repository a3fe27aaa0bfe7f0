/*
 * Keeps finished ARGB8888 pixels on disk, one file per source path and size, each a fixed header
 * followed by tightly packed rows. store stamps the header with the source's size and time, writes
 * the file and then calls trim. loadInto takes a fresh stamp and asks its caller for memory only
 * if the header agrees, and load wraps it with a new surface. The folder itself is the only shared
 * state: file times carry the order of use from loadInto to trim.
 */
#include "platform/sdl/PixelCache.h"

#include <fmt/format.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <tuple>
#include <vector>

#include "platform/DataPaths.h"

namespace plat::sdl {

namespace {

constexpr char kMagic[8] = {'C', 'R', 'P', 'I', 'X', 'v', '1', '\n'};
// Sizes beyond any picture the game draws are taken for damage.
constexpr int kMaxSide = 8192;

// Written and read as raw memory, so its layout is the file format: 8 + 4 * 4 + 2 * 8 = 40 bytes.
// The reserved field puts sourceSize at offset 24, which leaves no padding. A changed layout needs
// a changed kMagic, or old entries would be read wrongly.
struct Header {
    char magic[8];
    int32_t width;
    int32_t height;
    int32_t opaque;
    int32_t reserved;
    int64_t sourceSize;
    int64_t sourceMtimeNs;
};

}  // namespace

// The outputs are written only on success. The time is one number, so 2 s and 5 ns become
// 2000000005.
bool fileStamp(const std::string& file, int64_t& size, int64_t& mtimeNs) {
    struct stat st {};
    if (::stat(file.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    size = static_cast<int64_t>(st.st_size);
    mtimeNs = static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    return true;
}

std::string PixelCache::DefaultDir() { return userCachePath("pictures"); }

// The size is part of the name, so one source can have several entries side by side.
std::string PixelCache::entryFile(const std::string& source, int w, int h) const {
    return fmt::format("{}/{:016x}-{}x{}.px", dir_, std::hash<std::string>{}(source), w, h);
}

// opaque is set as soon as the header matches, even if the rows then fail, so it counts only when
// true is returned.
bool PixelCache::loadInto(const std::string& source, int w, int h, bool& opaque,
                          const std::function<Uint8*(int& pitch)>& into) const {
    if (dir_.empty() || w <= 0 || h <= 0 || w > kMaxSide || h > kMaxSide) return false;
    int64_t size = 0, mtime = 0;
    if (!fileStamp(source, size, mtime)) return false;
    std::FILE* f = std::fopen(entryFile(source, w, h).c_str(), "rb");
    if (!f) return false;
    Header hd{};
    bool whole = false;
    // The tests run left to right, so into is never called for a short, foreign or outdated file.
    if (std::fread(&hd, sizeof hd, 1, f) == 1 && std::memcmp(hd.magic, kMagic, sizeof kMagic) == 0 && hd.width == w &&
        hd.height == h && hd.sourceSize == size && hd.sourceMtimeNs == mtime) {
        int pitch = 0;
        Uint8* rows = into(pitch);
        const size_t row = static_cast<size_t>(w) * 4;
        whole = rows != nullptr && pitch >= static_cast<int>(row);
        if (whole && pitch == static_cast<int>(row)) {
            // Rows without a gap between them are read at once, straight into place.
            whole = std::fread(rows, row, static_cast<size_t>(h), f) == static_cast<size_t>(h);
        } else {
            // Rows with a gap are filled one by one: at w = 100 a row is 400 bytes, and with a
            // pitch of 512 the last 112 of each stay untouched.
            for (int y = 0; whole && y < h; ++y) whole = std::fread(rows + y * pitch, row, 1, f) == 1;
        }
        // A longer file than its header says is damaged too.
        if (whole && std::fgetc(f) != EOF) whole = false;
        opaque = hd.opaque != 0;
        // Used now: it is the last to go when the folder is trimmed.
        if (whole) ::futimens(::fileno(f), nullptr);
    }
    std::fclose(f);
    return whole;
}

SDL_Surface* PixelCache::load(const std::string& source, int w, int h, bool& opaque) const {
    SDL_Surface* s = nullptr;
    bool read = loadInto(source, w, h, opaque, [&](int& pitch) -> Uint8* {
        s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
        if (!s) return nullptr;
        pitch = s->pitch;
        return static_cast<Uint8*>(s->pixels);
    });
    // The surface may already exist when a later row fails to read, so it is freed here.
    if (!read && s) {
        SDL_FreeSurface(s);
        s = nullptr;
    }
    return s;
}

void PixelCache::store(const std::string& source, SDL_Surface* pixels, bool opaque) const {
    if (dir_.empty() || !pixels || pixels->format->format != SDL_PIXELFORMAT_ARGB8888) return;
    if (pixels->w <= 0 || pixels->h <= 0 || pixels->w > kMaxSide || pixels->h > kMaxSide) return;
    const int64_t bytes = static_cast<int64_t>(sizeof(Header)) + int64_t{pixels->w} * pixels->h * 4;
    // With the default cap the limit is 12582912 bytes: 1920 x 1080 needs 8294440 and is kept,
    // 2560 x 1440 needs 14745640 and is not.
    if (bytes > capBytes_ / 2) return;
    Header hd{};
    std::memcpy(hd.magic, kMagic, sizeof kMagic);
    hd.width = pixels->w;
    hd.height = pixels->h;
    hd.opaque = opaque ? 1 : 0;
    if (!fileStamp(source, hd.sourceSize, hd.sourceMtimeNs)) return;
    std::error_code ec;
    std::filesystem::create_directories(dir_, ec);
    if (ec) return;
    // Written beside its place and renamed into it, so a reader never sees half an entry.
    std::string file = entryFile(source, pixels->w, pixels->h);
    // The process id keeps two running programs from writing to the same partial file.
    std::string part = fmt::format("{}.{}.part", file, static_cast<long>(::getpid()));
    std::FILE* f = std::fopen(part.c_str(), "wb");
    if (!f) return;
    bool ok = std::fwrite(&hd, sizeof hd, 1, f) == 1;
    for (int y = 0; ok && y < pixels->h; ++y) {
        // Only w * 4 bytes of each row are written, so the surface's pitch never reaches the file.
        ok = std::fwrite(static_cast<const Uint8*>(pixels->pixels) + y * pixels->pitch, 4,
                         static_cast<size_t>(pixels->w), f) == static_cast<size_t>(pixels->w);
    }
    // fclose comes first so that it runs even after a failed write; it also reports buffered data
    // that could not be written.
    ok = std::fclose(f) == 0 && ok;
    if (!ok || std::rename(part.c_str(), file.c_str()) != 0) {
        std::remove(part.c_str());
        return;
    }
    trim(file);
}

namespace {

struct CachedEntry {
    int64_t mtimeNs;
    std::string path;
    int64_t size;
};

// The folder's entries (files ending in ".px"; partial files of a writer are not counted).
std::vector<CachedEntry> listEntries(const std::string& dir) {
    std::vector<CachedEntry> out;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(dir, ec)) {
        std::string path = e.path().string();
        if (e.path().extension() != ".px") continue;
        int64_t size = 0, mtime = 0;
        if (fileStamp(path, size, mtime)) out.push_back({mtime, path, size});
    }
    return out;
}

}  // namespace

// A folder that does not exist lists as empty and gives 0.
int64_t PixelCache::sizeOnDisk() const {
    int64_t total = 0;
    for (const CachedEntry& e : listEntries(dir_)) total += e.size;
    return total;
}

void PixelCache::trim(const std::string& keep) const {
    std::vector<CachedEntry> entries = listEntries(dir_);
    int64_t total = 0;
    for (const CachedEntry& e : entries) total += e.size;
    if (total <= capBytes_) return;
    // Oldest first, with the path deciding between equal times so the order is fixed.
    std::sort(entries.begin(), entries.end(), [](const CachedEntry& a, const CachedEntry& b) {
        return std::tie(a.mtimeNs, a.path) < std::tie(b.mtimeNs, b.path);
    });
    for (const CachedEntry& e : entries) {
        if (total <= capBytes_) break;
        if (e.path == keep) continue;
        // Only a successful removal lowers the total. With a cap of 100 and entries of 50, 40 and
        // 30, removing the oldest, 50, leaves 70 and the loop stops.
        if (std::remove(e.path.c_str()) == 0) total -= e.size;
    }
}

}  // namespace plat::sdl
