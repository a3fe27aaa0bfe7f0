#include "platform/sdl/FramePainter.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/sdl/AdOverlay.h"

namespace plat::sdl {

FramePainter::Painted FramePainter::paint(Engine& engine, const UiState& ui, float pixelsPerUnit, AdOverlay* overlay,
                                          SDL_Surface* kept) {
    Painted out;
    // Into the kept picture of the software renderer, pictures land on whole pixels.
    float gridX = 0, gridY = 0;
    if (kept) SDL_RenderGetScale(scene_.renderer(), &gridX, &gridY);
    damage_.setPixelGrid(gridX, gridY);
    // One pass over the tree both tells whether anything changed and where.
    std::vector<ScreenRect> damage = damage_.update(engine, ui);
    bool overlayUp = false;
    uint64_t overlaySignature = 0;
    if (overlay) {
        for (const ScreenRect& r : overlay->damage()) damage.push_back(r);
        overlayUp = overlay->active();
        overlaySignature = overlay->signature();
    }
    bool overlayChanged = overlaySignature != overlaySignature_ || overlayUp != overlayWasUp_;
    if (!whole_ && damage.empty() && !overlayChanged) return out;
    SDL_Texture* into = kept ? nullptr : layer();
    bool partial = (kept || into) && !whole_ && !overlayUp && !overlayWasUp_;
    overlaySignature_ = overlaySignature;
    overlayWasUp_ = overlayUp;
    whole_ = false;
    if (into) {
        if (partial && damage.empty()) return out;
        if (partial) out.regions = std::move(damage);
        drawLayered(engine, ui, pixelsPerUnit, into, partial, out);
    } else if (partial) {
        if (damage.empty()) return out;
        out.regions = std::move(damage);
        drawRegions(engine, ui, pixelsPerUnit, kept, out);
    } else {
        scene_.draw(engine, ui, pixelsPerUnit);
        out.whole = true;
    }
    out.drawn = true;
    ++frames_;
    return out;
}

FramePainter::~FramePainter() {
    if (layer_) SDL_DestroyTexture(layer_);
}

void FramePainter::setLayered(bool layered) {
    layered_ = layered;
    if (!layered && layer_) {
        SDL_DestroyTexture(layer_);
        layer_ = nullptr;
    }
    whole_ = true;
}

SDL_Texture* FramePainter::layer() {
    if (!layered_) return nullptr;
    SDL_Renderer* renderer = scene_.renderer();
    int w = 0, h = 0;
    if (SDL_GetRendererOutputSize(renderer, &w, &h) != 0 || w <= 0 || h <= 0) return nullptr;
    if (layer_ && w == layerW_ && h == layerH_) return layer_;
    if (layer_) SDL_DestroyTexture(layer_);
    layer_ = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
    if (!layer_) {
        // No drawing into textures here: whole frames, as before.
        layered_ = false;
        return nullptr;
    }
    // Copied pixel for pixel over what is there.
    SDL_SetTextureBlendMode(layer_, SDL_BLENDMODE_NONE);
    SDL_SetTextureScaleMode(layer_, SDL_ScaleModeNearest);
    layerW_ = w;
    layerH_ = h;
    whole_ = true;
    return layer_;
}

void FramePainter::drawLayered(Engine& engine, const UiState& ui, float pixelsPerUnit, SDL_Texture* layer, bool partial,
                               Painted& out) {
    SDL_Renderer* renderer = scene_.renderer();
    int logicalW = 0, logicalH = 0;
    SDL_RenderGetLogicalSize(renderer, &logicalW, &logicalH);
    // A target of the output's size, with the output's logical size, maps the screen onto the
    // same pixels as the output does.
    SDL_SetRenderTarget(renderer, layer);
    if (logicalW > 0 && logicalH > 0) SDL_RenderSetLogicalSize(renderer, logicalW, logicalH);
    if (partial) {
        scene_.drawRegions(engine, ui, pixelsPerUnit, out.regions);
    } else {
        scene_.draw(engine, ui, pixelsPerUnit);
        out.whole = true;
    }
    // Back to the output, whose viewport, scale and logical size SDL gives back; the layer is
    // copied over the whole output, the bands beside the screen included, then the logical size
    // is set again.
    SDL_SetRenderTarget(renderer, nullptr);
    SDL_RenderSetLogicalSize(renderer, 0, 0);
    SDL_RenderCopy(renderer, layer, nullptr, nullptr);
    if (logicalW > 0 && logicalH > 0) SDL_RenderSetLogicalSize(renderer, logicalW, logicalH);
    out.layered = true;
}

namespace {

// The first and last byte at which two rows differ; false when they are the same.
bool rowDiff(const uint8_t* a, const uint8_t* b, size_t n, size_t& first, size_t& last) {
    if (std::memcmp(a, b, n) == 0) return false;
    first = 0;
    while (a[first] == b[first]) ++first;
    last = n - 1;
    while (a[last] == b[last]) --last;
    return true;
}

}  // namespace

void FramePainter::drawRegions(Engine& engine, const UiState& ui, float pixelsPerUnit, SDL_Surface* kept,
                               Painted& out) {
    SDL_Renderer* renderer = scene_.renderer();
    // The renderer queues its drawing: what was queued before lands before the pixels are read.
    SDL_RenderFlush(renderer);
    std::vector<SDL_Rect> rects = OutputRects(renderer, out.regions, kept->w, kept->h);
    size_t area = 0;
    for (const SDL_Rect& r : rects) area += static_cast<size_t>(r.w) * r.h;
    if (area > static_cast<size_t>(kept->w) * kept->h / kCompareShare) {
        // A large redraw is shown as it is: reading it back would cost more than showing it.
        scene_.drawRegions(engine, ui, pixelsPerUnit, out.regions);
        SDL_RenderFlush(renderer);
        out.changed = std::move(rects);
        return;
    }
    const int bpp = kept->format->BytesPerPixel;
    bool locked = SDL_MUSTLOCK(kept) && SDL_LockSurface(kept) == 0;
    auto row = [&](const SDL_Rect& r, int y) {
        return static_cast<uint8_t*>(kept->pixels) + static_cast<ptrdiff_t>(r.y + y) * kept->pitch +
               static_cast<ptrdiff_t>(r.x) * bpp;
    };
    before_.resize(area * bpp);
    uint8_t* saved = before_.data();
    for (const SDL_Rect& r : rects) {
        for (int y = 0; y < r.h; ++y, saved += static_cast<size_t>(r.w) * bpp) {
            std::memcpy(saved, row(r, y), static_cast<size_t>(r.w) * bpp);
        }
    }
    if (locked) SDL_UnlockSurface(kept);

    scene_.drawRegions(engine, ui, pixelsPerUnit, out.regions);
    SDL_RenderFlush(renderer);

    // Only the box of the pixels that came out different is shown again: a move of less than
    // a pixel, or a change drawn over by what lies above it, shows nothing new.
    locked = SDL_MUSTLOCK(kept) && SDL_LockSurface(kept) == 0;
    saved = before_.data();
    for (const SDL_Rect& r : rects) {
        const size_t n = static_cast<size_t>(r.w) * bpp;
        int x0 = r.w, x1 = -1, y0 = r.h, y1 = -1;
        for (int y = 0; y < r.h; ++y, saved += n) {
            size_t first = 0, last = 0;
            if (!rowDiff(saved, row(r, y), n, first, last)) continue;
            x0 = std::min(x0, static_cast<int>(first) / bpp);
            x1 = std::max(x1, static_cast<int>(last) / bpp);
            y0 = std::min(y0, y);
            y1 = y;
        }
        if (x1 >= 0) out.changed.push_back(SDL_Rect{r.x + x0, r.y + y0, x1 - x0 + 1, y1 - y0 + 1});
    }
    if (locked) SDL_UnlockSurface(kept);
}

std::vector<SDL_Rect> FramePainter::OutputRects(SDL_Renderer* renderer, const std::vector<ScreenRect>& regions,
                                                int outW, int outH) {
    SDL_Rect vp;
    SDL_RenderGetViewport(renderer, &vp);
    float sx = 1, sy = 1;
    SDL_RenderGetScale(renderer, &sx, &sy);
    std::vector<SDL_Rect> rects;
    for (const ScreenRect& r : regions) {
        SDL_Rect l = SceneRenderer::RegionPixels(r);
        int x0 = std::max(0, static_cast<int>(std::floor((vp.x + l.x) * sx)) - 1);
        int y0 = std::max(0, static_cast<int>(std::floor((vp.y + l.y) * sy)) - 1);
        int x1 = std::min(outW, static_cast<int>(std::ceil((vp.x + l.x + l.w) * sx)) + 1);
        int y1 = std::min(outH, static_cast<int>(std::ceil((vp.y + l.y + l.h) * sy)) + 1);
        if (x1 > x0 && y1 > y0) rects.push_back(SDL_Rect{x0, y0, x1 - x0, y1 - y0});
    }
    return rects;
}

}  // namespace plat::sdl
