#pragma once
// The choice of card art: the drawn fallback faces and backs, or one of the SVG card decks
// installed on the system. The window backend offers it as a service; the headless backend has
// none, so game code treats a missing service as "the fallback art only".

#include <string>
#include <vector>

namespace plat {

struct CardDeckChoice {
    std::string key;        // stable name, kept in the settings
    std::string name;       // what the player reads in English
    std::string localName;  // what the player reads in Traditional Chinese (the English name when the deck has none)
};

// The sprite sets of the card pictures the game draws, which a deck is drawn into: 52 faces in
// card-number order, and the backs. The game names them at start; the engine knows none.
struct CardPictures {
    std::string faces;
    std::string backs;
};
CardPictures& cardPictures();

class CardArt {
public:
    // The key of the drawn fallback art; always offered.
    static constexpr const char* kFallback = "drawn";

    virtual ~CardArt() = default;
    // Every deck that can be offered, the fallback first.
    virtual std::vector<CardDeckChoice> decks() const = 0;
    // The deck asked for (it may still be rendering in the background).
    virtual std::string current() const = 0;
    // Switches to a deck by key; false (nothing changes) for an unknown key.
    virtual bool choose(const std::string& key) = 0;
};

}  // namespace plat
