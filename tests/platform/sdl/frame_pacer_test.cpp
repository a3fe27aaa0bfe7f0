// When the window's loop runs its next frame, for each kind of frame it has just run.

#include <gtest/gtest.h>

#include <string>

#include "platform/sdl/FramePacer.h"

namespace {

using plat::sdl::FramePacer;

// Frames in these tests carry this time, in the pacer's own units, so an expected answer is this
// start plus an interval or a due time: 12.5 for a due 2.5 later.
constexpr double kStart = 10.0;

// One row of the table: how many still frames the pacer sees first, the frame under test and the
// time it must answer. PrintTo puts the name in a failure message, and the name also becomes part
// of the test's name, so it has to be unique and hold only letters, digits and underscores.
struct PacingCase {
    std::string name;
    int stillBefore;  // frames without a change run before this one
    FramePacer::Frame frame;
    double expected;
    friend void PrintTo(const PacingCase& c, std::ostream* os) { *os << c.name; }
};

class Pacing : public ::testing::TestWithParam<PacingCase> {};

TEST_P(Pacing, NextFrameIsDueWhenExpected) {
    const PacingCase& c = GetParam();
    FramePacer pacer;
    // These lead-in frames draw nothing, move nothing and have no due time. They share one time,
    // so settling can only come from their number, not from time passing.
    for (int i = 0; i < c.stillBefore; ++i) pacer.next({kStart - 1, false, false, FramePacer::kNever});
    EXPECT_EQ(pacer.next(c.frame), c.expected);
    // Resting means waiting with no end but input. A settled pacer that waits for a due time, as
    // in SettledWakesWhenDue, is not resting.
    EXPECT_EQ(pacer.resting(), c.expected == FramePacer::kNever);
}

constexpr double kBusy = kStart + FramePacer::kBusyInterval;
constexpr double kSlow = kStart + FramePacer::kSlowMoveInterval;
constexpr double kNever = FramePacer::kNever;
constexpr int kSettled = FramePacer::kSettleFrames;

// The frame under test counts towards settling too: kSettled - 2 still frames plus this one make
// kSettled - 1, one short, so the answer stays kBusy. A due equal to the frame's own time, 10.0,
// also gives kBusy and not 10.0 again, while a due at 10.004 is kept as it is.
INSTANTIATE_TEST_SUITE_P(
    Frames, Pacing,
    ::testing::Values(
        PacingCase{"DrawnRunsTheNextAtFullRate", kSettled, {kStart, true, false, kNever}, kBusy},
        PacingCase{"StillButNotSettledYet", kSettled - 2, {kStart, false, false, kNever}, kBusy},
        PacingCase{"SettledRestsUntilInput", kSettled, {kStart, false, false, kNever}, kNever},
        PacingCase{"AMoveDrawnKeepsTheFullRate", 50, {kStart, true, true, kNever}, kBusy},
        PacingCase{"AMoveThatDrewNothingWaitsTwoIntervals", 50, {kStart, false, true, kNever}, kSlow},
        PacingCase{"AMoveThatDrewNothingIsNotLeftForADue", 50, {kStart, false, true, kStart + 2}, kSlow},
        PacingCase{"APostedCallRunsAtFullRate", 50, {kStart, false, false, kNever, true}, kBusy},
        PacingCase{"APostedCallBesideASlowMoveRunsAtFullRate", 50, {kStart, false, true, kNever, true}, kBusy},
        PacingCase{"SettledWakesWhenDue", kSettled, {kStart, false, false, kStart + 2.5}, kStart + 2.5},
        PacingCase{"DueSoonerThanAFrameIsKept", kSettled, {kStart, false, false, kStart + 0.004}, kStart + 0.004},
        PacingCase{"AlreadyDueRunsAtFullRate", kSettled, {kStart, false, false, kStart}, kBusy},
        PacingCase{"NotSettledIgnoresALaterDue", 0, {kStart, false, false, kStart + 3}, kBusy}),
    [](const ::testing::TestParamInfo<PacingCase>& info) { return info.param.name; });

// The kSettled-th still frame in a row is the one that rests. After wake() the next still frame
// gets the full rate again, so the earlier still frames no longer count.
TEST(Pacing, InputEndsTheRest) {
    FramePacer pacer;
    for (int i = 0; i < kSettled; ++i) pacer.next({kStart, false, false, kNever});
    ASSERT_TRUE(pacer.resting());
    pacer.wake();
    EXPECT_EQ(pacer.next({kStart, false, false, kNever}), kBusy);
    EXPECT_FALSE(pacer.resting());
}

// What input starts may take a few frames to show: those run at the full rate even while a move
// draws nothing in them.
TEST(Pacing, FramesRightAfterInputRunAtFullRateBesideASlowMove) {
    // A new pacer that has had no input gives a move that draws nothing the slow interval at once.
    // The full-rate allowance comes from wake(), lasts exactly kSettled frames and then runs out,
    // although the frames passed in are all alike.
    FramePacer pacer;
    EXPECT_EQ(pacer.next({kStart, false, true, kNever}), kSlow);
    pacer.wake();
    for (int i = 0; i < kSettled; ++i) EXPECT_EQ(pacer.next({kStart, false, true, kNever}), kBusy) << "frame " << i;
    EXPECT_EQ(pacer.next({kStart, false, true, kNever}), kSlow);
}

}  // namespace
