// Feeds arbitrary bytes to the driver's line reader as one input line. The words it returns are
// never empty and hold no blank, they are the line's non-blank text in order, and a line with no
// words is one of blanks only or a comment. The number readers accept only what they read whole.

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "app/DriverLine.h"

namespace {

void check(bool ok) {
    if (!ok) {
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view line(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> words = app::driverWords(line);

    std::string solid;
    for (char c : line) {
        if (!app::IsDriverBlank(c)) solid += c;
    }
    if (words.empty()) {
        check(solid.empty() || solid[0] == '#');
    } else {
        std::string joined;
        for (const std::string& w : words) {
            check(!w.empty());
            for (char c : w) check(!app::IsDriverBlank(c));
            joined += w;
        }
        check(joined == solid);
        check(words[0][0] != '#');
    }

    for (const std::string& w : words) {
        long long n = 0;
        if (app::parseDriverInt(w, n)) {
            // An optional minus and decimal digits only.
            size_t digits = w[0] == '-' ? 1 : 0;
            check(w.size() > digits);
            for (size_t i = digits; i < w.size(); ++i) check(w[i] >= '0' && w[i] <= '9');
        }
        double s = 0;
        // Finite: neither infinite nor not-a-number.
        if (app::parseDriverSeconds(w, s)) check(s == s && s - s == 0);
    }
    return 0;
}
