#pragma once
// The full-screen panels of the stand-in ad networks, drawn over the game while an ad is up.
// While one is up it takes all input: the person ends it with its close (or skip) button.
//
// The primary network's banner, a strip at the bottom of the lobby and the table, is to be drawn
// here too, after the screens and before the full-screen panel, once that network's stand-in
// exists.

#include <cstdint>

#include <SDL.h>

#include "platform/sdl/SceneRenderer.h"

namespace plat {
class Engine;
class VideoAdSim;
}  // namespace plat

namespace plat::sdl {

class AdOverlay {
public:
    explicit AdOverlay(Engine& engine) : engine_(engine) {}

    // True while a full-screen ad is up.
    bool active() const;
    // Changes whenever what the panel shows changes (the countdown, the close button, hover).
    uint64_t signature() const;
    void draw(SceneRenderer& scene) const;

    // Pointer and keys while the panel is up (screen space, y up); true when handled.
    void pointerMove(float x, float y);
    bool pointerUp(float x, float y);
    bool key(SDL_Keycode key);

    // Where the close or skip button sits.
    static ScreenRect closeRect();

private:
    VideoAdSim* sim() const;
    int secondsLeft() const;

    Engine& engine_;
    bool hoverClose_ = false;
};

}  // namespace plat::sdl
