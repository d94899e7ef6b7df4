/*
 * Does the arithmetic for layout and drawing: a rectangle is a corner plus a size, a colour is
 * four floats, and a transform is a 2 by 3 matrix. Operations return new values and leave their
 * operands alone. Nothing is clamped or checked on the way in, so sizes may go negative and
 * channels may leave 0..1; to_rgba32 clamps at the end.
 */
#pragma once
// Small 2D value types used by the interface: points, rectangles, colours and affine
// transforms. Plain structs so layout code reads like arithmetic.
#include <glm/vec2.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string_view>

namespace eng {

using Vec2 = glm::vec2;

struct Rect2 {
    Vec2 position{0.0f, 0.0f};
    Vec2 size{0.0f, 0.0f};

    Rect2() = default;
    Rect2(Vec2 p, Vec2 s) : position(p), size(s) {}
    Rect2(float x, float y, float w, float h) : position(x, y), size(w, h) {}

    Vec2 end() const { return position + size; }
    Vec2 center() const { return position + size * 0.5f; }
    bool has_point(Vec2 p) const {
        // The left and top edges belong to the rectangle, the right and bottom do not, so
        // neighbours never share a point: (0, 0, 10, 10) holds (0, 0) but not (10, 5).
        return p.x >= position.x && p.y >= position.y && p.x < position.x + size.x &&
               p.y < position.y + size.y;
    }
    bool has_area() const { return size.x > 0.0f && size.y > 0.0f; }
    bool intersects(const Rect2& o) const {
        // Strict comparisons, so rectangles that only touch along an edge do not intersect.
        return position.x < o.position.x + o.size.x && o.position.x < position.x + size.x &&
               position.y < o.position.y + o.size.y && o.position.y < position.y + size.y;
    }
    Rect2 intersection(const Rect2& o) const {
        Vec2 a{std::max(position.x, o.position.x), std::max(position.y, o.position.y)};
        Vec2 b{std::min(end().x, o.end().x), std::min(end().y, o.end().y)};
        // Without overlap the size is zero, never negative, so has_area() on the result answers
        // whether there was any.
        if (b.x <= a.x || b.y <= a.y) return Rect2(a, Vec2(0.0f));
        return Rect2(a, b - a);
    }
    // An empty rectangle still counts by its position: merging a default one with (10, 10, 5, 5)
    // gives (0, 0, 15, 15).
    Rect2 merge(const Rect2& o) const {
        Vec2 a{std::min(position.x, o.position.x), std::min(position.y, o.position.y)};
        Vec2 b{std::max(end().x, o.end().x), std::max(end().y, o.end().y)};
        return Rect2(a, b - a);
    }
    Rect2 grow(float by) const { return grow_sides(by, by, by, by); }
    // Negative amounts shrink, and large ones can make the size negative.
    Rect2 grow_sides(float left, float top, float right, float bottom) const {
        return Rect2(position.x - left, position.y - top, size.x + left + right,
                     size.y + top + bottom);
    }
    bool operator==(const Rect2& o) const { return position == o.position && size == o.size; }
};

// Straight (not premultiplied) RGBA, components 0..1.
struct Color {
    float r = 1.0f, g = 1.0f, b = 1.0f, a = 1.0f;

    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}

    // "#rgb", "#rrggbb" or "#rrggbbaa" (the hash is optional); anything else is opaque black.
    static Color hex(std::string_view text);
    static Color from_hsv(float h, float s, float v, float a = 1.0f);
    static Color rgba8(uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255) {
        return Color(r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f);
    }
    static constexpr Color transparent() { return Color(0, 0, 0, 0); }
    static constexpr Color white() { return Color(1, 1, 1, 1); }
    static constexpr Color black() { return Color(0, 0, 0, 1); }

    float h() const;
    float s() const;
    float v() const;
    Color with_alpha(float alpha) const { return Color(r, g, b, alpha); }
    // t is not clamped, so values outside 0..1 go beyond the two colours.
    Color lerp(const Color& o, float t) const {
        return Color(r + (o.r - r) * t, g + (o.g - g) * t, b + (o.b - b) * t, a + (o.a - a) * t);
    }
    Color operator*(const Color& o) const { return Color(r * o.r, g * o.g, b * o.b, a * o.a); }
    // Scales alpha too; use with_alpha to change opacity alone.
    Color operator*(float k) const { return Color(r * k, g * k, b * k, a * k); }
    Color operator+(const Color& o) const { return Color(r + o.r, g + o.g, b + o.b, a + o.a); }
    bool operator==(const Color& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
    uint32_t to_rgba32() const;
};

// 2D affine transform: x' = a*x + c*y + tx, y' = b*x + d*y + ty.
struct Transform2D {
    float a = 1.0f, b = 0.0f, c = 0.0f, d = 1.0f, tx = 0.0f, ty = 0.0f;

    static Transform2D translation(Vec2 t) { return Transform2D{1, 0, 0, 1, t.x, t.y}; }
    static Transform2D scaling(Vec2 s) { return Transform2D{s.x, 0, 0, s.y, 0, 0}; }
    static Transform2D rotation(float radians) {
        float cs = std::cos(radians), sn = std::sin(radians);
        return Transform2D{cs, sn, -sn, cs, 0, 0};
    }
    // Position, then rotation and scale about a pivot given in local coordinates.
    static Transform2D compose(Vec2 position, float rotation, Vec2 scale, Vec2 pivot) {
        // Read from right to left: move the pivot to the origin, scale, rotate, move back. With
        // position (100, 0), pivot (10, 10) and scale 2, the point (0, 0) lands on (90, -10), and
        // the pivot itself on (110, 10).
        return translation(position + pivot) * Transform2D::rotation(rotation) * scaling(scale) *
               translation(-pivot);
    }

    Vec2 xform(Vec2 p) const { return Vec2(a * p.x + c * p.y + tx, b * p.x + d * p.y + ty); }
    Vec2 basis_xform(Vec2 v) const { return Vec2(a * v.x + c * v.y, b * v.x + d * v.y); }
    // The right operand is applied first, so parent * child maps child coordinates outwards.
    Transform2D operator*(const Transform2D& o) const {
        return Transform2D{a * o.a + c * o.b, b * o.a + d * o.b,        a * o.c + c * o.d,
                           b * o.c + d * o.d, a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
    }
    Transform2D inverse() const {
        float det = a * d - b * c;
        // A transform flattened by zero scale has no inverse; the caller gets the identity and no
        // other sign of it.
        if (std::fabs(det) < 1e-12f) return Transform2D{};
        float id = 1.0f / det;
        Transform2D r{d * id, -b * id, -c * id, a * id, 0, 0};
        // The inverted basis has to exist first, since the old offset is sent through it and
        // negated.
        r.tx = -(r.a * tx + r.c * ty);
        r.ty = -(r.b * tx + r.d * ty);
        return r;
    }
    // Lengths of the two basis columns, so mirroring is lost and the result is not negative.
    Vec2 scale_factor() const { return Vec2(std::sqrt(a * a + b * b), std::sqrt(c * c + d * d)); }
    // An exact test: a quarter turn also answers false.
    bool is_axis_aligned() const { return b == 0.0f && c == 0.0f; }
    // Bounding box of a transformed rectangle.
    Rect2 xform_rect(const Rect2& r) const;
};

}  // namespace eng
