#pragma once
// The audio device seen by the engine: a backend plays the clips of channels.

#include <string>

namespace plat {

struct Clip;

// The player's sound settings: effects and music (looping clips) each on or off, and a volume
// from 0 to 1 that multiplies each channel's own.
struct SoundMix {
    bool effectsOn = true;
    float effects = 1.0f;
    bool musicOn = true;
    float music = 1.0f;
};

class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    virtual void play(int channel, const Clip& clip, bool loop, float volume) = 0;
    virtual void stop(int channel) = 0;
    virtual void setVolume(int channel, float volume) = 0;
    virtual bool isPlaying(int channel) const = 0;
    // The global pause of every channel.
    virtual void setPaused(bool paused) = 0;
    virtual bool paused() const = 0;
    // A channel whose element has gone.
    virtual void release(int channel) { stop(channel); }
};

}  // namespace plat
