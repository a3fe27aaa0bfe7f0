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

// Collects a behaviour's field declarations and applies a template's values to them.
class Fields {
public:
    Fields(Behaviour& owner, Engine& engine) : owner_(owner), engine_(engine) {}

    void field(const std::string& name, int& v);
    void field(const std::string& name, long long& v);
    void field(const std::string& name, float& v);
    void field(const std::string& name, bool& v);
    void field(const std::string& name, std::string& v);
    void field(const std::string& name, Element*& v);
    void field(const std::string& name, const Sprite*& v);
    void field(const std::string& name, const Clip*& v);
    void field(const std::string& name, Prefab& v);
    // A behaviour on a referenced element: {"ref": path}; the element must carry a T.
    template <class T>
        requires std::is_base_of_v<Behaviour, T>
    void field(const std::string& name, T*& v) {
        add(name, [this, &v](const nlohmann::json& j) { applyBehaviour(j, v); });
    }
    template <class T>
    void field(const std::string& name, std::vector<T>& v) {
        add(name, [this, &v](const nlohmann::json& j) { applyList(j, v); });
    }
    template <class T, size_t N>
    void field(const std::string& name, std::array<T, N>& v) {
        add(name, [this, &v](const nlohmann::json& j) { applyArray(j, v); });
    }
    // A colour given as [r, g, b, a].
    void color(const std::string& name, Color& v);

    // A click handler, reached by buttons whose target names this behaviour's element.
    void handler(const std::string& name, std::function<void()> fn);
    void handler(const std::string& name, std::function<void(const std::string&)> fn);

    // Applies template values; throws TemplateError naming the field on a bad value or an
    // unknown field.
    void apply(const nlohmann::json& values);
    // Resolves element references relative to this root while applying.
    void setReferenceRoot(Element* root) { refRoot_ = root; }

private:
    using Setter = std::function<void(const nlohmann::json&)>;
    void add(const std::string& name, Setter s);
    void applyOne(const nlohmann::json& j, int& v);
    void applyOne(const nlohmann::json& j, long long& v);
    void applyOne(const nlohmann::json& j, float& v);
    void applyOne(const nlohmann::json& j, bool& v);
    void applyOne(const nlohmann::json& j, std::string& v);
    void applyOne(const nlohmann::json& j, Element*& v);
    void applyOne(const nlohmann::json& j, const Sprite*& v);
    void applyOne(const nlohmann::json& j, const Clip*& v);
    void applyOne(const nlohmann::json& j, Prefab& v);
    template <class T>
        requires std::is_base_of_v<Behaviour, T>
    void applyOne(const nlohmann::json& j, T*& v) {
        applyBehaviour(j, v);
    }
    template <class T>
    void applyBehaviour(const nlohmann::json& j, T*& v);
    template <class T>
    void applyList(const nlohmann::json& j, std::vector<T>& v);
    template <class T, size_t N>
    void applyArray(const nlohmann::json& j, std::array<T, N>& v);

    Behaviour& owner_;
    Engine& engine_;
    Element* refRoot_ = nullptr;
    std::map<std::string, Setter> setters_;
};

// Makes behaviours by type name, as templates name them.
class BehaviourRegistry {
public:
    using Factory = std::function<std::unique_ptr<Behaviour>()>;
    template <class T>
    void add(const std::string& typeName) {
        factories_[typeName] = [] { return std::make_unique<T>(); };
    }
    void addFactory(const std::string& typeName, Factory f) { factories_[typeName] = std::move(f); }
    std::unique_ptr<Behaviour> make(const std::string& typeName) const;
    bool has(const std::string& typeName) const { return factories_.count(typeName) != 0; }

private:
    std::map<std::string, Factory> factories_;
};

}  // namespace plat

#include "platform/BehaviourFields.inl"
