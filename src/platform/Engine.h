#pragma once
// The engine object the game is given: the element tree, behaviours, the frame loop and every
// service (clock, random, tweens, audio, store, device, resources, app state, ad SDKs).
//
// One frame, in order: the clock moves on; queued input and SDK callbacks are delivered; start
// steps of new behaviours; frame steps of all live behaviours in creation order; the tween step;
// removal of destroyed elements. Drawing is the backend's, after the frame.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <typeindex>
#include <utility>
#include <unordered_map>
#include <vector>

#include "platform/AppState.h"
#include "platform/Audio.h"
#include "platform/Behaviour.h"
#include "platform/BehaviourRegistry.h"
#include "platform/Clock.h"
#include "platform/Device.h"
#include "platform/Element.h"
#include "platform/KeyValueStore.h"
#include "platform/Random.h"
#include "platform/RecordsStore.h"
#include "platform/Template.h"
#include "platform/Tween.h"

namespace plat {

struct EngineServices {
    Resources* resources = nullptr;
    BehaviourRegistry* registry = nullptr;
    KeyValueStore* store = nullptr;
    AudioBackend* audio = nullptr;
    Device* device = nullptr;
    // UTC time; the system's clock when none is given.
    UtcClock* clock = nullptr;
    // The records store beside store; nullptr: the engine keeps records in memory beside store.
    RecordsStore* records = nullptr;
};

class Engine {
public:
    static constexpr float kScreenWidth = 640;
    static constexpr float kScreenHeight = 960;

    Engine(EngineServices services, uint64_t seed);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // ---- clock ----
    // Seconds since start, as the game sees it; constant within a frame.
    float time() const { return time_; }
    uint64_t frame() const { return frame_; }
    bool inFrame() const { return inFrame_; }
    // True when the frame clock is strictly past start + seconds. A delay that has not passed
    // yet tells the engine when it will (see nextDue).
    bool delayPassed(float start, float seconds) const {
        if (time_ > start + seconds) return true;
        noteDue(std::nextafter(start + seconds, kNever));
        return false;
    }
    // Tells the engine that something will change once the frame clock reaches t.
    void noteDue(float t) const { nextDue_ = std::min(nextDue_, t); }
    // The earliest clock time noted since the current (or last) frame began: when a frame must
    // run for a waiting delay or timetable to come due. kNever when nothing waits on the clock,
    // so a window whose picture stands still need not run frames until input arrives.
    float nextDue() const { return nextDue_; }
    static constexpr float kNever = std::numeric_limits<float>::infinity();

    // ---- the frame ----
    // Runs one frame with the clock at newTime (seconds since start, never going back).
    void runFrame(double newTime);
    // Queues work for step 2 of the next frame (SDK callbacks, input from a backend).
    void post(std::function<void()> fn);
    size_t pendingPosts() const { return queue_.size(); }
    // Work run in step 2 of every frame, after the posted work: a stand-in SDK delivers the
    // callbacks that have fallen due by the frame clock here. Returns an id for removeFrameHook.
    int addFrameHook(std::function<void()> fn);
    void removeFrameHook(int id);
    // An idle hook keeps its place among the hooks but is not run until it is woken again, so a
    // service with nothing to deliver costs the frame nothing.
    void setFrameHookIdle(int id, bool idle);

    // ---- elements ----
    Element* createElement(const std::string& name, Element* parent = nullptr);
    // Instantiates the template at a resource path under parent (nullptr: a new root) and runs
    // the creation steps of its behaviours. Throws TemplateError naming the file and element.
    Element* instantiate(const std::string& path, Element* parent = nullptr);
    Element* instantiate(const Prefab& prefab, Element* parent = nullptr) { return instantiate(prefab.path, parent); }
    // Marks the element and everything beneath it destroyed; behaviours get no further calls.
    // Removal (and the destroy steps) happen at the end of the frame.
    void destroy(Element* element);
    // Keeps an element alive across screen changes: it becomes a root of its own.
    void keepAlive(Element* element);
    std::vector<Element*> roots() const;
    // The screen the player sees: the newest live root that is a screen.
    Element* currentScreen() const;
    // Elements whose path ends with the given names (see the driver's name rule).
    std::vector<Element*> findByPathSuffix(const std::string& suffix) const;
    Element* findOne(const std::string& suffix) const;
    // The topmost shown modal dialog (the last in drawing order), or none: while it is shown,
    // nothing outside it takes a press or a key.
    Element* modalDialog() const;

    // Adds a behaviour from code (templates add theirs while instantiating).
    Behaviour* addBehaviour(Element& element, const std::string& typeName);
    template <class T>
    T* addBehaviour(Element& element) {
        auto b = std::make_unique<T>();
        T* raw = b.get();
        attach(element, std::move(b), typeid(T).name(), nullptr);
        raw->Awake();
        return raw;
    }

    // ---- language of our own texts ----
    // True when our texts show in English: no catalogue is in force (Texts.h). Set from the
    // device language at start; changing it re-applies every Localized text at once.
    bool englishTexts() const { return texts().english(); }
    // The texts in the catalogue that the language tag asks for (Texts::catalogueFor), or in
    // English when there is none.
    void setTextLanguage(const std::string& tag);
    // The two languages the settings panel offers: English, or the Chinese texts.
    void setEnglishTexts(bool english);

    // ---- speed of our own animations ----
    // How much faster than normal the flights and pauses the game marks as its own drawing run
    // (1: normal). Only a host that lets them (the interactive window) takes a speed; elsewhere,
    // under the driver and headless, every flight and pause keeps its time and
    // setAnimationSpeed does nothing.
    void allowAnimationSpeed(bool allowed);
    void setAnimationSpeed(float speed);
    float animationSpeed() const { return animationSpeed_; }
    // The time a flight of `seconds` takes at the speed in force.
    float flightTime(float seconds) const { return seconds / animationSpeed_; }
    // The time a pause of our own pacing takes at the speed in force: the gap between cards
    // dealt one after another, hands shown seat by seat, the computer seats' moments to bid.
    // Never a rule's wait, a countdown the player answers, or a note the player must read.
    float pauseTime(float seconds) const { return flightTime(seconds); }
    // How many steps of an animation of our own that moves one step a frame (a pile built card
    // by card) run in one frame at the speed in force; 1 at normal speed.
    int stepsPerFrame() const { return std::max(1, static_cast<int>(animationSpeed_)); }

    // ---- sound mix ----
    // How loud sound effects and music play (music: looping clips); applied to every channel
    // at once, playing or not.
    void setSoundMix(const SoundMix& mix);
    const SoundMix& soundMix() const { return mix_; }
    float mixedVolume(float volume, bool loop) const;

    // ---- input ----
    // Presses a button as a pointer would; false (nothing happens) unless it is shown and
    // interactable.
    bool press(Element& button);
    // A drag that began on the button, as a pointer would move it: the offset from where it went
    // down; false (nothing happens) unless the button is shown, interactable and follows drags.
    bool drag(Element& button, float dx, float dy, bool released);

    // ---- keyboard focus ----
    // Asks for the keyboard focus on a button, such as a round's first action as it opens: a
    // backend with a keyboard focus (the window) moves its focus there as soon as the button is
    // shown and interactable; a backend without one (headless) has nothing to move. The newest
    // request counts; each request has a serial number of its own, so asking again for the same
    // button brings the focus back to it.
    struct FocusRequest {
        uint64_t element = 0;  // the button's id; 0: none asked for yet
        uint64_t serial = 0;
    };
    void requestFocus(const Element& button) { focusRequest_ = {button.id(), focusRequest_.serial + 1}; }
    const FocusRequest& focusRequest() const { return focusRequest_; }

    // ---- services ----
    Resources& resources() { return *services_.resources; }
    KeyValueStore& store() { return *services_.store; }
    // Everything kept beyond the key-value store's two entries (see RecordsStore.h).
    RecordsStore& records() { return *services_.records; }
    AudioBackend& audio() { return *services_.audio; }
    Device& device() { return *services_.device; }
    Random& random() { return random_; }
    TweenService& tweens() { return tweens_; }
    AppStateNotifier& appState() { return appState_; }
    // UTC time as the game reads it: the system's in the window, the virtual clock's under the
    // driver.
    const UtcClock& utcClock() const {
        if (services_.clock) return *services_.clock;
        return systemClock_;
    }
    const BehaviourRegistry& registry() const { return *services_.registry; }
    // Replaces the store (the app picks the store from its options before the game starts), with
    // its records store; nullptr records: records in memory beside the new store.
    void setStore(KeyValueStore* store, RecordsStore* records = nullptr);

    // Further services by type, such as the ad SDKs.
    template <class T>
    void setService(T* service) {
        extra_[std::type_index(typeid(T))] = service;
    }
    template <class T>
    T* service() const {
        auto it = extra_.find(std::type_index(typeid(T)));
        return it == extra_.end() ? nullptr : static_cast<T*>(it->second);
    }

    int nextAudioChannelId() { return nextChannel_++; }
    uint64_t nextElementId() { return nextElement_++; }
    size_t behaviourCount() const { return behaviours_.size(); }

    // Every element removed so far is destroyed now, without waiting for a frame (shutdown).
    void destroyAll();

private:
    friend class Element;
    void attach(Element& element, std::unique_ptr<Behaviour> b, const std::string& typeName,
                const nlohmann::json* fields, Element* refRoot = nullptr, const std::string& file = "");
    std::unique_ptr<Fields> attachBare(Element& element, std::unique_ptr<Behaviour> b, const std::string& typeName,
                                       Element* refRoot);
    void applyFields(Fields& f, Element& element, const std::string& typeName, const nlohmann::json& fields,
                     const std::string& file);
    void removeDestroyed();
    void markDestroyed(Element& e);
    std::unique_ptr<Element> takeOwnership(Element& e);

    EngineServices services_;
    SystemUtcClock systemClock_;
    // The records in memory, when the services came without a records store.
    std::unique_ptr<RecordsStore> ownRecords_;
    Random random_;
    TweenService tweens_;
    AppStateNotifier appState_;
    float time_ = 0;
    mutable float nextDue_ = kNever;
    uint64_t frame_ = 0;
    bool inFrame_ = false;
    std::vector<std::function<void()>> queue_;
    struct FrameHook {
        int id = 0;  // 0: removed while the hooks ran
        std::unique_ptr<std::function<void()>> fn;
        bool idle = false;
    };
    std::vector<FrameHook> frameHooks_;
    bool runningHooks_ = false;
    bool hooksRemoved_ = false;
    int nextHook_ = 1;
    std::vector<std::unique_ptr<Element>> roots_;
    std::vector<std::unique_ptr<Behaviour>> behaviours_;
    uint64_t nextOrder_ = 1;
    int nextChannel_ = 1;
    uint64_t nextElement_ = 1;
    bool anyDestroyed_ = false;
    bool animationSpeedAllowed_ = false;
    float animationSpeed_ = 1;
    SoundMix mix_;
    FocusRequest focusRequest_;
    std::unordered_map<std::type_index, void*> extra_;
};

}  // namespace plat
