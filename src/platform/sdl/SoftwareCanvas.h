#pragma once
// A 640 x 960 frame drawn by SDL's software renderer into memory. Screenshots use it, so they
// are pixel-identical whatever the window, the display or the video driver.

#include <memory>
#include <string>

#include <SDL.h>

#include "platform/sdl/FramePainter.h"
#include "platform/sdl/SceneRenderer.h"

namespace plat::sdl {

class SoftwareCanvas {
public:
    SoftwareCanvas(FontLibrary& fonts, std::string artDir);
    ~SoftwareCanvas();
    SoftwareCanvas(const SoftwareCanvas&) = delete;
    SoftwareCanvas& operator=(const SoftwareCanvas&) = delete;

    bool ok() const { return scene_ != nullptr; }
    void draw(Engine& engine, const UiState& ui = {});
    // Draws only what changed since the previous call (everything the first time), as the
    // window does with the software renderer; see FramePainter::paint for the overlay.
    FramePainter::Painted drawChanges(Engine& engine, const UiState& ui = {}, AdOverlay* overlay = nullptr);
    // How many frames drawChanges drew.
    uint64_t changedFrames() const { return painter_ ? painter_->frames() : 0; }
    // The pixels of the last frame, ARGB8888, 640 x 960.
    SDL_Surface* surface() const { return surface_; }
    bool savePng(const std::string& file, std::string& error) const;
    SceneRenderer& scene() { return *scene_; }

private:
    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::unique_ptr<SceneRenderer> scene_;
    std::unique_ptr<FramePainter> painter_;
};

}  // namespace plat::sdl
