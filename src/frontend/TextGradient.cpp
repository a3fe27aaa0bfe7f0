#include "frontend/TextGradient.h"

#include <cstdint>

void TextGradient::Bind(plat::Fields& f) {
    f.color("topColor", topColor);
    f.color("bottomColor", bottomColor);
}

void TextGradient::Awake() {
    if (plat::Label* label = element().label()) {
        label->modifier = this;
        ++label->revision;
    }
}

void TextGradient::OnDestroy() {
    plat::Label* label = element().label();
    if (label && label->modifier == this) {
        label->modifier = nullptr;
        ++label->revision;
    }
}

namespace {

uint8_t blend(uint8_t bottom, uint8_t top, float t) {
    // Single precision, truncated toward zero; t is within [0, 1], so the result is a channel.
    float v = static_cast<float>(bottom) + static_cast<float>(static_cast<int>(top) - static_cast<int>(bottom)) * t;
    return static_cast<uint8_t>(static_cast<int>(v));
}

}  // namespace

void TextGradient::ModifyMesh(std::vector<plat::UiVertex>& vertices) {
    if (vertices.empty()) return;
    float bottom = vertices[0].position.y;
    float top = bottom;
    for (const auto& v : vertices) {
        if (v.position.y < bottom) bottom = v.position.y;
        if (v.position.y > top) top = v.position.y;
    }
    float extent = top - bottom;
    for (auto& v : vertices) {
        // Clamped; a block of no height, or a position that is not a number, gives the bottom
        // colour.
        float t = extent > 0.0f ? (v.position.y - bottom) / extent : 0.0f;
        if (!(t >= 0.0f)) t = 0.0f;
        if (t > 1.0f) t = 1.0f;
        v.color = plat::Color{blend(bottomColor.r, topColor.r, t), blend(bottomColor.g, topColor.g, t),
                              blend(bottomColor.b, topColor.b, t), blend(bottomColor.a, topColor.a, t)};
    }
}
