#pragma once
// A behaviour's template fields and click handlers, declared by name in its Bind, and the
// application of a template's values to them.

#include <array>
#include <functional>
#include <map>
#include <string>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/Behaviour.h"
#include "platform/Element.h"
#include "platform/Math.h"
#include "platform/Template.h"

namespace plat {

class Engine;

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
    void applyOne(const nlohmann::json& j, T*& v) { applyBehaviour(j, v); }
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

template <class T>
void Fields::applyBehaviour(const nlohmann::json& j, T*& v) {
    Element* e = nullptr;
    applyOne(j, e);
    v = e ? e->template behaviour<T>() : nullptr;
    if (e && !v) throw TemplateError("the element " + e->path() + " has no behaviour of the needed type");
}

template <class T>
void Fields::applyList(const nlohmann::json& j, std::vector<T>& v) {
    if (!j.is_array()) throw TemplateError("expected a list");
    v.clear();
    v.reserve(j.size());
    for (const auto& item : j) {
        T one{};
        applyOne(item, one);
        v.push_back(one);
    }
}

template <class T, size_t N>
void Fields::applyArray(const nlohmann::json& j, std::array<T, N>& v) {
    if (!j.is_array()) throw TemplateError("expected a list");
    if (j.size() > N) throw TemplateError("list longer than " + std::to_string(N));
    for (size_t i = 0; i < j.size(); ++i) applyOne(j[i], v[i]);
}

}  // namespace plat
