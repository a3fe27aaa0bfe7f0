/*
 * Builds a 52-card deck in card-number order and shuffles it. If the driver supplies a rigged
 * list, those cards are then pulled to the front.
 */
#include "cards/Niu_Data.h"

#include <algorithm>
#include <utility>
#include <vector>

void Niu_Data::InitCard(std::span<CARDINFO> AllPa) {
    for (int s = 1; s <= 4; ++s) {
        for (int r = 1; r <= 13; ++r) {
            CARDINFO& c = AllPa[static_cast<size_t>(13 * (s - 1) + (r - 1))];
            c.cSw = 1;
            // Numbers run 1..52, one above the card's place: suit 2, rank 3 is number 16 at place
            // 15.
            c.Num = 13 * (s - 1) + r;
            c.cType = s;
            c.cValue = r;
            c.ccValue = r <= 10 ? static_cast<float>(r) : 10.0f;
        }
    }
}

void Niu_Data::RandomCard(std::span<CARDINFO> AllPa, const DeckDraw& rng) {
    // The shuffle comes first even for a rigged deck, so the generator spends the same 51 draws
    // either way.
    Shuffle(AllPa.first(52), rng.draw);
    auto rigged = rng.takeRigged ? rng.takeRigged() : std::nullopt;
    if (!rigged) return;
    // Rigged cards first, in the order given; the others keep their shuffled order after them.
    std::vector<CARDINFO> front, rest;
    for (int num : *rigged) {
        for (size_t k = 0; k < 52; ++k) {
            if (AllPa[k].Num == num) {
                front.push_back(AllPa[k]);
                break;
            }
        }
    }
    for (size_t k = 0; k < 52; ++k) {
        if (std::find(rigged->begin(), rigged->end(), AllPa[k].Num) == rigged->end()) rest.push_back(AllPa[k]);
    }
    size_t k = 0;
    for (auto& c : front) AllPa[k++] = c;
    for (auto& c : rest) AllPa[k++] = c;
}
