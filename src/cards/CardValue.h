#pragma once
// A card's value and its code text, written and read here only: the rank, one of
// "A23456789TJQK", then the suit 1..4 ("T1", "A3"). The driver's deck command, the record of
// rounds, the statistics and the tests name cards so.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct CardValue {
    static constexpr std::string_view kRanks = "A23456789TJQK";

    int rank = 0;  // 1 (ace) .. 13 (king)
    int suit = 0;  // 1 .. 4

    // The card of number num (13 * (suit - 1) + rank, 1..52); none outside that range.
    static std::optional<CardValue> OfNum(int num);
    // The card a code names ("T1"); none for any other text.
    static std::optional<CardValue> Parse(std::string_view code);

    bool valid() const { return rank >= 1 && rank <= 13 && suit >= 1 && suit <= 4; }
    int Num() const { return 13 * (suit - 1) + rank; }
    // Its code, "T1"; "?" when it is no card.
    std::string Code() const;
    bool operator==(const CardValue&) const = default;
};

// The cards of codes separated by spaces ("T1 A3"), as the record keeps a hand; a word that is
// no card is left out.
std::vector<CardValue> ParseCardCodes(std::string_view text);
