#pragma once
// Where the game's data lives: the templates and lists (resources) and the pictures and
// sounds the build draws (generated art). An installed binary finds them beside its own
// install prefix; a binary in its build tree uses the folders it was built from.

#include <string>

namespace plat {

struct DataPaths {
    std::string resources;   // the templates, sprite-set and clip lists
    std::string art;         // the drawn pictures and synthesized sounds
    std::string locale;      // the compiled message catalogues: <locale>/<lang>/LC_MESSAGES/cardroom.mo
    bool installed = false;  // found under the binary's install prefix
};

// Resolves the folders once: CARDROOM_RESOURCES (and CARDROOM_ART) when set; else
// <folder of the running binary>/<relative data folder>/{resources,generated} when that
// holds the resources; else the source and build folders compiled in.
const DataPaths& dataPaths();

// The same rule for a given binary folder, so it can be checked without installing.
DataPaths resolveDataPaths(const std::string& binaryFolder);

// name under the game's folder in the user's cache folder ($XDG_CACHE_HOME/cardroom, else
// ~/.cache/cardroom); "" when neither is set to an absolute path.
std::string userCachePath(const std::string& name);

}  // namespace plat
