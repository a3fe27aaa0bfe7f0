#include "platform/sdl/AdOverlay.h"

#include <fmt/format.h>

#include <cmath>

#include "platform/Engine.h"
#include "platform/VideoAdSdk.h"
#include "platform/adsim/VideoAdSim.h"

namespace plat::sdl {

namespace {
// Keys of the overlay's texts in the text cache.
constexpr uint64_t kTextKey = 0xAD000000ull;
}  // namespace

VideoAdSim* AdOverlay::sim() const { return dynamic_cast<VideoAdSim*>(engine_.service<VideoAdSdk>()); }

bool AdOverlay::active() const {
    VideoAdSim* s = sim();
    return s && s->shownAd();
}

int AdOverlay::secondsLeft() const {
    const VideoAdSim::ShownAd* ad = sim()->shownAd();
    float left = VideoAdSim::kWindowAdLength - (engine_.time() - ad->openedAt);
    return std::max(0, static_cast<int>(std::ceil(left)));
}

uint64_t AdOverlay::signature() const {
    if (!active()) return 0;
    const VideoAdSim::ShownAd* ad = sim()->shownAd();
    // The progress bar moves in tenths of the ad's length.
    auto tenth = static_cast<uint64_t>((engine_.time() - ad->openedAt) / VideoAdSim::kWindowAdLength * 40);
    return 0x9E3779B97F4A7C15ull ^
           (std::hash<std::string>{}(ad->placementId) * 31 + tenth * 7 + (sim()->closeAvailable() ? 3 : 0) +
            (hoverClose_ ? 5 : 0) + static_cast<uint64_t>(secondsLeft()) * 1000);
}

ScreenRect AdOverlay::closeRect() { return {560, 890, 120, 56}; }

void AdOverlay::draw(SceneRenderer& scene) const {
    if (!active()) return;
    VideoAdSim* s = sim();
    const VideoAdSim::ShownAd* ad = s->shownAd();
    bool rewarded = ad->format == "video.rewarded";
    float elapsed = engine_.time() - ad->openedAt;
    float progress = std::clamp(elapsed / VideoAdSim::kWindowAdLength, 0.0f, 1.0f);

    scene.fillRect({320, 480, 640, 960}, Color{8, 8, 14, 250});
    // The "video": a slowly changing gradient with the stand-in's mark on it.
    float hue = progress * 6.28f;
    auto channel = [&](float phase) { return static_cast<uint8_t>(90 + 70 * std::sin(hue + phase)); };
    scene.fillRoundRect({320, 500, 560, 420}, 18, Color{channel(0), channel(2.1f), channel(4.2f), 255},
                        Color{20, 20, 40, 255});
    scene.drawText(kTextKey + 1, "STAND-IN AD", {320, 610, 560, 80}, 54, Color{255, 255, 255, 235}, Align::Center,
                   true);
    scene.drawText(kTextKey + 2, "測試廣告 · no real advertiser", {320, 545, 560, 50}, 26, Color{255, 255, 255, 200});
    scene.drawText(kTextKey + 3, rewarded ? "Rewarded video  獎勵影片" : "Interstitial  插頁廣告", {320, 440, 560, 50},
                   28, Color{255, 230, 140, 255}, Align::Center, true);
    scene.drawText(kTextKey + 4, fmt::format("placement {}", ad->placementId), {320, 395, 560, 40}, 20,
                   Color{230, 230, 240, 170});
    // The progress bar and the countdown.
    scene.fillRoundRect({320, 320, 480, 14}, 7, Color{60, 60, 80, 255}, Color{60, 60, 80, 255});
    if (progress > 0) {
        float w = 480 * progress;
        scene.fillRoundRect({80 + w / 2, 320, w, 14}, 7, Color{255, 210, 90, 255}, Color{230, 150, 40, 255});
    }
    int left = secondsLeft();
    std::string countdown;
    if (left > 0) {
        countdown = rewarded ? fmt::format("Reward in {} s  {} 秒後獲得獎勵", left, left)
                             : fmt::format("Ad ends in {} s  {} 秒", left, left);
    } else {
        countdown = rewarded ? "Reward earned  已獲得獎勵" : "Ad finished  廣告結束";
    }
    scene.drawText(kTextKey + 5, countdown, {320, 270, 600, 50}, 26, Color{255, 255, 255, 230});
    if (s->closeAvailable()) {
        // Closing before the video has run its length is a skip.
        bool skip = ad->behaviour != AdBehaviour::Fill;
        ScreenRect r = closeRect();
        Color base = hoverClose_ ? Color{110, 110, 130, 255} : Color{70, 70, 90, 255};
        scene.fillRoundRect(r, 14, base, Color{40, 40, 55, 255});
        scene.drawText(kTextKey + 6, skip ? "Skip ▶" : "Close ✕", r, 24, Color{255, 255, 255, 255}, Align::Center,
                       true);
    }
    scene.drawText(kTextKey + 7, "Esc / Enter", {560, 848, 140, 30}, 16, Color{200, 200, 210, 150});
}

void AdOverlay::pointerMove(float x, float y) { hoverClose_ = active() && closeRect().contains(x, y); }

bool AdOverlay::pointerUp(float x, float y) {
    if (!active()) return false;
    if (closeRect().contains(x, y)) {
        sim()->closeShownAd();
    } else if (ScreenRect{320, 500, 560, 420}.contains(x, y)) {
        sim()->clickShownAd();
    }
    return true;
}

bool AdOverlay::key(SDL_Keycode key) {
    if (!active()) return false;
    if (key == SDLK_ESCAPE || key == SDLK_RETURN || key == SDLK_KP_ENTER || key == SDLK_SPACE) sim()->closeShownAd();
    return true;
}

}  // namespace plat::sdl
