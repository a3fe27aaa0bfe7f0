#pragma once
// Draws a frame only when it differs from the one drawn before, and, on a target that keeps its
// picture between frames (the software renderer's), only the regions that changed; of those,
// only the pixels that came out different are handed on to be shown.

#include <cstdint>
#include <vector>

#include <SDL.h>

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
        // After drawing regions: the boxes of output pixels whose colour changed, at most one a
        // region. Empty when every redrawn pixel came out as it was (a move smaller than a
        // pixel): then nothing needs showing.
        std::vector<SDL_Rect> changed;
    };
    // Draws what changed since the last paint. overlay (may be null) is the ad overlay the
    // scene draws over the game; while it is up, and the frame after, frames are drawn whole.
    // kept: the surface the renderer draws into when it still holds the last frame, so regions
    // suffice (null: every frame is drawn whole).
    Painted paint(Engine& engine, const UiState& ui, float pixelsPerUnit, AdOverlay* overlay, SDL_Surface* kept);
    // The next paint draws the whole frame (the picture was lost, or the output size changed).
    void invalidate() { whole_ = true; }
    // How many frames were drawn, whole or in part.
    uint64_t frames() const { return frames_; }

    // The output pixels a redrawn region may change, as the renderer's viewport and scale place
    // it (a pixel more on each side for scaled edges), clipped to outW x outH; empty ones left out.
    static std::vector<SDL_Rect> OutputRects(SDL_Renderer* renderer, const std::vector<ScreenRect>& regions, int outW,
                                             int outH);

private:
    // Draws the regions into kept, comparing each region's pixels with what they were.
    void drawRegions(Engine& engine, const UiState& ui, float pixelsPerUnit, SDL_Surface* kept, Painted& out);

    // Redrawn regions over this share of the output (1 / kCompareShare) are not compared.
    static constexpr size_t kCompareShare = 4;
    SceneRenderer& scene_;
    DamageTracker damage_;
    std::vector<uint8_t> before_;  // the pixels of the regions before they are redrawn
    uint64_t overlaySignature_ = 0;
    bool overlayWasUp_ = false;
    bool whole_ = true;
    uint64_t frames_ = 0;
};

}  // namespace plat::sdl
