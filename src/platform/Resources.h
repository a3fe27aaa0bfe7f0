#pragma once
// Resources by resource path: templates (resources/<path>.json, see Template.h for their form),
// sprite sets and clips, each loaded once and cached.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace plat {

struct Sprite {
    std::string set;   // resource path of its set, e.g. "Cards/Faces"
    std::string name;  // its name within the set
    int width = 0;
    int height = 0;
    // The picture file's kind and extension: "png", or "jpg" for the large opaque ones (the
    // felts), which keep their look at a fraction of the size.
    std::string format = "png";
    std::string path() const { return set + "/" + name; }
};

struct Clip {
    std::string name;
    float length = 0;  // seconds
    // Streamed as it plays from a compressed file (the music), instead of decoded whole.
    bool stream = false;
};

// Loads and caches templates, sprite sets and clips by resource path.
class Resources {
public:
    explicit Resources(std::string root);
    const std::string& root() const { return root_; }

    // The parsed template at resources/<path>.json; throws TemplateError naming the file.
    const nlohmann::json& templateJson(const std::string& path);
    // Every sprite of the set at <path>, in name order. A set is described by
    // resources/<path>.sprites.json: {"sprites": [{"name": "...", "w": 90, "h": 120}, ...]}.
    // A missing set is an empty list and an error log line.
    std::vector<const Sprite*> loadAllSprites(const std::string& path);
    // The resource path of every sprite set under the root, in path order.
    std::vector<std::string> spriteSets() const;
    // The resource path of every screen template (a .json file in a folder named Prefabs), in path
    // order, so that they can be read ahead of the screen that instantiates them.
    std::vector<std::string> templatePaths() const;
    // One sprite "Set/Name"; nullptr (and an error line) when missing.
    const Sprite* sprite(const std::string& path);
    // A clip by name; clips are listed in resources/Audio/clips.json.
    const Clip* clip(const std::string& name);
    // Every clip of resources/Audio/clips.json, in name order.
    std::vector<const Clip*> clips();
    std::string filePath(const std::string& path, const std::string& ext) const;

private:
    const std::vector<std::unique_ptr<Sprite>>* set(const std::string& path);
    // The resource paths of the files under the root that satisfy keep, with suffix cut off.
    std::vector<std::string> listed(const std::string& suffix, bool (*keep)(const std::string& rel)) const;
    void loadClips();
    std::string root_;
    std::map<std::string, nlohmann::json> templates_;
    std::map<std::string, std::vector<std::unique_ptr<Sprite>>> sets_;
    std::map<std::string, std::unique_ptr<Clip>> clips_;
    bool clipsLoaded_ = false;
};

}  // namespace plat
