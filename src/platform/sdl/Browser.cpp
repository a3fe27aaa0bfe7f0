/*
 * Looks for xdg-open on the PATH and then lets SDL open the page, logging an error at whichever
 * step fails.
 */
#include "platform/sdl/Browser.h"

#include <SDL.h>
#include <fmt/format.h>
#include <unistd.h>

#include <cstdlib>
#include <sstream>

#include "platform/Log.h"

namespace plat::sdl {

std::string findOnPath(const std::string& name, const std::string& path) {
    std::stringstream folders(path);
    for (std::string dir; std::getline(folders, dir, ':');) {
        // An empty entry, as between the colons of "/bin::/usr/bin", would otherwise become "/"
        // plus the name, a file in the root folder.
        if (dir.empty()) continue;
        const std::string file = dir + "/" + name;
        if (access(file.c_str(), X_OK) == 0) return file;
    }
    return "";
}

bool openInBrowser(const std::string& url) {
    // getenv gives null for an unset variable.
    const char* path = std::getenv("PATH");
    if (findOnPath("xdg-open", path ? path : "").empty()) {
        logError(fmt::format("Cannot open {}: no xdg-open on the PATH to open it with", url));
        return false;
    }
    if (SDL_OpenURL(url.c_str()) == 0) return true;
    logError(fmt::format("Cannot open {}: {}", url, SDL_GetError()));
    return false;
}

}  // namespace plat::sdl
