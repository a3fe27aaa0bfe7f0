/*
 * Splits a command line into words and turns a word into a number, keeping no state between calls.
 */
#include "app/DriverLine.h"

#include <charconv>
#include <cmath>

namespace app {

bool IsDriverBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

std::vector<std::string> driverWords(std::string_view line) {
    std::vector<std::string> words;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && IsDriverBlank(line[i])) ++i;
        size_t start = i;
        while (i < line.size() && !IsDriverBlank(line[i])) ++i;
        // Blanks at the end of the line leave i equal to start, so they add no empty word.
        if (i > start) words.emplace_back(line.substr(start, i - start));
    }
    if (!words.empty() && words[0][0] == '#') words.clear();
    return words;
}

bool parseDriverInt(std::string_view text, long long& out) {
    const char* b = text.data();
    const char* e = b + text.size();
    auto [p, ec] = std::from_chars(b, e, out);
    // from_chars stops at the first character it cannot use: "12x" yields 12, and only p == e
    // rejects it.
    return !text.empty() && ec == std::errc() && p == e;
}

bool parseDriverSeconds(std::string_view text, double& out) {
    const char* b = text.data();
    const char* e = b + text.size();
    auto [p, ec] = std::from_chars(b, e, out);
    // from_chars also reads "inf" and "nan", hence isfinite; out may have changed even when this
    // returns false.
    return !text.empty() && ec == std::errc() && p == e && std::isfinite(out);
}

}  // namespace app
