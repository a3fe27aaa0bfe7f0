// The headless audio backend's record of started clips stays within a fixed size.

#include <gtest/gtest.h>

#include <string>

#include "platform/Template.h"
#include "platform/headless/HeadlessBackend.h"

TEST(HeadlessAudioTest, TheRecordOfStartedClipsKeepsOnlyTheNewest) {
    plat::HeadlessAudio audio;
    plat::Clip clip;
    const size_t total = plat::HeadlessAudio::kHistoryLength + 5;
    for (size_t i = 0; i < total; ++i) {
        clip.name = "clip" + std::to_string(i);
        // The plays go round four channels, so the last one is on channel (total - 1) % 4, the one
        // checked at the end.
        audio.play(static_cast<int>(i % 4), clip, false, 1);
    }
    EXPECT_EQ(audio.started(), total);
    ASSERT_EQ(audio.history().size(), plat::HeadlessAudio::kHistoryLength);
    // Five more clips than fit were started, so clip0 to clip4 are gone, while started() still
    // counts all of them.
    EXPECT_EQ(audio.history().front(), "clip5");
    EXPECT_EQ(audio.history().back(), "clip" + std::to_string(total - 1));
    EXPECT_TRUE(audio.isPlaying(static_cast<int>((total - 1) % 4)));
}
