#pragma once
// Holding the sound output while the game is silenced. In the page the output is an audio
// context of the browser's, whose processing runs on the page's main thread for every buffer,
// silence included: held, a phone spends nothing on it. The window's device is closed once it
// has been silent a while instead (SdlAudio::closeWhenSilent), so there this does nothing.

#ifdef __EMSCRIPTEN__

#include <emscripten.h>

namespace plat::sdl {

inline void holdAudioOutput(bool hold) {
    // clang-format off
    EM_ASM({
        var context = Module.SDL2 && Module.SDL2.audioContext;
        if (!context || context.state === 'closed') return;
        (($0) ? context.suspend() : context.resume()).catch(function () {});
    }, hold ? 1 : 0);
    // clang-format on
}

}  // namespace plat::sdl

#else

namespace plat::sdl {

inline void holdAudioOutput(bool) {}

}  // namespace plat::sdl

#endif
