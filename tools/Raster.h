#pragma once
// A small anti-aliased rasterizer for the generated art: shapes are coverage functions
// sampled 4 x 4 times per pixel and blended over an RGBA canvas.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

namespace artgen {

struct Rgba {
    float r = 0, g = 0, b = 0, a = 0;  // 0..1, straight alpha
};

inline Rgba rgb(int r, int g, int b, float a = 1) { return {r / 255.0f, g / 255.0f, b / 255.0f, a}; }
inline Rgba mix(Rgba x, Rgba y, float t) {
    return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
}
inline Rgba shade(Rgba c, float f) {
    return {std::min(1.0f, c.r * f), std::min(1.0f, c.g * f), std::min(1.0f, c.b * f), c.a};
}

// A point set in canvas coordinates (pixels, y down).
using Shape = std::function<bool(float x, float y)>;
// The colour of a point of a filled shape.
using Paint = std::function<Rgba(float x, float y)>;

inline Paint solid(Rgba c) {
    return [c](float, float) { return c; };
}
// A vertical gradient from top colour at y0 to bottom colour at y1.
inline Paint vertical(Rgba top, Rgba bottom, float y0, float y1) {
    return [=](float, float y) { return mix(top, bottom, std::clamp((y - y0) / (y1 - y0), 0.0f, 1.0f)); };
}

class Canvas {
public:
    Canvas(int w, int h) : w_(w), h_(h), px_(static_cast<size_t>(w) * h) {}
    int width() const { return w_; }
    int height() const { return h_; }
    Rgba& at(int x, int y) { return px_[static_cast<size_t>(y) * w_ + x]; }
    const Rgba& at(int x, int y) const { return px_[static_cast<size_t>(y) * w_ + x]; }

    // Blends colour c with coverage cov (0..1) over pixel (x, y).
    void blend(int x, int y, Rgba c, float cov) {
        if (x < 0 || y < 0 || x >= w_ || y >= h_) return;
        float a = c.a * cov;
        if (a <= 0) return;
        Rgba& d = at(x, y);
        float outA = a + d.a * (1 - a);
        if (outA <= 0) return;
        d.r = (c.r * a + d.r * d.a * (1 - a)) / outA;
        d.g = (c.g * a + d.g * d.a * (1 - a)) / outA;
        d.b = (c.b * a + d.b * d.a * (1 - a)) / outA;
        d.a = outA;
    }

    // Fills the shape within the bounding box [x0, x1) x [y0, y1).
    void fill(const Shape& inside, const Paint& paint, float x0 = 0, float y0 = 0, float x1 = 1e9f, float y1 = 1e9f) {
        int ix0 = std::max(0, static_cast<int>(std::floor(x0)));
        int iy0 = std::max(0, static_cast<int>(std::floor(y0)));
        int ix1 = std::min(w_, static_cast<int>(std::ceil(x1)));
        int iy1 = std::min(h_, static_cast<int>(std::ceil(y1)));
        for (int y = iy0; y < iy1; ++y) {
            for (int x = ix0; x < ix1; ++x) {
                // Pixels wholly inside or outside need no supersampling.
                bool c0 = inside(x + 0.125f, y + 0.125f), c1 = inside(x + 0.875f, y + 0.125f);
                bool c2 = inside(x + 0.125f, y + 0.875f), c3 = inside(x + 0.875f, y + 0.875f);
                if (c0 == c1 && c1 == c2 && c2 == c3 && inside(x + 0.5f, y + 0.5f) == c0) {
                    if (c0) blend(x, y, paint(x + 0.5f, y + 0.5f), 1.0f);
                    continue;
                }
                int hits = 0;
                for (int sy = 0; sy < 4; ++sy) {
                    for (int sx = 0; sx < 4; ++sx) {
                        if (inside(x + (sx + 0.5f) / 4, y + (sy + 0.5f) / 4)) ++hits;
                    }
                }
                if (hits) blend(x, y, paint(x + 0.5f, y + 0.5f), hits / 16.0f);
            }
        }
    }

    // RGBA bytes, row by row.
    std::vector<uint8_t> bytes() const {
        std::vector<uint8_t> out(px_.size() * 4);
        for (size_t i = 0; i < px_.size(); ++i) {
            out[i * 4 + 0] = static_cast<uint8_t>(std::lround(std::clamp(px_[i].r, 0.0f, 1.0f) * 255));
            out[i * 4 + 1] = static_cast<uint8_t>(std::lround(std::clamp(px_[i].g, 0.0f, 1.0f) * 255));
            out[i * 4 + 2] = static_cast<uint8_t>(std::lround(std::clamp(px_[i].b, 0.0f, 1.0f) * 255));
            out[i * 4 + 3] = static_cast<uint8_t>(std::lround(std::clamp(px_[i].a, 0.0f, 1.0f) * 255));
        }
        return out;
    }

private:
    int w_, h_;
    std::vector<Rgba> px_;
};

// ---- shapes ----
inline Shape circle(float cx, float cy, float r) {
    return [=](float x, float y) { return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r; };
}
inline Shape ring(float cx, float cy, float r0, float r1) {
    return [=](float x, float y) {
        float d = (x - cx) * (x - cx) + (y - cy) * (y - cy);
        return d >= r0 * r0 && d <= r1 * r1;
    };
}
inline Shape roundRect(float x0, float y0, float x1, float y1, float r) {
    // A radius over half the shorter side would leave the corners square (and an empty clamp
    // range): the corners meet in a half circle at most.
    r = std::max(0.0f, std::min(r, std::min(x1 - x0, y1 - y0) / 2));
    return [=](float x, float y) {
        if (x < x0 || x > x1 || y < y0 || y > y1) return false;
        float cx = std::clamp(x, x0 + r, x1 - r), cy = std::clamp(y, y0 + r, y1 - r);
        return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r;
    };
}
inline Shape polygon(std::vector<std::pair<float, float>> pts) {
    return [pts](float x, float y) {
        bool in = false;
        for (size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++) {
            auto [xi, yi] = pts[i];
            auto [xj, yj] = pts[j];
            if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi) in = !in;
        }
        return in;
    };
}
inline Shape unite(Shape a, Shape b) {
    return [=](float x, float y) { return a(x, y) || b(x, y); };
}
inline Shape subtract(Shape a, Shape b) {
    return [=](float x, float y) { return a(x, y) && !b(x, y); };
}

// The four suits, centred on (cx, cy), s the height of the mark.
inline Shape heart(float cx, float cy, float s) {
    float r = s * 0.27f;
    Shape lobes = unite(circle(cx - r * 0.95f, cy - s * 0.18f, r), circle(cx + r * 0.95f, cy - s * 0.18f, r));
    Shape point = polygon({{cx - r * 1.93f, cy - s * 0.10f}, {cx + r * 1.93f, cy - s * 0.10f}, {cx, cy + s * 0.5f}});
    return unite(lobes, point);
}
inline Shape diamond(float cx, float cy, float s) {
    return polygon({{cx, cy - s * 0.5f}, {cx + s * 0.36f, cy}, {cx, cy + s * 0.5f}, {cx - s * 0.36f, cy}});
}
inline Shape spade(float cx, float cy, float s) {
    float r = s * 0.25f;
    Shape lobes = unite(circle(cx - r * 0.95f, cy + s * 0.08f, r), circle(cx + r * 0.95f, cy + s * 0.08f, r));
    Shape point = polygon({{cx - r * 1.9f, cy + s * 0.02f}, {cx + r * 1.9f, cy + s * 0.02f}, {cx, cy - s * 0.5f}});
    Shape stem = polygon({{cx, cy + s * 0.05f}, {cx + s * 0.16f, cy + s * 0.5f}, {cx - s * 0.16f, cy + s * 0.5f}});
    return unite(unite(lobes, point), stem);
}
inline Shape club(float cx, float cy, float s) {
    float r = s * 0.21f;
    Shape leaves = unite(circle(cx, cy - s * 0.25f, r),
                         unite(circle(cx - s * 0.23f, cy + s * 0.07f, r), circle(cx + s * 0.23f, cy + s * 0.07f, r)));
    Shape middle = circle(cx, cy, r * 0.6f);
    Shape stem = polygon({{cx, cy - s * 0.05f}, {cx + s * 0.15f, cy + s * 0.5f}, {cx - s * 0.15f, cy + s * 0.5f}});
    return unite(unite(leaves, middle), stem);
}

}  // namespace artgen
