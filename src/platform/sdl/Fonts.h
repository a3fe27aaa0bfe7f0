#pragma once
// Font lookup through fontconfig and a cache of opened faces by pixel size.

#include <map>
#include <string>
#include <utility>

#include <SDL_ttf.h>

namespace plat::sdl {

class FontLibrary {
public:
    FontLibrary();
    ~FontLibrary();
    FontLibrary(const FontLibrary&) = delete;
    FontLibrary& operator=(const FontLibrary&) = delete;

    // A face covering Traditional Chinese and Latin text at the given pixel size; nullptr (and
    // one error log line) when no font could be found or opened.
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
    std::map<std::pair<int, bool>, TTF_Font*> open_;
    bool ttfReady_ = false;
    bool reported_ = false;
};

// Asks fontconfig for a face that covers the language (e.g. "zh-tw"); false when none matches.
bool MatchFont(const std::string& lang, bool bold, std::string& file, int& index);

}  // namespace plat::sdl
