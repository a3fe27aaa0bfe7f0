#pragma once
// Draws a frame only when it differs from the one drawn before, and, on a target that keeps its
// picture between frames (the software renderer's), only the regions that changed; of those,
// only the pixels that came out different are handed on to be shown. A renderer whose output is
// drawn anew every frame (OpenGL, the page's WebGL) can keep the frame in a layer instead: a
// texture of the output's size into which only the changed regions are drawn again, copied to
// the output in one piece, so a card in flight costs its own pixels and one copy, not the felt,
// every seat and label and the black bands drawn over again.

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
        bool drawn = false;    // something was drawn: the frame differs from the last one
        bool whole = false;    // the whole frame was drawn, else only the regions
        bool layered = false;  // drawn into the layer, which was then copied to the whole output
        std::vector<ScreenRect> regions;
        // After drawing regions: the boxes of output pixels whose colour changed, at most one a
        // region. Empty when every redrawn pixel came out as it was (a move smaller than a
        // pixel): then nothing needs showing.
        std::vector<SDL_Rect> changed;
        // Something new reaches the screen: a whole or layered frame, or regions whose pixels
        // changed.
        bool showed() const { return drawn && (whole || layered || !changed.empty()); }
    };
    // Draws what changed since the last paint. overlay (may be null) is the ad overlay the
    // scene draws over the game; while it is up, and the frame after, frames are drawn whole.
    // kept: the surface the renderer draws into when it still holds the last frame, so regions
    // suffice (null: every frame is drawn whole).
    Painted paint(Engine& engine, const UiState& ui, float pixelsPerUnit, AdOverlay* overlay, SDL_Surface* kept);
    // The next paint draws the whole frame (the picture was lost, or the output size changed).
    void invalidate() { whole_ = true; }
    // Keeps frames in a layer when paint is given no kept surface (see above); a renderer that
    // cannot draw into textures keeps drawing whole frames.
    void setLayered(bool layered);
    ~FramePainter();
    FramePainter(const FramePainter&) = delete;
    FramePainter& operator=(const FramePainter&) = delete;
    // How many frames were drawn, whole or in part.
    uint64_t frames() const { return frames_; }

    // The output pixels a redrawn region may change, as the renderer's viewport and scale place
    // it (a pixel more on each side for scaled edges), clipped to outW x outH; empty ones left out.
    static std::vector<SDL_Rect> OutputRects(SDL_Renderer* renderer, const std::vector<ScreenRect>& regions, int outW,
                                             int outH);

private:
    // Draws the regions into kept, comparing each region's pixels with what they were.
    void drawRegions(Engine& engine, const UiState& ui, float pixelsPerUnit, SDL_Surface* kept, Painted& out);
    // The layer at the output's size, made again when that changed (then the whole frame is
    // drawn); nullptr when it cannot be had.
    SDL_Texture* layer();
    // Draws the regions (or, with none, the whole frame) into the layer and copies it to the output.
    void drawLayered(Engine& engine, const UiState& ui, float pixelsPerUnit, SDL_Texture* layer, bool partial,
                     Painted& out);

    // Redrawn regions over this share of the output (1 / kCompareShare) are not compared.
    static constexpr size_t kCompareShare = 4;
    SceneRenderer& scene_;
    DamageTracker damage_;
    std::vector<uint8_t> before_;  // the pixels of the regions before they are redrawn
    uint64_t overlaySignature_ = 0;
    bool overlayWasUp_ = false;
    bool whole_ = true;
    uint64_t frames_ = 0;
    bool layered_ = false;
    SDL_Texture* layer_ = nullptr;
    int layerW_ = 0, layerH_ = 0;
};

}  // namespace plat::sdl
