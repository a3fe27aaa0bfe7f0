// The in-memory log keeps only its newest lines and says how many older ones it let go.

#include <gtest/gtest.h>

#include <string>

#include "platform/Log.h"

// Lines are logged through free functions that are never told of the buffer: it receives them
// simply by existing.
TEST(LogBufferTest, KeepsTheNewestLinesAndCountsTheDroppedOnes) {
    plat::LogBuffer buffer(3);
    for (int i = 1; i <= 5; ++i) {
        if (i % 2) {
            plat::logDebug("line " + std::to_string(i));
        } else {
            plat::logError("line " + std::to_string(i));
        }
    }
    EXPECT_EQ(buffer.size(), 3u);
    uint64_t dropped = 0;
    auto lines = buffer.take(dropped);
    EXPECT_EQ(dropped, 2u);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].text, "line 3");
    EXPECT_EQ(lines[1].text, "line 4");
    EXPECT_EQ(lines[1].level, plat::LogLevel::Error);
    EXPECT_EQ(lines[2].text, "line 5");

    // Taking starts both again from nothing.
    plat::logDebug("line 6");
    lines = buffer.take(dropped);
    EXPECT_EQ(dropped, 0u);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].text, "line 6");
}

TEST(LogBufferTest, StopsListeningWhenGone) {
    uint64_t dropped = 0;
    plat::LogBuffer outer(10);
    {
        // Two buffers can listen at once and each gets the line. After this scope ends, logging
        // must reach the outer one alone.
        plat::LogBuffer inner(10);
        plat::logDebug("both");
        EXPECT_EQ(inner.size(), 1u);
    }
    plat::logDebug("outer only");
    auto lines = outer.take(dropped);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1].text, "outer only");
}
