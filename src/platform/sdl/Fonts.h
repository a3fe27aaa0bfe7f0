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
//
// FreeType copies the tables it reads of a face, and those of a CJK face of 65,535 glyphs take
// megabytes, though the game writes a few hundred characters (the build's list of them). So each
// weight draws with a copy of its face cut down to those characters, kept in a cache folder:
// named by a digest of the face's file, index, size and time, the list and the cut's version, and
// by a digest of its own bytes, so a copy of another face or list, or a damaged one, is never
// opened. A start that finds no copy draws with the whole face and cuts it on a thread of its
// own, for the next start; writing a copy removes the weight's other copies. A text with a
// character outside the list is drawn with the whole face (opened when first needed), so nothing
// turns to boxes.

#include <functional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include <SDL_ttf.h>

namespace plat::sdl {

// Finds a face covering the language (e.g. "zh-tw") at a weight; false when none matches.
using FontMatcher = std::function<bool(const std::string& lang, bool bold, std::string& file, int& index)>;

// Where the cut copies of the faces are kept, and the list of the characters they keep.
struct FontCuts {
    std::string folder;      // "" cuts none: every text is drawn with the whole faces
    std::string characters;  // a file of the characters, UTF-8 with nothing between them
};

class FontLibrary {
public:
    // cacheFile: where the chosen files are kept between starts ("" keeps none); match: how a
    // face is found when the cache has none (fontconfig); cuts: the cut copies (none by default).
    explicit FontLibrary(std::string cacheFile = "", FontMatcher match = {}, FontCuts cuts = {});
    // Waits for the cuts still being made.
    ~FontLibrary();
    FontLibrary(const FontLibrary&) = delete;
    FontLibrary& operator=(const FontLibrary&) = delete;

    // Opens both weights on a thread of its own, so the first text need not wait for them (the
    // window's start does other work meanwhile); the first call of anything else waits for it.
    // The browser build, which has no threads, opens them at the first text instead.
    void openAhead();

    // A face covering Traditional Chinese and Latin text that draws text, at the given pixel size;
    // nullptr (and one error log line) when no font could be found or opened. The face is shared
    // by all sizes of a weight: it is at this size until the next call.
    TTF_Font* font(int pixelSize, bool bold, std::string_view text);
    // The file and face index chosen for a weight ("" when none), looked up at the first call.
    const std::string& file(bool bold) {
        settle();
        return face(bold).file;
    }
    int faceIndex(bool bold) {
        settle();
        return face(bold).index;
    }
    // The cut copy a weight draws the listed characters with ("" when it draws with the whole
    // face), as found at the first text of that weight.
    const std::string& cutFile(bool bold) {
        settle();
        return cut_[bold ? 1 : 0].path;
    }

    // The user's cache file for the chosen fonts ("" when there is no cache folder).
    static std::string DefaultCacheFile();
    // The cut copies of a run: the folder CARDROOM_FONT_CUTS names when set, else the user's
    // cache folder when userCaches, else none; the list the build made beside the art.
    static FontCuts DefaultCuts(bool userCaches);

private:
    struct Face {
        std::string file;
        int index = 0;
        bool looked = false;
    };
    struct Open {
        TTF_Font* font = nullptr;
        int size = 0;
        bool tried = false;
        std::string path;  // the cut copy opened
    };
    // Waits for the opening ahead, then writes the log lines it kept.
    void settle();
    // A log line; kept for settle() while the faces are opened ahead (the log is the main thread's).
    void log(bool error, std::string text);
    Face& face(bool bold);
    bool fromCache(bool bold, Face& f) const;
    void writeCache() const;
    // Whether the cut copies serve text: every character is on the list.
    bool listed(std::string_view text);
    TTF_Font* openWhole(int pixelSize, bool bold);
    TTF_Font* openCut(int pixelSize, bool bold);
    static TTF_Font* atSize(Open& o, int pixelSize);
    std::string cacheFile_;
    FontMatcher match_;
    FontCuts cuts_;
    Face regularFace_;
    Face boldFace_;
    Open whole_[2];  // regular, bold
    Open cut_[2];
    bool listRead_ = false;
    std::string listText_;
    std::vector<char32_t> listed_;  // in order
    std::thread cutting_;           // the last cut started
    std::thread opening_;
    bool aside_ = false;  // the faces are being opened ahead
    std::vector<std::pair<bool, std::string>> kept_;
    bool ttfReady_ = false;
    bool reported_ = false;
};

// The bytes of face index of a font file cut down to the characters (their glyphs and what draws
// them as the whole face does); "" when it cannot be cut. The browser build cuts none.
std::string cutFace(const std::string& file, int index, const std::vector<char32_t>& characters);

// Asks fontconfig for a face that covers the language (e.g. "zh-tw"); false when none matches.
// The default FontMatcher.
bool matchFont(const std::string& lang, bool bold, std::string& file, int& index);

}  // namespace plat::sdl
