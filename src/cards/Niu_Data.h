#pragma once
// Deck operations, and through Niu_Rules the NiuNiu rules, as static operations of one holder.
// A card array is passed as a span; a hand array of seat p holds its five cards at places
// 5p..5p+4.

#include <array>
#include <cstdint>
#include <span>
#include <utility>

#include "cards/CardTypes.h"
#include "cards/DeckDraw.h"
#include "cards/Niu_Rules.h"

class Niu_Data : public Niu_Rules {
public:
    // Lays the 52 cards into places 0..51 in card-number order; later places are left alone.
    static void InitCard(std::span<CARDINFO> AllPa);
    // Shuffles places 0..51 so that every order is equally likely (Shuffle below, with draws
    // from rng). When the driver has rigged the next deck, the rigged cards are moved to the
    // front in the order given and the rest keep their shuffled order.
    static void RandomCard(std::span<CARDINFO> AllPa, const DeckDraw& rng);
    template <DeckGenerator Rng>
    static void RandomCard(std::span<CARDINFO> AllPa, Rng& rng) {
        RandomCard(AllPa, DrawFrom(rng));
    }
    // Fisher-Yates: for i from the last place down to 1, exchange places i and j, with j =
    // draw(i + 1) uniform in [0, i]. Every sequence of draws gives a different order, so with a
    // uniform draw every order is equally likely (exchanging each place with any place of the
    // whole deck is not: n^n draw sequences cannot spread evenly over n! orders).
    template <class T, class Draw>
    static void Shuffle(std::span<T> places, Draw&& draw) {
        for (size_t i = places.size(); i-- > 1;) {
            size_t j = static_cast<size_t>(draw(static_cast<int>(i + 1)));
            if (j != i) std::swap(places[i], places[j]);
        }
    }
};
