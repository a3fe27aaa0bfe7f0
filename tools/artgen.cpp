// Draws every picture listed in the sprite manifests under a resource folder and synthesizes
// every clip of the clip list, into an output folder:
//
//   cr_artgen RESOURCES OUT
//   cr_artgen --icons OUT      the application icon: OUT/hicolor/<n>x<n>/apps/cardroom.png (16 to 256
//                              pixels), OUT/cardroom.png (256), OUT/cardroom.svg and the window's
//                              OUT/cardroom-window.bmp (64)
//   cr_artgen --web-icons OUT  the browser build's icons, OUT/cardroom-{192,512,maskable-512}.png
//
// resources/<set>.sprites.json {"sprites": [{"name", "w", "h", "art"}]} gives OUT/<set>/<name>.png,
// drawn at twice the listed size so it stays sharp on high-density screens (at the listed size
// with "density": 1, as JPEG with "format": "jpg"); resources/Audio/clips.json gives
// OUT/Audio/<name>.wav (.ogg for a streamed clip). The art hints are described in
// tools/README.md. An unknown hint gets a labelled placeholder and a warning.

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>
#include <fontconfig/fontconfig.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "Icon.h"
#include "Raster.h"
#include "Synth.h"

namespace fs = std::filesystem;
using namespace artgen;

namespace {

// Pixels per manifest unit. main multiplies each sprite's listed size by it, so a 64 x 64 sprite
// is drawn on a 128 x 128 canvas. The drawing functions work from the canvas size in pixels, so
// fractions of w and h follow a change here, while fixed insets such as 3 or 5 stay that many
// pixels.
constexpr float kDensity = 2.0f;

// ---- text, with the system's font found through fontconfig ----
std::string g_fontFile;
// A font collection file holds several faces, so the path alone does not identify the matched one;
// the index goes with it to TTF_OpenFontIndex.
int g_fontIndex = 0;
// Open fonts by size. The map owns them until closeFonts, and a null entry records a size that
// could not be opened.
std::map<int, TTF_Font*> g_fonts;

// Asks fontconfig for a bold sans-serif face for Traditional Chinese and stores its file and face
// index for font(). It has to run before the first text() call: while g_fontFile is empty, font()
// caches null and the text is left out.
bool findFont() {
    if (!FcInit()) return false;
    FcPattern* p = FcNameParse(reinterpret_cast<const FcChar8*>("sans-serif:lang=zh-tw:weight=bold"));
    // Both substitutions have to precede FcFontMatch, which expects a pattern already completed
    // with the configured rules and defaults.
    FcConfigSubstitute(nullptr, p, FcMatchPattern);
    FcDefaultSubstitute(p);
    FcResult res;
    FcPattern* m = FcFontMatch(nullptr, p, &res);
    bool ok = false;
    if (m) {
        FcChar8* file = nullptr;
        if (FcPatternGetString(m, FC_FILE, 0, &file) == FcResultMatch) {
            // The string belongs to the pattern m, so it is copied here, before FcPatternDestroy
            // releases it.
            g_fontFile = reinterpret_cast<const char*>(file);
            if (FcPatternGetInteger(m, FC_INDEX, 0, &g_fontIndex) != FcResultMatch) g_fontIndex = 0;
            ok = true;
        }
        FcPatternDestroy(m);
    }
    FcPatternDestroy(p);
    return ok;
}

// Opens each size once and hands out the cached pointer afterwards; callers must not close it. A
// failure is cached as well, so it is not retried for each label.
TTF_Font* font(int px) {
    auto it = g_fonts.find(px);
    if (it != g_fonts.end()) return it->second;
    TTF_Font* f = g_fontFile.empty() ? nullptr : TTF_OpenFontIndex(g_fontFile.c_str(), px, g_fontIndex);
    g_fonts[px] = f;
    return f;
}

// Draws text centred on (cx, cy); rotated by half a turn when flipped (the card's far corner).
void text(Canvas& c, const std::string& s, float cx, float cy, float px, Rgba colour, bool flipped = false,
          Rgba outline = {0, 0, 0, 0}) {
    // The size is cut to a whole number, so requests for 36.2 and 36.9 share the font opened at
    // 36.
    TTF_Font* f = font(static_cast<int>(px));
    if (!f || s.empty()) return;
    // Rendered in white because just the coverage in the alpha channel is used; put supplies the
    // colour, so one rendering serves both outline and fill.
    SDL_Surface* raw = TTF_RenderUTF8_Blended(f, s.c_str(), SDL_Color{255, 255, 255, 255});
    if (!raw) return;
    // RGBA32 fixes the byte order as R, G, B, A on any machine, which is what lets alphaAt read
    // the alpha at offset 3 of each pixel.
    SDL_Surface* g = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(raw);
    // The glyphs' ink box, so the text is centred on what is seen rather than on the line.
    int top = g->h, bottom = -1;
    // Rows are stepped by pitch, not by w * 4, since SDL may pad them.
    auto alphaAt = [&](int x, int y) { return static_cast<const uint8_t*>(g->pixels)[y * g->pitch + x * 4 + 3]; };
    for (int y = 0; y < g->h; ++y) {
        for (int x = 0; x < g->w; ++x) {
            // Pixels with alpha 40 or less count as blank, so a faint antialiased fringe does not
            // shift the centre.
            if (alphaAt(x, y) > 40) {
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
    }
    // No row held visible ink, as with a string of spaces, so there is nothing to centre or draw.
    if (bottom < 0) {
        SDL_FreeSurface(g);
        return;
    }
    // bottom is the last inked row itself, hence the + 1: ink in rows 4 to 11 has its centre at (4
    // + 11 + 1) / 2 = 8.
    float inkCy = (top + bottom + 1) / 2.0f;
    // Horizontally the whole rendered width is centred; the ink box is measured for rows only.
    int ox = static_cast<int>(std::lround(cx - g->w / 2.0f));
    int oy = static_cast<int>(std::lround(cy - inkCy));
    // Stamps the glyphs once in the given colour, moved by (dx, dy). The outline is made of many
    // such stamps around the final one.
    auto put = [&](int dx, int dy, Rgba col) {
        for (int y = 0; y < g->h; ++y) {
            for (int x = 0; x < g->w; ++x) {
                float a = alphaAt(x, y) / 255.0f;
                if (a <= 0) continue;
                // Half a turn about (cx, cy) mirrors both axes. The - 1 is there because a pixel
                // covers the span from its index to the next: with cx = 50, column 40 spans 40 to
                // 41 and its mirror spans 59 to 60, so it lands in column 59.
                int tx = flipped ? static_cast<int>(std::lround(2 * cx)) - (ox + x) - 1 : ox + x;
                int ty = flipped ? static_cast<int>(std::lround(2 * cy)) - (oy + y) - 1 : oy + y;
                c.blend(tx + dx, ty + dy, col, a);
            }
        }
    };
    if (outline.a > 0) {
        // The outline grows with the text but is at least one pixel: size 40 gives 40 / 14, cut to
        // 2, and so 24 stamps in a 5 x 5 block without its middle.
        int w = std::max(1, static_cast<int>(px / 14));
        for (int dy = -w; dy <= w; ++dy) {
            for (int dx = -w; dx <= w; ++dx) {
                if (dx || dy) put(dx, dy, outline);
            }
        }
    }
    // The fill goes last, over the outline stamps that also cover the glyphs' inside.
    put(0, 0, colour);
    SDL_FreeSurface(g);
}

// ---- pictures ----
const Rgba kRed = rgb(200, 24, 40);
const Rgba kBlack = rgb(24, 24, 32);
const Rgba kGold = rgb(238, 190, 70);
const Rgba kDarkGold = rgb(150, 100, 20);
const Rgba kWhite = rgb(255, 255, 255);

// Suit 1 diamonds, 2 clubs, 3 hearts, 4 spades: the weakest suit first, as the tie-break ranks them.
Shape suitShape(int suit, float cx, float cy, float s) {
    switch (suit) {
        case 1:
            return diamond(cx, cy, s);
        case 2:
            return club(cx, cy, s);
        case 3:
            return heart(cx, cy, s);
        // Takes 4 and any other number; drawArt has already refused card suits outside 1 to 4.
        default:
            return spade(cx, cy, s);
    }
}
Rgba suitColour(int suit) { return suit == 1 || suit == 3 ? kRed : kBlack; }

// The entry at index 0 is a filler so that a rank indexes the table directly, ace at 1 and king at
// 13.
const char* rankText(int rank) {
    static const char* names[] = {"?", "A", "2", "3", "4", "5", "6", "7", "8", "9", "10", "J", "Q", "K"};
    return rank >= 1 && rank <= 13 ? names[rank] : "?";
}

// Shared by card fronts and backs. Three rounded rectangles are laid over each other, each ending
// a little further from the right and bottom edges, so a strip of shadow and then of grey rim
// stays visible there.
void cardBase(Canvas& c, Rgba face) {
    float w = c.width(), h = c.height(), r = w * 0.08f;
    c.fill(roundRect(0.5f, 1.5f, w - 0.5f, h - 0.5f, r), solid(rgb(0, 0, 0, 0.35f)));  // shadow
    c.fill(roundRect(0.5f, 0.5f, w - 1.5f, h - 2.0f, r), solid(rgb(150, 150, 160)));
    c.fill(roundRect(2, 2, w - 3, h - 3.5f, r - 1.5f), solid(face));
}

void drawCard(Canvas& c, int suit, int rank) {
    float w = c.width(), h = c.height();
    cardBase(c, rgb(252, 252, 248));
    Rgba col = suitColour(suit);
    // Large corner indices: read at a glance even when the card is shown small.
    float idx = h * 0.25f;
    float ix = w * 0.2f, iy = h * 0.15f;
    // "10" has two characters, so it is set at 85 % to keep about the width of the other indices.
    text(c, rankText(rank), ix, iy, idx * (rank == 10 ? 0.85f : 1.0f), col);
    c.fill(suitShape(suit, ix, iy + idx * 0.85f, idx * 0.62f), solid(col));
    // The centre is mirrored through the middle of the card and the glyphs are turned with it, so
    // the card reads the same from either end.
    text(c, rankText(rank), w - ix, h - iy, idx * (rank == 10 ? 0.85f : 1.0f), col, true);
    // The far corner's suit, upside down.
    Shape small = suitShape(suit, ix, iy + idx * 0.85f, idx * 0.62f);
    // A shape is a test on a point, so asking it about (w - x, h - y) turns it by half a turn
    // without needing an upside-down version of each suit.
    c.fill([&](float x, float y) { return small(w - x, h - y); }, solid(col));
    // Right of and below the middle, which leaves room for the large index in the upper left
    // corner.
    float cx = w * 0.58f, cy = h * 0.56f;
    if (rank >= 11) {
        // Court cards: a framed panel with the letter and the suit.
        Rgba frame = rank == 13 ? kGold : (rank == 12 ? rgb(210, 120, 170) : rgb(110, 160, 220));
        float x0 = w * 0.36f, x1 = w * 0.86f, y0 = h * 0.28f, y1 = h * 0.86f;
        c.fill(roundRect(x0, y0, x1, y1, w * 0.05f), vertical(shade(frame, 1.15f), shade(frame, 0.8f), y0, y1));
        // The inset of 3 pixels leaves that much of the coloured panel showing as the frame.
        c.fill(roundRect(x0 + 3, y0 + 3, x1 - 3, y1 - 3, w * 0.04f), solid(rgb(255, 250, 235)));
        text(c, rankText(rank), (x0 + x1) / 2, y0 + (y1 - y0) * 0.36f, h * 0.26f, col);
        c.fill(suitShape(suit, (x0 + x1) / 2, y0 + (y1 - y0) * 0.76f, h * 0.17f), solid(col));
    } else {
        // Cards from ace to 10 show one large suit sign, not a count of pips; the ace's is bigger,
        // 42 % of the height against 34 %.
        float size = rank == 1 ? h * 0.42f : h * 0.34f;
        c.fill(suitShape(suit, cx, cy, size), vertical(shade(col, 1.35f), col, cy - size / 2, cy + size / 2));
    }
}

void drawBack(Canvas& c, int design) {
    float w = c.width(), h = c.height();
    static const Rgba colours[] = {rgb(170, 28, 40), rgb(30, 70, 160), rgb(20, 110, 70)};
    // The remainder of a negative number is negative in C++, so 3 is added and the remainder taken
    // again: -1 gives -1, then 2, a valid index.
    Rgba base = colours[((design % 3) + 3) % 3];
    cardBase(c, kWhite);
    float m = w * 0.07f;
    c.fill(roundRect(m, m, w - m, h - m, w * 0.05f), vertical(shade(base, 1.2f), shade(base, 0.8f), m, h - m));
    // A lattice of thin diagonals, a different pattern per design.
    float step = w * (design == 1 ? 0.09f : 0.12f);
    Shape lattice = [=](float x, float y) {
        // fmod keeps the sign of its argument, and x - y is negative wherever y exceeds x. Adding
        // 1000 whole steps makes it positive without changing the position within the step.
        float a = std::fmod(x + y + 1000 * step, step), b = std::fmod(x - y + 1000 * step, step);
        // A line takes up 14 % of each step. Design 2 keeps one direction of diagonals, giving
        // stripes; the others cross both into a lattice. The position tests keep the lines inside
        // the coloured panel.
        bool lines = a < step * 0.14f || (design != 2 && b < step * 0.14f);
        return lines && x > m + 4 && x < w - m - 4 && y > m + 4 && y < h - m - 4;
    };
    c.fill(lattice, solid(rgb(255, 255, 255, 0.28f)));
    c.fill(roundRect(m + 4, m + 4, w - m - 4, h - m - 4, w * 0.04f), solid(rgb(0, 0, 0, 0)));
    // Cutting the same rectangle, inset by 2 more pixels, out of the first leaves a thin golden
    // line around the lattice.
    c.fill(subtract(roundRect(m + 4, m + 4, w - m - 4, h - m - 4, w * 0.04f),
                    roundRect(m + 6, m + 6, w - m - 6, h - m - 6, w * 0.035f)),
           solid(rgb(255, 230, 160, 0.8f)));
    // The emblem in the middle.
    float r = w * 0.22f;
    c.fill(circle(w / 2, h / 2, r), solid(rgb(255, 235, 170)));
    // Covers the golden disc up to 86 % of its radius, so the rest remains as a ring.
    c.fill(circle(w / 2, h / 2, r * 0.86f), solid(shade(base, 0.9f)));
    // Hearts for design 0, spades for 1 and clubs for any other number.
    c.fill(suitShape(design == 0 ? 3 : (design == 1 ? 4 : 2), w / 2, h / 2, r * 1.1f), solid(rgb(255, 235, 170)));
}

void drawChip(Canvas& c, const std::string& amount, bool plain = false) {
    float w = c.width(), h = c.height(), cx = w / 2, cy = h / 2, r = std::min(w, h) / 2 - 1;
    Rgba base = rgb(200, 30, 50);
    if (!amount.empty()) {
        long v = std::atol(amount.c_str());
        base = v >= 10000 ? rgb(30, 30, 40) : v >= 1000 ? rgb(120, 40, 160) : v >= 500 ? rgb(30, 90, 190) : base;
    }
    c.fill(circle(cx, cy + 1.5f, r), solid(rgb(0, 0, 0, 0.35f)));
    c.fill(circle(cx, cy, r), solid(base));
    // Edge stripes, the casino chip's mark.
    Shape stripes = [=](float x, float y) {
        float d = std::hypot(x - cx, y - cy);
        if (d < r * 0.72f || d > r) return false;
        float a = std::atan2(y - cy, x - cx);
        return std::fmod(a + 10 * M_PI, M_PI / 4) < M_PI / 10;
    };
    c.fill(stripes, solid(kWhite));
    c.fill(ring(cx, cy, r * 0.62f, r * 0.68f), solid(rgb(255, 255, 255, 0.8f)));
    c.fill(circle(cx, cy, r * 0.6f), vertical(shade(base, 1.3f), shade(base, 0.85f), cy - r, cy + r));
    // A plain chip carries no text: the game writes its amount on it.
    if (plain) return;
    std::string label = amount.empty() ? "$" : amount;
    float px = r * (label.size() <= 2 ? 0.8f : label.size() <= 3 ? 0.6f : label.size() <= 4 ? 0.46f : 0.38f);
    text(c, label, cx, cy, px, kWhite, false, rgb(0, 0, 0, 0.5f));
}

void drawBadge(Canvas& c, const std::string& what) {
    float w = c.width(), h = c.height(), cx = w / 2, cy = h / 2, r = std::min(w, h) / 2 - 2;
    c.fill(circle(cx, cy + 2, r), solid(rgb(0, 0, 0, 0.35f)));
    c.fill(circle(cx, cy, r), vertical(rgb(255, 230, 130), kDarkGold, cy - r, cy + r));
    c.fill(circle(cx, cy, r * 0.82f), vertical(rgb(120, 20, 30), rgb(70, 10, 20), cy - r, cy + r));
    // A plain badge: the game writes its letter on it in the language of its texts.
    if (what != "plain") text(c, what, cx, cy, r * 1.0f, rgb(255, 225, 120));
}

// The colours of a Baccarat result on the roads: Player blue, Banker red, Tie green.
bool roadColour(const std::string& side, Rgba& out) {
    if (side == "player")
        out = rgb(40, 100, 220);
    else if (side == "banker")
        out = rgb(210, 40, 50);
    else if (side == "tie")
        out = rgb(30, 150, 70);
    else
        return false;
    return true;
}

// A bead of the bead plate: a filled disc with a light rim; the game writes its letter on it.
void drawBead(Canvas& c, Rgba colour) {
    float w = c.width(), h = c.height(), cx = w / 2, cy = h / 2, r = std::min(w, h) / 2 - 1;
    c.fill(circle(cx, cy, r), solid(rgb(255, 255, 255, 0.9f)));
    c.fill(circle(cx, cy, r * 0.86f), vertical(shade(colour, 1.25f), shade(colour, 0.8f), cy - r, cy + r));
}

// A cell of the big road: a hollow ring.
void drawRing(Canvas& c, Rgba colour) {
    float w = c.width(), h = c.height(), cx = w / 2, cy = h / 2, r = std::min(w, h) / 2 - 1;
    c.fill(subtract(circle(cx, cy, r), circle(cx, cy, r * 0.62f)), solid(colour));
}

// A result's mark: a plate the game writes its word on.
void drawMark(Canvas& c, bool win) {
    float w = c.width(), h = c.height();
    Rgba base = win ? rgb(230, 170, 30) : rgb(90, 100, 120);
    c.fill(roundRect(1, 3, w - 1, h - 1, h * 0.3f), solid(rgb(0, 0, 0, 0.35f)));
    c.fill(roundRect(1, 1, w - 1, h - 3, h * 0.3f), vertical(shade(base, 1.3f), shade(base, 0.75f), 0, h));
    c.fill(subtract(roundRect(1, 1, w - 1, h - 3, h * 0.3f), roundRect(4, 4, w - 4, h - 6, h * 0.26f)),
           solid(rgb(255, 255, 255, 0.6f)));
}

void drawTurn(Canvas& c) {
    float w = c.width(), h = c.height();
    Shape arrow = polygon({{w * 0.1f, h * 0.3f}, {w * 0.9f, h * 0.3f}, {w * 0.5f, h * 0.92f}});
    // The tail reaches down to 0.4 h while the arrow head starts at 0.3 h. The overlap lets unite
    // join them into one shape that takes a single gradient with no seam.
    Shape tail = roundRect(w * 0.32f, h * 0.04f, w * 0.68f, h * 0.4f, w * 0.06f);
    c.fill(unite(arrow, tail), vertical(rgb(255, 240, 150), rgb(230, 140, 20), 0, h));
}

// A ribbon with a framed plate; the game writes the hand's name on it.
void drawEffect(Canvas& c, Rgba base) {
    float w = c.width(), h = c.height();
    c.fill(
        polygon(
            {{0, h * 0.3f}, {w * 0.08f, h * 0.5f}, {0, h * 0.7f}, {w, h * 0.7f}, {w * 0.92f, h * 0.5f}, {w, h * 0.3f}}),
        vertical(shade(base, 1.2f), shade(base, 0.7f), h * 0.3f, h * 0.7f));
    c.fill(roundRect(w * 0.06f, h * 0.14f, w * 0.94f, h * 0.86f, h * 0.2f),
           vertical(rgb(60, 10, 20), rgb(20, 0, 10), 0, h));
    c.fill(subtract(roundRect(w * 0.06f, h * 0.14f, w * 0.94f, h * 0.86f, h * 0.2f),
                    roundRect(w * 0.06f + 5, h * 0.14f + 5, w * 0.94f - 5, h * 0.86f - 5, h * 0.17f)),
           vertical(rgb(255, 240, 160), kDarkGold, 0, h));
}

// The felt with its printed lines; the house rules printed on it are the table's texts.
void drawFelt(Canvas& c) {
    float w = c.width(), h = c.height();
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> noise(-0.02f, 0.02f);
    for (int y = 0; y < c.height(); ++y) {
        for (int x = 0; x < c.width(); ++x) {
            float dx = (x - w / 2) / w, dy = (y - h * 0.45f) / h;
            float v = 1.0f - std::min(1.0f, std::sqrt(dx * dx * 1.6f + dy * dy) * 1.25f);
            float n = noise(rng);
            c.at(x, y) = Rgba{0.02f + 0.06f * v + n * 0.5f, 0.26f + 0.26f * v + n, 0.13f + 0.12f * v + n * 0.5f, 1};
        }
    }
    // The printed lines of the table: an arc where the cards are dealt and an inner line.
    auto arc = [&](float ry, float thick, Rgba col) {
        c.fill(
            [=](float x, float y) {
                float ex = (x - w / 2) / (w * 0.62f), ey = (y - h * 0.12f) / ry;
                float d = std::sqrt(ex * ex + ey * ey);
                return y > h * 0.12f && std::abs(d - 1) * ry < thick;
            },
            solid(col));
    };
    arc(h * 0.62f, 2.5f * kDensity, rgb(235, 200, 110, 0.55f));
    arc(h * 0.6f, 1.0f * kDensity, rgb(235, 200, 110, 0.35f));
}

// Layers a shadow, a dark rim and a gradient face, each ending higher at the bottom, which makes
// the button look raised. wide changes nothing but the corner rounding; the width comes from the
// canvas.
void drawButton(Canvas& c, Rgba base, bool wide) {
    float w = c.width(), h = c.height(), r = h * (wide ? 0.3f : 0.35f);
    c.fill(roundRect(1, 4, w - 1, h - 1, r), solid(rgb(0, 0, 0, 0.4f)));
    c.fill(roundRect(1, 1, w - 1, h - 4, r), solid(shade(base, 0.5f)));
    c.fill(roundRect(3, 3, w - 3, h - 6, r - 2), vertical(shade(base, 1.35f), shade(base, 0.8f), 3, h - 6));
    // The shine on the upper half.
    c.fill(roundRect(6, 5, w - 6, h * 0.45f, r - 4), solid(rgb(255, 255, 255, 0.18f)));
}

void drawRoomButton(Canvas& c, char room) {
    static const std::map<char, Rgba> colours = {
        {'A', rgb(170, 100, 50)}, {'B', rgb(150, 160, 175)}, {'C', rgb(220, 170, 40)}, {'D', rgb(130, 60, 190)}};
    auto it = colours.find(room);
    // A letter outside the table still gets a button, in grey, and its medal shows the letter.
    Rgba base = it == colours.end() ? rgb(120, 120, 120) : it->second;
    drawButton(c, base, true);
    float h = c.height();
    // A medal at the left end with the room's letter.
    float cx = h * 0.62f, cy = h / 2 - 1.5f, r = h * 0.33f;
    c.fill(circle(cx, cy, r), vertical(rgb(255, 240, 180), kDarkGold, cy - r, cy + r));
    c.fill(circle(cx, cy, r * 0.8f), solid(shade(base, 0.7f)));
    std::string letter(1, room);
    text(c, letter, cx, cy, r * 1.2f, kWhite);
}

void drawDialog(Canvas& c) {
    float w = c.width(), h = c.height(), r = std::min(w, h) * 0.06f;
    c.fill(roundRect(0, 0, w, h, r), vertical(rgb(255, 230, 140), kDarkGold, 0, h));
    // Inset by 5 pixels over the golden rectangle, which leaves a border of that width.
    c.fill(roundRect(5, 5, w - 5, h - 5, r - 4), vertical(rgb(40, 30, 50), rgb(20, 14, 28), 0, h));
}

void drawSpeaker(Canvas& c, bool on) {
    float w = c.width(), h = c.height(), cx = w / 2, cy = h / 2, r = std::min(w, h) / 2 - 2;
    c.fill(circle(cx, cy, r), vertical(rgb(70, 80, 100), rgb(30, 34, 46), 0, h));
    c.fill(ring(cx, cy, r - 3, r), solid(rgb(230, 200, 120)));
    Shape body =
        unite(roundRect(w * 0.24f, h * 0.4f, w * 0.38f, h * 0.6f, 1),
              polygon({{w * 0.36f, h * 0.4f}, {w * 0.54f, h * 0.26f}, {w * 0.54f, h * 0.74f}, {w * 0.36f, h * 0.6f}}));
    c.fill(body, solid(kWhite));
    if (on) {
        // Two sound waves: bands around a point at the speaker's mouth with radii 0.16 w and 0.27
        // w, kept to the part right of 0.6 w so they do not run across the body.
        for (float rr : {0.16f, 0.27f}) {
            c.fill(
                [=](float x, float y) {
                    float d = std::hypot(x - w * 0.5f, y - cy);
                    return x > w * 0.6f && std::abs(d - w * rr) < w * 0.035f;
                },
                solid(kWhite));
        }
    } else {
        // Draws one diagonal of the mute cross. s is the slope's sign: points near u = v pass for
        // 1 and near u = -v for -1, inside a square centred at 0.72 w.
        auto bar = [&](float s) {
            c.fill(
                [=](float x, float y) {
                    float u = x - w * 0.72f, v = y - cy;
                    return std::abs(u) < w * 0.13f && std::abs(v) < w * 0.13f && std::abs(u - s * v) < w * 0.04f;
                },
                solid(rgb(240, 80, 80)));
        };
        bar(1);
        bar(-1);
    }
}

// The logo fills the canvas; scale below 1 leaves a margin around it.
void drawLogo(Canvas& c, float scale = 1.0f) {
    float w = c.width(), h = c.height(), cx = w / 2, cy = h / 2, r = std::min(w, h) / 2 * scale - 2;
    c.fill(circle(cx, cy, r), vertical(rgb(255, 230, 130), kDarkGold, 0, h));
    c.fill(circle(cx, cy, r * 0.88f), vertical(rgb(30, 110, 60), rgb(10, 50, 30), 0, h));
    for (int s = 1; s <= 4; ++s) {
        float a = static_cast<float>(M_PI) * (0.25f + 0.5f * s);
        c.fill(suitShape(s, cx + std::cos(a) * r * 0.6f, cy + std::sin(a) * r * 0.6f, r * 0.28f),
               solid(s == 1 || s == 3 ? rgb(230, 60, 60) : kWhite));
    }
    text(c, "21", cx, cy, r * 0.8f, rgb(255, 228, 110), false, rgb(60, 20, 0));
}

void drawPlaceholder(Canvas& c, const std::string& hint) {
    float w = c.width(), h = c.height();
    // An eighth of the shorter side but at least 8 pixels, so the check stays visible on tiny
    // sprites.
    float cell = std::max(8.0f, std::min(w, h) / 8);
    c.fill([&](float x, float y) { return (static_cast<int>(x / cell) + static_cast<int>(y / cell)) % 2 == 0; },
           solid(rgb(230, 0, 200)));
    // The opposite parity to the fill above, so the two together cover the canvas.
    c.fill([&](float x, float y) { return (static_cast<int>(x / cell) + static_cast<int>(y / cell)) % 2 == 1; },
           solid(rgb(40, 40, 40)));
    // The label shrinks as the hint grows: on 128 x 128 pixels a 3-letter hint is limited by the
    // height to 25.6, a 14-letter one by the width to 128 / 16 * 1.6 = 12.8. It does not go below
    // 10.
    text(c, "?" + hint, w / 2, h / 2, std::max(10.0f, std::min(h * 0.2f, w / (hint.size() + 2) * 1.6f)), kWhite, false,
         kBlack);
}

// Keeps empty pieces and returns at least one: "" gives one empty string and "a::b" gives "a", ""
// and "b". drawArt relies on this when it reads p[0] unchecked.
std::vector<std::string> split(const std::string& s, char sep) {
    std::vector<std::string> out;
    size_t start = 0;
    while (true) {
        size_t p = s.find(sep, start);
        out.push_back(s.substr(start, p == std::string::npos ? std::string::npos : p - start));
        if (p == std::string::npos) break;
        start = p + 1;
    }
    return out;
}

// Draws one picture from its hint; false for a hint this generator does not know.
bool drawArt(Canvas& c, const std::string& hint) {
    auto p = split(hint, ':');
    const std::string& kind = p[0];
    if (kind == "card" && p.size() == 3) {
        int suit = std::atoi(p[1].c_str()), rank = std::atoi(p[2].c_str());
        if (suit < 1 || suit > 4 || rank < 1 || rank > 13) return false;
        drawCard(c, suit, rank);
    } else if (kind == "back" && p.size() == 2) {
        drawBack(c, std::atoi(p[1].c_str()));
    } else if (kind == "chip" && p.size() == 3 && p[1] == "plain") {
        drawChip(c, p[2], true);
    } else if (kind == "chip") {
        drawChip(c, p.size() > 1 ? p[1] : "");
    } else if (kind == "badge" && p.size() == 2) {
        drawBadge(c, p[1]);
    } else if (kind == "mark" && p.size() == 2 && (p[1] == "win" || p[1] == "lose")) {
        drawMark(c, p[1] == "win");
    } else if ((kind == "bead" || kind == "ring") && p.size() == 2) {
        Rgba colour;
        if (!roadColour(p[1], colour)) return false;
        kind == "bead" ? drawBead(c, colour) : drawRing(c, colour);
    } else if (hint == "turn") {
        drawTurn(c);
    } else if (hint == "effect:blackjack") {
        drawEffect(c, rgb(200, 30, 40));
    } else if (hint == "effect:fivecard") {
        drawEffect(c, rgb(40, 90, 200));
    } else if (hint == "felt:plain") {
        drawFelt(c);
    } else if (kind == "button" && p.size() == 3 && p[1] == "room" && p[2].size() == 1) {
        drawRoomButton(c, p[2][0]);
    } else if (hint == "button:bet") {
        drawButton(c, rgb(200, 120, 30), false);
    } else if (hint == "button:action") {
        drawButton(c, rgb(40, 110, 190), false);
    } else if (hint == "button:menu") {
        drawButton(c, rgb(170, 40, 50), true);
    } else if (hint == "panel:dialog") {
        drawDialog(c);
    } else if (hint == "icon:sound-on" || hint == "icon:sound-off") {
        drawSpeaker(c, hint == "icon:sound-on");
    } else if (hint == "logo") {
        drawLogo(c);
    } else {
        return false;
    }
    return true;
}

// The quality the JPEG pictures (the felts) are written at: their fine grain and printed lines
// keep their look, at a fifth of the PNG's size.
constexpr int kJpegQuality = 95;

// Writes the picture drawn on c as file. A picture kept at one pixel per unit (unitsW x unitsH
// smaller than the canvas) is the same linear stretch the software renderer would make of the
// full-density picture when it draws it at that size, so the window draws the same pixels
// either way. jpeg: written as JPEG, for large opaque pictures; else PNG.
bool savePicture(const Canvas& c, const fs::path& file, int unitsW, int unitsH, bool jpeg) {
    std::vector<uint8_t> px = c.bytes();
    SDL_Surface* s =
        SDL_CreateRGBSurfaceWithFormatFrom(px.data(), c.width(), c.height(), 32, c.width() * 4, SDL_PIXELFORMAT_RGBA32);
    if (!s) return false;
    if (unitsW != c.width() || unitsH != c.height()) {
        SDL_Surface* small = SDL_CreateRGBSurfaceWithFormat(0, unitsW, unitsH, 32, SDL_PIXELFORMAT_RGBA32);
        bool stretched = small && SDL_SoftStretchLinear(s, nullptr, small, nullptr) == 0;
        SDL_FreeSurface(s);
        if (!stretched) {
            if (small) SDL_FreeSurface(small);
            return false;
        }
        s = small;
    }
    fs::create_directories(file.parent_path());
    bool ok =
        jpeg ? IMG_SaveJPG(s, file.string().c_str(), kJpegQuality) == 0 : IMG_SavePNG(s, file.string().c_str()) == 0;
    SDL_FreeSurface(s);
    return ok;
}

// A picture at the canvas's own size, as PNG (the icons).
bool savePng(const Canvas& c, const fs::path& file) { return savePicture(c, file, c.width(), c.height(), false); }

// The fonts have to be closed before TTF_Quit shuts the library down. Clearing the map keeps
// font() from returning a closed one.
void closeFonts() {
    for (auto& [px, f] : g_fonts) {
        if (f) TTF_CloseFont(f);
    }
    g_fonts.clear();
    TTF_Quit();
}

// The icon theme's sizes, and the window's own icon at one of them.
constexpr int kIconSizes[] = {16, 22, 24, 32, 48, 64, 128, 256};
constexpr int kWindowIconSize = 64;

int writeIcons(const fs::path& out) {
    for (int size : kIconSizes) {
        Canvas c(size, size);
        drawLogo(c);
        std::string px = std::to_string(size);
        fs::path file = out / "hicolor" / (px + "x" + px) / "apps" / "cardroom.png";
        if (!savePng(c, file)) {
            std::cerr << "cr_artgen: cannot write " << file << ": " << IMG_GetError() << "\n";
            return 1;
        }
        if (size == 256) fs::copy_file(file, out / "cardroom.png", fs::copy_options::overwrite_existing);
        if (size == kWindowIconSize) {
            // The window's icon is a BMP, which SDL reads itself: setting it loads no picture library.
            std::vector<uint8_t> bytes = c.bytes();
            SDL_Surface* s =
                SDL_CreateRGBSurfaceWithFormatFrom(bytes.data(), size, size, 32, size * 4, SDL_PIXELFORMAT_RGBA32);
            bool ok = s && SDL_SaveBMP(s, (out / "cardroom-window.bmp").string().c_str()) == 0;
            if (s) SDL_FreeSurface(s);
            if (!ok) {
                std::cerr << "cr_artgen: cannot write " << (out / "cardroom-window.bmp") << ": " << SDL_GetError()
                          << "\n";
                return 1;
            }
        }
    }
    std::ofstream svg(out / "cardroom.svg", std::ios::binary);
    svg << IconSvg();
    if (!svg) {
        std::cerr << "cr_artgen: cannot write " << (out / "cardroom.svg") << "\n";
        return 1;
    }
    return 0;
}

// The browser build's icons: 192 and 512 pixels, and a 512-pixel one for masks, whose shape the
// phone cuts out of the picture (a circle, a rounded square): the felt fills it and the logo
// stays inside the middle four fifths, which every mask keeps.
int writeWebIcons(const fs::path& out) {
    for (int size : {192, 512}) {
        Canvas c(size, size);
        drawLogo(c);
        fs::path file = out / ("cardroom-" + std::to_string(size) + ".png");
        if (!savePng(c, file)) {
            std::cerr << "cr_artgen: cannot write " << file << ": " << IMG_GetError() << "\n";
            return 1;
        }
    }
    constexpr int kMasked = 512;
    Canvas c(kMasked, kMasked);
    c.fill([](float, float) { return true; }, solid(rgb(10, 50, 30)));
    drawLogo(c, 0.78f);
    fs::path file = out / "cardroom-maskable-512.png";
    if (!savePng(c, file)) {
        std::cerr << "cr_artgen: cannot write " << file << ": " << IMG_GetError() << "\n";
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: cr_artgen RESOURCES OUT | cr_artgen --icons OUT | cr_artgen --web-icons OUT\n";
        return 2;
    }
    if (TTF_Init() != 0 || !findFont()) {
        std::cerr << "cr_artgen: no font covering Traditional Chinese was found (install fonts-noto-cjk)\n";
        return 1;
    }
    if (std::string(argv[1]) == "--icons" || std::string(argv[1]) == "--web-icons") {
        int code = std::string(argv[1]) == "--icons" ? writeIcons(argv[2]) : writeWebIcons(argv[2]);
        closeFonts();
        return code;
    }
    fs::path resources = argv[1], out = argv[2];
    int pictures = 0, warnings = 0;
    std::vector<fs::path> manifests;
    std::set<fs::path> keptPictures;
    for (const auto& entry : fs::recursive_directory_iterator(resources)) {
        std::string name = entry.path().filename().string();
        if (entry.is_regular_file() && name.size() > 13 && name.ends_with(".sprites.json"))
            manifests.push_back(entry.path());
    }
    std::sort(manifests.begin(), manifests.end());
    for (const fs::path& m : manifests) {
        std::string rel = fs::relative(m, resources).string();
        std::string set = rel.substr(0, rel.size() - std::string(".sprites.json").size());
        nlohmann::json j;
        try {
            std::ifstream in(m);
            j = nlohmann::json::parse(in);
        } catch (const std::exception& e) {
            std::cerr << "cr_artgen: " << rel << ": " << e.what() << "\n";
            return 1;
        }
        for (const auto& s : j.value("sprites", nlohmann::json::array())) {
            std::string name = s.at("name").get<std::string>();
            int w = s.value("w", 64), h = s.value("h", 64);
            std::string hint = s.value("art", "");
            // "density": 1 keeps a picture at one pixel per unit, the size it is drawn at in a
            // window of the logical screen's size (the felts: a whole screen at twice the density
            // was the largest part of decoding a screen); "format": "jpg" writes it as JPEG.
            int density = s.value("density", 0);
            std::string format = s.value("format", std::string("png"));
            if ((density != 0 && density != 1) || (format != "png" && format != "jpg")) {
                std::cerr << "cr_artgen: " << rel << ": " << name << ": density is 1 or absent, format png or jpg\n";
                return 1;
            }
            Canvas c(std::max(1, static_cast<int>(w * kDensity)), std::max(1, static_cast<int>(h * kDensity)));
            if (!drawArt(c, hint)) {
                std::cerr << "cr_artgen: warning: " << rel << ": " << name << ": unknown art hint \"" << hint
                          << "\"; drawing a placeholder\n";
                ++warnings;
                c = Canvas(c.width(), c.height());
                drawPlaceholder(c, hint.empty() ? name : hint);
            }
            fs::path file = out / set / (name + "." + format);
            bool written = density == 1 ? savePicture(c, file, w, h, format == "jpg")
                                        : savePicture(c, file, c.width(), c.height(), format == "jpg");
            if (!written) {
                std::cerr << "cr_artgen: cannot write " << file << ": " << IMG_GetError() << "\n";
                return 1;
            }
            keptPictures.insert(file);
            ++pictures;
        }
    }
    // Pictures an earlier build wrote that no manifest lists now (a picture in another format,
    // at another size, or one dropped) would be installed and shipped beside the others.
    for (const fs::path& m : manifests) {
        std::string rel = fs::relative(m, resources).string();
        fs::path dir = out / rel.substr(0, rel.size() - std::string(".sprites.json").size());
        std::error_code ec;
        for (const auto& entry : fs::directory_iterator(dir, ec)) {
            std::string ext = entry.path().extension().string();
            if (entry.is_regular_file() && (ext == ".png" || ext == ".jpg") && !keptPictures.count(entry.path())) {
                fs::remove(entry.path(), ec);
            }
        }
    }
    int clips = SynthesizeClips(resources / "Audio" / "clips.json", out / "Audio", warnings);
    if (clips < 0) return 1;
    std::cout << "cr_artgen: " << pictures << " pictures, " << clips << " clips";
    if (warnings) std::cout << ", " << warnings << " warnings";
    std::cout << "\n";
    closeFonts();
    return 0;
}
