/*
 * Draws the chart's small marks straight onto a canvas. draw_symbol picks a shape by its kind
 * string, places the polygon's points around the centre and fills or strokes them in a fixed
 * palette, with rings going through outline. Nothing is kept between calls.
 */
#include "sea/chart_symbols.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/ui/canvas.h"
#include "sea/chart_route.h"

namespace game::ChartSymbols {

namespace {

using eng::Color;
using eng::Vec2;

constexpr float TAU = 6.2831853f;

// Turns each point about the origin by `turn` radians, then moves it to `at`: a quarter turn takes
// (0, -9) to (9, 0).
std::vector<Vec2> placed(std::initializer_list<Vec2> pts, Vec2 at, float turn = 0.0f) {
    std::vector<Vec2> out;
    float c = std::cos(turn), s = std::sin(turn);
    for (Vec2 p : pts) out.push_back(at + Vec2(p.x * c - p.y * s, p.x * s + p.y * c));
    return out;
}

void fill(eng::Canvas& canvas, const std::vector<Vec2>& pts, const Color& c) {
    canvas.draw_polygon(pts, {c});
}

}  // namespace

void outline(eng::Canvas& canvas, Vec2 at, float radius, float width, const Color& c) {
    // Steps grow with the radius so that large rings stay round: 13 gives 19, while 7 would give
    // 10 and is raised to 16.
    int segments = std::max(16, static_cast<int>(radius * 1.5f));
    // The stroke straddles the radius: 13 with width 1.5 spans 12.25 to 13.75. A stroke wider than
    // the diameter clamps the inner edge to 0 and fills the disc.
    canvas.draw_ring(at, std::max(0.0f, radius - width * 0.5f), radius + width * 0.5f, 0.0f, TAU,
                     segments, c);
}

Color color(std::string_view kind) {
    if (kind == "boat" || kind == "merchant") return TEAL;
    if (kind == "shop") return Color::hex("#d8deb5");
    if (kind == "treasure") return Color::hex("#e9b873");
    return GOLD;
}

void draw_symbol(eng::Canvas& canvas, std::string_view kind, Vec2 at, float heading,
                 float radius) {
    if (kind == "boat") {
        outline(canvas, at, 13.0f, 1.5f, TEAL);
        fill(canvas, placed({{0, -9}, {5, 6}, {0, 3}, {-5, 6}}, at, -heading),
             Color::hex("#edf5ef"));
    } else if (kind == "home") {
        fill(canvas, placed({{0, -6}, {6, 0}, {4, 0}, {4, 5}, {-4, 5}, {-4, 0}, {-6, 0}}, at),
             GOLD);
    } else if (kind == "shop") {
        canvas.draw_rect(eng::Rect2(at - Vec2(3.0f), Vec2(6.0f)), color(kind), false, 1.5f);
    } else if (kind == "treasure") {
        fill(canvas, placed({{0, -5}, {5, 0}, {0, 5}, {-5, 0}}, at), color(kind));
    } else if (kind == "merchant") {
        fill(canvas, placed({{0, -6}, {5, 4}, {-5, 4}}, at), TEAL);
    } else if (kind == "target") {
        canvas.draw_circle(at, 8.0f, ChartRoute::INK);
        outline(canvas, at, 7.0f, 2.0f, GOLD);
    } else if (kind == "habitat") {
        canvas.draw_circle(at, radius, Color::hex("#edcb7920"), 48);
        outline(canvas, at, radius, 1.5f, GOLD);
    } else if (kind == "route") {
        canvas.draw_dashed_line(at - Vec2(13.0f, 0.0f), at + Vec2(13.0f, 0.0f), GOLD, 2.0f, 4.0f,
                                4.0f);
        // Only the canvas is set, because `at` is already a canvas position and needs no
        // projection.
        ChartRoute::Surface s;
        s.canvas = &canvas;
        ChartRoute::arrow(s, at, Vec2(1.0f, 0.0f), GOLD, 4.0f);
    }
}

}  // namespace game::ChartSymbols
