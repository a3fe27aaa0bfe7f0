#pragma once
// The NiuNiu rules: hand types, the tie-break order, payout multipliers and the comparison of two
// seats. Reached as Niu_Data's static operations (Niu_Data::Get_Result and so on). A hand array
// of seat p holds its five cards at places 5p..5p+4.

#include <array>
#include <cstdint>
#include <span>

#include "cards/CardTypes.h"

class Niu_Rules {
public:
    // The ten ways of splitting a hand into a group of three and a pair; places 5 and 6 of each
    // row receive the group and pair sums of the latest evaluation.
    static std::array<std::array<int32_t, 7>, 10> CardData;
    // Each returns false, changing nothing, for a seat outside the array (a record outside cr for
    // Get_Compare) instead of reading past its end.
    static bool Get_Result(std::span<const CARDINFO> ci, CARDRESULT& cr, int p1p2);
    static bool SoftCard_Max(std::span<const CARDINFO> ci, CARDRESULT& cr, int p1p2);
    static int Get_Rate(int type);
    static bool Get_Compare(std::span<CARDRESULT> cr, int a, int b);
    // Puts CardData back to its initial rows.
    static void ResetStatics();

private:
    static void readHand(const std::array<CARDINFO, 5>& hand, CARDRESULT& cr);
};
