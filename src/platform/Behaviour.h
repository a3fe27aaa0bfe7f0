#pragma once
// Behaviours: game objects attached to elements, with the engine's entry points, template
// fields bound by name and click handlers bound by name.

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/Math.h"

namespace plat {

class Element;
class Engine;
class Fields;
struct Sprite;
struct Clip;

// A reference to a template by its resource path, instantiated on demand.
struct Prefab {
    std::string path;
    bool empty() const { return path.empty(); }
};

class Behaviour {
public:
    virtual ~Behaviour() = default;

    // Declares the template fields and click handlers of this behaviour. Called once, before
    // Awake; the template's values are applied right after.
    virtual void Bind(Fields& fields) { (void)fields; }
    // Creation step: runs when the element is instantiated.
    virtual void Awake() {}
    // Start step: runs before the first frame this behaviour takes part in.
    virtual void Start() {}
    // Frame step.
    virtual void Update() {}
    // Destroy step: runs once when the behaviour's element is removed.
    virtual void OnDestroy() {}

    Element& element() const { return *element_; }
    Engine& engine() const { return *engine_; }
    bool alive() const { return !destroyed_; }
    const std::string& typeName() const { return typeName_; }

    // Runs a click handler by name; false when there is none.
    bool invokeHandler(const std::string& name, const std::string& arg);

private:
    friend class Engine;
    friend class Fields;
    Element* element_ = nullptr;
    Engine* engine_ = nullptr;
    std::string typeName_;
    bool started_ = false;
    bool destroyed_ = false;
    uint64_t order_ = 0;
    std::map<std::string, std::function<void(const std::string&)>> handlers_;
};

}  // namespace plat

// Every behaviour declares its fields in Bind, so the declaration of Fields comes with it.
#include "platform/Fields.h"
