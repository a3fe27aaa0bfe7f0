#pragma once
// Where the rules' randomness comes from, so that they need no engine: draw(n) gives an integer
// uniform in [0, n), and takeRigged() the cards (by number, 1..52) the driver rigged for the next
// shuffle, once (none when nothing is rigged). DrawFrom adapts any generator with
// range(a, b) and takeDeckOverride(), the engine's among them.

#include <functional>
#include <optional>
#include <vector>

struct DeckDraw {
    std::function<int(int n)> draw;
    std::function<std::optional<std::vector<int>>()> takeRigged;
};

template <class Rng>
concept DeckGenerator = requires(Rng& r) {
    r.range(0, 1);
    r.takeDeckOverride();
};

template <DeckGenerator Rng>
DeckDraw DrawFrom(Rng& rng) {
    return {[&rng](int n) { return rng.range(0, n); }, [&rng] { return rng.takeDeckOverride(); }};
}
