#pragma once
// Deck operations and the NiuNiu rules. A card array is passed as a span; a hand array of
// seat p holds its five cards at places 5p..5p+4.

#include <array>
#include <cstdint>
#include <span>

#include "cards/CardTypes.h"

namespace plat {
class Random;
}

class Niu_Data {
public:
    // Lays the 52 cards into places 0..51 in card-number order; later places are left alone.
    static void InitCard(std::span<CARDINFO> AllPa);
    // Shuffles places 0..51 with 52 draws from rng (one per place, each over the whole deck).
    // When the driver has rigged the next deck, the rigged cards are moved to the front in the
    // order given and the rest keep their shuffled order.
    static void RandomCard(std::span<CARDINFO> AllPa, plat::Random& rng);

    // NiuNiu rules.
    static std::array<std::array<int32_t, 7>, 10> CardData;
    static void Get_Result(std::span<const CARDINFO> ci, CARDRESULT& cr, int p1p2);
    static void SoftCard_Max(std::span<const CARDINFO> ci, CARDRESULT& cr, int p1p2);
    static int Get_Rate(int type);
    static void Get_Compare(std::span<CARDRESULT> cr, int a, int b);
    // Puts CardData back to its initial rows (for tests that reset every static holder).
    static void ResetStatics();
};
