#pragma once
// The window's own keys, which mean the same on every screen and stand apart from the game's key
// bindings: F11 puts the window in full screen and back, Ctrl+Q quits, F1 opens the rules of the
// table on screen.

#include <SDL.h>

namespace plat {
class Engine;
class Element;
}  // namespace plat

namespace plat::sdl {

enum class AppKey { None, FullScreen, Quit, Rules };

AppKey appKeyFor(const SDL_Keysym& key);

// The button F1 presses: the one the game's key map binds to R (the rules button of the table)
// when it is shown, interactable and not covered; nullptr otherwise (the lobby has no rules).
Element* rulesButton(Engine& engine);

}  // namespace plat::sdl
