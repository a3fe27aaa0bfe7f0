#include "platform/sdl/FramePainter.h"

#include "platform/sdl/AdOverlay.h"

namespace plat::sdl {

FramePainter::Painted FramePainter::paint(Engine& engine, const UiState& ui, float pixelsPerUnit, AdOverlay* overlay,
                                          bool keepsPicture) {
    Painted out;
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
    bool partial = keepsPicture && !whole_ && !overlayUp && !overlayWasUp_;
    overlaySignature_ = overlaySignature;
    overlayWasUp_ = overlayUp;
    whole_ = false;
    if (partial) {
        if (damage.empty()) return out;
        scene_.drawRegions(engine, ui, pixelsPerUnit, damage);
        out.regions = std::move(damage);
    } else {
        scene_.draw(engine, ui, pixelsPerUnit);
        out.whole = true;
    }
    out.drawn = true;
    ++frames_;
    return out;
}

}  // namespace plat::sdl
