#pragma once
// Pictures read from and written to files through SDL_image, which is loaded with the first
// picture read or written instead of linked: it and the image libraries it brings are not mapped
// and linked before the first frame, whose pictures come from the picture cache once it has
// them. When it cannot be loaded, every call fails with SDL's error saying why.

#include <string>

#include <SDL.h>

namespace plat::sdl {

// The picture in rw (closed either way), or nullptr with SDL's error set.
SDL_Surface* loadImage(SDL_RWops* rw);
// The picture in file, or nullptr with SDL's error set.
SDL_Surface* loadImageFile(const std::string& file);
// Writes surface to file as PNG; false with SDL's error set.
bool saveImagePng(SDL_Surface* surface, const std::string& file);
// Lets SDL_image go, if it was loaded.
void quitImages();

}  // namespace plat::sdl
