#pragma once
// The one seedable random generator of a run.

#include <cstdint>
#include <optional>
#include <random>
#include <vector>

namespace plat {

class Random {
public:
    explicit Random(uint64_t seed = 1) : gen_(seed) {}
    void seed(uint64_t s) { gen_.seed(s); }
    // A random integer in [a, b); a when b <= a.
    int range(int a, int b);
    // The driver can rig the next shuffled deck: these card numbers (1..52) come first.
    void setDeckOverride(std::vector<int> cardNumbers) { deck_ = std::move(cardNumbers); }
    // Hands the rigged cards to the next shuffle, once.
    std::optional<std::vector<int>> takeDeckOverride();
    bool hasDeckOverride() const { return deck_.has_value(); }

private:
    std::mt19937_64 gen_;
    std::optional<std::vector<int>> deck_;
};

}  // namespace plat
