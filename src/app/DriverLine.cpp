#include "app/DriverLine.h"

#include <charconv>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <string>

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
    // A plain decimal number: digits with at most one point and an exponent, no sign but an
    // optional leading minus, nothing else. strtod reads it (the C locale's point is the only
    // one the game runs with); the browser build's library has no from_chars for doubles.
    if (text.empty() || text.size() > 64 || text[0] == '+' ||
        text.find_first_not_of("0123456789.eE+-") != std::string_view::npos) {
        return false;
    }
    std::string copy(text);
    char* end = nullptr;
    errno = 0;
    double value = std::strtod(copy.c_str(), &end);
    if (end != copy.c_str() + copy.size() || errno == ERANGE || !std::isfinite(value)) return false;
    out = value;
    return true;
}

}  // namespace app
