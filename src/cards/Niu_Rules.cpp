// NiuNiu rules: hand types, tie-break order, payout multipliers and the banker comparison.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

#include "cards/Niu_Rules.h"

namespace {

// The ten ways of splitting a hand's positions 1..5 into a group of three and a pair, in
// lexicographic order of the group. Places 5 and 6 receive the group and pair sums of the latest
// evaluation. The order matters: the last qualifying row decides how `card` is arranged.
constexpr std::array<std::array<int32_t, 7>, 10> kInitialCardData{{
    {1, 2, 3, 4, 5, 0, 0},
    {1, 2, 4, 3, 5, 0, 0},
    {1, 2, 5, 3, 4, 0, 0},
    {1, 3, 4, 2, 5, 0, 0},
    {1, 3, 5, 2, 4, 0, 0},
    {1, 4, 5, 2, 3, 0, 0},
    {2, 3, 4, 1, 5, 0, 0},
    {2, 3, 5, 1, 4, 0, 0},
    {2, 4, 5, 1, 3, 0, 0},
    {3, 4, 5, 1, 2, 0, 0},
}};

// Point sums use the integer part of the point value (ace 1, face cards 10).
inline int32_t cardPoint(const CARDINFO& c) { return static_cast<int32_t>(c.ccValue); }

// Settlements are 32-bit signed arithmetic that wraps like the hardware does, instead of the
// undefined behaviour of a C++ signed overflow.
inline int32_t wrapMul(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) * static_cast<uint32_t>(b));
}
inline int32_t wrapAdd(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}
inline int32_t wrapSub(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}

// True when seat p1p2 has all five of its places inside an array of `size` cards. A seat outside
// the array is refused instead of reading past its end.
bool seatInside(std::size_t size, int p1p2) { return p1p2 >= 0 && static_cast<std::size_t>(p1p2) < size / 5; }

// MaxCard order: rank descending, then suit ascending, and dealt order between cards equal in
// both (a stable sort). Each card's place is the number of cards that go before it; counting
// without branches beats a comparison sort on five records whose order is unpredictable.
void sortMaxCard(const std::array<CARDINFO, 5>& hand, std::array<CARDINFO, 5>& out) {
    for (int i = 0; i < 5; ++i) {
        const int32_t v = hand[i].cValue;
        const int32_t t = hand[i].cType;
        int place = 0;
        for (int j = 0; j < 5; ++j) {
            const int32_t vj = hand[j].cValue;
            const int32_t tj = hand[j].cType;
            place += (vj > v) | ((vj == v) & ((tj < t) | ((tj == t) & (j < i))));
        }
        out[place] = hand[i];
    }
}

// The seat's five cards, copied first so that evaluating a record's own card array (the caller
// passing cr.card or cr.MaxCard as the hand) reads the cards as dealt, not half rearranged.
std::array<CARDINFO, 5> seatHand(std::span<const CARDINFO> ci, int p1p2) {
    std::array<CARDINFO, 5> hand;
    std::copy_n(ci.begin() + static_cast<std::ptrdiff_t>(p1p2) * 5, 5, hand.begin());
    return hand;
}

enum class Outcome { SeatWins, SeatLoses, Even };

// Compares two MaxCard arrays place by place for seat B against banker A.
Outcome compareCards(const CARDRESULT& A, const CARDRESULT& B) {
    for (int i = 0; i < 5; ++i) {
        const CARDINFO& x = A.MaxCard[i];
        const CARDINFO& y = B.MaxCard[i];
        if (x.cValue != y.cValue) {
            return y.cValue > x.cValue ? Outcome::SeatWins : Outcome::SeatLoses;
        }
        if (x.cType != y.cType) {
            return y.cType > x.cType ? Outcome::SeatWins : Outcome::SeatLoses;
        }
    }
    return Outcome::Even;
}

}  // namespace

std::array<std::array<int32_t, 7>, 10> Niu_Rules::CardData = kInitialCardData;

void Niu_Rules::ResetStatics() { CardData = kInitialCardData; }

bool Niu_Rules::Get_Result(std::span<const CARDINFO> ci, CARDRESULT& cr, int p1p2) {
    if (!seatInside(ci.size(), p1p2)) return false;
    readHand(seatHand(ci, p1p2), cr);
    return true;
}

void Niu_Rules::readHand(const std::array<CARDINFO, 5>& hand, CARDRESULT& cr) {
    cr.NiuType = 0;
    cr.card = hand;
    int faceCards = 0;
    for (const auto& c : hand) {
        if (c.cValue > 10) ++faceCards;
    }
    // Five face cards are their own type; their MaxCard is left as it was.
    if (faceCards == 5) {
        cr.NiuType = 11;
        return;
    }

    int32_t points[6];  // indexed by position 1..5
    for (int k = 0; k < 5; ++k) points[k + 1] = cardPoint(hand[k]);
    // Every row gets its sums; the last row that makes a niu (and does not lower the point)
    // arranges the cards, group of three first. The choice is made without branches: whether a
    // row of a random hand qualifies is unpredictable, and mispredictions would dominate.
    int32_t type = 0;
    int arranging = -1;
    for (int r = 0; r < 10; ++r) {
        auto& row = CardData[r];
        int32_t group = points[row[0]] + points[row[1]] + points[row[2]];
        int32_t pair = points[row[3]] + points[row[4]];
        row[5] = group;
        row[6] = pair;
        int32_t t = pair % 10;
        bool take = group % 10 == 0 && (t == 0 || t >= type);
        t = t == 0 ? 10 : t;
        type = take ? t : type;
        arranging = take ? r : arranging;
    }
    cr.NiuType = type;
    if (arranging >= 0) {
        const auto& row = CardData[arranging];
        for (int k = 0; k < 5; ++k) cr.card[k] = hand[row[k] - 1];
    }
    sortMaxCard(hand, cr.MaxCard);
}

bool Niu_Rules::SoftCard_Max(std::span<const CARDINFO> ci, CARDRESULT& cr, int p1p2) {
    if (!seatInside(ci.size(), p1p2)) return false;
    sortMaxCard(seatHand(ci, p1p2), cr.MaxCard);
    return true;
}

int Niu_Rules::Get_Rate(int type) {
    switch (type) {
        case 10:
            return 3;
        case 11:
            return 5;
        default:
            return type >= 7 ? 2 : 1;
    }
}

bool Niu_Rules::Get_Compare(std::span<CARDRESULT> cr, int a, int b) {
    if (a < 0 || b < 0 || static_cast<std::size_t>(a) >= cr.size() || static_cast<std::size_t>(b) >= cr.size()) {
        return false;
    }
    // A seat compared with itself settles nothing. Clearing "the seat's" fields first would wipe
    // the banker's accumulated WinScore when the banker is its own opponent, so leave it whole.
    if (a == b) {
        return true;
    }
    CARDRESULT& A = cr[a];
    CARDRESULT& B = cr[b];
    B.WinRate = 0;
    B.LoseRate = 0;
    B.WinScore = 0;

    Outcome outcome;
    bool bothNoNiu = false;
    if (A.NiuType < 1) {
        if (B.NiuType != 0) {
            outcome = Outcome::SeatWins;
        } else {
            bothNoNiu = true;
            outcome = compareCards(A, B);
        }
    } else if (B.NiuType == 0 || A.NiuType > B.NiuType) {
        outcome = Outcome::SeatLoses;
    } else if (A.NiuType < B.NiuType) {
        outcome = Outcome::SeatWins;
    } else {
        outcome = compareCards(A, B);
    }

    if (outcome == Outcome::SeatWins) {
        int32_t r = bothNoNiu ? 1 : Get_Rate(B.NiuType);
        int32_t amount = wrapMul(B.Bet, r);
        B.WinRate = r;
        B.WinScore = amount;
        A.WinScore = wrapSub(A.WinScore, amount);
    } else if (outcome == Outcome::SeatLoses) {
        int32_t r = Get_Rate(A.NiuType);
        int32_t amount = wrapMul(r, B.Bet);
        B.LoseRate = r;
        B.WinScore = wrapSub(0, amount);
        A.WinScore = wrapAdd(A.WinScore, amount);
    }
    return true;
}
