// Audio through SDL_mixer on SDL's dummy driver: channels, loop, volume and the global pause.

#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/Template.h"
#include "platform/sdl/SdlAudio.h"

namespace {

// A short silent WAV, written for the test so it does not depend on the generated clips.
std::string WriteWav(const std::string& dir, const std::string& name, int samples) {
    std::filesystem::create_directories(dir);
    std::string path = dir + "/" + name + ".wav";
    std::ofstream out(path, std::ios::binary);
    auto u32 = [&](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    out.write("RIFF", 4);
    u32(36 + samples * 2);
    out.write("WAVEfmt ", 8);
    u32(16);
    u16(1);
    u16(1);
    u32(22050);
    u32(44100);
    u16(2);
    u16(16);
    out.write("data", 4);
    u32(samples * 2);
    for (int i = 0; i < samples; ++i) u16(0);
    return path;
}

// The running test's own folder with the short clip "Short" in it: ctest runs the tests side by
// side and they must not rewrite each other's clip.
std::string ShortClipFolder() {
    std::string dir =
        std::string(CR_BUILD_DIR) + "/test-audio-" + ::testing::UnitTest::GetInstance()->current_test_info()->name();
    WriteWav(dir, "Short", 2205);
    return dir;
}

TEST(SdlAudio, PlaysStopsAndPausesWithoutASoundDevice) {
    std::string dir = ShortClipFolder();
    // A driver that does not exist: the backend falls back to the silent dummy driver.
    SDL_setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    {
        plat::sdl::SdlAudio audio(dir, false);
        std::string note;
        ASSERT_TRUE(audio.open(note)) << SDL_GetError();
        EXPECT_FALSE(note.empty()) << "the fallback is noted in the log";
        plat::Clip clip{"Short", 0.1f};
        audio.play(1, clip, true, 0.5f);
        audio.play(2, clip, false, 1.0f);
        EXPECT_TRUE(audio.isPlaying(1));
        EXPECT_TRUE(audio.isPlaying(2));
        audio.setPaused(true);
        EXPECT_TRUE(audio.paused());
        SDL_Delay(300);
        EXPECT_TRUE(audio.isPlaying(1)) << "a paused loop still counts as playing";
        EXPECT_TRUE(audio.isPlaying(2)) << "a paused clip does not run out";
        audio.setPaused(false);
        SDL_Delay(400);
        EXPECT_TRUE(audio.isPlaying(1)) << "a loop keeps playing";
        EXPECT_FALSE(audio.isPlaying(2)) << "a 0.1 s clip has ended";
        audio.stop(1);
        EXPECT_FALSE(audio.isPlaying(1));
        plat::Clip missing{"NoSuchClip", 1};
        audio.play(3, missing, false, 1);  // logged, never fatal
        audio.release(3);
        EXPECT_FALSE(audio.isPlaying(3));
    }
    SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
}

// The device is closed once nothing has played for a while, never while a clip, a loop or a
// paused channel is on, and the next play opens it again.
TEST(SdlAudio, ClosesTheDeviceWhenSilentAndOpensItToPlay) {
    std::string dir = ShortClipFolder();
    SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
    plat::sdl::SdlAudio audio(dir, false);
    std::string note;
    ASSERT_TRUE(audio.open(note));
    plat::Clip clip{"Short", 0.1f};
    auto waitSilent = [&] {
        audio.closeWhenSilent(50);
        SDL_Delay(80);
        audio.closeWhenSilent(50);
    };
    audio.play(1, clip, true, 0.5f);
    audio.play(2, clip, false, 1.0f);
    SDL_Delay(300);
    waitSilent();
    EXPECT_TRUE(audio.deviceOpen()) << "a loop is playing";
    audio.setPaused(true);
    waitSilent();
    EXPECT_TRUE(audio.deviceOpen()) << "a paused loop resumes where it was";
    EXPECT_TRUE(audio.isPlaying(1));
    audio.setPaused(false);
    audio.stop(1);
    audio.closeWhenSilent(50);
    EXPECT_TRUE(audio.deviceOpen()) << "not silent for long enough yet";
    SDL_Delay(80);
    audio.closeWhenSilent(50);
    EXPECT_FALSE(audio.deviceOpen());
    EXPECT_FALSE(audio.isPlaying(1));
    EXPECT_FALSE(audio.isPlaying(2));
    audio.setVolume(1, 0.2f);  // safe while closed
    audio.play(2, clip, false, 1.0f);
    EXPECT_TRUE(audio.deviceOpen());
    EXPECT_TRUE(audio.isPlaying(2)) << "the clip is loaded again for the reopened device";
    audio.setPaused(true);
    SDL_Delay(200);
    EXPECT_TRUE(audio.isPlaying(2)) << "the pause works on the reopened device";
    audio.setPaused(false);
    SDL_Delay(300);
    EXPECT_FALSE(audio.isPlaying(2));
    audio.release(2);
}

// A game starts with no sound device and no mixing thread: the first sound opens the device.
// While it is open the window's loop is told when to look again, and not once it is closed.
TEST(SdlAudio, OpensTheDeviceWithTheFirstSoundAndSaysWhenToLookAgain) {
    std::string dir = ShortClipFolder();
    SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
    plat::sdl::SdlAudio audio(dir, false);
    EXPECT_FALSE(audio.deviceOpen());
    EXPECT_LT(audio.closeWhenSilent(50), 0) << "nothing to look after";
    EXPECT_FALSE(audio.isPlaying(1));
    plat::Clip clip{"Short", 0.1f};
    audio.play(1, clip, false, 1.0f);
    EXPECT_TRUE(audio.deviceOpen());
    EXPECT_TRUE(audio.isPlaying(1));
    double look = audio.closeWhenSilent(50);
    EXPECT_GT(look, 0) << "a clip plays: its end is looked for";
    SDL_Delay(300);
    look = audio.closeWhenSilent(50);
    EXPECT_GT(look, 0.0);
    EXPECT_LE(look, 0.05) << "the silence before closing is counted from its start";
    SDL_Delay(80);
    EXPECT_LT(audio.closeWhenSilent(50), 0);
    EXPECT_FALSE(audio.deviceOpen());
}

// The music is streamed from the Ogg Vorbis file the build encoded: it plays beside the other
// clips, loops, pauses with the rest, keeps the device open while it is on, and comes back when
// the device is opened again. A channel that plays a plain clip gives the stream up.
TEST(SdlAudio, StreamsTheMusicBesideTheClips) {
    std::string dir = ShortClipFolder();
    std::filesystem::copy_file(std::string(CR_GENERATED_DIR) + "/Audio/PlayMusic.ogg", dir + "/Music.ogg",
                               std::filesystem::copy_options::overwrite_existing);
    SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
    plat::sdl::SdlAudio audio(dir, false);
    plat::Clip music{"Music", 16.0f, true};
    plat::Clip clip{"Short", 0.1f};
    audio.prepare(music);  // opened ahead, not decoded
    ASSERT_TRUE(audio.deviceOpen());
    audio.play(1, music, true, 0.5f);
    audio.play(2, clip, false, 1.0f);
    EXPECT_TRUE(audio.isPlaying(1)) << "the stream opened and plays";
    EXPECT_TRUE(audio.isPlaying(2));
    SDL_Delay(300);
    EXPECT_FALSE(audio.isPlaying(2)) << "the short clip has ended";
    EXPECT_TRUE(audio.isPlaying(1));
    audio.setPaused(true);
    audio.closeWhenSilent(50);
    SDL_Delay(80);
    audio.closeWhenSilent(50);
    EXPECT_TRUE(audio.deviceOpen()) << "a paused stream goes on when resumed";
    EXPECT_TRUE(audio.isPlaying(1));
    audio.setPaused(false);
    audio.setVolume(1, 0.1f);
    EXPECT_TRUE(audio.isPlaying(1));

    // Another channel that starts the stream takes it over.
    audio.play(3, music, false, 1.0f);
    EXPECT_FALSE(audio.isPlaying(1));
    EXPECT_TRUE(audio.isPlaying(3));
    // A plain clip on the stream's channel ends the stream.
    audio.play(3, clip, false, 1.0f);
    SDL_Delay(300);
    EXPECT_FALSE(audio.isPlaying(3));
    audio.closeWhenSilent(50);
    SDL_Delay(80);
    audio.closeWhenSilent(50);
    EXPECT_FALSE(audio.deviceOpen()) << "nothing plays: the stream is not left on";

    audio.play(1, music, true, 0.5f);
    EXPECT_TRUE(audio.deviceOpen());
    EXPECT_TRUE(audio.isPlaying(1)) << "the stream is opened again for the reopened device";
    audio.stop(1);
    EXPECT_FALSE(audio.isPlaying(1));
    plat::Clip missing{"NoSuchMusic", 1, true};
    audio.play(4, missing, true, 1);  // logged, never fatal
    EXPECT_FALSE(audio.isPlaying(4));
    audio.release(4);
    audio.release(1);
}

// The build writes a streamed clip both ways: raw samples, which are streamed with no decoding,
// and Ogg Vorbis, the page's form. The raw file is taken when it is there (a damaged Ogg beside it
// is never opened); without it the Ogg plays; with neither the clip is logged and silent.
TEST(SdlAudio, StreamsTheRawSamplesWhereTheBuildWroteThem) {
    const std::string generated = std::string(CR_GENERATED_DIR) + "/Audio/PlayMusic";
    struct Case {
        const char* name;
        bool wav;
        bool ogg;  // the generated Ogg; otherwise bytes that are no Ogg at all
        bool plays;
    } cases[] = {
        {"raw samples beside a damaged Ogg", true, false, true},
        {"only the Ogg", false, true, true},
        {"a damaged Ogg alone", false, false, false},
    };
    SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string dir = ShortClipFolder() + "/forms";
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        if (c.wav) std::filesystem::copy_file(generated + ".wav", dir + "/Music.wav");
        if (c.ogg) {
            std::filesystem::copy_file(generated + ".ogg", dir + "/Music.ogg");
        } else {
            std::ofstream(dir + "/Music.ogg", std::ios::binary) << "not a sound";
        }
        plat::sdl::SdlAudio audio(dir, false);
        plat::Clip music{"Music", 16.0f, true};
        audio.play(1, music, true, 0.5f);
        ASSERT_TRUE(audio.deviceOpen());
        SDL_Delay(100);
        EXPECT_EQ(audio.isPlaying(1), c.plays);
        audio.stop(1);
        audio.release(1);
    }
}

TEST(SdlAudio, DriverRunsKeepTheLogicalState) {
    std::string dir = ShortClipFolder();
    SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
    plat::sdl::SdlAudio audio(dir, true);
    std::string note;
    ASSERT_TRUE(audio.open(note));
    plat::Clip clip{"Short", 0.1f};
    audio.play(7, clip, false, 1);
    SDL_Delay(300);
    EXPECT_TRUE(audio.isPlaying(7)) << "under the driver a clip plays until it is stopped, as headless";
    audio.stop(7);
    EXPECT_FALSE(audio.isPlaying(7));
}

}  // namespace
