/*
 * Keeps the element tree: each element owns its children, while the engine owns the roots and the
 * behaviours. Screen positions and scales are not stored but worked out from the local values up
 * the parent chain, so moving a parent moves all beneath it. Text and sprite setters go to
 * whichever part the element has. Destroyed elements stay in the tree, only flagged, until the
 * engine's removal, so lookups must pass over them.
 */
#include "platform/Element.h"

#include <algorithm>

#include "platform/Engine.h"

namespace plat {

namespace {
float safeDiv(float a, float b) { return b == 0 ? 0 : a / b; }
}  // namespace

// The channel keeps the volume as asked and sends the mixed one to the audio service, so
// Engine::setSoundMix can work out the level again from it.
void AudioChannel::setVolume(float volume) {
    volume_ = volume;
    engine_.audio().setVolume(id_, engine_.mixedVolume(volume, loop_));
}

void AudioChannel::play() {
    if (!clip_) return;
    engine_.audio().play(id_, *clip_, loop_, engine_.mixedVolume(volume_, loop_));
}

void AudioChannel::stop() { engine_.audio().stop(id_); }

bool AudioChannel::isPlaying() const { return engine_.audio().isPlaying(id_); }

Element::Element(Engine& engine, std::string name)
    : engine_(engine), id_(engine.nextElementId()), name_(std::move(name)) {}

// The audio service must outlive every element, as its channels are released here.
Element::~Element() {
    for (auto& ch : audio_) engine_.audio().release(ch->id());
}

void Element::setActive(bool active) { active_ = active; }

bool Element::shown() const {
    for (const Element* e = this; e; e = e->parent_) {
        if (!e->active_ || e->destroyed_) return false;
    }
    return true;
}

bool Element::isWithin(const Element& ancestor) const {
    for (const Element* e = this; e; e = e->parent_) {
        if (e == &ancestor) return true;
    }
    return false;
}

// Children are walked with iterators, so unlike in visit, fn must not change the child list of an
// element above the one it is given.
void Element::forEachActive(const std::function<void(Element&)>& fn) {
    if (!active_ || destroyed_) return;
    fn(*this);
    for (const auto& c : children_) c->forEachActive(fn);
}

void Element::setParent(Element* newParent, bool keepWorld) {
    if (newParent == parent_) return;
    if (newParent && newParent->isWithin(*this)) return;  // a cycle would lose the subtree
    // Read before the move: once parent_ changes, both would be worked out under the new parent.
    Vec3 pos = position();
    Vec3 scale = worldScale();
    // takeOwnership finds the owning list through parent_, so it must run before parent_ is
    // changed.
    std::unique_ptr<Element> self = engine_.takeOwnership(*this);
    parent_ = newParent;
    if (newParent) {
        newParent->children_.push_back(std::move(self));
    } else {
        engine_.roots_.push_back(std::move(self));
    }
    if (keepWorld) {
        Vec3 ps = newParent ? newParent->worldScale() : Vec3{1, 1, 1};
        // The new parent's scale is divided out: world scale 2 under a parent of scale 0.5 becomes
        // local scale 4.
        scale_ = {safeDiv(scale.x, ps.x), safeDiv(scale.y, ps.y), safeDiv(scale.z, ps.z)};
        // A parent flattened in z would otherwise leave this element with z scale 0 even after it
        // moves elsewhere.
        if (ps.z == 0) scale_.z = scale.z;
        setPosition(pos);
    }
}

Element* Element::child(const std::string& name) const {
    for (auto& c : children_) {
        // A destroyed child may still be in the list beside its replacement of the same name.
        if (c->name_ == name && !c->destroyed_) return c.get();
    }
    return nullptr;
}

// An empty path gives the element itself. Each part must be a direct child of the one before, and
// a doubled or trailing slash looks for a child with an empty name.
Element* Element::find(const std::string& path) const {
    if (path.empty()) return const_cast<Element*>(this);
    const Element* cur = this;
    size_t start = 0;
    while (cur && start <= path.size()) {
        size_t slash = path.find('/', start);
        std::string part = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        cur = cur->child(part);
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    return const_cast<Element*>(cur);
}

Element* Element::root() {
    Element* e = this;
    while (e->parent_) e = e->parent_;
    return e;
}

std::string Element::path() const {
    std::vector<const std::string*> names;
    for (const Element* e = this; e; e = e->parent_) names.push_back(&e->name_);
    std::string out;
    for (auto it = names.rbegin(); it != names.rend(); ++it) {
        if (!out.empty()) out += '/';
        out += **it;
    }
    return out;
}

Vec3 Element::position() const {
    Vec3 p, s;
    place(p, s);
    return p;
}

// Recurses to the root, then builds the values on the way back down. With the parent at x 100 and
// scale 2, a local x of 10 lands at 120.
void Element::place(Vec3& position, Vec3& scale) const {
    if (!parent_) {
        position = local_;
        scale = scale_;
        return;
    }
    Vec3 parentScale;
    parent_->place(position, parentScale);
    position = position + parentScale.mul(local_);
    scale = parentScale.mul(scale_);
}

void Element::setPosition(Vec3 screen) {
    if (!parent_) {
        local_ = screen;
        return;
    }
    Vec3 d = screen - parent_->position();
    Vec3 s = parent_->worldScale();
    // The inverse of place: screen x 120 under a parent at 100 with scale 2 gives local 10. Under
    // a zero scale, x and y become 0 while z keeps the plain offset.
    local_ = {safeDiv(d.x, s.x), safeDiv(d.y, s.y), s.z == 0 ? d.z : d.z / s.z};
}

Vec3 Element::worldScale() const {
    if (!parent_) return scale_;
    return parent_->worldScale().mul(scale_);
}

Label& Element::addLabel() {
    if (!label_) label_ = std::make_unique<Label>();
    return *label_;
}
Image& Element::addImage() {
    if (!image_) image_ = std::make_unique<Image>();
    return *image_;
}
Button& Element::addButton() {
    if (!button_) button_ = std::make_unique<Button>();
    return *button_;
}
Panel& Element::addPanel() {
    if (!panel_) panel_ = std::make_unique<Panel>();
    return *panel_;
}

// A button without a label takes the text as its caption; otherwise a missing label is made. The
// revision moves only when the text really changes, so a cached rendering stays good.
void Element::setText(const std::string& text) {
    if (button_ && !label_) {
        button_->caption = text;
        button_->localizedCaption = {};
        return;
    }
    Label& l = addLabel();
    l.localized = {};
    if (l.text != text) {
        l.text = text;
        ++l.revision;
    }
}

void Element::setText(const Localized& text, bool english) {
    // This must come first, since the plain setText clears the stored translations. It also makes
    // the label that the else branch relies on.
    setText(text.pick(english));
    if (button_ && !label_) {
        button_->localizedCaption = text;
    } else {
        label_->localized = text;
    }
}

const std::string& Element::text() const {
    static const std::string empty;
    if (label_) return label_->text;
    if (button_) return button_->caption;
    return empty;
}

void Element::setSprite(const Sprite* sprite) {
    if (button_ && !image_) {
        button_->sprite = sprite;
        return;
    }
    Image& im = addImage();
    im.sprite = sprite;
}

// An element without a button gets one here, even when on is false.
void Element::setInteractable(bool on) { addButton().interactable = on; }

bool Element::interactable() const { return button_ && button_->interactable; }

AudioChannel& Element::addAudioChannel() {
    // Channels live on the heap, so a returned reference stays good when more are added.
    audio_.push_back(std::make_unique<AudioChannel>(engine_, engine_.nextAudioChannelId()));
    return *audio_.back();
}

void Element::visit(const std::function<void(Element&)>& fn) {
    fn(*this);
    // Index loop: fn may add children.
    for (size_t i = 0; i < children_.size(); ++i) children_[i]->visit(fn);
}

}  // namespace plat
