#pragma once
// A picture's memory taken from the system ahead of its first use, on a worker.

#include <future>

struct SDL_Surface;

namespace plat::sdl {

// Has the system supply every whole page of surface's pixels on a worker, without changing a
// pixel. The first write to each page of a new picture otherwise stops the writer while the
// system finds, clears and maps that page: a 640 x 960 window's 2.4 MB took about 3.5 ms of the
// first frame here, a page at a time. The future is ready once it is done; it is invalid when
// there is nothing to do or no way to (no worker, or a system without the request, such as
// Linux before 5.14). Whether or not it finished, the pixels are as they were.
std::future<void> prefault(SDL_Surface* surface);

}  // namespace plat::sdl
