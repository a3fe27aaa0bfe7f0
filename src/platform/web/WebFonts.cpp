#include <string>
#include <vector>

#include "platform/DataPaths.h"
#include "platform/sdl/Fonts.h"

// The page has no fontconfig: its fonts come with the site, cut down to the characters the game
// writes (the art folder's fonts/, see scripts/web-site). So it cuts none itself (and has no
// subsetter).

namespace plat::sdl {

bool matchFont(const std::string&, bool bold, std::string& file, int& index) {
    file = dataPaths().art + (bold ? "/fonts/bold.otf" : "/fonts/regular.otf");
    index = 0;
    return true;
}

std::string cutFace(const std::string&, int, const std::vector<char32_t>&) { return {}; }

}  // namespace plat::sdl
