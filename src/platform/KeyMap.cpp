/*
 * Merges key bindings into one list with a single entry per key name, and holds the one map of the
 * run.
 */
#include "platform/KeyMap.h"

#include <algorithm>

namespace plat {

void KeyMap::bind(const KeyBinding& binding) {
    ++generation_;
    auto it =
        std::find_if(bindings_.begin(), bindings_.end(), [&](const KeyBinding& b) { return b.key == binding.key; });
    if (it == bindings_.end()) {
        bindings_.push_back(binding);
        return;
    }
    // Found by substring: "Bid" adds nothing to "Bid higher", while "Bid higher" after "Bid" gives
    // "Bid / Bid higher".
    if (!binding.action.empty() && it->action.find(binding.action) == std::string::npos) {
        it->action += it->action.empty() ? binding.action : " / " + binding.action;
    }
    for (const std::string& b : binding.buttons) {
        if (std::find(it->buttons.begin(), it->buttons.end(), b) == it->buttons.end()) it->buttons.push_back(b);
    }
}

void KeyMap::bind(const std::vector<KeyBinding>& bindings) {
    for (const KeyBinding& b : bindings) bind(b);
}

void KeyMap::clear() {
    ++generation_;
    bindings_.clear();
}

KeyMap& keyMap() {
    static KeyMap map;
    return map;
}

}  // namespace plat
