#include "platform/sdl/AdOverlay.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <functional>

#include "platform/Engine.h"
#include "platform/PrimaryAdSdk.h"
#include "platform/VideoAdSdk.h"

namespace plat::sdl {

namespace {
// Keys of the overlay's texts in the text cache.
constexpr uint64_t kTextKey = 0xAD000000ull;
constexpr uint64_t kBannerTextKey = kTextKey + 0x100;

constexpr Color kBackdrop{8, 8, 14, 250};

// Every text of the overlay is kept in both languages; the engine's text language picks the one
// drawn, so a language switch shows the other at the next frame.
struct FormatLook {
    const char* format;
    const char* title;  // a message id
    bool rewarded;
    // Whether closing before the ad has run its length is a skip (a video) or a plain close.
    bool skippable;
};

const FormatLook kLooks[] = {
    {"video.interstitial", N_("Interstitial"), false, true},
    {"video.rewarded", N_("Rewarded video"), true, true},
    {"primary.interstitial", N_("Interstitial"), false, false},
    {"primary.rewarded", N_("Rewarded video"), true, true},
    {"primary.rewarded_interstitial", N_("Rewarded interstitial"), true, true},
    {"primary.app_open", N_("App-open ad"), false, false},
};

const FormatLook& lookOf(const std::string& format) {
    for (const FormatLook& l : kLooks) {
        if (format == l.format) return l;
    }
    static const FormatLook unknown{"", N_("Ad"), false, false};
    return unknown;
}

// The stand-in's mark and the note under it: no one may take the panel for a real ad.
const Localized kMark = _("STAND-IN AD");
const Localized kNoAdvertiser = _("no real advertiser");
const Localized kBannerTitle = _("Banner");
const Localized kOpen = _("Open ▶");
const Localized kClose = _("Close ×");
const Localized kSkip = _("Skip ▶");
// The keys read the same in every language.
const Localized kKeys = plat::fixed("Esc / Enter");
const Localized kGiveUp = _("Leave the ad");
const Localized kGiveUpNote = _("The ad does not respond · Esc");

// The line naming the network that shows the ad and the placement or unit it was shown for.
std::string networkLine(const std::string& network, const std::string& id, bool english) {
    // The two networks are named in the language; another one by its own name.
    if (network == "video")
        return plat::format(C_("named network", "{} network · {}"), C_("network", "video"), id).pick(english);
    if (network == "primary")
        return plat::format(C_("named network", "{} network · {}"), C_("network", "primary"), id).pick(english);
    return plat::format(_("{} network · {}"), network, id).pick(english);
}

// The line under the progress bar: the seconds left, then what came of the ad.
std::string countdownLine(const FormatLook& look, int secondsLeft, bool runsItsLength, bool english) {
    if (secondsLeft > 0) {
        if (look.rewarded) return plat::format(_("Reward in {} s"), secondsLeft).pick(english);
        return plat::format(_("Ad ends in {} s"), secondsLeft).pick(english);
    }
    if (!runsItsLength) return _("Ad playing").pick(english);
    if (look.rewarded) return _("Reward earned").pick(english);
    return _("Ad finished").pick(english);
}

uint64_t mix(uint64_t h, uint64_t v) { return (h ^ v) * 0x100000001B3ull + 0x9E3779B97F4A7C15ull; }
}  // namespace

// An SDK that puts ads on the screen presents them; one that does not has nothing to draw.
AdPresenter* AdOverlay::video() const { return dynamic_cast<AdPresenter*>(engine_.service<VideoAdSdk>()); }
AdPresenter* AdOverlay::primary() const { return dynamic_cast<AdPresenter*>(engine_.service<PrimaryAdSdk>()); }

std::optional<AdOverlay::Up> AdOverlay::up() const {
    for (AdPresenter* p : {video(), primary()}) {
        if (!p) continue;
        if (std::optional<AdPresenter::PresentedAd> ad = p->presentedAd()) return Up{{*ad}, p, p->closeAvailable()};
    }
    return std::nullopt;
}

bool AdOverlay::active() const { return up().has_value(); }

bool AdOverlay::bannerShown() const {
    AdPresenter* p = primary();
    return p && p->presentedBanner();
}

ScreenRect AdOverlay::bannerRect() const {
    AdPresenter* p = primary();
    std::optional<AdPresenter::PresentedBanner> b = p ? p->presentedBanner() : std::nullopt;
    if (!b) return {};
    float w = std::min(Engine::kScreenWidth, static_cast<float>(b->size.width > 0 ? b->size.width : 640));
    float h = static_cast<float>(b->size.height > 0 ? b->size.height : AdPresenter::kBannerHeight);
    float cy = b->position == AdPosition::Top ? Engine::kScreenHeight - h / 2 : h / 2;
    return {Engine::kScreenWidth / 2, cy, w, h};
}

bool AdOverlay::bannerAt(float x, float y) const {
    ScreenRect r = bannerRect();
    return r.w > 0 && r.contains(x, y);
}

float AdOverlay::adLength() const {
    return interactive_ ? AdPresenter::kWindowAdLength : AdPresenter::kDriverShowSeconds;
}

int AdOverlay::secondsLeft(const Up& ad) const {
    float left = adLength() - (engine_.time() - ad.openedAt);
    return std::max(0, static_cast<int>(std::ceil(left)));
}

bool AdOverlay::giveUpAvailable(const Up& ad) const {
    return interactive_ && !ad.closeAvailable && engine_.time() - ad.openedAt >= kGiveUpSeconds;
}

uint64_t AdOverlay::bannerSignature() const {
    ScreenRect r = bannerRect();
    if (r.w <= 0) return 0;
    uint64_t h = mix(0xB4AA3Eull, static_cast<uint64_t>(r.cy * 8 + r.w * 4096 + r.h * 3));
    // A language switch redraws the strip in the other language at once.
    return mix(h, (hoverBanner_ ? 7 : 1) | (engine_.englishTexts() ? 8 : 0));
}

uint64_t AdOverlay::signature() const {
    uint64_t h = bannerSignature();
    std::optional<Up> ad = up();
    if (!ad) return h;
    // The progress bar moves in fortieths of the ad's length.
    auto step = static_cast<uint64_t>(std::max(0.0f, engine_.time() - ad->openedAt) / adLength() * 40);
    h = mix(h, std::hash<std::string>{}(ad->network + ad->format + ad->id));
    h = mix(h, std::min<uint64_t>(step, 41));
    h = mix(h, static_cast<uint64_t>(secondsLeft(*ad)));
    h = mix(h, (ad->closeAvailable ? 1 : 0) | (giveUpAvailable(*ad) ? 2 : 0) | (hoverClose_ ? 4 : 0) |
                   (hoverGiveUp_ ? 8 : 0) | (engine_.englishTexts() ? 16 : 0));
    return h;
}

float AdOverlay::nextChange() const {
    std::optional<Up> ad = up();
    if (!ad) return Engine::kNever;
    // The steps the signature takes: fortieths of the length, which include every whole second
    // the countdown shows; then the moment the way out is offered. A little past each, so the
    // float clock is surely there.
    constexpr float kPast = 1e-4f;
    float elapsed = std::max(0.0f, engine_.time() - ad->openedAt);
    auto step = std::floor(elapsed / adLength() * 40);
    float next = Engine::kNever;
    if (step <= 40) next = ad->openedAt + (step + 1) * adLength() / 40 + kPast;
    if (interactive_ && !ad->closeAvailable && elapsed < kGiveUpSeconds) {
        next = std::min(next, ad->openedAt + kGiveUpSeconds + kPast);
    }
    return next;
}

std::vector<ScreenRect> AdOverlay::damage() {
    std::vector<ScreenRect> regions;
    uint64_t now = bannerSignature();
    if (now == drawnBanner_) return regions;
    if (drawnBannerRect_.w > 0) regions.push_back(drawnBannerRect_);
    ScreenRect r = bannerRect();
    if (r.w > 0) regions.push_back(r);
    drawnBanner_ = now;
    drawnBannerRect_ = r;
    return regions;
}

std::vector<std::string> AdOverlay::texts(bool english) {
    std::vector<std::string> out;
    for (const Localized* t :
         {&kMark, &kNoAdvertiser, &kBannerTitle, &kOpen, &kClose, &kSkip, &kKeys, &kGiveUp, &kGiveUpNote}) {
        out.push_back(t->pick(english));
    }
    for (const char* network : {"video", "primary"}) out.push_back(networkLine(network, "placement-1", english));
    for (const FormatLook& look : kLooks) {
        out.push_back(plat::text(look.title).pick(english));
        for (int left = 0; left <= static_cast<int>(std::ceil(AdPresenter::kWindowAdLength)); ++left) {
            for (bool runs : {true, false}) out.push_back(countdownLine(look, left, runs, english));
        }
    }
    out.push_back(plat::text(lookOf("").title).pick(english));
    return out;
}

ScreenRect AdOverlay::closeRect() { return {560, 890, 120, 56}; }
ScreenRect AdOverlay::giveUpRect() { return {320, 170, 300, 56}; }

void AdOverlay::draw(SceneRenderer& scene) const {
    drawBanner(scene);
    if (std::optional<Up> ad = up()) drawPanel(scene, *ad);
}

void AdOverlay::drawBanner(SceneRenderer& scene) const {
    ScreenRect r = bannerRect();
    if (r.w <= 0 || !scene.mayDraw(r)) return;
    // A plain strip that cannot be taken for part of the game: a light card with a yellow mark.
    Color top = hoverBanner_ ? Color{255, 255, 255, 255} : Color{236, 238, 244, 255};
    scene.fillRect(r, Color{30, 32, 44, 255});
    scene.fillRoundRect({r.cx, r.cy, r.w - 8, r.h - 10}, 10, top, Color{206, 210, 222, 255});
    float left = r.cx - r.w / 2;
    scene.fillRoundRect({left + 84, r.cy, 140, 56}, 8, Color{255, 214, 64, 255}, Color{240, 180, 30, 255});
    const bool en = engine_.englishTexts();
    scene.drawText(kBannerTextKey + 1, kMark.pick(en), {left + 84, r.cy, 136, 40}, en ? 20 : 22, Color{40, 30, 10, 255},
                   Align::Center, true);
    scene.drawText(kBannerTextKey + 3, kBannerTitle.pick(en), {r.cx + 10, r.cy + 14, 300, 34}, 24,
                   Color{30, 34, 50, 255}, Align::Center, true);
    scene.drawText(kBannerTextKey + 4, kNoAdvertiser.pick(en), {r.cx + 10, r.cy - 18, 300, 26}, 17,
                   Color{80, 86, 104, 255});
    float right = r.cx + r.w / 2;
    scene.fillRoundRect({right - 76, r.cy, 112, 48}, 24, Color{70, 120, 220, 255}, Color{40, 80, 180, 255});
    scene.drawText(kBannerTextKey + 5, kOpen.pick(en), {right - 76, r.cy, 112, 48}, 20, Color{255, 255, 255, 255},
                   Align::Center, true);
}

void AdOverlay::drawPanel(SceneRenderer& scene, const Up& ad) const {
    const FormatLook& look = lookOf(ad.format);
    float elapsed = engine_.time() - ad.openedAt;
    float progress = std::clamp(elapsed / adLength(), 0.0f, 1.0f);

    scene.fillRect({320, 480, 640, 960}, kBackdrop);
    // The "ad": a slowly changing gradient with the stand-in's mark on it.
    float hue = progress * 6.28f + (ad.network == "primary" ? 1.6f : 0.0f);
    auto channel = [&](float phase) { return static_cast<uint8_t>(90 + 70 * std::sin(hue + phase)); };
    scene.fillRoundRect({320, 500, 560, 420}, 18, Color{channel(0), channel(2.1f), channel(4.2f), 255},
                        Color{20, 20, 40, 255});
    const bool en = engine_.englishTexts();
    scene.drawText(kTextKey + 1, kMark.pick(en), {320, 610, 560, 80}, 54, Color{255, 255, 255, 235}, Align::Center,
                   true);
    scene.drawText(kTextKey + 2, kNoAdvertiser.pick(en), {320, 545, 560, 50}, 26, Color{255, 255, 255, 200});
    scene.drawText(kTextKey + 3, plat::text(look.title).pick(en), {320, 440, 560, 50}, 28, Color{255, 230, 140, 255},
                   Align::Center, true);
    scene.drawText(kTextKey + 4, networkLine(ad.network, ad.id, en), {320, 395, 560, 40}, 20,
                   Color{230, 230, 240, 170});
    // The progress bar and the countdown.
    scene.fillRoundRect({320, 320, 480, 14}, 7, Color{60, 60, 80, 255}, Color{60, 60, 80, 255});
    if (progress > 0) {
        float w = 480 * progress;
        scene.fillRoundRect({80 + w / 2, 320, w, 14}, 7, Color{255, 210, 90, 255}, Color{230, 150, 40, 255});
    }
    scene.drawText(kTextKey + 5, countdownLine(look, secondsLeft(ad), ad.runsItsLength, en), {320, 270, 600, 50}, 26,
                   Color{255, 255, 255, 230});
    if (ad.closeAvailable) {
        // Closing a video before it has run its length is a skip.
        bool skip = look.skippable && !ad.runsItsLength;
        ScreenRect r = closeRect();
        Color base = hoverClose_ ? Color{110, 110, 130, 255} : Color{70, 70, 90, 255};
        scene.fillRoundRect(r, 14, base, Color{40, 40, 55, 255});
        scene.drawText(kTextKey + 6, (skip ? kSkip : kClose).pick(en), r, 24, Color{255, 255, 255, 255}, Align::Center,
                       true);
        scene.drawText(kTextKey + 7, kKeys.pick(en), {560, 848, 140, 30}, 16, Color{200, 200, 210, 150});
    }
    if (giveUpAvailable(ad)) {
        // An ad that never ends offers no close button; after a long wait the person may leave it.
        ScreenRect r = giveUpRect();
        Color base = hoverGiveUp_ ? Color{150, 70, 70, 255} : Color{110, 50, 50, 255};
        scene.fillRoundRect(r, 14, base, Color{70, 30, 30, 255});
        scene.drawText(kTextKey + 8, kGiveUp.pick(en), r, 22, Color{255, 255, 255, 255}, Align::Center, true);
        scene.drawText(kTextKey + 9, kGiveUpNote.pick(en), {320, 126, 400, 28}, 16, Color{220, 200, 200, 170});
    }
}

void AdOverlay::pointerMove(float x, float y) {
    std::optional<Up> ad = up();
    hoverClose_ = ad && ad->closeAvailable && closeRect().contains(x, y);
    hoverGiveUp_ = ad && giveUpAvailable(*ad) && giveUpRect().contains(x, y);
    hoverBanner_ = !ad && bannerAt(x, y);
}

void AdOverlay::close() {
    if (std::optional<Up> ad = up()) ad->presenter->closeShownAd();
}

void AdOverlay::giveUp() {
    if (std::optional<Up> ad = up()) ad->presenter->abandonShownAd();
}

void AdOverlay::click() {
    if (std::optional<Up> ad = up()) ad->presenter->clickShownAd();
}

bool AdOverlay::pointerUp(float x, float y) {
    std::optional<Up> ad = up();
    if (!ad) {
        if (!bannerAt(x, y)) return false;
        primary()->clickBanner();
        return true;
    }
    if (closeRect().contains(x, y)) {
        close();
    } else if (giveUpAvailable(*ad) && giveUpRect().contains(x, y)) {
        giveUp();
    } else if (ScreenRect{320, 500, 560, 420}.contains(x, y)) {
        click();
    }
    return true;
}

bool AdOverlay::key(SDL_Keycode key) {
    std::optional<Up> ad = up();
    if (!ad) return false;
    bool closeKey = key == SDLK_RETURN || key == SDLK_KP_ENTER || key == SDLK_SPACE;
    if (key == SDLK_ESCAPE && giveUpAvailable(*ad)) {
        giveUp();
    } else if (key == SDLK_ESCAPE || closeKey) {
        close();
    }
    return true;
}

}  // namespace plat::sdl
