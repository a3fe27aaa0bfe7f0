#include "platform/Language.h"

#include <algorithm>
#include <cctype>
#include <sstream>
#include <vector>

namespace plat {

int languageModeForTag(const std::string& tag) {
    // Normalise "zh_TW.UTF-8@x" and "zh-Hant-TW" alike into lower-case subtags.
    std::string t = tag.substr(0, tag.find_first_of(".@"));
    std::transform(t.begin(), t.end(), t.begin(), [](unsigned char c) { return c == '_' ? '-' : std::tolower(c); });
    std::vector<std::string> parts;
    std::stringstream in(t);
    for (std::string p; std::getline(in, p, '-');) parts.push_back(p);
    if (parts.empty() || parts[0] != "zh") return 1;
    // A script subtag decides; without one, the regions that write Simplified Chinese do.
    for (size_t i = 1; i < parts.size(); ++i) {
        if (parts[i] == "hant") return 0;
        if (parts[i] == "hans") return 1;
    }
    for (size_t i = 1; i < parts.size(); ++i) {
        if (parts[i] == "cn" || parts[i] == "sg" || parts[i] == "my") return 1;
    }
    return 0;
}

}  // namespace plat
