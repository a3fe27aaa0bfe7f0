#pragma once
// Pictures decoded and scaled to the size they are drawn at, kept raw in the user's cache
// folder, so a later start reads them instead of decoding and stretching PNG files again (the
// first screen's two pictures were most of the work of its first frame). Each entry names the
// size and modification time of the file it was made from; an entry that does not match them,
// or that is damaged in any way, is not used. Writing is best effort: a cache that cannot be
// written costs nothing but the time saved.
//
// The folder is bounded: after an entry is written, the entries least recently used (an entry's
// modification time is renewed whenever it is read) are removed until all of them together take
// at most the cap, kDefaultCapBytes unless told otherwise; an entry larger than half the cap is
// not kept at all. Every window size keeps entries of its own, so without the bound a player who
// resizes the window would fill the folder without end.

#include <cstdint>
#include <functional>
#include <string>

#include <SDL.h>

namespace plat::sdl {

// The size and modification time (in nanoseconds) of a regular file; false when it is none.
// Cached copies name these of the file they were made from.
bool fileStamp(const std::string& file, int64_t& size, int64_t& mtimeNs);

class PixelCache {
public:
    // 24 MiB: the pictures of the first screens of a few window sizes, or of one 4K window.
    static constexpr int64_t kDefaultCapBytes = 24 * 1024 * 1024;

    // dir: the cache folder, made when first written; "" turns the cache off.
    explicit PixelCache(std::string dir, int64_t capBytes = kDefaultCapBytes)
        : dir_(std::move(dir)), capBytes_(capBytes) {}

    // The pixels made from source at w x h in ARGB8888 (the caller frees them), or nullptr.
    SDL_Surface* load(const std::string& source, int w, int h, bool& opaque) const;
    // Reads those pixels into the rows into gives (pitch bytes apart), which it is asked for
    // once the entry is known to match; false when there is none or it is damaged, after into
    // has been called or not (what it gave is then not to be used).
    bool loadInto(const std::string& source, int w, int h, bool& opaque,
                  const std::function<Uint8*(int& pitch)>& into) const;
    // Keeps an ARGB8888 picture made from source.
    void store(const std::string& source, SDL_Surface* pixels, bool opaque) const;

    // The folder under the user's cache folder ($XDG_CACHE_HOME or ~/.cache); "" when none.
    static std::string DefaultDir();

    // The bytes the folder's entries take together.
    int64_t sizeOnDisk() const;

private:
    std::string entryFile(const std::string& source, int w, int h) const;
    // Removes the least recently used entries, never keep, until the rest fit in the cap.
    void trim(const std::string& keep) const;
    std::string dir_;
    int64_t capBytes_;
};

}  // namespace plat::sdl
