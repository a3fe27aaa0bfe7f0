#pragma once
// The element tree: every thing on a screen is an Element with an optional label, image or
// button part. Positions are in the 640 x 960 screen space, origin bottom-left, y up; a local
// position is an offset from the parent's position, scaled by the parent's scale.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/Math.h"
#include "platform/Texts.h"

namespace plat {

class Behaviour;
class Engine;
class Element;
struct Sprite;
struct Clip;

enum class Align { Left, Center, Right };

// A vertex of a label's mesh, as handed to a mesh modifier.
struct UiVertex {
    Vec3 position;
    Color color;
    float u = 0;
    float v = 0;
};

// Rewrites a label's vertices each time its geometry is rebuilt.
class MeshModifier {
public:
    virtual ~MeshModifier() = default;
    virtual void ModifyMesh(std::vector<UiVertex>& vertices) = 0;
};

struct Label {
    std::string text;
    // When not empty, text is this in the engine's text language; setText clears it.
    Localized localized;
    float fontSize = 24;
    Color color{255, 255, 255, 255};
    Align align = Align::Center;
    float width = 200;  // the box the text is laid out in, centred on the element
    float height = 40;
    bool bold = false;
    // One line that shrinks (down to 0.6 of fontSize) rather than wrap when it is wider than width.
    bool fit = false;
    // When its alpha is not 0, the glyphs are ringed in this colour, about a fourteenth of the
    // size wide (the words written on the table's marks and effects).
    Color outline{0, 0, 0, 0};
    // Words printed on the picture beneath (the felt's house rules, a mark's or a badge's word):
    // they go with their picture, so no other text or flying amount keeps clear of them, and the
    // felt's may be as faint as its print.
    bool printed = false;
    MeshModifier* modifier = nullptr;
    // Bumped on every change so a backend can cache the rendered text.
    uint64_t revision = 0;
};

struct Image {
    const Sprite* sprite = nullptr;
    Color color{255, 255, 255, 255};
    float width = 0;  // 0 = the sprite's own size
    float height = 0;
    // A world object (deck card) is drawn beneath the interface and sorted by depth.
    bool world = false;
    // An image whose renderer is off is not drawn, while the element stays shown.
    bool rendererEnabled = true;
};

// Where a press of a button goes: a handler of a behaviour, bound by name.
struct ClickTarget {
    Element* owner = nullptr;  // the element that carries the behaviour
    std::string handler;
    std::string arg;
};

struct Button {
    bool interactable = true;
    std::string caption;
    // When not empty, caption is this in the engine's text language; setText clears it.
    Localized localizedCaption;
    float width = 160;
    float height = 60;
    Color color{90, 120, 200, 255};
    const Sprite* sprite = nullptr;
    // Drawn with a ring as the chosen one of a group (the stake multiplier picked).
    bool selected = false;
    std::vector<ClickTarget> targets;
    // Keys that press the button, by name ("H", "keypad 1", "Enter"), as its template declares
    // them; tried after the keys the game registers (KeyMap.h).
    std::vector<std::string> keys;
    // Extra handlers installed from code.
    std::vector<std::function<void()>> listeners;
    // Follows a drag that began on the button: the pointer's offset from where it went down
    // (screen units, y up), and whether the pointer has been released. Empty: no dragging.
    std::function<void(float dx, float dy, bool released)> onDrag;
};

// A plain coloured rectangle (dialog backgrounds, masks).
struct Panel {
    Color color{0, 0, 0, 160};
    float width = 640;
    float height = 960;
    // How much a dialog's panel dims the whole screen beneath it (the alpha of a black veil; 0:
    // none), so what lies behind a dialog, and peeks out around it, reads as out of reach.
    uint8_t scrim = 0;
};

// One sound channel attached to an element.
class AudioChannel {
public:
    explicit AudioChannel(Engine& engine, int id) : engine_(engine), id_(id) {}
    void setClip(const Clip* clip) { clip_ = clip; }
    const Clip* clip() const { return clip_; }
    void setLoop(bool loop) { loop_ = loop; }
    bool loop() const { return loop_; }
    void setVolume(float volume);
    float volume() const { return volume_; }
    void play();
    void stop();
    bool isPlaying() const;
    int id() const { return id_; }

private:
    Engine& engine_;
    int id_;
    const Clip* clip_ = nullptr;
    bool loop_ = false;
    float volume_ = 1.0f;
};

class Element {
public:
    Element(Engine& engine, std::string name);
    ~Element();
    Element(const Element&) = delete;
    Element& operator=(const Element&) = delete;

    Engine& engine() const { return engine_; }
    uint64_t id() const { return id_; }

    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }

    bool activeSelf() const { return active_; }
    void setActive(bool active);
    // Shown: active and every ancestor active.
    bool shown() const;
    bool destroyed() const { return destroyed_; }

    Element* parent() const { return parent_; }
    // True when this element is ancestor or lies anywhere beneath it.
    bool isWithin(const Element& ancestor) const;
    // Calls fn for this element and every element beneath it, parents before children and
    // children in order, leaving out each one that is inactive or destroyed with all beneath
    // it. Called on a root, that is every shown element of its tree in drawing order.
    void forEachActive(const std::function<void(Element&)>& fn);
    // Moves this element under newParent (nullptr: a root). keepWorld keeps its screen
    // position and scale; otherwise its local values stay.
    void setParent(Element* newParent, bool keepWorld = true);
    const std::vector<std::unique_ptr<Element>>& children() const { return children_; }
    Element* child(const std::string& name) const;
    // Finds a descendant by a path of names joined with '/'.
    Element* find(const std::string& path) const;
    Element* root();
    // Names from the root down to this element, joined with '/'.
    std::string path() const;

    Vec3 localPosition() const { return local_; }
    void setLocalPosition(Vec3 p) { local_ = p; }
    Vec3 localScale() const { return scale_; }
    void setLocalScale(Vec3 s) { scale_ = s; }
    // Screen position and scale.
    Vec3 position() const;
    void setPosition(Vec3 screen);
    Vec3 worldScale() const;
    // Both at once, in one walk up the parents (each alone walks them again for the parent's
    // scale): the values position() and worldScale() give.
    void place(Vec3& position, Vec3& scale) const;

    // Optional parts.
    Label* label() { return label_.get(); }
    Image* image() { return image_.get(); }
    Button* button() { return button_.get(); }
    Panel* panel() { return panel_.get(); }
    const Label* label() const { return label_.get(); }
    const Image* image() const { return image_.get(); }
    const Button* button() const { return button_.get(); }
    const Panel* panel() const { return panel_.get(); }
    Label& addLabel();
    Image& addImage();
    Button& addButton();
    Panel& addPanel();

    // Convenience for labels: changes the text and marks it for re-rendering.
    void setText(const std::string& text);
    // One of our own texts in both languages: shows the one english picks now, and the other as
    // soon as the engine's text language changes.
    void setText(const Localized& text, bool english);
    const std::string& text() const;
    void setSprite(const Sprite* sprite);
    void setInteractable(bool on);
    bool interactable() const;

    AudioChannel& addAudioChannel();
    const std::vector<std::unique_ptr<AudioChannel>>& audioChannels() const { return audio_; }

    const std::vector<Behaviour*>& behaviours() const { return behaviours_; }
    template <class T>
    T* behaviour() const {
        for (auto* b : behaviours_) {
            if (auto* t = dynamic_cast<T*>(b)) return t;
        }
        return nullptr;
    }

    // A modal dialog: while it is shown, keys and the keyboard focus reach only the buttons
    // beneath it (Enter its default, Esc its cancel), and presses outside it reach nothing.
    bool isModal() const { return modal_; }
    void setModal(bool on) { modal_ = on; }
    // A modal panel that a press outside it closes, as its cancel button would.
    bool dismissedOutside() const { return dismissOutside_; }
    void setDismissedOutside(bool on) { dismissOutside_ = on; }

    // True for the root of a screen template (the lobby, the table, ...).
    bool isScreen() const { return screen_; }
    void setScreen(bool on) { screen_ = on; }
    // The resource path this element was instantiated from ("" when built in code).
    const std::string& templatePath() const { return templatePath_; }
    void setTemplatePath(std::string p) { templatePath_ = std::move(p); }

    // Visits this element and its descendants, parents first, children in order.
    void visit(const std::function<void(Element&)>& fn);

private:
    friend class Engine;
    Engine& engine_;
    uint64_t id_;
    std::string name_;
    bool active_ = true;
    bool destroyed_ = false;
    bool screen_ = false;
    bool modal_ = false;
    bool dismissOutside_ = false;
    std::string templatePath_;
    Element* parent_ = nullptr;
    std::vector<std::unique_ptr<Element>> children_;
    Vec3 local_{};
    Vec3 scale_{1, 1, 1};
    std::unique_ptr<Label> label_;
    std::unique_ptr<Image> image_;
    std::unique_ptr<Button> button_;
    std::unique_ptr<Panel> panel_;
    std::vector<std::unique_ptr<AudioChannel>> audio_;
    std::vector<Behaviour*> behaviours_;  // owned by the engine
};

}  // namespace plat
