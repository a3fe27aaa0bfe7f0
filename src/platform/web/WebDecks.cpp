#include <string>

#include "platform/sdl/CardDecks.h"

// The page renders no SVG decks (it has neither the renderer nor child processes): it finds no
// deck to offer, so these are never reached; they answer as for a deck that cannot be read.

namespace plat::sdl {

bool renderDeck(const DeckSource&, const CardSets&, const std::string&, std::string& error) {
    error = "the browser build draws its cards with the built-in art";
    return false;
}

bool renderDeckApart(const DeckSource& deck, const CardSets& sets, const std::string& dir, std::string& error,
                     const RenderApart&) {
    return renderDeck(deck, sets, dir, error);
}

}  // namespace plat::sdl
