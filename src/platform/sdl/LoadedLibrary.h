#pragma once
// Functions of a library loaded at run time (dlopen) instead of linked: the libraries the first
// frame does not need are not mapped and linked before it.
//
// The browser build has no run-time loading: everything is linked into the one module, so there
// the "library" is always there and a function is the linked one. CR_LOADED_FUNCTION is the one
// way callers take a function, so both builds read the same.

#include <string>

#include <fmt/format.h>

#ifdef __EMSCRIPTEN__

namespace plat::sdl {

inline void* openLibrary(const char*, const char*, std::string&) {
    static int linked = 0;
    return &linked;
}

}  // namespace plat::sdl

// Sets out to the linked function name; always found.
#define CR_LOADED_FUNCTION(handle, name, out, error) ((void)(handle), (void)(error), (out) = &name, true)

#else

#include <dlfcn.h>

namespace plat::sdl {

// The library soname, loaded for the rest of the run; nullptr, with error saying why, when it
// cannot be. what names it in the error ("the sound mixer").
inline void* openLibrary(const char* soname, const char* what, std::string& error) {
    void* lib = dlopen(soname, RTLD_NOW | RTLD_LOCAL);
    if (!lib) {
        const char* why = dlerror();
        error = fmt::format("{} cannot be loaded: {}", what, why ? why : "library missing");
    }
    return lib;
}

// Sets out to the function name of the loaded library handle; false, with error naming the
// function, when the library has none of that name.
template <class F>
bool loadedFunction(void* handle, const char* name, F& out, std::string& error) {
    out = reinterpret_cast<F>(dlsym(handle, name));
    if (!out) error = fmt::format("{} is missing", name);
    return out != nullptr;
}

}  // namespace plat::sdl

#define CR_LOADED_FUNCTION(handle, name, out, error) ::plat::sdl::loadedFunction(handle, #name, out, error)

#endif
