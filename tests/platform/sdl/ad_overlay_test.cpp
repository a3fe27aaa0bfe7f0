// The stand-in video network's full-screen panel: drawn over the game while an ad is up, with a
// countdown and a close or skip button that ends it, its texts in the chosen language.

#include <gtest/gtest.h>

#include <SDL_image.h>

#include "SdlTestSupport.h"
#include "platform/adsim/VideoAdSim.h"
#include "platform/sdl/AdOverlay.h"

namespace {

using plat::Color;
using plat::sdl::ScreenRect;

using plat::VideoAdCompletion;
using plat::VideoAdError;
using sdltest::Distance;
using sdltest::InkIn;
using sdltest::PixelAt;

struct Listener : plat::VideoAdInitListener, plat::VideoAdLoadListener, plat::VideoAdShowListener {
    void OnInitializationComplete() override { inited = true; }
    void OnInitializationFailed(VideoAdError, const std::string&) override {}
    void OnAdLoaded(const std::string&) override { loaded = true; }
    void OnAdFailedToLoad(const std::string&, VideoAdError, const std::string&) override {}
    void OnShowStart(const std::string&) override { started = true; }
    void OnShowClick(const std::string&) override { ++clicks; }
    void OnShowComplete(const std::string&, VideoAdCompletion s) override {
        completed = true;
        state = s;
    }
    void OnShowFailure(const std::string&, VideoAdError, const std::string&) override {}
    bool inited = false, loaded = false, started = false, completed = false;
    int clicks = 0;
    VideoAdCompletion state = VideoAdCompletion::Unknown;
};

class VideoPanel : public sdltest::Scene {
protected:
    void Show(const std::string& placement) {
        sim = std::make_unique<plat::VideoAdSim>(engine(), false);
        engine().setService<plat::VideoAdSdk>(sim.get());
        overlay = std::make_unique<plat::sdl::AdOverlay>(engine());
        canvas->scene().setOverlay([this](plat::sdl::SceneRenderer& s) { overlay->draw(s); });
        sim->initialize("test-game", true, &listener);
        harness.advance(0.1);
        sim->load(placement, &listener);
        harness.advance(0.7);
        ASSERT_TRUE(listener.loaded);
        sim->show(placement, &listener);
        harness.step(2);
        ASSERT_TRUE(listener.started);
    }
    void TearDown() override {
        canvas->scene().setOverlay(nullptr);
        engine().setService<plat::VideoAdSdk>(nullptr);
        overlay.reset();
        sim.reset();
        Scene::TearDown();
    }
    bool closeShown(SDL_Surface* s) {
        auto r = plat::sdl::AdOverlay::closeRect();
        return InkIn(s, static_cast<int>(r.cx - r.w / 2), static_cast<int>(r.cy - r.h / 2),
                     static_cast<int>(r.cx + r.w / 2), static_cast<int>(r.cy + r.h / 2), plat::Color{8, 8, 14, 255}, 40)
                   .count > 200;
    }
    Listener listener;
    std::unique_ptr<plat::VideoAdSim> sim;
    std::unique_ptr<plat::sdl::AdOverlay> overlay;
};

class AdPanel : public VideoPanel, public ::testing::WithParamInterface<const char*> {};

TEST_P(AdPanel, CoversTheGameCountsDownAndClosesAfterItsLength) {
    panel("Game", {320, 100, 0}, 200, 100, {250, 250, 250, 255});
    Show(GetParam());
    EXPECT_TRUE(overlay->active());
    SDL_Surface* s = draw();
    IMG_SavePNG(s, (std::string(CR_BUILD_DIR) + "/screenshots/ad-" + GetParam() + ".png").c_str());
    EXPECT_LT(Distance(PixelAt(s, 320, 100), {8, 8, 14, 255}), 30) << "the game is covered";
    EXPECT_TRUE(InkIn(s, 60, 560, 580, 660, PixelAt(s, 320, 700)).any()) << "the stand-in mark is drawn";
    EXPECT_FALSE(closeShown(s)) << "a filled video cannot be closed before it has run";
    uint64_t early = overlay->signature();
    // A press on the close corner does nothing yet, and the ad still takes the input.
    auto r = plat::sdl::AdOverlay::closeRect();
    EXPECT_TRUE(overlay->pointerUp(r.cx, r.cy));
    harness.advance(1.2);
    EXPECT_NE(overlay->signature(), early) << "the countdown moves on";
    EXPECT_FALSE(listener.completed);
    harness.advance(plat::VideoAdSim::kWindowAdLength);
    s = draw();
    EXPECT_TRUE(closeShown(s));
    EXPECT_TRUE(overlay->pointerUp(r.cx, r.cy));
    harness.step(2);
    EXPECT_TRUE(listener.completed);
    EXPECT_EQ(listener.state, VideoAdCompletion::Completed);
    EXPECT_FALSE(overlay->active());
    EXPECT_FALSE(overlay->pointerUp(320, 480)) << "with no ad up the game has the input again";
    s = draw();
    EXPECT_EQ(PixelAt(s, 320, 100), (plat::Color{250, 250, 250, 255}));
}

// A window at rest sleeps until the panel's next change: each step of its progress and countdown
// comes exactly at the time it gave, none before, and once it can be closed nothing more is due.
TEST_P(AdPanel, TellsWhenItsCountdownNextChanges) {
    Show(GetParam());
    int changes = 0;
    for (float t = overlay->nextChange(); t != plat::Engine::kNever && changes < 100; t = overlay->nextChange()) {
        ASSERT_GT(t, engine().time());
        uint64_t before = overlay->signature();
        engine().runFrame(std::max(static_cast<double>(engine().time()), t - 0.01));
        EXPECT_EQ(overlay->signature(), before) << "changed before it was due at " << t;
        engine().runFrame(t);
        EXPECT_NE(overlay->signature(), before) << "did not change when due at " << t;
        ++changes;
    }
    EXPECT_GE(changes, 40);
    EXPECT_LT(changes, 100);
    EXPECT_TRUE(closeShown(draw()));
}

INSTANTIATE_TEST_SUITE_P(Placements, AdPanel, ::testing::Values("video", "rewardedVideo"),
                         [](const ::testing::TestParamInfo<const char*>& i) { return std::string(i.param); });

TEST_F(AdPanel, ASkippableVideoIsSkippedAtOnceWithEsc) {
    std::string error;
    ASSERT_TRUE(harness.ads.apply("video.rewarded=skip", error)) << error;
    Show("rewardedVideo");
    EXPECT_TRUE(closeShown(draw())) << "the skip button is there at once";
    EXPECT_TRUE(overlay->key(SDLK_ESCAPE));
    harness.step(2);
    EXPECT_TRUE(listener.completed);
    EXPECT_EQ(listener.state, VideoAdCompletion::Skipped);
}

// ---- the panel's language ----

// The pixels of a rectangle close to a text's colour: the cores of its glyphs.
std::vector<bool> GlyphCores(SDL_Surface* s, const ScreenRect& r, Color text) {
    std::vector<bool> out;
    for (int y = static_cast<int>(r.cy - r.h / 2); y < static_cast<int>(r.cy + r.h / 2); ++y) {
        for (int x = static_cast<int>(r.cx - r.w / 2); x < static_cast<int>(r.cx + r.w / 2); ++x) {
            out.push_back(Distance(PixelAt(s, x, y), text) < 100);
        }
    }
    return out;
}

// How far two sets of glyph cores agree: the pixels both have over the pixels either has.
double Agreement(const std::vector<bool>& a, const std::vector<bool>& b) {
    int both = 0, either = 0;
    for (size_t i = 0; i < a.size() && i < b.size(); ++i) {
        both += a[i] && b[i];
        either += a[i] || b[i];
    }
    return either == 0 ? 0 : static_cast<double>(both) / either;
}

// One text of the panel: where it is drawn, how, and what it reads in each language.
struct PanelText {
    const char* what;
    ScreenRect box;
    float size;
    bool bold;
    Color color;
    Color under;  // what lies beneath it
    std::string zh, en;
};

struct LanguageCase {
    const char* name;
    bool english;  // the language the panel opens in; the test then switches to the other
};

void PrintTo(const LanguageCase& c, std::ostream* os) { *os << c.name; }

class AdPanelLanguage : public VideoPanel, public ::testing::WithParamInterface<LanguageCase> {
protected:
    // The glyph cores of the text drawn alone, as the panel draws it, on what lies beneath it.
    std::vector<bool> Reference(const PanelText& t, const std::string& text) {
        canvas->scene().setOverlay([&](plat::sdl::SceneRenderer& s) {
            s.fillRect({320, 480, 640, 960}, t.under);
            s.drawText(0xFEED, text, t.box, t.size, t.color, plat::Align::Center, t.bold);
        });
        std::vector<bool> cores = GlyphCores(draw(), t.box, t.color);
        canvas->scene().setOverlay([this](plat::sdl::SceneRenderer& s) { overlay->draw(s); });
        return cores;
    }
    // Each text of the panel reads in the given language, and not in the other.
    void ExpectTexts(bool english, const std::string& shot) {
        const int left = static_cast<int>(
            std::ceil(plat::AdPresenter::kWindowAdLength - (engine().time() - sim->presentedAd()->openedAt)));
        ASSERT_GT(left, 0);
        const Color white{255, 255, 255, 255};
        const Color backdrop{8, 8, 14, 255};
        const PanelText texts[] = {
            {"mark", {320, 610, 560, 80}, 54, true, white, {120, 120, 120, 255}, "測試廣告", "STAND-IN AD"},
            {"title",
             {320, 440, 560, 50},
             28,
             true,
             {255, 230, 140, 255},
             {120, 120, 120, 255},
             "獎勵影片",
             "Rewarded video"},
            {"countdown",
             {320, 270, 600, 50},
             26,
             false,
             white,
             backdrop,
             std::to_string(left) + " 秒後獲得獎勵",
             "Reward in " + std::to_string(left) + " s"},
            {"skip", plat::sdl::AdOverlay::closeRect(), 24, true, white, {70, 70, 90, 255}, "略過 ▶", "Skip ▶"},
        };
        SDL_Surface* s = draw();
        IMG_SavePNG(s, (std::string(CR_BUILD_DIR) + "/screenshots/" + shot + ".png").c_str());
        for (const PanelText& t : texts) {
            const std::vector<bool> drawn = GlyphCores(s, t.box, t.color);
            const double chosen = Agreement(drawn, Reference(t, english ? t.en : t.zh));
            const double other = Agreement(drawn, Reference(t, english ? t.zh : t.en));
            const double both = Agreement(drawn, Reference(t, t.en + "  " + t.zh));
            EXPECT_GT(chosen, 0.75) << shot << ": the " << t.what << " does not read \"" << (english ? t.en : t.zh)
                                    << "\"";
            EXPECT_LT(other, 0.5) << shot << ": the " << t.what << " shows the other language";
            EXPECT_LT(both, 0.5) << shot << ": the " << t.what << " shows both languages";
            s = draw();
        }
    }
};

TEST_P(AdPanelLanguage, ShowsItsTextsInTheChosenLanguageAndSwitchesWhileUp) {
    const bool english = GetParam().english;
    engine().setEnglishTexts(english);
    std::string error;
    ASSERT_TRUE(harness.ads.apply("video.rewarded=skip", error)) << error;
    Show("rewardedVideo");
    ExpectTexts(english, std::string("ad-panel-") + GetParam().name);
    // The settings panel switches the language at once: the panel that is up follows.
    const uint64_t before = overlay->signature();
    engine().setEnglishTexts(!english);
    EXPECT_NE(overlay->signature(), before) << "the window would not redraw the panel";
    ExpectTexts(!english, std::string("ad-panel-") + GetParam().name + "-switched");
}

const LanguageCase kLanguages[] = {{"Chinese", false}, {"English", true}};

INSTANTIATE_TEST_SUITE_P(Languages, AdPanelLanguage, ::testing::ValuesIn(kLanguages),
                         [](const ::testing::TestParamInfo<LanguageCase>& i) { return std::string(i.param.name); });

}  // namespace
