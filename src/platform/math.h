// Small value types shared by the whole engine: vectors, colours, rectangles.
#pragma once
#include <cmath>
#include <cstdint>

namespace fh {

struct Vec2 {
    float x = 0, y = 0;
    constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
    constexpr bool operator==(const Vec2&) const = default;
};

/// World positions keep a z for parity with authored data; drawing ignores it.
struct Vec3 {
    float x = 0, y = 0, z = 0;
    constexpr Vec3 operator+(Vec3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vec3 operator-(Vec3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vec2 xy() const { return {x, y}; }
    constexpr bool operator==(const Vec3&) const = default;
};

/// 8-bit RGBA colour.
struct Color {
    uint8_t r = 255, g = 255, b = 255, a = 255;
    constexpr bool operator==(const Color&) const = default;
};

/// Axis-aligned rectangle given by its centre and full size, in world units.
struct Rect {
    Vec2 centre;
    Vec2 size;
    bool contains(Vec2 p) const {
        return std::fabs(p.x - centre.x) <= size.x * 0.5f && std::fabs(p.y - centre.y) <= size.y * 0.5f;
    }
    bool overlaps(const Rect& o) const {
        return std::fabs(centre.x - o.centre.x) * 2 < size.x + o.size.x &&
               std::fabs(centre.y - o.centre.y) * 2 < size.y + o.size.y;
    }
};

inline float lerp(float a, float b, float t) { return a + (b - a) * t; }

}  // namespace fh
