/*
 * Keeps a surface in memory, a software renderer on it, a scene renderer and a painter, each built
 * only if the one before it exists. One failure leaves the later pointers null, and the drawing
 * methods then do nothing. Whole and partial draws share the same surface, which savePng writes
 * out.
 */
#include "platform/sdl/SoftwareCanvas.h"

#include <fmt/format.h>

#include "platform/Engine.h"
#include "platform/sdl/ImageFiles.h"

namespace plat::sdl {

SoftwareCanvas::SoftwareCanvas(FontLibrary& fonts, std::string artDir) {
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, static_cast<int>(Engine::kScreenWidth),
                                              static_cast<int>(Engine::kScreenHeight), 32, SDL_PIXELFORMAT_ARGB8888);
    if (surface_) renderer_ = SDL_CreateSoftwareRenderer(surface_);
    if (renderer_) scene_ = std::make_unique<SceneRenderer>(renderer_, fonts, std::move(artDir));
    if (scene_) painter_ = std::make_unique<FramePainter>(*scene_);
}

SoftwareCanvas::~SoftwareCanvas() {
    // Reverse order of construction. The resets are explicit because the members' own destructors
    // run after this body, when the renderer would already be gone.
    painter_.reset();
    scene_.reset();
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (surface_) SDL_FreeSurface(surface_);
}

void SoftwareCanvas::draw(Engine& engine, const UiState& ui) {
    if (!scene_) return;
    scene_->draw(engine, ui, 1.0f);
    SDL_RenderPresent(renderer_);
}

FramePainter::Painted SoftwareCanvas::drawChanges(Engine& engine, const UiState& ui, AdOverlay* overlay) {
    if (!painter_) return {};
    FramePainter::Painted painted = painter_->paint(engine, ui, 1.0f, overlay, surface_);
    // SDL may queue render commands; flushing puts them into the surface before anyone reads its
    // pixels.
    if (painted.drawn) SDL_RenderFlush(renderer_);
    return painted;
}

bool SoftwareCanvas::savePng(const std::string& file, std::string& error) const {
    if (!surface_) {
        error = "There is no frame to save.";
        return false;
    }
    if (!saveImagePng(surface_, file)) {
        error = fmt::format("Cannot write {}: {}", file, SDL_GetError());
        return false;
    }
    return true;
}

}  // namespace plat::sdl
