#pragma once
// Functions of a library loaded at run time (dlopen) instead of linked: the libraries the first
// frame does not need are not mapped and linked before it.

#include <dlfcn.h>

#include <string>

#include <fmt/format.h>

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
