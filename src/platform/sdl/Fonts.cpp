#include "platform/sdl/Fonts.h"

#include <fontconfig/fontconfig.h>
#include <fmt/format.h>

#include "platform/Log.h"

namespace plat::sdl {

bool matchFont(const std::string& lang, bool bold, std::string& file, int& index) {
    if (!FcInit()) return false;
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>("sans-serif"));
    FcLangSet* langs = FcLangSetCreate();
    FcLangSetAdd(langs, reinterpret_cast<const FcChar8*>(lang.c_str()));
    FcPatternAddLangSet(pattern, FC_LANG, langs);
    FcLangSetDestroy(langs);
    FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    bool ok = false;
    if (match) {
        FcChar8* path = nullptr;
        FcLangSet* have = nullptr;
        // A match that does not actually cover the language would draw boxes: refuse it.
        bool covers = FcPatternGetLangSet(match, FC_LANG, 0, &have) == FcResultMatch &&
                      FcLangSetHasLang(have, reinterpret_cast<const FcChar8*>(lang.c_str())) != FcLangDifferentLang;
        if (covers && FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch && path) {
            file = reinterpret_cast<const char*>(path);
            int idx = 0;
            if (FcPatternGetInteger(match, FC_INDEX, 0, &idx) != FcResultMatch) idx = 0;
            index = idx;
            ok = true;
        }
        FcPatternDestroy(match);
    }
    FcPatternDestroy(pattern);
    return ok;
}

FontLibrary::FontLibrary() { ttfReady_ = TTF_WasInit() > 0 || TTF_Init() == 0; }

FontLibrary::~FontLibrary() {
    for (Open& o : open_) {
        if (o.font) TTF_CloseFont(o.font);
    }
}

FontLibrary::Face& FontLibrary::face(bool bold) {
    Face& f = bold ? boldFace_ : regularFace_;
    if (!f.looked) {
        f.looked = true;
        if (!matchFont("zh-tw", bold, f.file, f.index) && bold) {
            // No bold face: the regular one serves.
            f = face(false);
            f.looked = true;
        }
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
        if (o.font) o.size = pixelSize;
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
