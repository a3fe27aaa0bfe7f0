/*
 * Runs the game frame by frame and owns the element roots, the behaviours and the frame hooks. A
 * frame takes posted work, then hooks, Start steps, Update steps and tweens, and ends by removing
 * what was destroyed. Destroying only sets flags, so pointers stay usable until that removal. The
 * rest looks elements up, delivers presses and drags to buttons, attaches behaviours with their
 * template fields, and carries language and volume changes through the whole tree.
 */
#include "platform/Engine.h"
#include "platform/Language.h"

#include <algorithm>

#include <fmt/format.h>

#include "platform/Log.h"

namespace plat {

using nlohmann::json;

Engine::Engine(EngineServices services, uint64_t seed) : services_(services), random_(seed), tweens_(*this) {
    setStore(services.store, services.records);
    setTextLanguage(services_.device ? services_.device->language() : std::string("en"));
}

// Withdrawing the permission also puts the speed back to 1, so a faster speed set earlier does not
// linger.
void Engine::allowAnimationSpeed(bool allowed) {
    animationSpeedAllowed_ = allowed;
    if (!allowed) animationSpeed_ = 1;
}

void Engine::setAnimationSpeed(float speed) {
    // A speed below 1, or one set without permission, is ignored and the current speed stays.
    if (animationSpeedAllowed_ && speed >= 1) animationSpeed_ = speed;
}

void Engine::setEnglishTexts(bool english) { setTextLanguage(english ? "en" : "zh-TW"); }

// Rewrites every text that carries both languages, on hidden elements too, so they are right when
// shown later. Texts set as plain strings have no translation and stay as they are.
void Engine::setTextLanguage(const std::string& tag) {
    texts().choose(tag);
    const bool english = texts().english();
    for (auto& r : roots_) {
        r->visit([&](Element& e) {
            if (Label* l = e.label(); l && !l->localized.empty()) {
                // The revision moves only for a text that differs, which spares labels that read
                // the same in both languages from being rendered again.
                if (std::string text = l->localized.pick(english); l->text != text) {
                    l->text = std::move(text);
                    ++l->revision;
                }
            }
            if (Button* b = e.button(); b && !b->localizedCaption.empty())
                b->caption = b->localizedCaption.pick(english);
        });
    }
}

float Engine::mixedVolume(float volume, bool loop) const {
    if (loop) return mix_.musicOn ? volume * mix_.music : 0.0f;
    return mix_.effectsOn ? volume * mix_.effects : 0.0f;
}

void Engine::setSoundMix(const SoundMix& mix) {
    mix_ = mix;
    for (auto& r : roots_) {
        r->visit([&](Element& e) {
            // Each channel's own volume is left alone and only the mixed level is sent, so turning
            // music off and on again brings back the same loudness.
            for (const auto& ch : e.audioChannels()) audio().setVolume(ch->id(), mixedVolume(ch->volume(), ch->loop()));
        });
    }
}

// Done in the destructor's body, while the engine's members still exist for the destroy steps and
// the audio releases.
Engine::~Engine() { destroyAll(); }

// Without a records store of the caller's, one is made over the given key-value store and owned
// here. With neither, records is null.
void Engine::setStore(KeyValueStore* store, RecordsStore* records) {
    // The engine's own records store was built on the previous store, so it goes before that store
    // is replaced.
    ownRecords_.reset();
    services_.store = store;
    if (!records && store) {
        ownRecords_ = std::make_unique<RecordsStore>(*store);
        records = ownRecords_.get();
    }
    services_.records = records;
}

// Removes everything at once instead of at the end of a frame. It must not be called from a Start
// or Update step, as runFrame is then walking behaviours_ by a count taken earlier.
void Engine::destroyAll() {
    for (auto& r : roots_) markDestroyed(*r);
    anyDestroyed_ = true;
    removeDestroyed();
}

void Engine::post(std::function<void()> fn) { queue_.push_back(std::move(fn)); }

int Engine::addFrameHook(std::function<void()> fn) {
    frameHooks_.push_back({nextHook_, std::make_unique<std::function<void()>>(std::move(fn))});
    return nextHook_++;
}

// An idle hook keeps its id and its place in the order but is skipped until it is set busy again.
void Engine::setFrameHookIdle(int id, bool idle) {
    for (FrameHook& h : frameHooks_) {
        if (h.id == id) h.idle = idle;
    }
}

void Engine::removeFrameHook(int id) {
    auto it = std::find_if(frameHooks_.begin(), frameHooks_.end(), [id](const FrameHook& h) { return h.id == id; });
    if (it == frameHooks_.end()) return;
    if (runningHooks_) {
        // The hook may be the one running: it is only marked now and dropped after the pass.
        it->id = 0;
        hooksRemoved_ = true;
    } else {
        frameHooks_.erase(it);
    }
}

// Input and hooks come before the steps, so an Update sees this frame's presses and results.
// Tweens come after the updates, and removal is last because any of the earlier stages may destroy
// elements.
void Engine::runFrame(double newTime) {
    float t = static_cast<float>(newTime);
    // Time never runs backwards: an earlier newTime leaves the clock where it was, though the
    // frame still runs.
    if (t > time_) time_ = t;
    ++frame_;
    nextDue_ = kNever;
    inFrame_ = true;

    // Input and SDK callbacks that arrived since the last frame. Work posted while these run
    // waits for the next frame.
    auto queued = std::move(queue_);
    // A moved-from container may hold anything, so it is emptied before the posted functions can
    // add to it.
    queue_.clear();
    for (auto& fn : queued) fn();
    // A hook added here runs from the next frame on; a hook removed here does not run again.
    // Each hook's function lives on the heap, so adding hooks while one runs never moves it.
    runningHooks_ = true;
    const size_t hookCount = frameHooks_.size();
    for (size_t i = 0; i < hookCount; ++i) {
        // The id is looked at just before each call, since a hook that ran earlier in this pass
        // may have removed this one.
        if (frameHooks_[i].id != 0 && !frameHooks_[i].idle) (*frameHooks_[i].fn)();
    }
    runningHooks_ = false;
    if (hooksRemoved_) {
        std::erase_if(frameHooks_, [](const FrameHook& h) { return h.id == 0; });
        hooksRemoved_ = false;
    }

    // Start steps, then frame steps, of behaviours whose element is shown. A behaviour created
    // during this frame's steps takes part from the next frame on.
    size_t count = behaviours_.size();
    for (size_t i = 0; i < count; ++i) {
        // Steps may add behaviours and make the vector reallocate, but the behaviour itself stays
        // where it is, so this pointer holds through the call.
        Behaviour* b = behaviours_[i].get();
        if (!b->destroyed_ && !b->started_ && b->element_->shown()) {
            // Set before the call, so Start runs once. A behaviour on a hidden element keeps
            // waiting until the first frame in which it is shown.
            b->started_ = true;
            b->Start();
        }
    }
    // The new count takes in behaviours added by the Start steps, but their started_ is still
    // false, so they are passed over until the next frame.
    count = behaviours_.size();
    for (size_t i = 0; i < count; ++i) {
        Behaviour* b = behaviours_[i].get();
        if (b->started_ && !b->destroyed_ && b->element_->shown()) b->Update();
    }

    tweens_.step(time_);
    removeDestroyed();
    inFrame_ = false;
}

Element* Engine::createElement(const std::string& name, Element* parent) {
    auto e = std::make_unique<Element>(*this, name);
    Element* raw = e.get();
    // The parent is set directly, as setParent would look for the new element in a list that does
    // not hold it yet.
    raw->parent_ = parent;
    if (parent) {
        parent->children_.push_back(std::move(e));
    } else {
        roots_.push_back(std::move(e));
    }
    return raw;
}

// Takes the element out of its parent's list or the roots without changing parent_. The caller
// must put the result into a list again, since dropping it deletes the element and all beneath it.
std::unique_ptr<Element> Engine::takeOwnership(Element& e) {
    auto& list = e.parent_ ? e.parent_->children_ : roots_;
    for (auto it = list.begin(); it != list.end(); ++it) {
        if (it->get() == &e) {
            std::unique_ptr<Element> out = std::move(*it);
            list.erase(it);
            return out;
        }
    }
    return nullptr;
}

// As a root, the element no longer goes when its former parent is destroyed. It keeps its place
// and scale on the screen.
void Engine::keepAlive(Element* element) {
    if (element && element->parent_) element->setParent(nullptr, true);
}

std::vector<Element*> Engine::roots() const {
    std::vector<Element*> out;
    for (auto& r : roots_) {
        if (!r->destroyed_) out.push_back(r.get());
    }
    return out;
}

// Each modal found replaces the one before, so the last in drawing order wins: a dialog opened
// inside another, or in a later root, is the one returned.
Element* Engine::modalDialog() const {
    Element* top = nullptr;
    for (Element* root : roots()) {
        root->forEachActive([&](Element& e) {
            if (e.isModal()) top = &e;
        });
    }
    return top;
}

// Searches from the newest root back. A hidden screen counts too, as only the destroyed flag is
// checked.
Element* Engine::currentScreen() const {
    for (auto it = roots_.rbegin(); it != roots_.rend(); ++it) {
        if ((*it)->screen_ && !(*it)->destroyed_) return it->get();
    }
    return nullptr;
}

namespace {

// There is always at least one part. A trailing slash adds an empty one, which only an element
// with an empty name can match.
std::vector<std::string> splitPath(const std::string& path) {
    std::vector<std::string> parts;
    size_t start = 0;
    while (true) {
        size_t slash = path.find('/', start);
        parts.push_back(path.substr(start, slash == std::string::npos ? std::string::npos : slash - start));
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    return parts;
}

// Compares whole names from the last part upwards: Panel/Ok matches Table/Panel/Ok but not
// Table/SidePanel/Ok.
bool endsWith(const Element& e, const std::vector<std::string>& parts) {
    const Element* cur = &e;
    for (auto it = parts.rbegin(); it != parts.rend(); ++it) {
        if (!cur || cur->name() != *it) return false;
        cur = cur->parent();
    }
    return true;
}

}  // namespace

// Hidden elements are found as well. An empty suffix would match everything, so it gives nothing.
std::vector<Element*> Engine::findByPathSuffix(const std::string& suffix) const {
    std::vector<Element*> out;
    if (suffix.empty()) return out;
    auto parts = splitPath(suffix);
    for (auto& r : roots_) {
        if (r->destroyed_) continue;
        r->visit([&](Element& e) {
            if (!e.destroyed_ && endsWith(e, parts)) out.push_back(&e);
        });
    }
    return out;
}

// Null means either no match or several; the caller cannot tell which.
Element* Engine::findOne(const std::string& suffix) const {
    auto found = findByPathSuffix(suffix);
    return found.size() == 1 ? found[0] : nullptr;
}

// Flags the whole subtree and its behaviours without freeing anything, so code still running on
// them can finish.
void Engine::markDestroyed(Element& e) {
    e.visit([&](Element& x) {
        x.destroyed_ = true;
        for (auto* b : x.behaviours_) b->destroyed_ = true;
    });
}

void Engine::destroy(Element* element) {
    if (!element || element->destroyed_) return;
    markDestroyed(*element);
    anyDestroyed_ = true;
}

void Engine::removeDestroyed() {
    if (!anyDestroyed_) return;
    // Cleared first, so that a destroy asked for by a destroy step sets it again and the next call
    // looks through the tree once more.
    anyDestroyed_ = false;
    // Destroy steps first, in creation order, while every element still exists. A destroy step
    // may destroy more; those go in the same removal, however deep the chain.
    for (bool ran = true; ran;) {
        // Passes repeat until one runs nothing, because a step may destroy a behaviour that this
        // pass has already gone by: the sixth destroying the second needs another round.
        ran = false;
        for (size_t i = 0; i < behaviours_.size(); ++i) {
            Behaviour* b = behaviours_[i].get();
            if (b->destroyed_ && b->element_) {
                b->OnDestroy();
                // The null element marks the destroy step as done, so later passes skip this
                // behaviour.
                b->element_ = nullptr;
                ran = true;
            }
        }
    }
    // Holds the elements taken out of the tree, so that the tweens can be cleared before any of
    // them is freed.
    std::vector<std::unique_ptr<Element>> doomed;
    // A std::function, because the lambda has to call itself. A destroyed element is moved out
    // whole, with its children still in it, so only living ones are searched deeper.
    std::function<void(std::vector<std::unique_ptr<Element>>&)> sweep =
        [&](std::vector<std::unique_ptr<Element>>& list) {
            for (auto it = list.begin(); it != list.end();) {
                if ((*it)->destroyed_) {
                    // Everything beneath goes with it, children added after the destroy included.
                    markDestroyed(**it);
                    doomed.push_back(std::move(*it));
                    it = list.erase(it);
                } else {
                    sweep((*it)->children_);
                    ++it;
                }
            }
        };
    sweep(roots_);
    tweens_.dropDestroyed();
    // Frees the elements, which releases their audio channels. Their behaviours go just after,
    // having had their destroy steps above.
    doomed.clear();
    behaviours_.erase(std::remove_if(behaviours_.begin(), behaviours_.end(),
                                     [](const std::unique_ptr<Behaviour>& b) { return b->destroyed_; }),
                      behaviours_.end());
}

// True means that the button took the press, even when a target had no handler and was only
// logged. Template targets run before the listeners added in code.
bool Engine::press(Element& button) {
    if (button.destroyed_ || !button.shown() || !button.button_ || !button.button_->interactable) return false;
    // Copy: a handler may change the button.
    auto targets = button.button_->targets;
    auto listeners = button.button_->listeners;
    for (auto& t : targets) {
        // An earlier target of the same press may have destroyed this owner.
        if (!t.owner || t.owner->destroyed_) continue;
        bool handled = false;
        for (auto* b : t.owner->behaviours_) {
            if (b->destroyed_) continue;
            // The first behaviour that has the handler takes the press. Leaving the loop at once
            // also keeps it sound when the handler adds behaviours to the owner.
            if (b->invokeHandler(t.handler, t.arg)) {
                handled = true;
                break;
            }
        }
        if (!handled) logError(fmt::format("No click handler {} on {}", t.handler, t.owner->path()));
    }
    for (auto& l : listeners) l();
    return true;
}

bool Engine::drag(Element& button, float dx, float dy, bool released) {
    if (button.destroyed_ || !button.shown() || !button.button_ || !button.button_->interactable) return false;
    // Copy: the handler may change the button.
    auto onDrag = button.button_->onDrag;
    // False tells the caller that the button follows no drags, though it can still be pressed.
    if (!onDrag) return false;
    onDrag(dx, dy, released);
    return true;
}

// For behaviours added from code: no template values are applied, and Awake has run by the time
// this returns. An unknown type name throws.
Behaviour* Engine::addBehaviour(Element& element, const std::string& typeName) {
    auto b = services_.registry->make(typeName);
    if (!b) throw TemplateError("unknown behaviour " + typeName);
    Behaviour* raw = b.get();
    attach(element, std::move(b), typeName, nullptr);
    raw->Awake();
    return raw;
}

// Binds the behaviour and applies its values but does not call Awake, which is left to the caller.
void Engine::attach(Element& element, std::unique_ptr<Behaviour> b, const std::string& typeName, const json* fields,
                    Element* refRoot, const std::string& file) {
    auto f = attachBare(element, std::move(b), typeName, refRoot);
    if (fields) applyFields(*f, element, typeName, *fields, file);
}

std::unique_ptr<Fields> Engine::attachBare(Element& element, std::unique_ptr<Behaviour> b, const std::string& typeName,
                                           Element* refRoot) {
    Behaviour* raw = b.get();
    // Bind may already ask for the element or the engine, so these links are set before it is
    // called.
    raw->element_ = &element;
    raw->engine_ = this;
    raw->typeName_ = typeName;
    raw->order_ = nextOrder_++;
    element.behaviours_.push_back(raw);
    // Appending keeps the list in creation order, which the start, frame and destroy steps all
    // follow.
    behaviours_.push_back(std::move(b));
    auto f = std::make_unique<Fields>(*raw, *this);
    // Without a root of its own, references in the fields are resolved from the element itself.
    f->setReferenceRoot(refRoot ? refRoot : &element);
    raw->Bind(*f);
    return f;
}

void Engine::applyFields(Fields& f, Element& element, const std::string& typeName, const json& fields,
                         const std::string& file) {
    try {
        f.apply(fields);
    } catch (const TemplateError& e) {
        // Adds the file, element and behaviour to the message, since the inner error knows only
        // the field values.
        throw TemplateError(fmt::format("{}: element {}: behaviour {}: {}", file, element.path(), typeName, e.what()));
    }
}

}  // namespace plat
