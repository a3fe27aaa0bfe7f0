#pragma once
// Draws a frame only when it differs from the one drawn before, and, on a target that keeps its
// picture between frames (the software renderer's), only the regions that changed.

#include <cstdint>
#include <vector>

#include "platform/sdl/SceneRenderer.h"

namespace plat::sdl {

class AdOverlay;

class FramePainter {
public:
    explicit FramePainter(SceneRenderer& scene) : scene_(scene) {}

    struct Painted {
        bool drawn = false;  // something was drawn: the frame differs from the last one
        bool whole = false;  // the whole frame was drawn, else only the regions
        std::vector<ScreenRect> regions;
    };
    // Draws what changed since the last paint. overlay (may be null) is the ad overlay the
    // scene draws over the game; while it is up, and the frame after, frames are drawn whole.
    // keepsPicture: the target still holds the last frame, so regions suffice.
    Painted paint(Engine& engine, const UiState& ui, float pixelsPerUnit, AdOverlay* overlay, bool keepsPicture);
    // The next paint draws the whole frame (the picture was lost, or the output size changed).
    void invalidate() { whole_ = true; }
    // How many frames were drawn, whole or in part.
    uint64_t frames() const { return frames_; }

private:
    SceneRenderer& scene_;
    DamageTracker damage_;
    uint64_t overlaySignature_ = 0;
    bool overlayWasUp_ = false;
    bool whole_ = true;
    uint64_t frames_ = 0;
};

}  // namespace plat::sdl
