// Instantiation of screen templates: the element tree, its parts, the behaviours with their field
// values and the buttons' click targets.

#include "platform/Template.h"

#include <algorithm>
#include <set>

#include <fmt/format.h>

#include "platform/Engine.h"
#include "platform/Log.h"

namespace plat {

using nlohmann::json;

namespace {

// With two numbers z comes from the fallback: [3, 4] with a fallback z of 5 gives (3, 4, 5). An
// entry that is not a number throws a json exception, which buildNode turns into a TemplateError.
Vec3 vec3(const json& j, Vec3 fallback) {
    if (!j.is_array() || j.size() < 2 || j.size() > 3)
        throw TemplateError("a position or scale is [x, y] or [x, y, z]");
    return {j[0].get<float>(), j[1].get<float>(), j.size() == 3 ? j[2].get<float>() : fallback.z};
}

Color color(const json& j) {
    if (!j.is_array() || j.size() < 3 || j.size() > 4) throw TemplateError("a colour is [r, g, b] or [r, g, b, a]");
    // Out-of-range channels are clamped, not refused: [300, -5, 128] becomes (255, 0, 128), with
    // alpha 255 because the fourth entry is absent.
    auto ch = [&](size_t i) { return static_cast<uint8_t>(std::clamp(j[i].get<int>(), 0, 255)); };
    return Color{ch(0), ch(1), ch(2), j.size() == 4 ? ch(3) : uint8_t{255}};
}

void checkKeys(const json& j, std::initializer_list<const char*> allowed, const char* what);

// {"en": "..."}: one of our own texts. The English text is its message id, shown translated by
// the catalogue in force (Texts.h).
Localized localizedText(const json& j) {
    checkKeys(j, {"en"}, "one of our texts");
    if (!j.contains("en")) throw TemplateError("one of our texts has \"en\"");
    return text(j["en"].get<std::string>());
}

Align align(const std::string& s) {
    if (s == "left") return Align::Left;
    if (s == "right") return Align::Right;
    if (s == "center") return Align::Center;
    throw TemplateError("align is left, center or right");
}

// Refuses keys outside the list, so a misspelt key stops the instantiation instead of being
// silently ignored.
void checkKeys(const json& j, std::initializer_list<const char*> allowed, const char* what) {
    for (auto it = j.begin(); it != j.end(); ++it) {
        bool ok = false;
        for (const char* a : allowed) ok = ok || it.key() == a;
        if (!ok) throw TemplateError(fmt::format("unknown key \"{}\" in {}", it.key(), what));
    }
}

// Behaviours wait here until the whole tree stands. The list points into the cached template
// document, which stays in place while others load. root is the root of the template that contains
// the element, which for an included template is not the root of the whole instance.
struct PendingBehaviours {
    Element* element;
    const json* list;
    Element* root;
    std::string file;
};

// A button's click targets, kept back because they may name an element that is built later. root
// is again that of the button's own template, where the search for names starts.
struct PendingTargets {
    Element* element;
    const json* list;
    Element* root;
};

}  // namespace

namespace detail {

// Builds the elements depth first, with labels, images, panels and buttons complete. Behaviours
// and click targets are only queued, in tree order with a parent before its children, for
// Engine::instantiate to resolve. One builder serves one instantiation, and the templates it
// includes share its queues.
struct Builder {
    Engine& engine;
    std::vector<PendingBehaviours> behaviours;
    std::vector<PendingTargets> targets;
    int depth = 0;
    Element* top = nullptr;  // the first element built: the root of the whole instance

    Element* buildTemplate(const std::string& path, Element* parent, const json* override_) {
        // The outermost template counts as 1, so 16 levels are allowed and the next one throws.
        // This is also what ends a template that includes itself. A throw leaves depth raised,
        // which does no harm as the builder is then dropped.
        if (++depth > 16) throw TemplateError(fmt::format("{}: templates include each other too deeply", path));
        const json& doc = engine.resources().templateJson(path);
        std::string file = engine.resources().filePath(path, ".json");
        // The null root makes the template's first element its own root, so names inside an
        // included template are looked up within it and not in the including one.
        Element* root = buildNode(doc["root"], parent, file, nullptr, override_);
        root->setTemplatePath(path);
        // A template built under a parent is not marked as a screen here, even when its document
        // says so.
        if (doc.value("screen", false) && !parent) root->setScreen(true);
        --depth;
        return root;
    }

    Element* buildNode(const json& node, Element* parent, const std::string& file, Element* root,
                       const json* override_ = nullptr) {
        std::string name = node.value("name", "");
        // The including element's name replaces the one in the template, so the same template can
        // be included several times under different names.
        if (override_ && override_->contains("name")) name = (*override_)["name"].get<std::string>();
        std::string where = parent ? parent->path() + "/" + name : name;
        try {
            if (!node.is_object()) throw TemplateError("an element must be an object");
            checkKeys(node,
                      {"name", "active", "pos", "scale", "label", "image", "button", "panel", "behaviours", "children",
                       "include", "comment", "modal", "dismiss"},
                      "an element");
            if (name.empty()) throw TemplateError("an element needs a name");
            if (node.contains("include")) {
                // The including node takes part only through its name and the settings of
                // applyCommon. The rest of the element comes from the included template, since
                // this branch returns before the other keys are read.
                Element* inc = buildTemplate(node["include"].get<std::string>(), parent, &node);
                applyCommon(*inc, node);
                return inc;
            }
            Element* e = engine.createElement(name, parent);
            // Remembered at once because instantiate needs it for cleaning up when the build
            // throws before returning a root.
            if (!top) top = e;
            if (!root) root = e;
            applyCommon(*e, node);
            // Applied second so that the including node wins. A template at [1, 2, 7] included
            // with pos [5, 6] ends at (5, 6, 7), because the missing z is taken from the current
            // position. Scale differs: its missing z becomes 1.
            if (override_) applyCommon(*e, *override_);
            if (node.contains("label")) {
                const json& l = node["label"];
                checkKeys(l, {"text", "size", "color", "align", "width", "height", "bold", "fit", "outline", "printed"},
                          "a label");
                Label& lab = e->addLabel();
                // An object is one of our own texts and keeps its localized form beside the picked
                // wording. A plain string is used as it stands. Button captions follow the same
                // rule.
                if (l.contains("text") && l["text"].is_object()) {
                    lab.localized = localizedText(l["text"]);
                    lab.text = lab.localized.pick(engine.englishTexts());
                } else {
                    lab.text = l.value("text", "");
                }
                // Passing the current value as the fallback keeps the label's own default when the
                // key is absent.
                lab.fontSize = l.value("size", lab.fontSize);
                if (l.contains("color")) lab.color = color(l["color"]);
                if (l.contains("align")) lab.align = align(l["align"].get<std::string>());
                lab.width = l.value("width", lab.width);
                lab.height = l.value("height", lab.height);
                lab.bold = l.value("bold", false);
                lab.fit = l.value("fit", false);
                if (l.contains("outline")) lab.outline = color(l["outline"]);
                lab.printed = l.value("printed", false);
            }
            if (node.contains("image")) {
                const json& im = node["image"];
                checkKeys(im, {"sprite", "color", "width", "height", "world"}, "an image");
                Image& img = e->addImage();
                auto sprite = [&](const std::string& sp) {
                    const Sprite* found = engine.resources().sprite(sp);
                    // The lookup only logs and returns null, so the null is turned into an error
                    // here, which buildNode then completes with the file and element.
                    if (!found) throw TemplateError(fmt::format("no sprite \"{}\"", sp));
                    return found;
                };
                if (im.contains("sprite")) {
                    // One picture for every language: words over it are a label's.
                    if (!im["sprite"].is_string()) throw TemplateError("an image's sprite is the name of one picture");
                    img.sprite = sprite(im["sprite"].get<std::string>());
                }
                if (im.contains("color")) img.color = color(im["color"]);
                img.width = im.value("width", 0.0f);
                img.height = im.value("height", 0.0f);
                img.world = im.value("world", false);
            }
            if (node.contains("panel")) {
                const json& p = node["panel"];
                checkKeys(p, {"color", "width", "height", "scrim"}, "a panel");
                Panel& pan = e->addPanel();
                if (p.contains("color")) pan.color = color(p["color"]);
                pan.width = p.value("width", pan.width);
                pan.height = p.value("height", pan.height);
                if (p.contains("scrim")) {
                    const int scrim = p["scrim"].get<int>();
                    // Tested before the cast to eight bits, where 256 would wrap to 0. A colour
                    // channel is clamped instead.
                    if (scrim < 0 || scrim > 255) throw TemplateError("a panel's scrim is an alpha from 0 to 255");
                    pan.scrim = static_cast<uint8_t>(scrim);
                }
            }
            if (node.contains("button")) {
                const json& b = node["button"];
                checkKeys(b, {"interactable", "caption", "width", "height", "color", "sprite", "onClick", "key"},
                          "a button");
                Button& btn = e->addButton();
                btn.interactable = b.value("interactable", true);
                if (b.contains("caption") && b["caption"].is_object()) {
                    btn.localizedCaption = localizedText(b["caption"]);
                    btn.caption = btn.localizedCaption.pick(engine.englishTexts());
                } else {
                    btn.caption = b.value("caption", "");
                }
                btn.width = b.value("width", btn.width);
                btn.height = b.value("height", btn.height);
                if (b.contains("color")) btn.color = color(b["color"]);
                if (b.contains("sprite")) {
                    std::string sp = b["sprite"].get<std::string>();
                    btn.sprite = engine.resources().sprite(sp);
                    if (!btn.sprite) throw TemplateError(fmt::format("no sprite \"{}\"", sp));
                }
                // Queued only after addButton, so instantiate can use the element's button without
                // testing for null.
                if (b.contains("onClick")) targets.push_back({e, &b["onClick"], root});
                if (b.contains("key")) {
                    const json& k = b["key"];
                    if (k.is_string()) {
                        btn.keys.push_back(k.get<std::string>());
                    } else if (k.is_array()) {
                        for (const auto& one : k) btn.keys.push_back(one.get<std::string>());
                    } else {
                        throw TemplateError("a button's key is a key's name or a list of them");
                    }
                }
            }
            if (node.contains("behaviours")) behaviours.push_back({e, &node["behaviours"], root, file});
            if (node.contains("children")) {
                // Children get the same root and file. A child that is an include gets new ones
                // through buildTemplate.
                for (const auto& c : node["children"]) buildNode(c, e, file, root);
            }
            return e;
        } catch (const TemplateError& err) {
            std::string msg = err.what();
            // A message that already starts with this file was completed by a deeper element and
            // passes unchanged. One from an included file is prefixed again, so the text shows the
            // chain: "a.json: element Y: b.json: element X: ...".
            if (msg.rfind(file, 0) == 0) throw;
            throw TemplateError(fmt::format("{}: element {}: {}", file, where, msg));
        } catch (const json::exception& err) {
            throw TemplateError(fmt::format("{}: element {}: {}", file, where, err.what()));
        }
    }

    // Touches only what the node mentions, so it can run several times on one element, each call
    // overriding just its own keys.
    void applyCommon(Element& e, const json& node) {
        if (node.contains("active")) e.setActive(node["active"].get<bool>());
        if (node.contains("pos")) e.setLocalPosition(vec3(node["pos"], e.localPosition()));
        if (node.contains("scale")) e.setLocalScale(vec3(node["scale"], Vec3{1, 1, 1}));
        if (node.contains("modal")) e.setModal(node["modal"].get<bool>());
        if (node.contains("dismiss")) e.setDismissedOutside(node["dismiss"].get<bool>());
    }
};

}  // namespace detail

// Works in passes: build the tree, resolve click targets, attach behaviours, apply their fields,
// check the handlers, and only then call Awake. Each pass needs the one before it to be complete
// for the whole tree. An exception in any pass before Awake removes what was built and goes on to
// the caller.
Element* Engine::instantiate(const std::string& path, Element* parent) {
    detail::Builder builder{*this, {}, {}, 0, nullptr};
    Element* root = nullptr;
    std::vector<Behaviour*> created;
    try {
        root = builder.buildTemplate(path, parent, nullptr);
        for (auto& t : builder.targets) {
            std::string file = resources().filePath(root->templatePath(), ".json");
            if (!t.list->is_array())
                throw TemplateError(fmt::format("{}: element {}: onClick must be a list", file, t.element->path()));
            for (const auto& one : *t.list) {
                std::string target = one.value("target", "");
                // The search starts at the root of the button's own template, so a target can
                // stand anywhere in it, also after the button.
                Element* owner = t.root->find(target);
                if (!owner) {
                    throw TemplateError(
                        fmt::format("{}: element {}: no click target \"{}\"", file, t.element->path(), target));
                }
                ClickTarget ct;
                ct.owner = owner;
                ct.handler = one.value("handler", "");
                if (one.contains("arg")) {
                    // A string is passed without its quotes and any other value as its JSON text:
                    // 7 becomes "7" and true becomes "true".
                    ct.arg = one["arg"].is_string() ? one["arg"].get<std::string>() : one["arg"].dump();
                }
                t.element->button()->targets.push_back(ct);
            }
        }
        // Every behaviour exists before any field is applied, so a field can refer to a
        // behaviour further down the tree.
        struct Bound {
            // Returned by attachBare and kept alive until the next pass, which applies the values
            // to it.
            std::unique_ptr<Fields> fields;
            Element* element;
            std::string type;
            // Null when the behaviour lists no fields; otherwise it points into the cached
            // template document.
            const json* values;
            std::string file;
        };
        std::vector<Bound> bound;
        for (auto& pb : builder.behaviours) {
            if (!pb.list->is_array())
                throw TemplateError(
                    fmt::format("{}: element {}: behaviours must be a list", pb.file, pb.element->path()));
            for (const auto& one : *pb.list) {
                std::string type = one.value("type", "");
                auto b = registry().make(type);
                if (!b)
                    throw TemplateError(
                        fmt::format("{}: element {}: unknown behaviour \"{}\"", pb.file, pb.element->path(), type));
                // Taken before the unique_ptr is moved into attachBare, because the clean-up and
                // the Awake loop still need the pointer.
                Behaviour* raw = b.get();
                created.push_back(raw);
                auto f = attachBare(*pb.element, std::move(b), type, pb.root);
                bound.push_back(
                    {std::move(f), pb.element, type, one.contains("fields") ? &one["fields"] : nullptr, pb.file});
            }
        }
        for (auto& bd : bound) {
            if (bd.values) applyFields(*bd.fields, *bd.element, bd.type, *bd.values, bd.file);
        }
        // Check every button's handler now, so a typo names its template instead of failing on a press.
        for (auto& t : builder.targets) {
            for (auto& ct : t.element->button()->targets) {
                bool found = false;
                // One behaviour on the target element that knows the handler is enough. The check
                // has to follow the attaching of behaviours, as before that the element would have
                // none from this template.
                for (auto* b : ct.owner->behaviours()) {
                    found = found || b->handlers_.count(ct.handler) != 0;
                }
                if (!found) {
                    throw TemplateError(fmt::format("{}: element {}: no click handler \"{}\" on {}",
                                                    resources().filePath(root->templatePath(), ".json"),
                                                    t.element->path(), ct.handler, ct.owner->path()));
                }
            }
        }
    } catch (...) {
        // Leave nothing half-built behind.
        if (!root) root = builder.top;
        if (root) {
            // None of these has had its Awake, as that loop runs after the try block. They are
            // marked and cut from their elements before the removal starts.
            for (auto* b : created) b->destroyed_ = true;
            markDestroyed(*root);
            for (auto* b : root->behaviours()) b->element_ = nullptr;
            root->visit([](Element& x) {
                for (auto* b : x.behaviours_) b->element_ = nullptr;
            });
            anyDestroyed_ = true;
            removeDestroyed();
        }
        // Rethrows the original exception, so its type and message reach the caller unchanged.
        throw;
    }
    // Runs when all fields of all behaviours are set, so an Awake can rely on the fields of any
    // other behaviour in the instance. The order is that of creation, a parent's behaviours before
    // its children's.
    for (auto* b : created) {
        // Read at each turn, so a behaviour marked destroyed during an earlier Awake is skipped.
        if (!b->destroyed_) b->Awake();
    }
    return root;
}

}  // namespace plat
