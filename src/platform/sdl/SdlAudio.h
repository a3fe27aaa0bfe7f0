#pragma once
// Audio through SDL_mixer, loaded with the first sound: each engine channel gets a mixer channel
// of its own; clips are the WAV files the build synthesized. A streamed clip (the music) is an
// Ogg Vorbis file played through the mixer's one music stream, decoded a buffer at a time as it
// plays instead of held whole in memory.

#include <map>
#include <string>
#include <vector>

#include <SDL_mixer.h>

#include "platform/Audio.h"

namespace plat::sdl {

class SdlAudio : public AudioBackend {
public:
    // clipDir holds <clip name>.wav (.ogg for a streamed clip). With logicalState, isPlaying follows play and stop only
    // (a driver run must not depend on how fast the sound device drains).
    SdlAudio(std::string clipDir, bool logicalState);
    ~SdlAudio() override;
    // Opens the sound device, falling back to SDL's silent dummy driver; false only when even
    // that fails, and then every call is still safe and silent.
    bool open(std::string& note);
    // Opens the device as open does, with the log lines, the first time a sound is played: a
    // game starts without a sound device (and its mixing thread) until it needs one.
    bool start();
    bool isOpen() const { return open_; }
    // While the sound device is open SDL mixes and hands it a buffer every few milliseconds,
    // silence included. Called between frames: once nothing has played for silentMs, the
    // device is closed (and the clips let go); the next play opens it again. Returns the
    // seconds until it needs to look again, or a negative number once the device is closed.
    double closeWhenSilent(Uint32 silentMs);
    bool deviceOpen() const { return deviceOpen_; }
    // Opens the device and loads the clip ahead of its first play, so that the frame that plays
    // it does not wait for either.
    void prepare(const Clip& clip);

    void play(int channel, const Clip& clip, bool loop, float volume) override;
    void stop(int channel) override;
    void setVolume(int channel, float volume) override;
    bool isPlaying(int channel) const override;
    void setPaused(bool paused) override;
    bool paused() const override { return paused_; }
    void release(int channel) override;

private:
    struct Channel {
        int mix = -1;
        bool playing = false;
        bool loop = false;
        bool stream = false;  // its clip is streamed
    };
    Mix_Chunk* chunk(const std::string& name);
    // The stream of the clip, opened once while it is the one played; nullptr when it cannot be.
    Mix_Music* music(const std::string& name);
    void playStream(int channel, Channel& c, const Clip& clip, bool loop, float volume);
    bool openDevice();
    void freeChunks();
    int mixerChannel(Channel& c);

    std::string clipDir_;
    bool logical_;
    bool tried_ = false;       // open has been called
    bool open_ = false;        // a sound device (maybe the silent one) can be used
    bool deviceOpen_ = false;  // it is open now
    Uint32 silentSince_ = 0;
    bool paused_ = false;
    std::map<int, Channel> channels_;
    std::map<std::string, Mix_Chunk*> chunks_;
    Mix_Music* music_ = nullptr;
    std::string musicName_;
    int streamOwner_ = -1;  // the engine channel playing the stream, or -1
    std::vector<int> freeMix_;
    int allocated_ = 0;
};

}  // namespace plat::sdl
