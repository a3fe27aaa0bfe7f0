/*
 * Finds the button that a pointer position or a key stands for. Both ways rest on one hit test,
 * buttonAt: key presses and keyboard focus reach it through reachable, which tests the button's
 * own position, so a covered button gets neither. A shown modal dialog confines them to the
 * elements within it. Only dismissAt presses a button; the other lookups return an element for the
 * caller to act on.
 */
#include "platform/sdl/Input.h"

#include <cstdlib>
#include <string>

#include "platform/Engine.h"
#include "platform/KeyMap.h"
#include "platform/sdl/SceneRenderer.h"

namespace plat::sdl {

namespace {

Element* owningButton(Element* e) {
    for (Element* p = e; p; p = p->parent()) {
        if (p->button()) return p;
    }
    return nullptr;
}

}  // namespace

Element* modalDialog(Engine& engine) { return engine.modalDialog(); }

bool dismissAt(Engine& engine, float x, float y) {
    Element* modal = modalDialog(engine);
    if (!modal || !modal->dismissedOutside() || !modal->panel() || panelRect(*modal).contains(x, y)) return false;
    // This lookup is already confined to the dialog, so the button found is one of its own; when
    // none takes Esc, the press is not used up.
    Element* cancel = buttonForKey(engine, SDLK_ESCAPE);
    if (!cancel) return false;
    engine.press(*cancel);
    return true;
}

Element* buttonAt(Engine& engine, float x, float y) {
    Element* top = nullptr;
    forEachShown(engine, [&](Element& e) {
        // Elements are drawn in this order, so the last hit is the topmost.
        if (const Panel* p = e.panel()) {
            // A fully transparent panel is no hit, so what lies beneath it can still be reached.
            if (p->color.a > 0 && panelRect(e).contains(x, y)) top = &e;
        }
        if (const Image* im = e.image()) {
            if (!im->world && im->rendererEnabled && im->color.a > 0 && imageRect(e).contains(x, y)) top = &e;
        }
        if (e.button() && buttonRect(e).contains(x, y)) top = &e;
    });
    if (!top) return nullptr;
    // Nothing outside a modal dialog takes a press while it is shown.
    if (Element* modal = modalDialog(engine); modal && !top->isWithin(*modal)) return nullptr;
    if (top->button()) return top;
    // A picture that is part of a button (its icon or face) passes the press to the button.
    if (top->image() && !top->panel()) return owningButton(top);
    return nullptr;
}

// Being hit is not enough: the hit must resolve to this very button, so another button lying over
// its position makes it unreachable, and so does a modal dialog it is not part of.
bool reachable(Engine& engine, Element& button) {
    Vec3 p = button.position();
    return buttonAt(engine, p.x, p.y) == &button;
}

SDL_Keycode keyNamed(const std::string& name) {
    if (name.size() == 1) {
        const char c = name[0];
        // SDL's codes for letter keys are the lowercase characters, so "H" gives 'h'.
        if (c >= 'A' && c <= 'Z') return static_cast<SDL_Keycode>(c - 'A' + 'a');
        if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) return static_cast<SDL_Keycode>(c);
        return SDLK_UNKNOWN;
    }
    static const std::pair<const char*, SDL_Keycode> named[] = {
        {"Enter", SDLK_RETURN},  {"keypad Enter", SDLK_KP_ENTER}, {"Esc", SDLK_ESCAPE},    {"Space", SDLK_SPACE},
        {"Tab", SDLK_TAB},       {"keypad 0", SDLK_KP_0},         {"keypad 1", SDLK_KP_1}, {"keypad 2", SDLK_KP_2},
        {"keypad 3", SDLK_KP_3}, {"keypad 4", SDLK_KP_4},         {"keypad 5", SDLK_KP_5}, {"keypad 6", SDLK_KP_6},
        {"keypad 7", SDLK_KP_7}, {"keypad 8", SDLK_KP_8},         {"keypad 9", SDLK_KP_9},
    };
    for (const auto& [n, k] : named) {
        if (name == n) return k;
    }
    // F1 .. F12.
    if (name.size() >= 2 && name.size() <= 3 && name[0] == 'F' && name[1] >= '1' && name[1] <= '9') {
        const int n = std::atoi(name.c_str() + 1);
        // Writing the number back rejects trailing characters: "F1x" reads as 1, but "1" is not
        // "1x". "F12" gives SDLK_F1 + 11, as SDL numbers these keys in a row.
        if (n >= 1 && n <= 12 && std::to_string(n) == name.substr(1)) return SDLK_F1 + (n - 1);
    }
    return SDLK_UNKNOWN;
}

// The reference stays good, but a rebuild replaces the elements, so do not hold on to one across a
// change of the key map.
const std::vector<KeyBinding>& keyBindings() {
    // Made again whenever the game's map has changed since.
    static std::vector<KeyBinding> bindings;
    static uint64_t madeFrom = ~uint64_t{0};
    const KeyMap& map = keyMap();
    if (map.generation() != madeFrom) {
        bindings.clear();
        for (const plat::KeyBinding& b : map.bindings()) {
            SDL_Keycode k = keyNamed(b.key);
            if (k != SDLK_UNKNOWN) bindings.push_back({k, b.key, b.action, b.buttons});
        }
        madeFrom = map.generation();
    }
    return bindings;
}

namespace {

bool takesKey(Engine& engine, Element& e, Element* modal) {
    if (modal && !e.isWithin(*modal)) return false;
    return e.shown() && e.button() && e.button()->interactable && reachable(engine, e);
}

}  // namespace

Element* buttonForKey(Engine& engine, SDL_Keycode key) {
    Element* modal = modalDialog(engine);
    for (const KeyBinding& b : keyBindings()) {
        if (b.key != key) continue;
        for (const std::string& name : b.buttons) {
            for (Element* e : engine.findByPathSuffix(name)) {
                if (takesKey(engine, *e, modal)) return e;
            }
        }
        // Only the first binding for the key counts. When none of its buttons can take the key,
        // the search goes on to the keys declared by buttons, not to a later binding.
        break;
    }
    Element* declared = nullptr;
    forEachShown(engine, [&](Element& e) {
        // The walk is not stopped at a match; later elements are passed over, so the first in
        // drawing order wins.
        if (declared || !e.button()) return;
        for (const std::string& name : e.button()->keys) {
            if (keyNamed(name) == key && takesKey(engine, e, modal)) {
                declared = &e;
                return;
            }
        }
    });
    return declared;
}

std::vector<Element*> focusableButtons(Engine& engine) {
    std::vector<Element*> out;
    forEachShown(engine, [&](Element& e) {
        if (e.button() && e.button()->interactable) out.push_back(&e);
    });
    std::vector<Element*> found;
    // Each check walks the shown elements again, so it is made only for interactable buttons.
    for (Element* e : out) {
        if (reachable(engine, *e)) found.push_back(e);
    }
    return found;
}

Element* findById(Engine& engine, uint64_t id) {
    if (id == 0) return nullptr;
    Element* found = nullptr;
    for (Element* r : engine.roots()) {
        r->visit([&](Element& e) {
            // An element marked destroyed may still be in the tree; it counts as gone.
            if (!found && e.id() == id && !e.destroyed()) found = &e;
        });
        if (found) break;
    }
    return found;
}

}  // namespace plat::sdl
