#pragma once
// Lays out a text in lines and renders it, white on transparent, into one surface. Colour is
// applied later through the vertex colours, so a colour change or a mesh modifier does not need
// the text to be rendered again.

#include <string>
#include <vector>

#include <SDL.h>
#include <SDL_ttf.h>

namespace plat::sdl {

class FontLibrary;

struct TextLine {
    SDL_Rect src;  // where the line sits in the surface, in pixels
};

struct RenderedText {
    SDL_Surface* surface = nullptr;  // owned by the caller once returned; nullptr for no text
    std::vector<TextLine> lines;
    int lineSkip = 0;
};

// Splits text at "\n" and wraps lines wider than wrapWidth pixels (0: no wrapping) where
// Unicode's line-breaking rules let a line break (plat::lineBreaks): after spaces, between
// ideographs, never before closing punctuation nor after opening punctuation.
std::vector<std::string> layoutLines(TTF_Font* font, const std::string& text, int wrapWidth);

// Renders the lines left-aligned into one surface; the caller places each line.
RenderedText renderText(TTF_Font* font, const std::string& text, int wrapWidth);

// The font size a one-line caption is drawn at so it fits a button: the given size when the
// text fits width (in the same units), else smaller, down to kCaptionFloor of it. pixelsPerUnit
// is the output density the text is measured at.
constexpr float kCaptionFloor = 0.6f;
float FitCaptionSize(FontLibrary& fonts, const std::string& text, float fontSize, float width, bool bold,
                     float pixelsPerUnit);

// The width of one line of text in units of fontSize's space, measured at pixelsPerUnit.
float textWidth(FontLibrary& fonts, const std::string& text, float fontSize, bool bold, float pixelsPerUnit);

}  // namespace plat::sdl
