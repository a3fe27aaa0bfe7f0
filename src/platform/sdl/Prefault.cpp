#include "platform/sdl/Prefault.h"

#include <SDL.h>

#include <cstdint>
#include <system_error>

#if defined(__linux__)
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace plat::sdl {

std::future<void> prefault(SDL_Surface* surface) {
#if defined(__linux__) && defined(MADV_POPULATE_WRITE)
    if (!surface || !surface->pixels || surface->pitch <= 0 || surface->h <= 0) return {};
    // Whole pages of the pixels only: the request must not reach memory beside them.
    const auto page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
    const auto start = reinterpret_cast<uintptr_t>(surface->pixels);
    const uintptr_t begin = (start + page - 1) & ~(page - 1);
    const uintptr_t end =
        (start + static_cast<uintptr_t>(surface->pitch) * static_cast<uintptr_t>(surface->h)) & ~(page - 1);
    if (end <= begin) return {};
    try {
        return std::async(std::launch::async, [begin, end] {
            // A refusal (an older system) leaves the pages to the first write, as before.
            madvise(reinterpret_cast<void*>(begin), end - begin, MADV_POPULATE_WRITE);
        });
    } catch (const std::system_error&) {
        return {};
    }
#else
    (void)surface;
    return {};
#endif
}

}  // namespace plat::sdl
