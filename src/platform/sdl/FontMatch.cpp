/*
 * Asks fontconfig for the font nearest to a scalable sans-serif in the given language and weight,
 * and hands back its file and face index only if that font has the language.
 */
#include "platform/sdl/Fonts.h"

#include <fontconfig/fontconfig.h>

#include <string>

// The desktop finds its fonts through fontconfig.

namespace plat::sdl {

// file and index are written only on success, so FontLibrary::face can take a file still empty as
// no face found.
bool matchFont(const std::string& lang, bool bold, std::string& file, int& index) {
    if (!FcInit()) return false;
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>("sans-serif"));
    FcLangSet* langs = FcLangSetCreate();
    FcLangSetAdd(langs, reinterpret_cast<const FcChar8*>(lang.c_str()));
    FcPatternAddLangSet(pattern, FC_LANG, langs);
    // The pattern holds its own copy of the set.
    FcLangSetDestroy(langs);
    FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    // FcFontMatch needs both substitutions done first: the configuration's rules, then defaults
    // for what is still unset.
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
            // path points into match, so it is copied before match is destroyed.
            file = reinterpret_cast<const char*>(path);
            int idx = 0;
            // Without an index the file's first face, 0, is used.
            if (FcPatternGetInteger(match, FC_INDEX, 0, &idx) != FcResultMatch) idx = 0;
            index = idx;
            ok = true;
        }
        FcPatternDestroy(match);
    }
    FcPatternDestroy(pattern);
    return ok;
}

}  // namespace plat::sdl
