/*
 * Turns a string into lines and the lines into one white-on-transparent surface, and measures text
 * so a caption can be shrunk to its box. renderText takes its lines from layoutLines, which cuts
 * at newlines and passes each piece to wrapLine when there is a width to wrap to. FitCaptionSize
 * repeats textWidth at falling sizes until the text fits. Nothing is kept between calls.
 */
#include "platform/sdl/Text.h"

#include <algorithm>
#include <cmath>

#include "platform/LocaleText.h"
#include "platform/sdl/Fonts.h"

namespace plat::sdl {

namespace {

// A string that cannot be measured counts as 0 wide, so wrapLine takes it as fitting and stops
// cutting.
int widthOf(TTF_Font* font, const std::string& s) {
    int w = 0, h = 0;
    if (s.empty() || TTF_SizeUTF8(font, s.c_str(), &w, &h) != 0) return 0;
    return w;
}

void wrapLine(TTF_Font* font, const std::string& line, int wrapWidth, std::vector<std::string>& out) {
    std::string rest = line;
    // out already holds the lines of earlier paragraphs, so only its growth tells whether this one
    // has produced a line.
    size_t before = out.size();
    while (!rest.empty() && widthOf(font, rest) > wrapWidth) {
        // The last place a line may break (Unicode's rules: after a space, between ideographs,
        // never before closing punctuation) whose line fits.
        std::vector<size_t> breaks = lineBreaks(rest);
        size_t best = 0;
        for (size_t at : breaks) {
            if (widthOf(font, rest.substr(0, at)) > wrapWidth) break;
            best = at;
        }
        // One word wider than the box: it stays whole.
        if (best == 0) best = breaks.empty() ? rest.size() : breaks.front();
        std::string head = rest.substr(0, best);
        while (!head.empty() && head.back() == ' ') head.pop_back();
        out.push_back(head);
        rest = rest.substr(best);
        while (!rest.empty() && rest.front() == ' ') rest.erase(rest.begin());
    }
    // An empty line (a paragraph break) is kept as a line of its own.
    if (!rest.empty() || out.size() == before) out.push_back(rest);
}

}  // namespace

std::vector<std::string> layoutLines(TTF_Font* font, const std::string& text, int wrapWidth) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (true) {
        size_t nl = text.find('\n', start);
        std::string line = text.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
        // Text with "\r\n" ends leaves the "\r" on the piece, where it would be measured and
        // drawn.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (wrapWidth > 0 && font) {
            wrapLine(font, line, wrapWidth, lines);
        } else {
            lines.push_back(line);
        }
        if (nl == std::string::npos) break;
        // A final newline leaves start at the text's end, so "a\n" gives "a" and an empty line.
        start = nl + 1;
    }
    return lines;
}

RenderedText renderText(TTF_Font* font, const std::string& text, int wrapWidth) {
    RenderedText out;
    if (!font || text.empty()) return out;
    std::vector<std::string> lines = layoutLines(font, text, wrapWidth);
    out.lineSkip = TTF_FontLineSkip(font);
    std::vector<SDL_Surface*> rendered;
    int width = 1;
    for (const auto& line : lines) {
        SDL_Surface* s = nullptr;
        if (!line.empty()) s = TTF_RenderUTF8_Blended(font, line.c_str(), SDL_Color{255, 255, 255, 255});
        // Empty lines push a null surface too, which keeps rendered in step with lines: the index
        // below gives the row.
        rendered.push_back(s);
        if (s) width = std::max(width, s->w);
    }
    // Rows are lineSkip apart: three lines at 20 pixels give a height of 60, with tops at 0, 20
    // and 40.
    int height = std::max(1, out.lineSkip * static_cast<int>(lines.size()));
    out.surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!out.surface) {
        for (auto* s : rendered) SDL_FreeSurface(s);
        return out;
    }
    SDL_FillRect(out.surface, nullptr, SDL_MapRGBA(out.surface->format, 255, 255, 255, 0));
    for (size_t i = 0; i < rendered.size(); ++i) {
        int y = static_cast<int>(i) * out.lineSkip;
        SDL_Surface* s = rendered[i];
        int w = s ? s->w : 0;
        if (s) {
            // Copies the glyphs' alpha as it is instead of blending it into the transparent
            // background.
            SDL_SetSurfaceBlendMode(s, SDL_BLENDMODE_NONE);
            // A glyph surface taller than the row is cut off at lineSkip, so it stays out of the
            // next line's source rectangle.
            SDL_Rect dst{0, y, s->w, std::min(s->h, out.lineSkip)};
            SDL_Rect src{0, 0, s->w, dst.h};
            SDL_BlitSurface(s, &src, out.surface, &dst);
            SDL_FreeSurface(s);
        }
        out.lines.push_back({SDL_Rect{0, y, w, out.lineSkip}});
    }
    return out;
}

float textWidth(FontLibrary& fonts, const std::string& text, float fontSize, bool bold, float pixelsPerUnit) {
    // Measured at a whole pixel size, then scaled back: size 14 at 1.5 pixels per unit is 21
    // pixels, and a width of 63 pixels returns 42. A size that rounds below 1 pixel gives 0.
    int px = static_cast<int>(std::lround(fontSize * pixelsPerUnit));
    TTF_Font* font = px >= 1 ? fonts.font(px, bold, text) : nullptr;
    int w = 0, h = 0;
    if (!font || TTF_SizeUTF8(font, text.c_str(), &w, &h) != 0) return 0;
    return static_cast<float>(w) / pixelsPerUnit;
}

float FitCaptionSize(FontLibrary& fonts, const std::string& text, float fontSize, float width, bool bold,
                     float pixelsPerUnit) {
    float w = textWidth(fonts, text, fontSize, bold, pixelsPerUnit);
    if (w <= width || w <= 0) return fontSize;
    // Glyph widths grow with the size in steps of whole pixels: try the estimate, then go down.
    float size = std::max(fontSize * kCaptionFloor, fontSize * width / w);
    // Size 20 measuring 100 for a width of 80 starts at 16; at 2 pixels per unit it drops by 0.5,
    // one pixel, each time, and ends at 12 even if the text is still too wide.
    while (size > fontSize * kCaptionFloor && textWidth(fonts, text, size, bold, pixelsPerUnit) > width) {
        size = std::max(fontSize * kCaptionFloor, size - 1.0f / pixelsPerUnit);
    }
    return size;
}

}  // namespace plat::sdl
