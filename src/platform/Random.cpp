/*
 * Draws seeded integers and hands over the rigged deck.
 */
#include "platform/Random.h"

namespace plat {

int Random::range(int a, int b) {
    if (b <= a) return a;
    std::uniform_int_distribution<int> dist(a, b - 1);
    return dist(gen_);
}

std::optional<std::vector<int>> Random::takeDeckOverride() {
    auto out = std::move(deck_);
    // A moved-from optional still holds a value.
    deck_.reset();
    return out;
}

}  // namespace plat
