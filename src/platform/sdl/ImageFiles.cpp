/*
 * Loads and saves pictures through function pointers taken from SDL_image at run time. Loading and
 * saving both go through images(), which tries the library once under a lock and hands back the
 * filled table or null. A failed try is remembered too: later calls do not try again but set the
 * same message as SDL's error.
 */
#include "platform/sdl/ImageFiles.h"

#include <SDL_image.h>

#include <mutex>

#include "platform/sdl/LoadedLibrary.h"

namespace plat::sdl {

namespace {

struct ImageLibrary {
    decltype(&IMG_Init) init = nullptr;
    decltype(&IMG_Quit) quit = nullptr;
    decltype(&IMG_Load_RW) loadRw = nullptr;
    decltype(&IMG_SavePNG) savePng = nullptr;
    bool ok = false;
    std::string error;

    void load() {
        void* lib = openLibrary("libSDL2_image-2.0.so.0", "the picture library", error);
        if (!lib) return;
        // The chain stops at the first function not found, so error names that one and ok stays
        // false.
        ok = CR_LOADED_FUNCTION(lib, IMG_Init, init, error) && CR_LOADED_FUNCTION(lib, IMG_Quit, quit, error) &&
             CR_LOADED_FUNCTION(lib, IMG_Load_RW, loadRw, error) &&
             CR_LOADED_FUNCTION(lib, IMG_SavePNG, savePng, error);
        if (ok) init(IMG_INIT_PNG | IMG_INIT_JPG);
    }
};

std::mutex loadLock;
ImageLibrary library;
bool tried = false;

// Loaded at the first call (from any thread); nullptr, with SDL's error set, when it cannot be.
const ImageLibrary* images() {
    std::lock_guard<std::mutex> lock(loadLock);
    if (!tried) {
        tried = true;
        library.load();
    }
    if (!library.ok) {
        SDL_SetError("%s", library.error.c_str());
        return nullptr;
    }
    return &library;
}

}  // namespace

SDL_Surface* loadImage(SDL_RWops* rw) {
    // A file that loadImageFile could not open arrives here as null; returning before images()
    // leaves SDL's error from the open in place.
    if (!rw) return nullptr;
    const ImageLibrary* lib = images();
    if (!lib) {
        // The library's loader closes rw itself (the 1 below), so without the library it has to be
        // closed here.
        SDL_RWclose(rw);
        return nullptr;
    }
    return lib->loadRw(rw, 1);
}

SDL_Surface* loadImageFile(const std::string& file) { return loadImage(SDL_RWFromFile(file.c_str(), "rb")); }

bool saveImagePng(SDL_Surface* surface, const std::string& file) {
    const ImageLibrary* lib = images();
    return lib && lib->savePng(surface, file.c_str()) == 0;
}

// Reads the table directly instead of calling images(), so quitting does not load a library that
// was never used.
void quitImages() {
    std::lock_guard<std::mutex> lock(loadLock);
    if (library.ok) library.quit();
}

}  // namespace plat::sdl
