#pragma once
// What the stand-in ad networks put on the screen: the primary network's banner, a strip at the
// bottom drawn over the screens while it is loaded and not hidden, and the full-screen panel of
// whichever network has an ad up, drawn over everything. While a full-screen ad is up it takes
// all input: the person ends it with its close (or skip) button. The banner takes the presses
// that land on it.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <SDL.h>

#include "platform/AdPresenter.h"
#include "platform/sdl/SceneRenderer.h"

namespace plat {
class Engine;
}  // namespace plat

namespace plat::sdl {

class AdOverlay {
public:
    // How long an ad that offers no way out stays up before the person is offered to leave it.
    static constexpr float kGiveUpSeconds = 60.0f;

    // interactive: the person ends the ads (the window). Otherwise (the driver) they end by
    // themselves, and an ad that never ends is left as it is: no way out is offered.
    explicit AdOverlay(Engine& engine, bool interactive = true) : engine_(engine), interactive_(interactive) {}

    // True while a full-screen ad is up.
    bool active() const;
    // True while the banner strip is drawn.
    bool bannerShown() const;
    // Changes whenever what the panel or the banner shows changes (the countdown, the buttons,
    // hover).
    uint64_t signature() const;
    // The frame clock time at which the panel next changes by itself (its progress bar, its
    // countdown, the way out of an ad that never ends); Engine::kNever when nothing is up.
    float nextChange() const;
    void draw(SceneRenderer& scene) const;
    // The screen regions the banner changed since the previous call (it appeared, changed or
    // went), for a renderer that redraws only what changed.
    std::vector<ScreenRect> damage();

    // Pointer and keys while the panel is up (screen space, y up); true when handled.
    void pointerMove(float x, float y);
    bool pointerUp(float x, float y);
    bool key(SDL_Keycode key);
    // True when the point lies on the banner strip, which then takes the press.
    bool bannerAt(float x, float y) const;

    // Where the close or skip button sits.
    static ScreenRect closeRect();
    // Where the way out of an ad that never ends appears.
    static ScreenRect giveUpRect();
    // Where the banner strip is drawn, or an empty rectangle when none is shown.
    ScreenRect bannerRect() const;

    // Every text the banner and the panels can show in one language (the engine's text language
    // picks which one they draw; a switch shows the other at once).
    static std::vector<std::string> texts(bool english);

private:
    // The full-screen ad that is up, whichever network shows it.
    struct Up : AdPresenter::PresentedAd {
        AdPresenter* presenter = nullptr;
        bool closeAvailable = false;
    };
    // The networks' presenters, the video network's first.
    AdPresenter* video() const;
    AdPresenter* primary() const;
    std::optional<Up> up() const;
    // How long the countdown runs: the window's ad length, or the driver's show time.
    float adLength() const;
    int secondsLeft(const Up& ad) const;
    bool giveUpAvailable(const Up& ad) const;
    uint64_t bannerSignature() const;
    void drawBanner(SceneRenderer& scene) const;
    void drawPanel(SceneRenderer& scene, const Up& ad) const;
    void close();
    void giveUp();
    void click();

    Engine& engine_;
    bool interactive_;
    bool hoverClose_ = false;
    bool hoverGiveUp_ = false;
    bool hoverBanner_ = false;
    uint64_t drawnBanner_ = 0;
    ScreenRect drawnBannerRect_;
};

}  // namespace plat::sdl
