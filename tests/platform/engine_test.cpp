/*
 * Drives the engine frame by frame on a clock the tests choose and checks what it does: step
 * order, delays, tweens, templates, name lookup, resources and audio channels. Each test gets a
 * fresh engine built over a temporary resource folder, writes JSON files into it, instantiates
 * them or creates elements directly, then runs frames. Small behaviours registered by name report
 * their steps through a global pointer into the fixture's event list, and tests compare that list
 * with the expected order. The list is often cleared between phases, so an expectation covers what
 * happened since the last clear.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/headless/HeadlessBackend.h"

namespace fs = std::filesystem;
using plat::Element;
using plat::Engine;
using plat::Vec3;

namespace {

// Points at the running fixture's event list, and is null outside a test, when note() drops what
// it is given. Behaviours are built by the registry and have no access to the fixture, hence the
// global.
std::vector<std::string>* gEvents = nullptr;
void note(const std::string& e) {
    if (gEvents) gEvents->push_back(e);
}

// Records every step it gets, under its element's name.
class Recorder : public plat::Behaviour {
public:
    // These members are public so that tests can read back what a template put into them.
    Element* Other = nullptr;
    int Count = 0;
    std::string Label;
    std::vector<Element*> Items;
    // The strings are the keys a template may use under "fields"; a key not bound here makes
    // instantiation fail, as the "Nope" case below relies on. Renaming one means changing the JSON
    // in the tests too.
    void Bind(plat::Fields& f) override {
        f.field("Other", Other);
        f.field("Count", Count);
        f.field("Label", Label);
        f.field("Items", Items);
        // A button reaches this by naming this element as target and "BTN_Hit" as handler. The
        // event carries the name of the element holding the Recorder, not of the pressed button:
        // pressing BTN_Hit logs "Owner:click".
        f.handler("BTN_Hit", [this] { note(element().name() + ":click"); });
    }
    void Awake() override { note(element().name() + ":awake"); }
    void Start() override { note(element().name() + ":start"); }
    void Update() override { note(element().name() + ":update"); }
    void OnDestroy() override { note(element().name() + ":destroy"); }
};

// Its field is a behaviour pointer, not an element pointer: the template's ref still names an
// element, and binding yields the Recorder on it.
class Peer : public plat::Behaviour {
public:
    Recorder* Rec = nullptr;
    void Bind(plat::Fields& f) override { f.field("Rec", Rec); }
};

// Adds a Recorder on a new element during its first frame step.
class Spawner : public plat::Behaviour {
public:
    void Update() override {
        // Without this guard a new "Late" would appear in each frame and the event lists would
        // keep growing.
        if (done_) return;
        done_ = true;
        engine().addBehaviour(*engine().createElement("Late"), "Recorder");
    }

private:
    bool done_ = false;
};

// Owns all that the engine is given by pointer. Members are destroyed in reverse order of
// declaration, so the event list would go before the engine; TearDown therefore ends the engine
// explicitly.
class EngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test name keep tests running in parallel out of each other's
        // folders. A folder left by an earlier run under the same name is emptied first.
        root = fs::temp_directory_path() / ("cardroom-engine-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root);
        fs::create_directories(root);
        resources = std::make_unique<plat::Resources>(root.string());
        // These names are what "type" in a template and addBehaviour() look up, so a new test
        // behaviour has to be registered here before it is used.
        registry.add<Recorder>("Recorder");
        registry.add<Peer>("Peer");
        registry.add<Spawner>("Spawner");
        engine = std::make_unique<plat::Engine>(
            plat::EngineServices{resources.get(), &registry, &store, &audio, &device}, 1);
        gEvents = &events;
    }
    void TearDown() override {
        // The engine goes first, while the services, the folder and the event list still exist, so
        // a destroy step logged on the way out has somewhere to go.
        engine.reset();
        gEvents = nullptr;
        fs::remove_all(root);
    }
    // Takes a resource path without its extension: "Common/Tip" becomes Common/Tip.json under the
    // root, and "Cards.sprites" becomes Cards.sprites.json. The temporary stream closes at the end
    // of its statement, so the file is complete when the function returns.
    void write(const std::string& path, const std::string& text) {
        fs::path p = root / (path + ".json");
        fs::create_directories(p.parent_path());
        std::ofstream(p) << text;
    }
    void frame() {
        // The time is absolute and derived from the count, so rounding does not add up over many
        // frames. The first call runs at 1/60 s, the twelfth at 0.2 s.
        ++frames;
        engine->runFrame(frames / 60.0);
    }
    std::string templateError(const std::string& path) {
        try {
            engine->instantiate(path);
        } catch (const plat::TemplateError& e) {
            // The message is returned for searching; a successful instantiation gives an empty
            // string, in which the expected texts are not found, so the test fails. Other
            // exception types pass through.
            return e.what();
        }
        return "";
    }

    fs::path root;
    std::unique_ptr<plat::Resources> resources;
    plat::BehaviourRegistry registry;
    plat::MemoryStore store;
    plat::HeadlessAudio audio;
    plat::HeadlessDevice device{"en"};
    std::unique_ptr<plat::Engine> engine;
    std::vector<std::string> events;
    // Counts calls of frame() alone; a direct runFrame() does not advance it.
    int frames = 0;
};

TEST_F(EngineTest, OneFrameRunsItsStepsInOrder) {
    write("Screens/A", R"({"screen": true, "root": {"name": "A", "behaviours": [{"type": "Recorder"}],
        "children": [{"name": "B", "behaviours": [{"type": "Recorder"}]}]}})");
    Element* a = engine->instantiate("Screens/A");
    // Awake runs inside instantiate(), parent before child, without waiting for a frame.
    EXPECT_EQ(events, (std::vector<std::string>{"A:awake", "B:awake"}));
    events.clear();
    engine->post([] { note("posted"); });
    // With a duration of 0 the move arrives in the coming frame, and its completion shows that
    // tweens are stepped after the updates.
    engine->tweens().moveTo(*a, {10, 0, 0}, 0, nullptr, [] { note("tween"); });
    frame();
    EXPECT_EQ(events, (std::vector<std::string>{"posted", "A:start", "B:start", "A:update", "B:update", "tween"}));
    events.clear();
    engine->destroy(a->find("B"));
    // Marked at once, removed at the end of the frame with its destroy step.
    EXPECT_EQ(engine->findOne("B"), nullptr);
    frame();
    // B gets no update although its removal is still pending, because being marked already takes
    // it out of the step.
    EXPECT_EQ(events, (std::vector<std::string>{"A:update", "B:destroy"}));
    EXPECT_EQ(a->children().size(), 0u);
}

// H:awake is missing from the list after H is shown, so showing an element brings Start and Update
// but no Awake.
TEST_F(EngineTest, BehavioursOfHiddenElementsWaitAndLateOnesJoinTheNextFrame) {
    write(
        "S",
        R"({"root": {"name": "S", "children": [{"name": "H", "active": false, "behaviours": [{"type": "Recorder"}]}]}})");
    Element* s = engine->instantiate("S");
    events.clear();
    frame();
    EXPECT_TRUE(events.empty());
    s->find("H")->setActive(true);
    frame();
    EXPECT_EQ(events, (std::vector<std::string>{"H:start", "H:update"}));
    events.clear();
    // Added between frames (input, callbacks): it takes part in the frame that follows.
    engine->post([&] { engine->addBehaviour(*engine->createElement("Early"), "Recorder"); });
    frame();
    // Posted work runs ahead of the start step, so Early gets all three steps in one frame. Its
    // Start comes before H's Update although H is older: starts are finished before updates begin.
    EXPECT_EQ(events, (std::vector<std::string>{"Early:awake", "Early:start", "H:update", "Early:update"}));
    events.clear();
    // Added during a frame step: it takes part from the next frame on.
    engine->addBehaviour(*engine->createElement("S2"), "Spawner");
    frame();
    // The Spawner creates Late in its own Update. Awake follows at once, but Start and Update are
    // held back to the next frame.
    EXPECT_EQ(events, (std::vector<std::string>{"H:update", "Early:update", "Late:awake"}));
    events.clear();
    frame();
    EXPECT_EQ(events, (std::vector<std::string>{"Late:start", "H:update", "Early:update", "Late:update"}));
}

TEST_F(EngineTest, DelayRuleIsStrictlyGreater) {
    // 0.5 s at 4 frames a second: the clock reaches exactly 0.5 on the second frame.
    for (int i = 0; i < 2; ++i) engine->runFrame((i + 1) / 4.0);
    // Quarters of a second are exact in binary floating point, so the clock meets the boundary
    // precisely and the next check really tests equality.
    ASSERT_FLOAT_EQ(engine->time(), 0.5f);
    EXPECT_FALSE(engine->delayPassed(0.0f, 0.5f));
    engine->runFrame(0.75);
    EXPECT_TRUE(engine->delayPassed(0.0f, 0.5f));
    // The clock never goes back and is constant within a frame.
    engine->runFrame(0.25);
    // A frame given an earlier time still runs, but the clock stays at 0.75.
    EXPECT_FLOAT_EQ(engine->time(), 0.75f);
}

TEST_F(EngineTest, ADelayNotYetPassedTellsWhenItWill) {
    engine->runFrame(0.25);
    EXPECT_EQ(engine->nextDue(), Engine::kNever);
    // Asking is what registers the wait: after these calls 2.0 and 0.5 are pending, while 0.1 has
    // already passed at 0.25 and adds nothing.
    EXPECT_FALSE(engine->delayPassed(0.0f, 2.0f));
    EXPECT_FALSE(engine->delayPassed(0.0f, 0.5f));
    EXPECT_TRUE(engine->delayPassed(0.0f, 0.1f));
    // The earliest waiting delay, at the first clock value past it.
    EXPECT_EQ(engine->nextDue(), std::nextafter(0.5f, Engine::kNever));
    // A new frame forgets what the last one waited for; a passed delay waits for nothing.
    engine->runFrame(engine->nextDue());
    // The clock now stands one float step above 0.5, which satisfies the strict comparison; a
    // frame at exactly 0.5 would have come too early.
    EXPECT_TRUE(engine->delayPassed(0.0f, 0.5f));
    EXPECT_EQ(engine->nextDue(), Engine::kNever);
}

TEST_F(EngineTest, TweenArrivesAfterItsTimeAndCompletesOnce) {
    Element* card = engine->createElement("Card");
    card->setPosition({100, 100, 0});
    int done = 0;
    float doneAt = -1;
    frame();  // t = 1/60
    // Taken after the first frame, so the move is measured from 1/60 s and not from zero.
    float start = engine->time();
    engine->tweens().moveTo(*card, {300, 500, 0}, 0.2f, nullptr, [&] {
        ++done;
        doneAt = engine->time();
    });
    // Eleven frames are 11/60 = 0.183 s, just short of the 0.2 s move, so the card must still be
    // on its way.
    for (int i = 0; i < 11; ++i) frame();
    EXPECT_EQ(done, 0);
    Vec3 mid = card->position();
    EXPECT_GT(mid.x, 100);
    EXPECT_LT(mid.x, 300);
    frame();  // 12 frames = 0.2 s
    EXPECT_EQ(done, 1);
    EXPECT_NEAR(doneAt - start, 0.2f, 1e-4);
    // Compared exactly: on arrival the element is put on the target itself, with no interpolation
    // error left.
    EXPECT_EQ(card->position(), (Vec3{300, 500, 0}));
    for (int i = 0; i < 30; ++i) frame();
    EXPECT_EQ(done, 1);
    EXPECT_EQ(engine->tweens().count(), 0u);
}

TEST_F(EngineTest, APlacementIsWhereTheNextStepPutsTheElement) {
    Element* chip = engine->createElement("Chip");
    chip->setPosition({100, 100, 0});
    frame();
    uint64_t loop = engine->tweens().loopMove(*chip, {0, 0, 0}, 1);
    EXPECT_FALSE(engine->tweens().placement(loop, 0.5f)) << "a looping move has no placement";
    // An id that was not handed out gives an empty result instead of an error.
    EXPECT_FALSE(engine->tweens().placement(loop + 100, 0.5f)) << "nor a move that never was";
    // Ends the loop so that the one-way move alone places the chip. No frame has run since the
    // loop was set, so the chip still stands at 100, 100.
    engine->tweens().stopAll(*chip);
    const uint64_t id = engine->tweens().moveTo(*chip, {400, 700, 0}, 0.5f, nullptr, nullptr);
    // Not yet begun: from where the element is.
    ASSERT_TRUE(engine->tweens().placement(id, engine->time()));
    EXPECT_EQ(*engine->tweens().placement(id, engine->time()), (Vec3{100, 100, 0}));
    for (int i = 0; i < 30; ++i) {  // 0.5 s
        // This is the time the coming frame() will use, since frame() adds one to the count before
        // dividing. The prediction is taken first and then compared with where the step really
        // puts the chip.
        std::optional<Vec3> next = engine->tweens().placement(id, (frames + 1) / 60.0f);
        ASSERT_TRUE(next) << "frame " << i;
        frame();
        EXPECT_NEAR(chip->position().x, next->x, 1e-3) << "frame " << i;
        EXPECT_NEAR(chip->position().y, next->y, 1e-3) << "frame " << i;
    }
    EXPECT_EQ(chip->position(), (Vec3{400, 700, 0}));
    // Once arrived, the move is gone and its id no longer resolves.
    EXPECT_FALSE(engine->tweens().placement(id, engine->time())) << "an arrived move has none";
}

// A second one-way move does not replace the first, unlike a second loop. Both complete, and the
// one arriving last decides the final place.
TEST_F(EngineTest, TwoMovesOnOneElementBothComplete) {
    Element* chip = engine->createElement("Chip");
    int a = 0, b = 0;
    engine->tweens().moveTo(*chip, {10, 10, 0}, 0.1f, nullptr, [&] { ++a; });
    engine->tweens().moveTo(*chip, {20, 20, 0}, 0.3f, nullptr, [&] { ++b; });
    for (int i = 0; i < 30; ++i) frame();
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 1);
    EXPECT_EQ(chip->position(), (Vec3{20, 20, 0}));
}

TEST_F(EngineTest, NoCompletionAfterTheElementOrTheOwnerIsDestroyed) {
    write("T", R"({"root": {"name": "T", "behaviours": [{"type": "Recorder"}], "children": [{"name": "Card"}]}})");
    Element* t = engine->instantiate("T");
    Element* card = t->find("Card");
    Element* loose = engine->createElement("Loose");
    auto* owner = t->behaviour<Recorder>();
    int byElement = 0, byOwner = 0, sameFrame = 0;
    engine->tweens().moveTo(*loose, {1, 1, 0}, 0.1f, nullptr, [&] { ++byElement; });
    // The owner is a behaviour whose destruction silences the completion, separately from the
    // moved element. Here both hang under T and go together.
    engine->tweens().moveTo(*card, {5, 5, 0}, 0.1f, owner, [&] { ++byOwner; });
    // Two moves arriving in the same frame: the first destroys the second's element.
    Element* other = engine->createElement("Other");
    // This move must be added before the next one: both arrive at 0.05 s, and the test needs this
    // completion to run first. Destroying Loose here also drops its 0.1 s move, which is still
    // under way.
    engine->tweens().moveTo(*other, {2, 2, 0}, 0.05f, nullptr, [&] { engine->destroy(loose); });
    engine->tweens().moveTo(*loose, {3, 3, 0}, 0.05f, nullptr, [&] { ++sameFrame; });
    // One frame is 1/60 s, so none of the moves has arrived when T is destroyed.
    frame();
    engine->destroy(t);  // owner and card go
    for (int i = 0; i < 20; ++i) frame();
    EXPECT_EQ(byElement, 0);
    EXPECT_EQ(byOwner, 0);
    EXPECT_EQ(sameFrame, 0);
}

TEST_F(EngineTest, ALoopingMoveReplacesTheElementsPreviousLoop) {
    Element* arrow = engine->createElement("Arrow");
    arrow->setPosition({0, 0, 0});
    engine->tweens().loopMove(*arrow, {0, 100, 0}, 0.5f);
    engine->tweens().loopMove(*arrow, {0, 20, 0}, 0.5f);
    EXPECT_EQ(engine->tweens().count(), 1u);
    float highest = 0;
    // 120 frames are 2 s, several times the 0.5 s of the loop, so a surviving first loop would
    // have carried the arrow well past 20.
    for (int i = 0; i < 120; ++i) {
        frame();
        highest = std::max(highest, arrow->position().y);
    }
    // The peak may fall between two frames, hence the tolerance.
    EXPECT_NEAR(highest, 20, 0.5);
    EXPECT_GE(arrow->position().y, 0);
}

// Frames are needed for a one-way move even of a hidden element (its completion is due on
// time), and for a looping move only while its element is shown.
TEST_F(EngineTest, ALoopingMoveOfAHiddenElementNeedsNoFrames) {
    Element* panel = engine->createElement("Panel");
    Element* arrow = engine->createElement("Arrow", panel);
    engine->tweens().loopMove(*arrow, {0, 20, 0}, 0.5f);
    EXPECT_TRUE(engine->tweens().needsFrames());
    panel->setActive(false);
    EXPECT_FALSE(engine->tweens().needsFrames()) << "hidden with its parent";
    Element* chip = engine->createElement("Chip", panel);
    engine->tweens().moveTo(*chip, {5, 5, 0}, 0.2f, nullptr, [] {});
    EXPECT_TRUE(engine->tweens().needsFrames()) << "a hidden one-way move still completes on time";
    // 0.5 s outlasts the chip's 0.2 s move. What remains is the arrow's loop, which is hidden and
    // asks for no frames.
    for (int i = 0; i < 30; ++i) frame();
    EXPECT_FALSE(engine->tweens().needsFrames());
    panel->setActive(true);
    // The loop was kept while hidden, so showing the panel makes it ask for frames again.
    EXPECT_TRUE(engine->tweens().needsFrames());
}

TEST_F(EngineTest, PositionsAreRelativeToTheParentAndSetParentKeepsTheScreenPosition) {
    Element* table = engine->createElement("Table");
    table->setPosition({320, 480, 0});
    table->setLocalScale({2, 2, 1});
    Element* card = engine->createElement("Card", table);
    card->setLocalPosition({10, -5, 0});
    // The parent's scale applies to the local offset: 320 + 2 * 10 = 340 and 480 + 2 * -5 = 470.
    EXPECT_EQ(card->position(), (Vec3{340, 470, 0}));
    Element* pile = engine->createElement("Pile");
    pile->setPosition({480, 460, 0});
    // True keeps the place and size on screen, so the local values are worked out anew: under the
    // unscaled pile at 480, 460 the card's offset becomes -140, 10, and it keeps the scale of 2 it
    // had from the table.
    card->setParent(pile, true);
    EXPECT_EQ(card->position(), (Vec3{340, 470, 0}));
    EXPECT_EQ(card->worldScale(), (Vec3{2, 2, 1}));
    EXPECT_EQ(card->path(), "Pile/Card");
    EXPECT_EQ(table->children().size(), 0u);
    // A move of an element under its own child would lose both: refused.
    pile->setParent(card, true);
    EXPECT_EQ(pile->parent(), nullptr);
}

TEST_F(EngineTest, NamesAreFoundByTheEndOfTheirPath) {
    write("S", R"({"root": {"name": "S", "children": [
        {"name": "GameOverUI", "children": [{"name": "Txt_Bet"}]},
        {"name": "Txt_Bet[0]"}, {"name": "Txt_Bet[1]"}, {"name": "Box", "children": [{"name": "Txt_Bet"}]}]}})");
    engine->instantiate("S");
    // The two under GameOverUI and Box match; Txt_Bet[0] and Txt_Bet[1] do not, because the index
    // is part of the name.
    EXPECT_EQ(engine->findByPathSuffix("Txt_Bet").size(), 2u);
    // A longer suffix singles out one of several elements that share a last name.
    ASSERT_NE(engine->findOne("GameOverUI/Txt_Bet"), nullptr);
    EXPECT_EQ(engine->findOne("GameOverUI/Txt_Bet")->path(), "S/GameOverUI/Txt_Bet");
    EXPECT_NE(engine->findOne("Txt_Bet[1]"), nullptr);
    EXPECT_EQ(engine->findOne("Bet"), nullptr);  // whole names only
    EXPECT_NE(engine->findOne("S"), nullptr);
}

TEST_F(EngineTest, TemplateFieldsAndClickHandlersAreBoundByName) {
    // Owner refers to Target, which comes later, and Target refers back to Owner, so references
    // can be resolved only once the whole tree exists.
    write("S", R"({"root": {"name": "S", "children": [
        {"name": "Owner", "behaviours": [{"type": "Recorder", "fields": {
            "Other": {"ref": "Target"}, "Count": 7, "Label": "hi", "Items": [{"ref": "Target"}, {"ref": ""}]}}]},
        {"name": "Target", "behaviours": [{"type": "Peer", "fields": {"Rec": {"ref": "Owner"}}}]},
        {"name": "BTN_Hit", "button": {"onClick": [{"target": "Owner", "handler": "BTN_Hit"}]}},
        {"name": "Hidden", "active": false, "button": {"onClick": [{"target": "Owner", "handler": "BTN_Hit"}]}}]}})");
    Element* s = engine->instantiate("S");
    auto* rec = s->find("Owner")->behaviour<Recorder>();
    ASSERT_NE(rec, nullptr);
    EXPECT_EQ(rec->Other, s->find("Target"));
    EXPECT_EQ(rec->Count, 7);
    EXPECT_EQ(rec->Label, "hi");
    ASSERT_EQ(rec->Items.size(), 2u);
    // An empty ref means the root of the template, not null.
    EXPECT_EQ(rec->Items[1], s);
    EXPECT_EQ(s->find("Target")->behaviour<Peer>()->Rec, rec);
    events.clear();
    EXPECT_TRUE(engine->press(*s->find("BTN_Hit")));
    // press() reports whether the click was taken. Hidden and non-interactable buttons refuse it,
    // so the event list below holds a single click.
    EXPECT_FALSE(engine->press(*s->find("Hidden")));
    s->find("BTN_Hit")->setInteractable(false);
    EXPECT_FALSE(engine->press(*s->find("BTN_Hit")));
    EXPECT_EQ(events, (std::vector<std::string>{"Owner:click"}));
}

TEST_F(EngineTest, ABadTemplateNamesTheFileAndTheElement) {
    struct Case {
        const char* json;
        // A part of the message that must appear, next to the full path of the file.
        const char* mentions;
    };
    const Case cases[] = {
        {R"({"root": {"name": "S", "children": [{"name": "X", "behaviours": [{"type": "Recorder", "fields": {"Nope": 1}}]}]}})",
         "element S/X: behaviour Recorder: unknown field Nope"},
        {R"({"root": {"name": "S", "children": [{"name": "X", "behaviours": [{"type": "Recorder", "fields": {"Other": {"ref": "Missing"}}}]}]}})",
         "element S/X: behaviour Recorder: field Other: no element \"Missing\""},
        {R"({"root": {"name": "S", "children": [{"name": "X", "behaviours": [{"type": "Recorder", "fields": {"Count": "seven"}}]}]}})",
         "field Count: expected an integer"},
        {R"({"root": {"name": "S", "children": [{"name": "Y", "behaviours": [{"type": "NoSuchThing"}]}]}})",
         "element S/Y: unknown behaviour \"NoSuchThing\""},
        {R"({"root": {"name": "S", "children": [{"name": "B", "button": {"onClick": [{"target": "", "handler": "Gone"}]}}]}})",
         "element S/B: no click handler \"Gone\""},
        {R"({"root": {"name": "S", "children": [{"name": "Z", "colour": [1, 2, 3]}]}})",
         "element S/Z: unknown key \"colour\""},
        {R"({"root": {"name": "S", "children": [{"name": "I", "image": {"sprite": "No/Such"}}]}})",
         "element S/I: no sprite"},
        {R"({"root": {"name": "S", "children": [{"name": "W", "include": "Missing/Template"}]}})",
         "Missing/Template.json: template not found"},
        {R"({"root": {"name": "S",)", "not valid JSON"},
    };
    for (const Case& c : cases) {
        write("Bad", c.json);
        resources = std::make_unique<plat::Resources>(root.string());  // drop the cache
        // The previous engine was given the old Resources by pointer, so a new one is built over
        // the replacement. It also starts empty, so leftovers counted below belong to this case.
        engine = std::make_unique<plat::Engine>(
            plat::EngineServices{resources.get(), &registry, &store, &audio, &device}, 1);
        std::string error = templateError("Bad");
        // This holds for the missing include as well: the message names the including file besides
        // the template that was not found.
        EXPECT_NE(error.find((root / "Bad.json").string()), std::string::npos) << c.json << "\n" << error;
        EXPECT_NE(error.find(c.mentions), std::string::npos) << c.json << "\n" << error;
        // Nothing half-built is left behind.
        engine->runFrame(1);
        EXPECT_TRUE(engine->roots().empty());
        EXPECT_EQ(engine->behaviourCount(), 0u);
    }
    // A path that climbs out of the resource folder is refused as such, before it can count as a
    // missing template.
    EXPECT_NE(templateError("../etc/passwd").find("bad resource path"), std::string::npos);
}

// The including node wins over the included root: the element is called Tip, not TipRoot, and is
// inactive. The ref "Body" is resolved inside the included template.
TEST_F(EngineTest, IncludedTemplatesNestWithTheirOwnBehaviours) {
    write("Common/Tip",
          R"({"root": {"name": "TipRoot", "behaviours": [{"type": "Recorder", "fields": {"Other": {"ref": "Body"}}}],
        "children": [{"name": "Body", "label": {"text": "hello"}}]}})");
    write(
        "S",
        R"({"screen": true, "root": {"name": "S", "children": [{"name": "Tip", "include": "Common/Tip", "active": false}]}})");
    Element* s = engine->instantiate("S");
    Element* tip = s->find("Tip");
    ASSERT_NE(tip, nullptr);
    EXPECT_FALSE(tip->activeSelf());
    EXPECT_EQ(tip->behaviour<Recorder>()->Other, tip->find("Body"));
    // The "screen" key of the outer template makes its root the current screen.
    EXPECT_EQ(engine->currentScreen(), s);
    // Lookup by name also finds elements under an inactive parent.
    EXPECT_EQ(engine->findOne("Tip/Body")->text(), "hello");
}

TEST_F(EngineTest, SpriteSetsLoadInNameOrder) {
    fs::create_directories(root / "Cards");
    std::ofstream(root / "Cards/Faces.sprites.json")
        << R"({"sprites": [{"name": "f_10", "w": 9, "h": 12}, {"name": "f_02"}, {"name": "f_01"}]})";
    auto list = engine->resources().loadAllSprites("Cards/Faces");
    ASSERT_EQ(list.size(), 3u);
    // The file lists f_10 first; the result is sorted by name.
    EXPECT_EQ(list[0]->name, "f_01");
    EXPECT_EQ(list[2]->name, "f_10");
    EXPECT_EQ(list[2]->width, 9);
    // The same pointer comes back from both calls, so a sprite can be compared by address. A set
    // that does not exist gives an empty list, not an error.
    EXPECT_EQ(engine->resources().sprite("Cards/Faces/f_02"), list[1]);
    EXPECT_TRUE(engine->resources().loadAllSprites("Cards/None").empty());
}

// What the page reads ahead while it waits: every screen template (a .json in a Prefabs folder,
// at any depth) and every clip, and nothing else of the resource folder.
TEST_F(EngineTest, TheTemplatesAndClipsAreListedForReadingAhead) {
    write("Prefabs/Lobby/Menu", R"({"root": {"name": "Menu"}})");
    write("Table/Prefabs/Table", R"({"root": {"name": "Table"}})");
    write("Scenes/Main", R"({"root": {"name": "Main"}})");
    // The folder must be called exactly Prefabs; a name that merely starts with it does not count.
    write("Prefabsmith/NotATemplate", "{}");
    // Lies in a Prefabs folder and ends in .json, yet is a sprite set and must be left out.
    write("Table/Prefabs/Cards.sprites", R"({"sprites": []})");
    write("Audio/clips", R"({"clips": [{"name": "Win", "length": 1.5}, {"name": "Deal"}]})");
    EXPECT_EQ(resources->templatePaths(), (std::vector<std::string>{"Prefabs/Lobby/Menu", "Table/Prefabs/Table"}));
    auto clips = resources->clips();
    ASSERT_EQ(clips.size(), 2u);
    EXPECT_EQ(clips[0]->name, "Deal");
    EXPECT_EQ(clips[1]->name, "Win");
    EXPECT_FLOAT_EQ(clips[1]->length, 1.5f);
    EXPECT_EQ(resources->clip("Win"), clips[1]);
    // The listed paths can be passed straight to templateJson(), with no extension to add or
    // strip.
    for (const std::string& path : resources->templatePaths()) EXPECT_NO_THROW(resources->templateJson(path));
}

TEST_F(EngineTest, AudioChannelsAndTheGlobalPause) {
    fs::create_directories(root / "Audio");
    std::ofstream(root / "Audio/clips.json") << R"({"clips": [{"name": "PlayMusic"}]})";
    Element* e = engine->createElement("Table");
    auto& ch = e->addAudioChannel();
    ch.setClip(engine->resources().clip("PlayMusic"));
    ch.setLoop(true);
    ch.setVolume(0.6f);
    ch.play();
    EXPECT_TRUE(ch.isPlaying());
    // The headless audio records each channel's state under its id, which lets the test see what
    // reached the device side.
    EXPECT_FLOAT_EQ(audio.channels().at(ch.id()).volume, 0.6f);
    EXPECT_TRUE(audio.channels().at(ch.id()).loop);
    engine->audio().setPaused(true);
    EXPECT_TRUE(engine->audio().paused());
    ch.stop();
    EXPECT_FALSE(ch.isPlaying());
    engine->destroy(e);
    engine->runFrame(1);
    // The channel goes with its element, and that is removed at the end of the frame, so the frame
    // has to run first. The reference ch must not be used after it.
    EXPECT_TRUE(audio.channels().empty());
}

}  // namespace
