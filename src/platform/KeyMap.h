#pragma once
// The keyboard's bindings to buttons, which the game registers and a window backend reads: a key
// by its name as the player reads it ("1", "keypad 1", "Enter", "Esc", "H"), the buttons it
// presses by the end of their path, tried in order. The engine knows no button of the game; a
// button may also carry keys of its own (a template's "key"), which a backend tries after these.

#include <cstdint>
#include <string>
#include <vector>

namespace plat {

struct KeyBinding {
    std::string key;     // the key's name, as listed for the player
    std::string action;  // what it does, for the player
    // Buttons by the end of their path, tried in order; the first that is shown, interactable
    // and not covered is pressed.
    std::vector<std::string> buttons;
};

class KeyMap {
public:
    // Adds buttons to a key, after those it has (a button it has already stays where it is), and
    // the action to what the key is said to do.
    void bind(const KeyBinding& binding);
    void bind(const std::vector<KeyBinding>& bindings);
    // Every key with its buttons, in the order the keys were first bound.
    const std::vector<KeyBinding>& bindings() const { return bindings_; }
    // Changes with every bind or clear, so a reader can tell whether what it made of the map is
    // still the map.
    uint64_t generation() const { return generation_; }
    void clear();

private:
    std::vector<KeyBinding> bindings_;
    uint64_t generation_ = 0;
};

// The one key map of the run; the game host fills it at start.
KeyMap& keyMap();

}  // namespace plat
