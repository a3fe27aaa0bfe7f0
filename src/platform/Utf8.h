#pragma once
// Reading UTF-8 a character at a time, for code that asks which characters a text holds (the
// build's list of the characters the game writes, and the fonts cut down to it).

#include <cstddef>
#include <string_view>

namespace plat {

// Reads the character starting at byte i of text into c and moves i past it; false at the end
// of the text or at bytes that are not well-formed UTF-8 (i is then left where it was).
inline bool nextCodePoint(std::string_view text, size_t& i, char32_t& c) {
    if (i >= text.size()) return false;
    const auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
    unsigned char lead = byte(i);
    size_t length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xe ? 3 : (lead >> 3) == 0x1e ? 4 : 0;
    if (length == 0 || i + length > text.size()) return false;
    char32_t value = length == 1 ? lead : lead & (0x7f >> length);
    for (size_t k = 1; k < length; ++k) {
        if ((byte(i + k) & 0xc0) != 0x80) return false;
        value = (value << 6) | (byte(i + k) & 0x3f);
    }
    // Overlong forms, surrogates and values past the last character are not characters.
    static constexpr char32_t kSmallest[5] = {0, 0, 0x80, 0x800, 0x10000};
    if (value < kSmallest[length] || value > 0x10ffff || (value >= 0xd800 && value <= 0xdfff)) return false;
    c = value;
    i += length;
    return true;
}

}  // namespace plat
