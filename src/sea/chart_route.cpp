/*
 * Splits the shortest trip across a map whose opposite edges join into pieces that stay inside it,
 * then draws them with arrows, edge markers and labels. The piece list from segments feeds both
 * line and portals, in map units that Surface::project turns into canvas positions. Each label
 * passes through tag, which shortens its text, looks for a free spot and returns the box it took,
 * so that later labels can avoid it. Without a canvas nothing is drawn, but label boxes are still
 * computed.
 */
#include "sea/chart_route.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/ui/canvas.h"
#include "engine/ui/font.h"
#include "sea/chart_symbols.h"
#include "shell/trade_art.h"

namespace game::ChartRoute {

namespace {

using eng::Color;
using eng::Rect2;
using eng::Vec2;

Color faded(Color c, float share) {
    c.a *= share;
    return c;
}

// Code points of a UTF-8 text, as byte offsets of their starts.
std::vector<size_t> starts(std::string_view s) {
    std::vector<size_t> out;
    for (size_t i = 0; i < s.size(); ++i) {
        // UTF-8 continuation bytes look like 10xxxxxx, so any other byte begins a code point: "A…"
        // gives offsets 0 and 1 although it is four bytes long.
        if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) out.push_back(i);
    }
    return out;
}

// The inner max keeps each upper limit from falling below the lower one, which std::clamp
// requires. A box larger than the bounds is therefore pinned to their top left.
Rect2 clamp_into(Rect2 box, const Rect2& bounds) {
    box.position.x = std::clamp(box.position.x, bounds.position.x,
                                std::max(bounds.position.x, bounds.end().x - box.size.x));
    box.position.y = std::clamp(box.position.y, bounds.position.y,
                                std::max(bounds.position.y, bounds.end().y - box.size.y));
    return box;
}

bool free_of(const Rect2& box, const std::vector<Rect2>& occupied) {
    for (const Rect2& o : occupied) {
        if (box.intersects(o.grow(3.0f))) return false;
    }
    return true;
}

}  // namespace

float Surface::text_width(std::string_view text, int size) const {
    if (font) return font->measure(text, size);
    // Without a font each code point counts as a full square of the text size, so three characters
    // at 13 measure 39.
    return static_cast<float>(starts(text).size()) * static_cast<float>(size);
}

// Maps v into [-limit, limit): with limit 100, 130 becomes -70, and 100 itself becomes -100.
double wrap(double v, double limit) {
    double side = limit * 2.0;
    return v - side * std::floor((v + limit) / side);
}

glm::vec2 wrapped_offset(glm::vec2 a, glm::vec2 b, float limit) {
    return {float(wrap(double(b.x) - a.x, limit)), float(wrap(double(b.y) - a.y, limit))};
}

// With limit 100, a trip from x 90 to -90 has dx 20, not -180. The first pass reaches the edge at
// f 0.5 and yields 90 to 100; the second starts at -100 and yields -100 to -90. Neither axis moves
// more than one limit, so each edge pair is crossed at most once and three passes suffice.
std::vector<Piece> segments(glm::vec2 origin, glm::vec2 target, float limit) {
    const double l = limit;
    double sx = wrap(origin.x, l), sz = wrap(origin.y, l);
    double ex = wrap(target.x, l), ez = wrap(target.y, l);
    double dx = wrap(ex - sx, l), dz = wrap(ez - sz, l);
    std::vector<Piece> out;
    for (int pass = 0; pass < 3; ++pass) {
        double f = 1.0;
        if (std::abs(dx) >= 0.00001) f = std::min(f, ((dx > 0 ? l : -l) - sx) / dx);
        if (std::abs(dz) >= 0.00001) f = std::min(f, ((dz > 0 ? l : -l) - sz) / dz);
        f = std::clamp(f, 0.0, 1.0);
        double cx = sx + dx * f, cz = sz + dz * f;
        out.push_back({glm::vec2(float(sx), float(sz)), glm::vec2(float(cx), float(cz))});
        if (f >= 0.999999) {
            // A target on the edge can be reached from the opposite side: from 90 to 100 the path
            // stops at 100 while the wrapped target is -100. The zero-length piece records that
            // jump for portals, and line skips it as too short.
            if (std::hypot(cx - ex, cz - ez) > 0.01) {
                glm::vec2 end{float(ex), float(ez)};
                out.push_back({end, end});
            }
            break;
        }
        dx *= 1.0 - f;
        dz *= 1.0 - f;
        sx = cx;
        sz = cz;
        // Only a point heading outward changes sides; one that lies on the edge but moves inward
        // or along it stays put.
        if (std::abs(std::abs(sx) - l) <= 0.001 && sx * dx > 0) sx = -sx;
        if (std::abs(std::abs(sz) - l) <= 0.001 && sz * dz > 0) sz = -sz;
    }
    return out;
}

void line(const Surface& chart, const std::vector<Piece>& parts, bool small) {
    if (!chart.canvas) return;
    eng::Canvas& c = *chart.canvas;
    for (const Piece& p : parts) {
        Vec2 a = chart.project(p.first), b = chart.project(p.second);
        float len = glm::length(b - a);
        if (len < 1.0f) continue;
        c.draw_line(a, b, Color::hex("#0a242bd0"), small ? 4.0f : 5.0f);
        if (small) {
            c.draw_line(a, b, Color::hex("#f1c879aa"), 1.2f);
            continue;
        }
        c.draw_line(a, b, Color::hex("#ad905650"), 3.0f);
        c.draw_dashed_line(a, b, GOLD, 2.0f, 9.0f, 9.0f);
        if (len > 28.0f) {
            // Arrows sit at the middle of equal shares: 170 pixels gives two, at a quarter and
            // three quarters of the way.
            int n = std::max(1, static_cast<int>(std::floor(len / 85.0f)));
            for (int i = 0; i < n; ++i) {
                float t = (static_cast<float>(i) + 0.5f) / static_cast<float>(n);
                arrow(chart, a + (b - a) * t, b - a, GOLD, 5.0f);
            }
        }
    }
}

void arrow(const Surface& chart, Vec2 center, Vec2 direction, const Color& color, float extent) {
    // A near-zero direction has no heading, and normalizing it could give NaN points.
    if (!chart.canvas || glm::dot(direction, direction) < 0.001f) return;
    Vec2 a = glm::normalize(direction);
    Vec2 b(-a.y, a.x);
    std::vector<Vec2> pts = {center - a * extent + b * 0.7f * extent, center + a * extent,
                             center - a * extent - b * 0.7f * extent};
    chart.canvas->draw_polyline(pts, INK, 4.0f);
    chart.canvas->draw_polyline(pts, color, 2.0f);
}

std::string fit_text(const Surface& chart, std::string_view value, float max_width) {
    std::string text(value);
    while (chart.text_width(text, 13) > max_width) {
        // Cutting at the second-last code point also removes the previous ellipsis, so each
        // further pass costs one character: "ABCDE", "ABC…", "AB…". It stops at two code points,
        // even if those are still too wide.
        auto s = starts(text);
        if (s.size() <= 2) break;
        text = text.substr(0, s[s.size() - 2]) + "…";
    }
    return text;
}

Rect2 place_box(const Rect2& bounds, Vec2 anchor, Vec2 size, const std::vector<Rect2>& occupied) {
    Rect2 start = clamp_into(Rect2(anchor, size), bounds);
    const float w = size.x;
    // Tried in order of preference. A 29 pixel step clears a 25 pixel high tag with 4 to spare,
    // just beyond the 3 pixel margin of free_of.
    const Vec2 shifts[] = {{0, 0},       {0, -29},    {0, 29},      {-w - 12, 0},
                           {0, -58},     {0, 58},     {w + 12, 0},  {0, -87},
                           {0, 87},      {-w - 12, -29}, {w + 12, 29}};
    for (Vec2 s : shifts) {
        Rect2 box = clamp_into(Rect2(start.position + s, size), bounds);
        if (free_of(box, occupied)) return box;
    }
    // If the scan finds no free spot either, the clamped start is returned, overlap and all.
    Rect2 best = start;
    float best_d = std::numeric_limits<float>::infinity();
    for (float y = std::ceil(bounds.position.y); y + size.y <= bounds.end().y; y += 8.0f) {
        for (float x = std::ceil(bounds.position.x); x + size.x <= bounds.end().x; x += 8.0f) {
            Rect2 box(Vec2(x, y), size);
            if (!free_of(box, occupied)) continue;
            float d = glm::length(box.position - anchor);
            if (d < best_d) {
                best_d = d;
                best = box;
            }
        }
    }
    return best;
}

Rect2 tag(const Surface& chart, Vec2 anchor, std::string_view value, const Color& color,
          float max_width, const std::vector<Rect2>& occupied) {
    std::string text = fit_text(chart, value, max_width);
    Vec2 size(chart.text_width(text, 13) + 16.0f, 25.0f);
    Rect2 bounds = chart.chart_rect.grow(-7.0f);
    Rect2 box = place_box(bounds, anchor, size, occupied);
    if (chart.canvas) {
        auto frame = TradeArt::swatch(Color::hex("#102b30ee"), faded(color, 0.45f), 4.0f);
        chart.canvas->draw_style_box(*frame, box);
        if (chart.font) {
            chart.canvas->draw_string(*chart.font, box.position + Vec2(8.0f, 17.0f), text, 13,
                                      color);
        }
    }
    return box;
}

std::vector<Rect2> portals(const Surface& chart, const std::vector<Piece>& parts,
                           const std::vector<Rect2>& occupied) {
    std::vector<Rect2> placed;
    const char* names[] = {"A", "B"};
    // Each pair of neighbouring pieces is one crossing: the route leaves at the end of the first
    // and enters at the start of the next. The bound of two matches the names array.
    for (size_t i = 0; i + 1 < parts.size() && i < 2; ++i) {
        for (int side = 0; side < 2; ++side) {
            bool entry = side == 1;
            glm::vec2 p = entry ? parts[i + 1].first : parts[i].second;
            Vec2 inward(0.0f);
            // chart.limit has to equal the limit given to segments, or no edge is recognised and
            // inward stays zero, which also suppresses the arrow. At a corner both axes are set,
            // giving a diagonal.
            if (std::abs(std::abs(p.x) - chart.limit) <= 0.01f) inward.x = p.x > 0 ? -1.0f : 1.0f;
            if (std::abs(std::abs(p.y) - chart.limit) <= 0.01f) inward.y = p.y > 0 ? -1.0f : 1.0f;
            if (glm::dot(inward, inward) > 0.0f) inward = glm::normalize(inward);
            Vec2 at = chart.project(p);
            if (chart.canvas) {
                chart.canvas->draw_circle(at, 9.0f, INK);
                ChartSymbols::outline(*chart.canvas, at, 8.0f, 2.0f, TEAL);
                arrow(chart, at + inward * 4.0f, entry ? inward : -inward, TEAL, 4.0f);
            }
            std::string text = std::string(names[i]) + (entry ? " 入" : " 出");
            std::vector<Rect2> avoid = placed;
            avoid.insert(avoid.end(), occupied.begin(), occupied.end());
            Rect2 box = tag(chart, at + inward * 21.0f - Vec2(23.0f, 12.0f), text, TEAL, 70.0f,
                            avoid);
            leader(chart, at, box, TEAL);
            placed.push_back(box);
        }
    }
    return placed;
}

void leader(const Surface& chart, Vec2 point, const Rect2& rect, const Color& color) {
    Vec2 near(std::clamp(point.x, rect.position.x, rect.end().x),
              std::clamp(point.y, rect.position.y, rect.end().y));
    Vec2 d = near - point;
    float len = glm::length(d);
    // This also covers a point inside the box, where the length is zero and the division below
    // would fail. Starting 11 pixels out keeps the line off the 9 pixel portal disc.
    if (len <= 15.0f || !chart.canvas) return;
    chart.canvas->draw_line(point + d / len * 11.0f, near, faded(color, 0.55f), 1.0f);
}

}  // namespace game::ChartRoute
