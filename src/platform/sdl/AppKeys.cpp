#include "platform/sdl/AppKeys.h"

#include "platform/Engine.h"
#include "platform/sdl/Input.h"

namespace plat::sdl {

AppKey appKeyFor(const SDL_Keysym& key) {
    const bool ctrl = (key.mod & KMOD_CTRL) != 0;
    const bool otherMods = (key.mod & (KMOD_ALT | KMOD_GUI)) != 0;
    if (otherMods) return AppKey::None;
    if (key.sym == SDLK_F11 && !ctrl) return AppKey::FullScreen;
    if (key.sym == SDLK_q && ctrl) return AppKey::Quit;
    if (key.sym == SDLK_F1 && !ctrl) return AppKey::Rules;
    return AppKey::None;
}

// F1 presses what the game's key map binds to R, the rules panel's key (the window knows no
// button of the game); it is read before the other keys.
Element* rulesButton(Engine& engine) { return buttonForKey(engine, SDLK_r); }

}  // namespace plat::sdl
