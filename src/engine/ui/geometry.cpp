/*
 * Converts colours between text, HSV, float channels and a packed word, and boxes in transformed
 * rectangles. No state is kept, and unusable input gives a fallback value instead of an error.
 */
#include "engine/ui/geometry.h"

namespace eng {

namespace {
int hex_digit(char ch) {
    if (ch >= '0' && ch <= '9') return ch - '0';
    if (ch >= 'a' && ch <= 'f') return ch - 'a' + 10;
    if (ch >= 'A' && ch <= 'F') return ch - 'A' + 10;
    return -1;
}
}  // namespace

Color Color::hex(std::string_view text) {
    if (!text.empty() && text[0] == '#') text.remove_prefix(1);
    int digits[8];
    // Checked before the loop, so the index stays within the eight digits.
    if (text.size() != 3 && text.size() != 6 && text.size() != 8) return black();
    for (size_t i = 0; i < text.size(); ++i) {
        digits[i] = hex_digit(text[i]);
        if (digits[i] < 0) return black();
    }
    if (text.size() == 3) {
        // Times 17 doubles a digit: 8 becomes 136, which is 0x88.
        return Color(digits[0] * 17 / 255.0f, digits[1] * 17 / 255.0f, digits[2] * 17 / 255.0f);
    }
    auto byte = [&](int i) { return (digits[i * 2] * 16 + digits[i * 2 + 1]) / 255.0f; };
    return Color(byte(0), byte(1), byte(2), text.size() == 8 ? byte(3) : 1.0f);
}

Color Color::from_hsv(float h, float s, float v, float a) {
    // Wraps the hue into one turn, so -0.25 becomes 0.75.
    h = h - std::floor(h);
    float hh = h * 6.0f;
    int i = static_cast<int>(hh) % 6;
    float f = hh - std::floor(hh);
    // For h 0.55, s 0.5, v 0.9: hh is 3.3, so case 3 with f 0.3 gives (0.45, 0.765, 0.9).
    float p = v * (1 - s), q = v * (1 - s * f), t = v * (1 - s * (1 - f));
    switch (i) {
        case 0:
            return Color(v, t, p, a);
        case 1:
            return Color(q, v, p, a);
        case 2:
            return Color(p, v, t, a);
        case 3:
            return Color(p, q, v, a);
        case 4:
            return Color(t, p, v, a);
        default:
            return Color(v, p, q, a);
    }
}

float Color::h() const {
    float mx = std::max({r, g, b}), mn = std::min({r, g, b});
    float delta = mx - mn;
    // Greys have no hue; zero also avoids dividing by zero.
    if (delta <= 0.0f) return 0.0f;
    float h;
    if (mx == r) {
        h = (g - b) / delta;
    } else if (mx == g) {
        h = 2.0f + (b - r) / delta;
    } else {
        h = 4.0f + (r - g) / delta;
    }
    h /= 6.0f;
    // Reds with more blue than green come out negative.
    if (h < 0.0f) h += 1.0f;
    return h;
}

float Color::s() const {
    float mx = std::max({r, g, b}), mn = std::min({r, g, b});
    return mx > 0.0f ? (mx - mn) / mx : 0.0f;
}

float Color::v() const {
    return std::max({r, g, b});
}

uint32_t Color::to_rgba32() const {
    auto c = [](float x) {
        // Adding a half rounds to nearest: 0.5 gives 128.
        return static_cast<uint32_t>(std::clamp(x, 0.0f, 1.0f) * 255.0f + 0.5f);
    };
    return (c(r) << 24) | (c(g) << 16) | (c(b) << 8) | c(a);
}

Rect2 Transform2D::xform_rect(const Rect2& r) const {
    // After a rotation any corner may be the outermost, so all four are compared.
    Vec2 p0 = xform(r.position);
    Vec2 p1 = xform(Vec2(r.end().x, r.position.y));
    Vec2 p2 = xform(r.end());
    Vec2 p3 = xform(Vec2(r.position.x, r.end().y));
    Vec2 lo{std::min({p0.x, p1.x, p2.x, p3.x}), std::min({p0.y, p1.y, p2.y, p3.y})};
    Vec2 hi{std::max({p0.x, p1.x, p2.x, p3.x}), std::max({p0.y, p1.y, p2.y, p3.y})};
    return Rect2(lo, hi - lo);
}

}  // namespace eng
