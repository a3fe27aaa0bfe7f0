/*
 * Converts between card numbers, rank-and-suit pairs and two-character codes, with every rank
 * character looked up by its place in kRanks.
 */
#include "cards/CardValue.h"

std::optional<CardValue> CardValue::OfNum(int num) {
    if (num < 1 || num > 52) return std::nullopt;
    // Taking 1 off first keeps kings in their suit: 13 gives rank 13, suit 1, and 14 gives rank 1,
    // suit 2.
    return CardValue{(num - 1) % 13 + 1, (num - 1) / 13 + 1};
}

std::optional<CardValue> CardValue::Parse(std::string_view code) {
    if (code.size() != 2) return std::nullopt;
    const size_t rank = kRanks.find(code[0]);
    const int suit = code[1] - '0';
    if (rank == std::string_view::npos || suit < 1 || suit > 4) return std::nullopt;
    return CardValue{static_cast<int>(rank) + 1, suit};
}

std::string CardValue::Code() const {
    if (!valid()) return "?";
    return std::string(1, kRanks[static_cast<size_t>(rank - 1)]) + static_cast<char>('0' + suit);
}

std::vector<CardValue> ParseCardCodes(std::string_view text) {
    std::vector<CardValue> cards;
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find(' ', at);
        if (end == std::string_view::npos) end = text.size();
        // Doubled spaces yield an empty word, which Parse rejects by its size.
        if (auto c = CardValue::Parse(text.substr(at, end - at))) cards.push_back(*c);
        at = end + 1;
    }
    return cards;
}
