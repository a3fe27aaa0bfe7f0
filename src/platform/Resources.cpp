/*
 * Finds files under one root folder, parses their JSON and keeps the results in maps keyed by path
 * or name. Templates and sprite sets are read at their first request, while the first clip query
 * reads the whole clip list. The pointers and references handed out point into those maps, from
 * which nothing here is erased. Template problems throw TemplateError, whereas sprite and clip
 * lookups log an error and return null. The folder listings only look at file names and fill no
 * cache.
 */
#include "platform/Resources.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <fmt/format.h>

#include "platform/Log.h"
#include "platform/Template.h"

namespace plat {

using nlohmann::json;

Resources::Resources(std::string root) : root_(std::move(root)) {}

std::string Resources::filePath(const std::string& path, const std::string& ext) const {
    return root_ + "/" + path + ext;
}

// The reference stays valid while further templates load, because a std::map never moves its
// nodes. The template builder relies on this: it holds pointers into several documents at once. A
// failed load stores nothing, so the next call reads the file again.
const json& Resources::templateJson(const std::string& path) {
    auto it = templates_.find(path);
    if (it != templates_.end()) return it->second;
    // A resource path never leaves the resource folder.
    if (path.empty() || path.find("..") != std::string::npos || path.front() == '/') {
        throw TemplateError(fmt::format("bad resource path \"{}\"", path));
    }
    std::string file = filePath(path, ".json");
    std::ifstream in(file);
    if (!in) throw TemplateError(fmt::format("{}: template not found", file));
    json j;
    try {
        j = json::parse(in);
    } catch (const json::exception& e) {
        throw TemplateError(fmt::format("{}: not valid JSON: {}", file, e.what()));
    }
    // Checked once before caching, so callers can index "root" and treat it as an object without
    // testing again.
    if (!j.is_object() || !j.contains("root") || !j["root"].is_object()) {
        throw TemplateError(fmt::format("{}: a template needs a \"root\" element", file));
    }
    return templates_.emplace(path, std::move(j)).first->second;
}

std::vector<std::string> Resources::listed(const std::string& suffix, bool (*keep)(const std::string& rel)) const {
    namespace fs = std::filesystem;
    std::vector<std::string> paths;
    std::error_code ec;
    // The error_code overloads keep a missing root from throwing: the loop then ends before its
    // first turn and the list is empty. An error further on ends the walk with the paths found so
    // far.
    for (auto it = fs::recursive_directory_iterator(root_, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        std::string rel = fs::relative(it->path(), root_, ec).generic_string();
        // The strict size test leaves out a file whose whole name is the suffix, which would give
        // an empty path. For example "Cards/Faces.sprites.json" has 24 characters and its suffix
        // 13, so the first 11, "Cards/Faces", are kept.
        if (rel.size() > suffix.size() && rel.ends_with(suffix) && keep(rel))
            paths.push_back(rel.substr(0, rel.size() - suffix.size()));
    }
    // Directory iteration has no defined order, so sorting is what makes the result the same on
    // every machine.
    std::sort(paths.begin(), paths.end());
    return paths;
}

std::vector<std::string> Resources::spriteSets() const {
    return listed(".sprites.json", [](const std::string&) { return true; });
}

std::vector<std::string> Resources::templatePaths() const {
    return listed(".json", [](const std::string& rel) {
        size_t slash = rel.rfind('/');
        // Sprite set files also end in ".json", so they have to be excluded by name here.
        if (slash == std::string::npos || rel.ends_with(".sprites.json")) return false;
        // The added slashes make Prefabs match as a whole folder name at any depth:
        // "Prefabs/Menu.json" gives "/Prefabs/" and matches, "OldPrefabs/Menu.json" gives
        // "/OldPrefabs/" and does not.
        return ("/" + rel.substr(0, slash) + "/").find("/Prefabs/") != std::string::npos;
    });
}

// Returns null for a set that is missing or malformed, and logs only the malformed case; the
// callers log the missing one. Neither result is cached.
const std::vector<std::unique_ptr<Sprite>>* Resources::set(const std::string& path) {
    auto it = sets_.find(path);
    if (it != sets_.end()) return &it->second;
    std::string file = filePath(path, ".sprites.json");
    std::ifstream in(file);
    if (!in) return nullptr;
    std::vector<std::unique_ptr<Sprite>> list;
    try {
        json j = json::parse(in);
        // One bad entry rejects the whole set, as the list is local until it is complete. A sprite
        // must have a name; a missing size becomes 0.
        for (const auto& s : j.at("sprites")) {
            auto sp = std::make_unique<Sprite>();
            sp->set = path;
            sp->name = s.at("name").get<std::string>();
            sp->width = s.value("w", 0);
            sp->height = s.value("h", 0);
            sp->format = s.value("format", std::string("png"));
            list.push_back(std::move(sp));
        }
    } catch (const json::exception& e) {
        logError(fmt::format("{}: bad sprite set: {}", file, e.what()));
        return nullptr;
    }
    std::sort(list.begin(), list.end(), [](const auto& a, const auto& b) { return a->name < b->name; });
    return &sets_.emplace(path, std::move(list)).first->second;
}

std::vector<const Sprite*> Resources::loadAllSprites(const std::string& path) {
    std::vector<const Sprite*> out;
    auto* s = set(path);
    if (!s) {
        logError(fmt::format("No sprites under {}", path));
        return out;
    }
    for (auto& sp : *s) out.push_back(sp.get());
    return out;
}

const Sprite* Resources::sprite(const std::string& path) {
    // The last slash separates set from name, so "Cards/Faces/Ace" looks for "Ace" in the set
    // "Cards/Faces". A path without a slash goes straight to the error line.
    size_t slash = path.rfind('/');
    if (slash != std::string::npos) {
        if (auto* s = set(path.substr(0, slash))) {
            std::string name = path.substr(slash + 1);
            for (auto& sp : *s) {
                if (sp->name == name) return sp.get();
            }
        }
    }
    logError(fmt::format("No sprite {}", path));
    return nullptr;
}

void Resources::loadClips() {
    if (clipsLoaded_) return;
    // Set before reading, so a missing or malformed list is tried once and not again at each
    // lookup.
    clipsLoaded_ = true;
    std::ifstream in(filePath("Audio/clips", ".json"));
    if (!in) return;
    try {
        json j = json::parse(in);
        for (const auto& c : j.at("clips")) {
            auto clip = std::make_unique<Clip>();
            clip->name = c.at("name").get<std::string>();
            clip->length = c.value("length", 0.0f);
            clip->stream = c.value("stream", false);
            // A repeated name replaces the earlier clip. This happens only during the single load,
            // before any clip pointer has been handed out. Clips stored before a malformed entry
            // are kept.
            clips_[clip->name] = std::move(clip);
        }
    } catch (const json::exception& e) {
        logError(fmt::format("Audio/clips.json: {}", e.what()));
    }
}

std::vector<const Clip*> Resources::clips() {
    loadClips();
    std::vector<const Clip*> out;
    for (auto& [name, c] : clips_) out.push_back(c.get());
    return out;
}

const Clip* Resources::clip(const std::string& name) {
    loadClips();
    auto it = clips_.find(name);
    if (it == clips_.end()) {
        logError(fmt::format("No clip {}", name));
        return nullptr;
    }
    return it->second.get();
}

}  // namespace plat
