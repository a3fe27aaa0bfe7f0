#pragma once
// Shared pieces of the window backend's tests: a software canvas over a headless engine, and
// pixel helpers in the engine's screen space (y up).

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/Engine.h"
#include "platform/sdl/CardDecks.h"
#include "platform/sdl/Fonts.h"
#include "platform/sdl/SceneRenderer.h"
#include "platform/sdl/SoftwareCanvas.h"
#include "support/EngineFixture.h"

namespace sdltest {

// The colour at screen position (x, y), y up, of an ARGB8888 surface of 640 x 960.
inline plat::Color PixelAt(SDL_Surface* s, int x, int y) {
    int row = static_cast<int>(plat::Engine::kScreenHeight) - 1 - y;
    const auto* p = static_cast<const uint8_t*>(s->pixels) + row * s->pitch + x * 4;
    uint32_t v = *reinterpret_cast<const uint32_t*>(p);
    Uint8 r, g, b, a;
    SDL_GetRGBA(v, s->format, &r, &g, &b, &a);
    return {r, g, b, a};
}

inline int Luma(plat::Color c) { return (299 * c.r + 587 * c.g + 114 * c.b) / 1000; }

// A screenshot read back from its PNG as ARGB8888, for PixelAt; null `s` when it cannot be read.
struct Shot {
    SDL_Surface* s = nullptr;
    explicit Shot(const std::string& file) {
        if (SDL_Surface* raw = IMG_Load(file.c_str())) {
            s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ARGB8888, 0);
            SDL_FreeSurface(raw);
        }
    }
    Shot(const Shot&) = delete;
    Shot& operator=(const Shot&) = delete;
    ~Shot() {
        if (s) SDL_FreeSurface(s);
    }
};

// The spread of brightness in a square of radius r around (x, y): text and pictures have contrast.
inline int Contrast(SDL_Surface* s, int x, int y, int r) {
    int lo = 255, hi = 0;
    for (int dy = -r; dy <= r; ++dy) {
        for (int dx = -r; dx <= r; ++dx) {
            int px = std::clamp(x + dx, 0, 639), py = std::clamp(y + dy, 0, 959);
            int l = Luma(PixelAt(s, px, py));
            lo = std::min(lo, l);
            hi = std::max(hi, l);
        }
    }
    return hi - lo;
}

// Two screen rectangles share some area.
inline bool Overlap(const plat::sdl::ScreenRect& a, const plat::sdl::ScreenRect& b) {
    return std::abs(a.cx - b.cx) * 2 < a.w + b.w && std::abs(a.cy - b.cy) * 2 < a.h + b.h;
}

inline int Distance(plat::Color a, plat::Color b) {
    return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
}

// The box, in screen space, of the pixels inside [x0, x1) x [y0, y1) that differ from bg.
struct Ink {
    int minX = 1 << 30, maxX = -1, minY = 1 << 30, maxY = -1, count = 0;
    bool any() const { return count > 0; }
};

inline Ink InkIn(SDL_Surface* s, int x0, int y0, int x1, int y1, plat::Color bg, int threshold = 60) {
    Ink ink;
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            if (Distance(PixelAt(s, x, y), bg) > threshold) {
                ++ink.count;
                ink.minX = std::min(ink.minX, x);
                ink.maxX = std::max(ink.maxX, x);
                ink.minY = std::min(ink.minY, y);
                ink.maxY = std::max(ink.maxY, y);
            }
        }
    }
    return ink;
}

// The frame as drawn, one value a pixel, top row first.
inline std::vector<uint32_t> Frame(plat::sdl::SoftwareCanvas& canvas, plat::Engine& engine) {
    canvas.draw(engine);
    SDL_Surface* surface = canvas.surface();
    std::vector<uint32_t> out(static_cast<size_t>(surface->w) * static_cast<size_t>(surface->h));
    for (int row = 0; row < surface->h; ++row) {
        const auto* line = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(surface->pixels) +
                                                             static_cast<ptrdiff_t>(row) * surface->pitch);
        std::copy(line, line + surface->w, out.begin() + static_cast<ptrdiff_t>(row) * surface->w);
    }
    return out;
}

// Screen position (y up) of pixel i of a frame.
inline void ScreenAt(size_t i, int& x, int& y) {
    x = static_cast<int>(i % 640);
    y = 959 - static_cast<int>(i / 640);
}

inline bool Inside(int x, int y, const plat::sdl::ScreenRect& r, float margin) {
    return std::abs(x + 0.5f - r.cx) < r.w / 2 - margin && std::abs(y + 0.5f - r.cy) < r.h / 2 - margin;
}

// The text an element draws: a button's caption (its label, if it has one) or a label's text.
inline std::string* DrawnText(plat::Element& e) {
    if (e.label()) return &e.label()->text;
    if (e.button()) return &e.button()->caption;
    return nullptr;
}

// Each shown button's caption, drawn and then left out: every pixel it changes lies inside the
// button, off its very edge (a caption cut off at the edge would reach it).
inline void ExpectCaptionsInside(plat::sdl::SoftwareCanvas& canvas, plat::Engine& engine, const std::string& what) {
    std::vector<plat::Element*> buttons;
    plat::sdl::forEachShown(engine, [&](plat::Element& e) {
        if (e.button() && DrawnText(e) && !DrawnText(e)->empty()) buttons.push_back(&e);
    });
    const std::vector<uint32_t> full = Frame(canvas, engine);
    int inked = 0;
    for (plat::Element* b : buttons) {
        std::string* text = DrawnText(*b);
        const std::string kept = *text;
        text->clear();
        const std::vector<uint32_t> without = Frame(canvas, engine);
        *text = kept;
        const plat::sdl::ScreenRect r = plat::sdl::buttonRect(*b);
        int changed = 0, outside = 0, x = 0, y = 0;
        for (size_t i = 0; i < full.size(); ++i) {
            if (full[i] == without[i]) continue;
            ++changed;
            ScreenAt(i, x, y);
            outside += Inside(x, y, r, 1) ? 0 : 1;
        }
        inked += changed > 0 ? 1 : 0;
        EXPECT_EQ(outside, 0) << what << ": " << outside << " of the " << changed << " pixels of " << b->path()
                              << "'s caption \"" << kept << "\" lie outside or on the edge of the button";
    }
    EXPECT_GT(inked, 0) << what << ": no caption was drawn";
}

// The shown flying chips' pictures (elements named Fly_Chips[i]).
inline std::vector<plat::Element*> FlyingChips(plat::Engine& engine) {
    std::vector<plat::Element*> out;
    plat::sdl::forEachShown(engine, [&](plat::Element& e) {
        const plat::Image* im = e.image();
        if (e.name().rfind("Fly_Chips[", 0) == 0 && im && im->sprite && im->rendererEnabled && im->color.a > 0)
            out.push_back(&e);
    });
    return out;
}

// The first shown flying amount that lies over another shown text or flying amount, or under
// another flying chip's picture, described; empty when none does. The words printed on the felt
// lie beneath, as the felt does.
inline std::string AmountOverText(plat::Engine& engine) {
    std::vector<plat::Element*> amounts, texts, drawn;
    plat::sdl::forEachShown(engine, [&](plat::Element& e) {
        drawn.push_back(&e);
        if (!e.label() || e.label()->color.a == 0 || e.label()->printed ||
            e.text().find_first_not_of(" \n") == std::string::npos)
            return;
        (e.name().rfind("Txt_FlyChips", 0) == 0 ? amounts : texts).push_back(&e);
    });
    const std::vector<plat::Element*> chips = FlyingChips(engine);
    for (plat::Element* a : amounts) {
        const plat::sdl::ScreenRect ar = plat::sdl::labelRect(*a);
        auto over = [&](plat::Element* o) {
            return a->path() + " \"" + a->text() + "\" lies over " + o->path() + " \"" + o->text() + "\"";
        };
        for (plat::Element* t : texts) {
            if (Overlap(ar, plat::sdl::labelRect(*t))) return over(t);
        }
        for (plat::Element* b : amounts) {
            if (b != a && Overlap(ar, plat::sdl::labelRect(*b))) return over(b);
        }
        auto order = [&](plat::Element* e) { return std::find(drawn.begin(), drawn.end(), e) - drawn.begin(); };
        for (plat::Element* c : chips) {
            if (order(c) > order(a) && Overlap(ar, plat::sdl::imageRect(*c))) return over(c);
        }
    }
    return "";
}

// The first shown text whose letters lie over one of the pictures, described; empty when none
// does. A text's letters are the box of the pixels it draws, found with the pictures left out
// (a text drawn under a picture is found as well as one drawn over it).
inline std::string TextOverPictures(plat::sdl::SoftwareCanvas& canvas, plat::Engine& engine,
                                    const std::vector<plat::Element*>& pictures) {
    std::vector<plat::Element*> texts;
    plat::sdl::forEachShown(engine, [&](plat::Element& e) {
        // Words printed on their own picture go where it goes: the picture is the one to keep clear.
        if (e.label() && e.label()->color.a > 0 && !e.label()->printed &&
            e.text().find_first_not_of(" \n") != std::string::npos)
            texts.push_back(&e);
    });
    std::vector<bool> drawn;
    for (plat::Element* p : pictures) {
        drawn.push_back(p->image()->rendererEnabled);
        p->image()->rendererEnabled = false;
    }
    const std::vector<uint32_t> bare = Frame(canvas, engine);
    std::string found;
    for (plat::Element* t : texts) {
        const std::string kept = t->label()->text;
        t->label()->text.clear();
        const std::vector<uint32_t> without = Frame(canvas, engine);
        t->label()->text = kept;
        int x0 = 1 << 30, x1 = -1, y0 = 1 << 30, y1 = -1, x = 0, y = 0;
        for (size_t i = 0; i < bare.size(); ++i) {
            if (bare[i] == without[i]) continue;
            ScreenAt(i, x, y);
            x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
        }
        if (x1 < 0) continue;
        const plat::sdl::ScreenRect letters{(x0 + x1 + 1) / 2.0f, (y0 + y1 + 1) / 2.0f, static_cast<float>(x1 - x0 + 1),
                                            static_cast<float>(y1 - y0 + 1)};
        for (plat::Element* p : pictures) {
            if (!Overlap(letters, plat::sdl::imageRect(*p))) continue;
            found = "the letters of " + t->path() + " \"" + kept + "\" (" + std::to_string(x0) + ".." +
                    std::to_string(x1) + ", " + std::to_string(y0) + ".." + std::to_string(y1) + ") lie over " +
                    p->path();
            break;
        }
        if (!found.empty()) break;
    }
    for (size_t i = 0; i < pictures.size(); ++i) pictures[i]->image()->rendererEnabled = drawn[i];
    return found;
}

// What PicturePixelsOnCaptions found: the pixels of the pictures inside a caption, and the first
// button whose caption they lie in.
struct OnCaptions {
    int pixels = 0;
    std::string over;
};

// The pixels of the pictures that lie inside a shown button's caption. A caption's box is the box of the pixels its
// text changes, with the pictures left out; a picture's pixels are those the frame changes with it drawn. Only buttons
// a picture's box reaches are looked at, so a frame without one costs nothing.
inline OnCaptions PicturePixelsOnCaptions(plat::sdl::SoftwareCanvas& canvas, plat::Engine& engine,
                                          const std::vector<plat::Element*>& pictures) {
    OnCaptions found;
    std::vector<plat::Element*> buttons;
    plat::sdl::forEachShown(engine, [&](plat::Element& e) {
        if (!e.button() || !DrawnText(e) || DrawnText(e)->empty()) return;
        const plat::sdl::ScreenRect br = plat::sdl::buttonRect(e);
        for (plat::Element* p : pictures) {
            const plat::sdl::ScreenRect pr = plat::sdl::imageRect(*p);
            if (std::abs(pr.cx - br.cx) * 2 < pr.w + br.w && std::abs(pr.cy - br.cy) * 2 < pr.h + br.h) {
                buttons.push_back(&e);
                return;
            }
        }
    });
    if (buttons.empty()) return found;
    const std::vector<uint32_t> full = Frame(canvas, engine);
    for (plat::Element* p : pictures) p->image()->rendererEnabled = false;
    const std::vector<uint32_t> bare = Frame(canvas, engine);
    int x = 0, y = 0;
    for (plat::Element* b : buttons) {
        std::string* text = DrawnText(*b);
        const std::string kept = *text;
        text->clear();
        const std::vector<uint32_t> uncaptioned = Frame(canvas, engine);
        *text = kept;
        int x0 = 1 << 30, x1 = -1, y0 = 1 << 30, y1 = -1;
        for (size_t i = 0; i < bare.size(); ++i) {
            if (bare[i] == uncaptioned[i]) continue;
            ScreenAt(i, x, y);
            x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
        }
        int here = 0;
        for (size_t i = 0; i < full.size(); ++i) {
            if (full[i] == bare[i]) continue;
            ScreenAt(i, x, y);
            here += x >= x0 && x <= x1 && y >= y0 && y <= y1 ? 1 : 0;
        }
        if (here > 0 && found.over.empty()) found.over = b->path();
        found.pixels += here;
    }
    for (plat::Element* p : pictures) p->image()->rendererEnabled = true;
    return found;
}

// Has the canvas draw the cards with the best installed deck (rendered into cache, a folder the
// caller removes); false when no deck package is installed or none can be read.
inline bool UseInstalledDeck(plat::sdl::SoftwareCanvas& canvas, plat::Resources& resources, const std::string& cache) {
    std::vector<plat::sdl::DeckSource> decks = plat::sdl::findDecks(plat::sdl::systemDataDirs());
    if (decks.empty()) return false;
    plat::sdl::DeckArt art(decks, plat::sdl::gameCardSets(resources), cache, "");
    art.poll(false);
    if (art.shownDir().empty()) return false;
    canvas.scene().setSetDir(art.sets().faceSet, art.shownDir());
    canvas.scene().setSetDir(art.sets().backSet, art.shownDir());
    return true;
}

// Opens the fonts and the software canvas a test draws the game on, and the folder its pictures
// are saved in. The fonts are whole, or cut as a driver run's are (CARDROOM_FONT_CUTS).
inline ::testing::AssertionResult OpenCanvas(std::unique_ptr<plat::sdl::FontLibrary>& fonts,
                                             std::unique_ptr<plat::sdl::SoftwareCanvas>& canvas) {
    fonts = std::make_unique<plat::sdl::FontLibrary>("", plat::sdl::FontMatcher{},
                                                     plat::sdl::FontLibrary::DefaultCuts(false));
    canvas = std::make_unique<plat::sdl::SoftwareCanvas>(*fonts, CR_GENERATED_DIR);
    if (!canvas->ok()) return ::testing::AssertionFailure() << "no software canvas: " << SDL_GetError();
    std::filesystem::create_directories(std::string(CR_BUILD_DIR) + "/screenshots");
    return ::testing::AssertionSuccess();
}

// Closes them, the canvas first: it draws with the fonts.
inline void CloseCanvas(std::unique_ptr<plat::sdl::FontLibrary>& fonts,
                        std::unique_ptr<plat::sdl::SoftwareCanvas>& canvas) {
    canvas.reset();
    fonts.reset();
}

// A headless engine with a canvas to draw it on and a root element with a plain background.
class Scene : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(OpenCanvas(fonts, canvas));
        root = engine().createElement("Root");
        root->setPosition({320, 480, 0});
        panel("Background", {320, 480, 0}, 640, 960, kBackground);
    }
    void TearDown() override { CloseCanvas(fonts, canvas); }
    plat::Engine& engine() { return *harness.engine; }
    SDL_Surface* draw(const plat::sdl::UiState& ui = {}) {
        canvas->draw(engine(), ui);
        return canvas->surface();
    }
    plat::Element* panel(const std::string& name, plat::Vec3 pos, float w, float h, plat::Color c,
                         plat::Element* parent = nullptr) {
        auto* e = engine().createElement(name, parent ? parent : root);
        e->setPosition(pos);
        auto& p = e->addPanel();
        p.width = w;
        p.height = h;
        p.color = c;
        return e;
    }

    static constexpr plat::Color kBackground{20, 60, 40, 255};
    testsupport::EngineHarness harness;
    std::unique_ptr<plat::sdl::FontLibrary> fonts;
    std::unique_ptr<plat::sdl::SoftwareCanvas> canvas;
    plat::Element* root = nullptr;
};

}  // namespace sdltest
