#pragma once
// Card record and the per-seat hand records shared by both card games.

#include <array>
#include <cstdint>

// One card, copied whole on assignment.
struct CARDINFO {
    int32_t cSw = 0;
    int32_t cSlt = 0;
    int32_t cPx = 0;
    int32_t cPy = 0;
    int32_t Num = 0;  // 13 * (cType - 1) + cValue, 1..52
    int32_t cSee = 0;
    int32_t cType = 0;   // suit 1..4
    int32_t cValue = 0;  // rank 1..13
    float ccValue = 0;   // rank capped at 10

    bool operator==(const CARDINFO&) const = default;
};

// One Blackjack seat's hand.
class BJ21RESULT {
public:
    int32_t BJ_Point = 0;
    int32_t BJ_PointWith_A = 0;
    std::array<CARDINFO, 5> card{};
    int32_t card_inx = 0;
    bool IsBJ21 = false;
    bool Is5Dragon = false;
    bool IsSplite = false;
    bool IsDouble = false;
    bool IsBoom = false;
    int32_t WinRate = 0;
    int32_t LoseRate = 0;
    int32_t Bet = 0;
    int32_t WinScore = 0;
};

// One NiuNiu seat's hand.
class CARDRESULT {
public:
    int32_t NiuType = 0;
    std::array<CARDINFO, 5> card{};
    std::array<CARDINFO, 5> MaxCard{};
    int32_t MaxNum = 0;
    int32_t WinRate = 0;
    int32_t LoseRate = 0;
    int32_t Bet = 0;
    int32_t WinScore = 0;
};
