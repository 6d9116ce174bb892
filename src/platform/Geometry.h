#pragma once
// Small value types shared by the scene tree, the renderer and the input.
#include <cstdint>

namespace zv {

struct Vec2 {
    float x = 0, y = 0;
};

struct Rect {
    float x = 0, y = 0, w = 0, h = 0;
    bool contains(Vec2 p) const { return p.x >= x && p.y >= y && p.x < x + w && p.y < y + h; }
    Vec2 center() const { return {x + w / 2, y + h / 2}; }
};

// A colour on the 0-255 scale. Scene files and the driver write it as [r, g, b, a].
struct Color {
    std::uint8_t r = 255, g = 255, b = 255, a = 255;
    bool operator==(const Color&) const = default;
    static Color rgb(int r, int g, int b, int a = 255) {
        return {static_cast<std::uint8_t>(r), static_cast<std::uint8_t>(g),
                static_cast<std::uint8_t>(b), static_cast<std::uint8_t>(a)};
    }
    // From 0..1 components, as game code often writes colours (1, 1, 1, 0.25).
    static Color unit(float r, float g, float b, float a = 1.0f);
};

inline Color Color::unit(float r, float g, float b, float a) {
    auto c = [](float v) {
        v = v < 0 ? 0 : (v > 1 ? 1 : v);
        return static_cast<std::uint8_t>(v * 255.0f + 0.5f);
    };
    return {c(r), c(g), c(b), c(a)};
}

// Where a node sits inside its parent: anchors are fractions of the parent's rectangle
// (0,0 top left; 1,1 bottom right), offsets are logical pixels added to the anchored edges.
struct RectSpec {
    float anchorMinX = 0, anchorMinY = 0, anchorMaxX = 1, anchorMaxY = 1;
    float left = 0, top = 0, right = 0, bottom = 0;
};

inline constexpr float kLogicalWidth = 1080.0f;
inline constexpr float kLogicalHeight = 1920.0f;

}  // namespace zv
