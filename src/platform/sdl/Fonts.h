#pragma once
// Font lookup through fontconfig, and one opened face per weight that is set to each size asked
// for: a face of a large CJK font holds megabytes of tables, so one per pixel size would cost
// tens of megabytes.
//
// Starting fontconfig (reading its configuration and font caches) was a tenth of the time to the
// first frame, so the files it chose are kept in a small cache file and taken from there at the
// next start when each chosen file still has the size and time it had, and fontconfig's cache
// folders and the user's font folders have not changed since (a font installed since is matched
// again). Anything else in that file, or a damaged one, sends the lookup to fontconfig again.

#include <functional>
#include <string>

#include <SDL_ttf.h>

namespace plat::sdl {

// Finds a face covering the language (e.g. "zh-tw") at a weight; false when none matches.
using FontMatcher = std::function<bool(const std::string& lang, bool bold, std::string& file, int& index)>;

class FontLibrary {
public:
    // cacheFile: where the chosen files are kept between starts ("" keeps none); match: how a
    // face is found when the cache has none (fontconfig).
    explicit FontLibrary(std::string cacheFile = "", FontMatcher match = {});
    ~FontLibrary();
    FontLibrary(const FontLibrary&) = delete;
    FontLibrary& operator=(const FontLibrary&) = delete;

    // A face covering Traditional Chinese and Latin text at the given pixel size; nullptr (and
    // one error log line) when no font could be found or opened. The face is shared by all
    // sizes of a weight: it is at this size until the next call.
    TTF_Font* font(int pixelSize, bool bold);
    // The file and face index chosen for a weight ("" when none), looked up at the first call.
    const std::string& file(bool bold) { return face(bold).file; }
    int faceIndex(bool bold) { return face(bold).index; }

    // The user's cache file for the chosen fonts ("" when there is no cache folder).
    static std::string DefaultCacheFile();

private:
    struct Face {
        std::string file;
        int index = 0;
        bool looked = false;
    };
    Face& face(bool bold);
    bool fromCache(bool bold, Face& f) const;
    void writeCache() const;
    std::string cacheFile_;
    FontMatcher match_;
    Face regularFace_;
    Face boldFace_;
    struct Open {
        TTF_Font* font = nullptr;
        int size = 0;
        bool tried = false;
    };
    Open open_[2];  // regular, bold
    bool ttfReady_ = false;
    bool reported_ = false;
};

// Asks fontconfig for a face that covers the language (e.g. "zh-tw"); false when none matches.
// The default FontMatcher.
bool matchFont(const std::string& lang, bool bold, std::string& file, int& index);

}  // namespace plat::sdl
