#include "platform/sdl/SdlAudio.h"

#include <SDL.h>
#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "platform/Log.h"
#include "platform/Template.h"
#include "platform/sdl/AudioOutput.h"
#include "platform/sdl/LoadedLibrary.h"

namespace plat::sdl {

namespace {

constexpr int kFrequency = 44100;
// Every clip and the music are mono: a stereo device would only carry each sample twice through
// the mixer (and hold every clip twice over), where the sound server spreads a mono one over the
// speakers itself. The music plays at the device's rate, so its stream is never resampled.
constexpr int kOutChannels = 1;
constexpr int kBufferFrames = 1024;

// SDL_mixer is loaded with the first sound, not linked: it and the codec libraries it brings
// (a score of them) took a tenth of the time to the first frame only to be mapped and linked at
// start. It stays loaded for the rest of the run.
struct Mixer {
    decltype(&Mix_OpenAudio) openAudio = nullptr;
    decltype(&Mix_CloseAudio) closeAudio = nullptr;
    decltype(&Mix_AllocateChannels) allocateChannels = nullptr;
    decltype(&Mix_LoadWAV_RW) loadWavRw = nullptr;
    decltype(&Mix_FreeChunk) freeChunk = nullptr;
    decltype(&Mix_PlayChannelTimed) playChannelTimed = nullptr;
    decltype(&Mix_HaltChannel) haltChannel = nullptr;
    decltype(&Mix_Volume) volume = nullptr;
    decltype(&Mix_Playing) playing = nullptr;
    decltype(&Mix_Pause) pause = nullptr;
    decltype(&Mix_Resume) resume = nullptr;
    decltype(&Mix_LoadMUS) loadMusic = nullptr;
    decltype(&Mix_FreeMusic) freeMusic = nullptr;
    decltype(&Mix_PlayMusic) playMusic = nullptr;
    decltype(&Mix_HaltMusic) haltMusic = nullptr;
    decltype(&Mix_VolumeMusic) volumeMusic = nullptr;
    decltype(&Mix_PlayingMusic) playingMusic = nullptr;
    decltype(&Mix_PauseMusic) pauseMusic = nullptr;
    decltype(&Mix_ResumeMusic) resumeMusic = nullptr;
    bool ok = false;
    std::string error;

    void load() {
        void* lib = openLibrary("libSDL2_mixer-2.0.so.0", "the sound mixer", error);
        if (!lib) return;
        ok = CR_LOADED_FUNCTION(lib, Mix_OpenAudio, openAudio, error) &&
             CR_LOADED_FUNCTION(lib, Mix_CloseAudio, closeAudio, error) &&
             CR_LOADED_FUNCTION(lib, Mix_AllocateChannels, allocateChannels, error) &&
             CR_LOADED_FUNCTION(lib, Mix_LoadWAV_RW, loadWavRw, error) &&
             CR_LOADED_FUNCTION(lib, Mix_FreeChunk, freeChunk, error) &&
             CR_LOADED_FUNCTION(lib, Mix_PlayChannelTimed, playChannelTimed, error) &&
             CR_LOADED_FUNCTION(lib, Mix_HaltChannel, haltChannel, error) &&
             CR_LOADED_FUNCTION(lib, Mix_Volume, volume, error) &&
             CR_LOADED_FUNCTION(lib, Mix_Playing, playing, error) && CR_LOADED_FUNCTION(lib, Mix_Pause, pause, error) &&
             CR_LOADED_FUNCTION(lib, Mix_Resume, resume, error) &&
             CR_LOADED_FUNCTION(lib, Mix_LoadMUS, loadMusic, error) &&
             CR_LOADED_FUNCTION(lib, Mix_FreeMusic, freeMusic, error) &&
             CR_LOADED_FUNCTION(lib, Mix_PlayMusic, playMusic, error) &&
             CR_LOADED_FUNCTION(lib, Mix_HaltMusic, haltMusic, error) &&
             CR_LOADED_FUNCTION(lib, Mix_VolumeMusic, volumeMusic, error) &&
             CR_LOADED_FUNCTION(lib, Mix_PlayingMusic, playingMusic, error) &&
             CR_LOADED_FUNCTION(lib, Mix_PauseMusic, pauseMusic, error) &&
             CR_LOADED_FUNCTION(lib, Mix_ResumeMusic, resumeMusic, error);
    }
};

// Loaded at the first call; every call but the first only once it loaded (the device can only
// be open when it did).
const Mixer& mixer() {
    static const Mixer m = [] {
        Mixer loaded;
        loaded.load();
        return loaded;
    }();
    return m;
}

}  // namespace

SdlAudio::SdlAudio(std::string clipDir, bool logicalState) : clipDir_(std::move(clipDir)), logical_(logicalState) {}

namespace {

int mixVolume(float volume) { return static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME)); }

// The stream is on: playing, or paused where it goes on when resumed (the mixer counts a paused
// stream as playing until it is halted or has run out).
bool streamOn() { return mixer().playingMusic() != 0; }

}  // namespace

SdlAudio::~SdlAudio() {
    if (deviceOpen_) {
        mixer().haltChannel(-1);
        mixer().haltMusic();
        freeChunks();
        mixer().closeAudio();
    }
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool SdlAudio::open(std::string& note) {
    auto tryOpen = [&]() {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
        if (mixer().openAudio(kFrequency, AUDIO_S16SYS, kOutChannels, kBufferFrames) != 0) {
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            return false;
        }
        return true;
    };
    tried_ = true;
    if (!mixer().ok) {
        note = fmt::format("No sound: {}; the game runs silent.", mixer().error);
        return false;
    }
    open_ = tryOpen();
    if (!open_) {
        note = fmt::format("No sound device ({}); the game runs silent.", SDL_GetError());
        // SDL reads the driver choice when the audio subsystem starts.
        SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
        open_ = tryOpen();
    }
    deviceOpen_ = open_;
    if (open_) {
        allocated_ = mixer().allocateChannels(16);
        for (int i = allocated_ - 1; i >= 0; --i) freeMix_.push_back(i);
    }
    return open_;
}

bool SdlAudio::start() {
    if (tried_) return open_;
    std::string note;
    if (!open(note)) logError("No audio at all; the game runs silent.");
    if (!note.empty()) logDebug(note);
    return open_;
}

bool SdlAudio::openDevice() {
    if (!tried_) return start() && deviceOpen_;
    if (!open_) return false;
    if (deviceOpen_) return true;
    if (mixer().openAudio(kFrequency, AUDIO_S16SYS, kOutChannels, kBufferFrames) != 0) {
        logError(fmt::format("The sound device cannot be opened again: {}", Mix_GetError()));
        return false;
    }
    deviceOpen_ = true;
    // A newly opened mixer has its default channel count; the engine's channels keep theirs.
    mixer().allocateChannels(allocated_);
    return true;
}

double SdlAudio::closeWhenSilent(Uint32 silentMs) {
    // While a clip plays the mixer's own thread runs anyway; a look a few times a second
    // notices the end of the last one.
    constexpr double kPlayingLook = 0.25;
    if (!deviceOpen_) return -1;
    // A paused channel still counts as playing: it goes on where it was when resumed (the
    // paused stream too).
    if (mixer().playing(-1) > 0 || streamOn()) {
        silentSince_ = 0;
        return kPlayingLook;
    }
    Uint32 now = SDL_GetTicks();
    if (silentSince_ == 0) {
        silentSince_ = std::max<Uint32>(now, 1);
        if (silentMs > 0) return silentMs / 1000.0;
    }
    if (now - silentSince_ < silentMs) return (silentMs - (now - silentSince_)) / 1000.0;
    silentSince_ = 0;
    mixer().haltChannel(-1);
    mixer().haltMusic();
    // Clips are made in the device's format (and the stream's decoder for it), so they are
    // loaded again with the device.
    freeChunks();
    mixer().closeAudio();
    deviceOpen_ = false;
    return -1;
}

void SdlAudio::freeChunks() {
    for (auto& [name, c] : chunks_) {
        if (c) mixer().freeChunk(c);
    }
    chunks_.clear();
    if (music_) mixer().freeMusic(music_);
    music_ = nullptr;
    musicName_.clear();
    streamOwner_ = -1;
}

Mix_Music* SdlAudio::music(const std::string& name) {
    if (music_ && musicName_ == name) return music_;
    if (music_) {
        mixer().haltMusic();
        mixer().freeMusic(music_);
    }
    // Opened, not read: the mixer takes the file a buffer at a time as it plays. Raw samples are
    // streamed where the build wrote them (the desktop): decoding the compressed form as it
    // played was about a sixth of the game's CPU during a round. The page has only that form.
    std::string file = clipDir_ + "/" + name + ".wav";
    if (!std::filesystem::is_regular_file(file)) file = clipDir_ + "/" + name + ".ogg";
    music_ = mixer().loadMusic(file.c_str());
    musicName_ = name;
    if (!music_) logError(fmt::format("The clip {} cannot be opened from {}: {}", name, file, Mix_GetError()));
    return music_;
}

void SdlAudio::playStream(int channel, Channel& c, const Clip& clip, bool loop, float volume) {
    // One stream plays at a time: a channel that starts it takes it from the one that had it.
    if (streamOwner_ >= 0 && streamOwner_ != channel) {
        auto other = channels_.find(streamOwner_);
        if (other != channels_.end()) other->second.playing = false;
    }
    if (c.mix >= 0) mixer().haltChannel(c.mix);
    Mix_Music* m = music(clip.name);
    if (!m) return;
    streamOwner_ = channel;
    mixer().haltMusic();
    mixer().volumeMusic(mixVolume(volume));
    // One play is a count of 1 (as is 0); -1 repeats without end.
    mixer().playMusic(m, loop ? -1 : 1);
    if (paused_) mixer().pauseMusic();
}

Mix_Chunk* SdlAudio::chunk(const std::string& name) {
    auto it = chunks_.find(name);
    if (it != chunks_.end()) return it->second;
    std::string file = clipDir_ + "/" + name + ".wav";
    Mix_Chunk* c = mixer().loadWavRw(SDL_RWFromFile(file.c_str(), "rb"), 1);
    if (!c) logError(fmt::format("The clip {} cannot be loaded from {}: {}", name, file, Mix_GetError()));
    chunks_[name] = c;
    return c;
}

int SdlAudio::mixerChannel(Channel& c) {
    if (c.mix >= 0) return c.mix;
    if (freeMix_.empty()) {
        int more = mixer().allocateChannels(allocated_ * 2);
        for (int i = more - 1; i >= allocated_; --i) freeMix_.push_back(i);
        allocated_ = more;
    }
    if (freeMix_.empty()) return -1;
    c.mix = freeMix_.back();
    freeMix_.pop_back();
    return c.mix;
}

void SdlAudio::prepare(const Clip& clip) {
    if (!openDevice()) return;
    if (!clip.stream) {
        chunk(clip.name);
    } else if (!music_) {
        // The stream is only opened: it is decoded as it plays. A stream already open (maybe
        // playing) is left as it is.
        music(clip.name);
    }
}

void SdlAudio::play(int channel, const Clip& clip, bool loop, float volume) {
    Channel& c = channels_[channel];
    c.playing = true;
    c.loop = loop;
    c.stream = clip.stream;
    if (!openDevice()) return;
    silentSince_ = 0;
    if (clip.stream) {
        playStream(channel, c, clip, loop, volume);
        return;
    }
    if (streamOwner_ == channel) {
        mixer().haltMusic();
        streamOwner_ = -1;
    }
    Mix_Chunk* ch = chunk(clip.name);
    int mix = mixerChannel(c);
    if (!ch || mix < 0) return;
    mixer().haltChannel(mix);
    mixer().volume(mix, mixVolume(volume));
    mixer().playChannelTimed(mix, ch, loop ? -1 : 0, -1);
    if (paused_) mixer().pause(mix);
}

void SdlAudio::stop(int channel) {
    auto it = channels_.find(channel);
    if (it == channels_.end()) return;
    it->second.playing = false;
    if (deviceOpen_ && streamOwner_ == channel) mixer().haltMusic();
    if (deviceOpen_ && it->second.mix >= 0) mixer().haltChannel(it->second.mix);
}

void SdlAudio::setVolume(int channel, float volume) {
    Channel& c = channels_[channel];
    if (deviceOpen_ && streamOwner_ == channel) {
        mixer().volumeMusic(mixVolume(volume));
    } else if (deviceOpen_ && c.mix >= 0) {
        mixer().volume(c.mix, mixVolume(volume));
    }
}

bool SdlAudio::isPlaying(int channel) const {
    auto it = channels_.find(channel);
    if (it == channels_.end() || !it->second.playing) return false;
    if (logical_ || !open_) return true;
    // The device is only closed once every channel has finished.
    if (it->second.stream) return deviceOpen_ && streamOwner_ == channel && streamOn();
    if (it->second.mix < 0) return true;
    return deviceOpen_ && mixer().playing(it->second.mix) != 0;
}

void SdlAudio::setPaused(bool paused) {
    paused_ = paused;
    holdAudioOutput(paused);
    if (!deviceOpen_) return;
    // SDL_mixer records a pause as the tick it began, and tick 0 reads as no pause at all.
    if (paused) {
        while (SDL_GetTicks() == 0) SDL_Delay(1);
    }
    for (int i = 0; i < allocated_; ++i) {
        if (paused) {
            mixer().pause(i);
        } else {
            mixer().resume(i);
        }
    }
    if (paused) {
        mixer().pauseMusic();
    } else {
        mixer().resumeMusic();
    }
}

void SdlAudio::release(int channel) {
    auto it = channels_.find(channel);
    if (it == channels_.end()) return;
    if (streamOwner_ == channel) {
        if (deviceOpen_) mixer().haltMusic();
        streamOwner_ = -1;
    }
    if (open_ && it->second.mix >= 0) {
        if (deviceOpen_) mixer().haltChannel(it->second.mix);
        freeMix_.push_back(it->second.mix);
    }
    channels_.erase(it);
}

}  // namespace plat::sdl
