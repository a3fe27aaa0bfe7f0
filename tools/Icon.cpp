/*
 * Builds the SVG text of a round emblem piece by piece and returns it as one string. Later
 * elements paint over earlier ones, so the order of appending is the stacking order: rim disc,
 * face disc, suits, number. Positions derive from the side of 256 through the centre c and radius
 * r, and suitPath supplies unit-sized outlines that are scaled into place.
 */
#include "Icon.h"

#include <cmath>
#include <cstdio>

namespace artgen {

namespace {

// Suit outlines in a box of -1 .. 1 with y down; 1 diamonds, 2 clubs, 3 hearts, 4 spades.
const char* suitPath(int suit) {
    switch (suit) {
        case 1:
            return "M0,-1 L0.72,0 L0,1 L-0.72,0 Z";
        case 2:
            // SVG drops an arc whose end points coincide, so each circle ends 0.001 beside its
            // start and the large-arc flag sends it the long way round.
            return "M0,-0.85 a0.4,0.4 0 1,1 0.001,0 Z M-0.45,-0.25 a0.4,0.4 0 1,1 0.001,0 Z "
                   "M0.45,-0.25 a0.4,0.4 0 1,1 0.001,0 Z M-0.1,0.05 L0.1,0.05 L0.3,0.95 L-0.3,0.95 Z";
        case 3:
            return "M0,0.9 C-0.1,0.75 -1,0.2 -1,-0.35 C-1,-0.85 -0.35,-1.05 0,-0.55 "
                   "C0.35,-1.05 1,-0.85 1,-0.35 C1,0.2 0.1,0.75 0,0.9 Z";
        default:
            return "M0,-0.95 C0.1,-0.8 1,-0.3 1,0.2 C1,0.65 0.4,0.8 0.1,0.45 L0.3,0.95 L-0.3,0.95 "
                   "L-0.1,0.45 C-0.4,0.8 -1,0.65 -1,0.2 C-1,-0.3 -0.1,-0.8 0,-0.95 Z";
    }
}

}  // namespace

std::string IconSvg() {
    const double size = 256, c = size / 2, r = c - 2;
    std::string svg;
    char buf[512];
    std::snprintf(buf, sizeof buf,
                  "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                  "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%g\" height=\"%g\" viewBox=\"0 0 %g %g\">\n",
                  size, size, size, size);
    svg += buf;
    svg +=
        "  <defs>\n"
        "    <linearGradient id=\"rim\" x1=\"0\" y1=\"0\" x2=\"0\" y2=\"1\">\n"
        "      <stop offset=\"0\" stop-color=\"#ffe682\"/><stop offset=\"1\" stop-color=\"#966414\"/>\n"
        "    </linearGradient>\n"
        "    <linearGradient id=\"face\" x1=\"0\" y1=\"0\" x2=\"0\" y2=\"1\">\n"
        "      <stop offset=\"0\" stop-color=\"#1e6e3c\"/><stop offset=\"1\" stop-color=\"#0a321e\"/>\n"
        "    </linearGradient>\n"
        "  </defs>\n";
    // The face covers all but the outer 12% of the rim disc: radius 110.88 over 126 leaves a gold
    // band about 15 wide.
    std::snprintf(buf, sizeof buf,
                  "  <circle cx=\"%g\" cy=\"%g\" r=\"%g\" fill=\"url(#rim)\"/>\n"
                  "  <circle cx=\"%g\" cy=\"%g\" r=\"%g\" fill=\"url(#face)\"/>\n",
                  c, c, r, c, c, r * 0.88);
    svg += buf;
    for (int s = 1; s <= 4; ++s) {
        // Quarter turns starting on a diagonal. With y down, suit 1 at 135 degrees lands lower
        // left, near (74.5, 181.5), and the others follow clockwise.
        double a = M_PI * (0.25 + 0.5 * s);
        double x = c + std::cos(a) * r * 0.6, y = c + std::sin(a) * r * 0.6;
        std::snprintf(buf, sizeof buf, "  <path transform=\"translate(%.2f %.2f) scale(%.2f)\" fill=\"%s\" d=\"", x, y,
                      r * 0.15, s == 1 || s == 3 ? "#e63c3c" : "#ffffff");
        svg += buf;
        svg += suitPath(s);
        svg += "\"/>\n";
    }
    // The y of SVG text is its baseline, so it sits 0.36 of the font size below the centre to make
    // the digits look centred.
    std::snprintf(buf, sizeof buf,
                  "  <text x=\"%g\" y=\"%g\" font-family=\"sans-serif\" font-weight=\"bold\" font-size=\"%g\" "
                  "text-anchor=\"middle\" fill=\"#ffe46e\" stroke=\"#3c1400\" "
                  "stroke-width=\"%g\">21</text>\n",
                  c, c + r * 0.8 * 0.36, r * 0.8, r * 0.05);
    svg += buf;
    svg += "</svg>\n";
    return svg;
}

}  // namespace artgen
