// The engine's frame hooks: where in the frame they run, and adding or removing one mid-frame.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/EngineFixture.h"

namespace {

// Writes into a list the test supplies after adding the behaviour. The pointer is null until then,
// which works because Start and Update wait for the first step; an Awake that wrote to it would
// run too early.
class Probe : public plat::Behaviour {
public:
    void Start() override { order->push_back("start"); }
    void Update() override { order->push_back("update"); }
    std::vector<std::string>* order = nullptr;
};

TEST(FrameHookTest, RunsAfterPostedWorkAndBeforeTheBehaviours) {
    testsupport::EngineHarness h;
    std::vector<std::string> order;
    auto* probe = h.engine->addBehaviour<Probe>(*h.engine->createElement("Probe"));
    probe->order = &order;
    int id = h.engine->addFrameHook([&] {
        EXPECT_TRUE(h.engine->inFrame());
        order.push_back("hook");
    });
    h.engine->post([&] { order.push_back("posted"); });
    h.step();
    EXPECT_EQ(order, (std::vector<std::string>{"posted", "hook", "start", "update"}));
    h.engine->removeFrameHook(id);
    order.clear();
    h.step();
    // The posted work ran once and was dropped, Start is not repeated, and the removed hook is
    // silent.
    EXPECT_EQ(order, (std::vector<std::string>{"update"}));
}

TEST(FrameHookTest, AHookRemovedByAnEarlierOneDoesNotRunAndANewOneWaitsForTheNextFrame) {
    testsupport::EngineHarness h;
    std::vector<std::string> order;
    // 0 means there is nothing to remove. The first hook reads this by reference, so it sees the
    // id stored after it was added, and it acts only once.
    int second = 0;
    h.engine->addFrameHook([&] {
        order.push_back("first");
        if (second) {
            h.engine->removeFrameHook(second);
            second = 0;
            h.engine->addFrameHook([&] { order.push_back("third"); });
        }
    });
    second = h.engine->addFrameHook([&] { order.push_back("second"); });
    h.step();
    // The second hook was due in this very frame, but its removal counts at once, while the third
    // one waits.
    EXPECT_EQ(order, (std::vector<std::string>{"first"}));
    h.step();
    EXPECT_EQ(order, (std::vector<std::string>{"first", "first", "third"}));
}

TEST(FrameHookTest, AHookMayRemoveItselfOrAddManyWhileItRuns) {
    testsupport::EngineHarness h;
    // Captured on the heap, so a hook whose function were freed or moved while it ran would be
    // caught reading it.
    const std::string mark(64, 'x');
    int runs = 0, added = 0, self = 0;
    self = h.engine->addFrameHook([&, mark] {
        ++runs;
        // So many additions would make a growing array move its contents while this hook is still
        // running from it.
        for (int i = 0; i < 32; ++i) h.engine->addFrameHook([&] { ++added; });
        h.engine->removeFrameHook(self);
        EXPECT_EQ(mark.size(), 64u);
    });
    h.step();
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(added, 0);
    h.step();
    EXPECT_EQ(runs, 1);
    // Each of the 32 ran once, and the hook that added them did not run again.
    EXPECT_EQ(added, 32);
}

TEST(FrameHookTest, AnIdleHookIsSkippedAndRunsInItsOwnPlaceOnceWoken) {
    testsupport::EngineHarness h;
    std::vector<std::string> order;
    int first = h.engine->addFrameHook([&] { order.push_back("first"); });
    h.engine->addFrameHook([&] { order.push_back("second"); });
    // Idle keeps the hook registered: after waking it runs ahead of the second one again, which
    // removing and adding it anew would not give.
    h.engine->setFrameHookIdle(first, true);
    h.step();
    EXPECT_EQ(order, (std::vector<std::string>{"second"}));
    order.clear();
    h.engine->setFrameHookIdle(first, false);
    h.step();
    EXPECT_EQ(order, (std::vector<std::string>{"first", "second"}));
}

}  // namespace
