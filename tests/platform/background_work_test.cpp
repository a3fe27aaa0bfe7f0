// Work off the frame: its slices run away from the main thread (a thread of their own natively),
// its result is taken on the main thread during a frame, never once the job is cancelled, and
// on the virtual clock exactly at the first frame after the job started.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

#include "platform/BackgroundWork.h"
#include "support/EngineFixture.h"

namespace {

TEST(BackgroundWorkTest, OnTheVirtualClockTheResultComesAtTheNextFrameOffTheMainThread) {
    testsupport::EngineHarness h;
    plat::BackgroundWork work(*h.engine, true);
    auto slices = std::make_shared<std::atomic<int>>(0);
    const auto main = std::this_thread::get_id();
    std::atomic<bool> offMain{true};
    int done = 0;
    auto job = work.start(
        [slices, main, &offMain] {
            if (plat::BackgroundWork::Threaded() && std::this_thread::get_id() == main) offMain = false;
            // Slow slices: the frame waits for them all the same.
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            return ++*slices == 10;
        },
        [&] {
            EXPECT_TRUE(h.engine->inFrame());
            ++done;
        });
    EXPECT_EQ(done, 0);
    h.step();
    EXPECT_EQ(done, 1);
    EXPECT_EQ(slices->load(), 10);
    EXPECT_TRUE(offMain);
    EXPECT_TRUE(job->finished());
    h.step(3);
    EXPECT_EQ(done, 1);
}

TEST(BackgroundWorkTest, ACancelledJobNeverDeliversAndStopsBetweenSlices) {
    testsupport::EngineHarness h;
    plat::BackgroundWork work(*h.engine, true);
    auto slices = std::make_shared<std::atomic<int>>(0);
    bool done = false;
    auto job = work.start(
        [slices] {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            return ++*slices >= 100000;
        },
        [&] { done = true; });
    job->cancel();
    h.step(2);
    EXPECT_FALSE(done);
    EXPECT_LT(slices->load(), 100000);
}

TEST(BackgroundWorkTest, InRealTimeTheFramesGoOnUntilTheResultIsTaken) {
    testsupport::EngineHarness h;
    plat::BackgroundWork work(*h.engine, false);
    std::atomic<bool> release{false};
    bool done = false;
    work.start([&release] { return release.load(); }, [&] { done = true; });
    h.step(3);
    EXPECT_FALSE(done);  // the frames did not wait
    // A window at rest keeps running frames while the job works.
    EXPECT_LE(h.engine->nextDue(), h.engine->time());
    release = true;
    // The thread finishes in its own time: frames until it has, a millisecond apart.
    for (int i = 0; i < 5000 && !done; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        h.step();
    }
    EXPECT_TRUE(done);
}

}  // namespace
