#pragma once
// Font lookup through fontconfig, and one opened face per weight that is set to each size asked
// for: a face of a large CJK font holds megabytes of tables, so one per pixel size would cost
// tens of megabytes.

#include <string>

#include <SDL_ttf.h>

namespace plat::sdl {

class FontLibrary {
public:
    FontLibrary();
    ~FontLibrary();
    FontLibrary(const FontLibrary&) = delete;
    FontLibrary& operator=(const FontLibrary&) = delete;

    // A face covering Traditional Chinese and Latin text at the given pixel size; nullptr (and
    // one error log line) when no font could be found or opened. The face is shared by all
    // sizes of a weight: it is at this size until the next call.
    TTF_Font* font(int pixelSize, bool bold);
    // The file and face index fontconfig chose ("" when none).
    const std::string& file(bool bold) const { return bold ? boldFace_.file : regularFace_.file; }
    int faceIndex(bool bold) const { return bold ? boldFace_.index : regularFace_.index; }

private:
    struct Face {
        std::string file;
        int index = 0;
        bool looked = false;
    };
    Face& face(bool bold);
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
bool matchFont(const std::string& lang, bool bold, std::string& file, int& index);

}  // namespace plat::sdl
