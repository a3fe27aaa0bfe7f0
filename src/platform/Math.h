#pragma once
// Small value types shared by the engine layer.

#include <cstdint>

namespace plat {

struct Vec3 {
    float x = 0;
    float y = 0;
    float z = 0;

    Vec3 operator+(const Vec3& o) const { return {x + o.x, y + o.y, z + o.z}; }
    Vec3 operator-(const Vec3& o) const { return {x - o.x, y - o.y, z - o.z}; }
    Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
    // Component-wise product, used to apply a scale to an offset.
    Vec3 mul(const Vec3& o) const { return {x * o.x, y * o.y, z * o.z}; }
    bool operator==(const Vec3&) const = default;
};

// An RGBA colour with 8-bit channels.
struct Color {
    uint8_t r = 255;
    uint8_t g = 255;
    uint8_t b = 255;
    uint8_t a = 255;
    bool operator==(const Color&) const = default;
};

// Linear interpolation of two colours, t in [0, 1].
Color lerpColor(Color a, Color b, float t);

}  // namespace plat
