/*
 * Turns the JSON values of a template into assignments on a behaviour's own variables. Each
 * declaration stores a setter under its name, holding a reference to the caller's variable. A
 * later apply looks up each JSON key, runs its setter and rewrites any failure so that it names
 * the field. Declarations must therefore come before apply, and the reference root before any
 * element reference is resolved. Click handlers take another path: they go straight into the
 * owning behaviour and no JSON value touches them.
 */
#include "platform/Fields.h"

#include <algorithm>

#include <fmt/format.h>

#include "platform/Engine.h"

namespace plat {

using nlohmann::json;

// Declaring a name twice keeps the later setter only.
void Fields::add(const std::string& name, Setter s) { setters_[name] = std::move(s); }

// The setter keeps v by reference and this by pointer, so both the variable and this Fields object
// must still be in place when apply runs. The type of v picks the applyOne overload, here and in
// the declarations below.
void Fields::field(const std::string& name, int& v) {
    add(name, [this, &v](const json& j) { applyOne(j, v); });
}
void Fields::field(const std::string& name, long long& v) {
    add(name, [this, &v](const json& j) { applyOne(j, v); });
}
void Fields::field(const std::string& name, float& v) {
    add(name, [this, &v](const json& j) { applyOne(j, v); });
}
void Fields::field(const std::string& name, bool& v) {
    add(name, [this, &v](const json& j) { applyOne(j, v); });
}
void Fields::field(const std::string& name, std::string& v) {
    add(name, [this, &v](const json& j) { applyOne(j, v); });
}
void Fields::field(const std::string& name, Element*& v) {
    add(name, [this, &v](const json& j) { applyOne(j, v); });
}
void Fields::field(const std::string& name, const Sprite*& v) {
    add(name, [this, &v](const json& j) { applyOne(j, v); });
}
void Fields::field(const std::string& name, const Clip*& v) {
    add(name, [this, &v](const json& j) { applyOne(j, v); });
}
void Fields::field(const std::string& name, Prefab& v) {
    add(name, [this, &v](const json& j) { applyOne(j, v); });
}

// Three channels mean an opaque colour: [255, 128, 0] becomes Color{255, 128, 0, 255}. All
// channels are checked before v is assigned, so a bad one leaves the old colour.
void Fields::color(const std::string& name, Color& v) {
    add(name, [&v](const json& j) {
        if (!j.is_array() || j.size() < 3 || j.size() > 4) throw TemplateError("a colour is [r, g, b] or [r, g, b, a]");
        auto ch = [&](size_t i) {
            int x = j[i].get<int>();
            if (x < 0 || x > 255) throw TemplateError("a colour channel is 0..255");
            return static_cast<uint8_t>(x);
        };
        v = Color{ch(0), ch(1), ch(2), j.size() == 4 ? ch(3) : uint8_t{255}};
    });
}

// Wrapped to take a text and drop it, so that handlers_ holds one signature for both kinds of
// handler.
void Fields::handler(const std::string& name, std::function<void()> fn) {
    owner_.handlers_[name] = [fn = std::move(fn)](const std::string&) { fn(); };
}

void Fields::handler(const std::string& name, std::function<void(const std::string&)> fn) {
    owner_.handlers_[name] = std::move(fn);
}

// Fields absent from values keep what the behaviour gave them. The first bad one ends the call,
// and those already applied stay changed.
void Fields::apply(const json& values) {
    if (!values.is_object()) throw TemplateError("\"fields\" must be an object");
    for (auto it = values.begin(); it != values.end(); ++it) {
        auto s = setters_.find(it.key());
        if (s == setters_.end()) throw TemplateError(fmt::format("unknown field {}", it.key()));
        try {
            s->second(it.value());
        } catch (const TemplateError& e) {
            throw TemplateError(fmt::format("field {}: {}", it.key(), e.what()));
        } catch (const json::exception& e) {
            // Catches wrong types the setters don't test for: {"ref": 5} passes the check for a
            // "ref" key, then get<std::string> throws here.
            throw TemplateError(fmt::format("field {}: {}", it.key(), e.what()));
        }
    }
}

void Fields::applyOne(const json& j, int& v) {
    // A value written as 3.0 is a floating-point number to the JSON library and is refused.
    if (!j.is_number_integer()) throw TemplateError("expected an integer");
    v = j.get<int>();
}
void Fields::applyOne(const json& j, long long& v) {
    if (!j.is_number_integer()) throw TemplateError("expected an integer");
    v = j.get<long long>();
}
void Fields::applyOne(const json& j, float& v) {
    // Whole numbers pass too, so 2 gives 2.0.
    if (!j.is_number()) throw TemplateError("expected a number");
    v = j.get<float>();
}
void Fields::applyOne(const json& j, bool& v) {
    if (!j.is_boolean()) throw TemplateError("expected true or false");
    v = j.get<bool>();
}
void Fields::applyOne(const json& j, std::string& v) {
    if (!j.is_string()) throw TemplateError("expected a text");
    v = j.get<std::string>();
}
// Null is a valid way to say "no element"; a path that finds nothing is an error, as is any path
// while no reference root is set. applyBehaviour resolves its element through this overload first.
void Fields::applyOne(const json& j, Element*& v) {
    if (j.is_null()) {
        v = nullptr;
        return;
    }
    if (!j.is_object() || !j.contains("ref")) throw TemplateError("expected {\"ref\": path}");
    std::string path = j["ref"].get<std::string>();
    Element* e = refRoot_ ? refRoot_->find(path) : nullptr;
    if (!e) throw TemplateError(fmt::format("no element \"{}\"", path));
    v = e;
}
// Unlike an element reference, null is refused here, since it is not an object.
void Fields::applyOne(const json& j, const Sprite*& v) {
    if (!j.is_object() || !j.contains("sprite")) throw TemplateError("expected {\"sprite\": path}");
    std::string path = j["sprite"].get<std::string>();
    v = engine_.resources().sprite(path);
    if (!v) throw TemplateError(fmt::format("no sprite \"{}\"", path));
}
void Fields::applyOne(const json& j, const Clip*& v) {
    if (!j.is_object() || !j.contains("clip")) throw TemplateError("expected {\"clip\": name}");
    std::string name = j["clip"].get<std::string>();
    v = engine_.resources().clip(name);
    if (!v) throw TemplateError(fmt::format("no clip \"{}\"", name));
}
// The lookup's result is dropped: it is made only for the error it raises.
void Fields::applyOne(const json& j, Prefab& v) {
    if (!j.is_object() || !j.contains("prefab")) throw TemplateError("expected {\"prefab\": path}");
    v.path = j["prefab"].get<std::string>();
    // Check now, so a bad reference names the template that holds it.
    engine_.resources().templateJson(v.path);
}

}  // namespace plat
