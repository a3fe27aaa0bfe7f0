/*
 * Works out where the game's data folders are, once per process. The compiled-in folders are the
 * start, an install layout beside the binary replaces them when it is found, and environment
 * variables override either. The user's cache path is built apart from these, on each call.
 */
#include "platform/DataPaths.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace plat {

namespace fs = std::filesystem;

namespace {

std::string fromEnv(const char* name) {
    const char* v = std::getenv(name);
    return v && *v ? std::string(v) : std::string();
}

std::string binaryFolder() {
    std::error_code ec;
    // When the link cannot be read, the empty result makes resolveDataPaths skip the install
    // check.
    fs::path self = fs::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : self.parent_path().string();
}

}  // namespace

DataPaths resolveDataPaths(const std::string& folder) {
    DataPaths paths{CR_RESOURCE_DIR, CR_GENERATED_DIR, CR_LOCALE_DIR, false};
    if (!folder.empty()) {
        fs::path data = fs::path(folder) / CR_INSTALL_DATA_FROM_BIN;
        std::error_code ec;
        // One file stands for the whole layout. With the error_code, a folder that cannot be read
        // counts as not installed instead of throwing.
        if (fs::is_regular_file(data / "resources" / "Scenes" / "Main.json", ec)) {
            paths.resources = (data / "resources").lexically_normal().string();
            paths.art = (data / "generated").lexically_normal().string();
            // The catalogues are the system's: share/locale beside share/cardroom.
            paths.locale = (data / ".." / "locale").lexically_normal().string();
            paths.installed = true;
        }
    }
    // Each override replaces its own folder alone, and installed keeps its value.
    if (std::string env = fromEnv("CARDROOM_RESOURCES"); !env.empty()) paths.resources = env;
    if (std::string env = fromEnv("CARDROOM_ART"); !env.empty()) paths.art = env;
    if (std::string env = fromEnv("CARDROOM_LOCALE"); !env.empty()) paths.locale = env;
    return paths;
}

std::string userCachePath(const std::string& name) {
    std::string xdg = fromEnv("XDG_CACHE_HOME");
    // A relative value is passed over just as an unset one is.
    if (!xdg.empty() && xdg[0] == '/') return xdg + "/cardroom/" + name;
    std::string home = fromEnv("HOME");
    if (!home.empty() && home[0] == '/') return home + "/.cache/cardroom/" + name;
    return "";
}

const DataPaths& dataPaths() {
    static const DataPaths paths = resolveDataPaths(binaryFolder());
    return paths;
}

}  // namespace plat
