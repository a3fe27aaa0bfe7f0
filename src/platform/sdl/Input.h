#pragma once
// Pointer hit tests and the keyboard bindings. Both end in Engine::press, the same path as the
// driver's click.

#include <cstdint>
#include <string>
#include <vector>

#include <SDL.h>

namespace plat {
class Engine;
class Element;
}  // namespace plat

namespace plat::sdl {

// The button that a pointer at (x, y) in screen space (y up) reaches: the topmost shown element
// there that takes the pointer (a panel, a picture or a button) decides. A button, or a picture
// inside a button, gives that button; anything else covers what lies beneath and gives nullptr.
// The button returned may be non-interactable.
Element* buttonAt(Engine& engine, float x, float y);

// True when a pointer on the button's centre would reach it (nothing covers it).
bool reachable(Engine& engine, Element& button);

// A binding of the game's key map (platform/KeyMap.h) with its key resolved to SDL's.
struct KeyBinding {
    SDL_Keycode key;
    std::string keyName;  // as listed for the player
    std::string action;   // what it does, for the player
    // Buttons by the end of their path, tried in order; the first that is shown, interactable
    // and not covered is pressed.
    std::vector<std::string> buttons;
};

// SDL's key for a key's name as the key map writes it: a letter or digit ("H", "1"),
// "keypad 1" .. "keypad 9", "keypad 0", "keypad Enter", "Enter", "Esc", "Space", "Tab", "F1" .. "F12";
// SDLK_UNKNOWN for any other.
SDL_Keycode keyNamed(const std::string& name);

// The game's key map as SDL's keys, in its order; a binding whose key has no SDL key is left out.
const std::vector<KeyBinding>& keyBindings();

// The topmost shown modal dialog, or nullptr. While one is shown only its buttons take keys,
// presses and the keyboard focus.
Element* modalDialog(Engine& engine);

// A press at (x, y) outside a shown modal panel that closes that way: presses its cancel
// button (the one Esc would press) and returns true.
bool dismissAt(Engine& engine, float x, float y);

// The button a key press would press, or nullptr: the first of the key map's buttons for that
// key that is shown, interactable and not covered, else the first such button whose template
// declares that key.
Element* buttonForKey(Engine& engine, SDL_Keycode key);

// The shown, interactable, uncovered buttons in drawing order, for moving the keyboard focus.
std::vector<Element*> focusableButtons(Engine& engine);

// Finds a live element by id (elements can go between two events).
Element* findById(Engine& engine, uint64_t id);

}  // namespace plat::sdl
