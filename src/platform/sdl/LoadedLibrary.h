#pragma once
// Functions of a library loaded at run time (dlopen) instead of linked: the libraries the first
// frame does not need are not mapped and linked before it.

#include <dlfcn.h>

#include <string>

#include <fmt/format.h>

namespace plat::sdl {

// Sets out to the function name of the loaded library handle; false, with error naming the
// function, when the library has none of that name.
template <class F>
bool loadedFunction(void* handle, const char* name, F& out, std::string& error) {
    out = reinterpret_cast<F>(dlsym(handle, name));
    if (!out) error = fmt::format("{} is missing", name);
    return out != nullptr;
}

}  // namespace plat::sdl
