#pragma once
// Opening a web page in the desktop's browser, through xdg-open as SDL does. SDL_OpenURL reports
// success once it has started the opener, even when there is none to start; looking for it on
// the PATH first keeps "the page opened" from being said when nothing could open it.

#include <string>

namespace plat::sdl {

// The full path of an executable file named `name` in one of the folders of `path` (a
// colon-separated list, as the PATH variable), or an empty string when there is none.
std::string findOnPath(const std::string& name, const std::string& path);

// Opens `url` in the browser. False, with one log line saying why, when the desktop has no
// opener or SDL could not start it.
bool openInBrowser(const std::string& url);

}  // namespace plat::sdl
