#include "platform/sdl/AppKeys.h"

#include "platform/Engine.h"
#include "platform/sdl/Input.h"

namespace plat::sdl {

namespace {

// Every table names its rules button so.
constexpr const char* kRulesButton = "BTN_Rule";

}  // namespace

AppKey appKeyFor(const SDL_Keysym& key) {
    const bool ctrl = (key.mod & KMOD_CTRL) != 0;
    const bool otherMods = (key.mod & (KMOD_ALT | KMOD_GUI)) != 0;
    if (otherMods) return AppKey::None;
    if (key.sym == SDLK_F11 && !ctrl) return AppKey::FullScreen;
    if (key.sym == SDLK_q && ctrl) return AppKey::Quit;
    if (key.sym == SDLK_F1 && !ctrl) return AppKey::Rules;
    return AppKey::None;
}

Element* rulesButton(Engine& engine) {
    Element* modal = modalDialog(engine);
    for (Element* e : engine.findByPathSuffix(kRulesButton)) {
        if (modal && !e->isWithin(*modal)) continue;
        if (e->shown() && e->button() && e->button()->interactable && reachable(engine, *e)) return e;
    }
    return nullptr;
}

}  // namespace plat::sdl
