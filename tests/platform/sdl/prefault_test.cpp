// Taking a picture's pages from the system ahead of its first frame changes none of its pixels,
// and asks for nothing beyond them.

#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdint>

#include "platform/sdl/Prefault.h"

namespace {

uint32_t Pattern(size_t i) { return static_cast<uint32_t>(i * 2654435761u); }

}  // namespace

TEST(Prefault, APicturesPagesAreTakenAheadWithItsPixelsAsTheyWere) {
    // A window's picture, written before and read after: a request that gave the pages back
    // (cleared) instead of taking them would show here.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 640, 960, 32, SDL_PIXELFORMAT_ARGB8888);
    ASSERT_NE(s, nullptr);
    auto* px = static_cast<uint32_t*>(s->pixels);
    const size_t n = static_cast<size_t>(s->pitch / 4) * static_cast<size_t>(s->h);
    for (size_t i = 0; i < n; i += 97) px[i] = Pattern(i);
    std::future<void> done = plat::sdl::prefault(s);
#ifdef __linux__
    EXPECT_TRUE(done.valid());
#endif
    if (done.valid()) done.get();
    size_t wrong = 0;
    for (size_t i = 0; i < n; i += 97) wrong += px[i] != Pattern(i);
    EXPECT_EQ(wrong, 0u);
    SDL_FreeSurface(s);

    // Nothing to take: no picture, or one smaller than a page, which may share its pages.
    EXPECT_FALSE(plat::sdl::prefault(nullptr).valid());
    SDL_Surface* small = SDL_CreateRGBSurfaceWithFormat(0, 8, 8, 32, SDL_PIXELFORMAT_ARGB8888);
    ASSERT_NE(small, nullptr);
    EXPECT_FALSE(plat::sdl::prefault(small).valid());
    SDL_FreeSurface(small);
}
