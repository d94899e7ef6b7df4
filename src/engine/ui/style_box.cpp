/*
 * Paints box backgrounds as canvas geometry: plain boxes become fans and bands built from
 * outlines, picture boxes become a three by three grid of textured parts. Both draw methods do
 * nothing on an inactive canvas, then grow the given rectangle by the expand margins, so the
 * painted area can differ from the one passed in. A plain box goes down in layers, shadow, fill,
 * border and soft edge, where later ones cover earlier ones. Its outlines come from one helper
 * whose point count matters, because a band pairs two outlines point by point.
 */
#include "engine/ui/style_box.h"

#include <cmath>

#include "engine/ui/canvas.h"

namespace eng {

namespace {

constexpr float PI = 3.14159265358979f;

// Walks the corners in the order of the Corner values, clockwise with y pointing down. With detail
// 8, one positive radius gives all four corners 9 points, 36 in total; with none there are 4. The
// count depends on the radii as passed, not as clamped, so even an area of zero size yields the
// full number.
std::vector<Vec2> rounded(const Rect2& r, const float radius[4], int detail) {
    std::vector<Vec2> pts;
    // Half the shorter side caps each radius so that neighbouring arcs cannot overlap: a 100 x 20
    // box asked for radius 50 gets 10.
    float maxr = std::max(0.0f, std::min(r.size.x, r.size.y) * 0.5f);
    const Vec2 sign[4] = {{1, 1}, {-1, 1}, {-1, -1}, {1, -1}};
    const Vec2 corners[4] = {r.position, Vec2(r.end().x, r.position.y), r.end(),
                             Vec2(r.position.x, r.end().y)};
    const float start[4] = {PI, 1.5f * PI, 0.0f, 0.5f * PI};
    bool any_round = false;
    for (int c = 0; c < 4; ++c) any_round = any_round || radius[c] > 0.0f;
    // The step count is shared, so a square corner in a partly round box repeats its point instead
    // of adding fewer.
    int steps = any_round ? std::max(1, detail) : 0;
    for (int c = 0; c < 4; ++c) {
        float rad = std::clamp(radius[c], 0.0f, maxr);
        Vec2 center = corners[c] + sign[c] * rad;
        for (int k = 0; k <= steps; ++k) {
            float a = start[c] + 0.5f * PI * (steps ? static_cast<float>(k) / steps : 0.0f);
            pts.push_back(center + Vec2(std::cos(a), std::sin(a)) * rad);
        }
    }
    return pts;
}

}  // namespace

void StyleBoxFlat::draw(Canvas& canvas, const Rect2& rect) const {
    if (!canvas.active()) return;
    Rect2 r = rect.grow_sides(expand_margin[SIDE_LEFT], expand_margin[SIDE_TOP],
                              expand_margin[SIDE_RIGHT], expand_margin[SIDE_BOTTOM]);
    if (r.size.x <= 0.0f || r.size.y <= 0.0f) return;
    float aa = anti_aliased ? std::max(0.0f, anti_aliasing_size) : 0.0f;

    if (shadow_size > 0.0f && shadow_color.a > 0.0f) {
        Rect2 sr(r.position + shadow_offset, r.size);
        float grown[4];
        for (int c = 0; c < 4; ++c) grown[c] = corner_radius[c] + shadow_size;
        std::vector<Vec2> inner = rounded(sr, corner_radius, corner_detail);
        std::vector<Vec2> outer = rounded(sr.grow(shadow_size), grown, corner_detail);
        canvas.add_fan(inner, shadow_color);
        canvas.add_band(inner, shadow_color, outer, shadow_color.with_alpha(0.0f), true);
    }

    bool has_border = border_color.a > 0.0f && (border_width[0] > 0 || border_width[1] > 0 ||
                                                border_width[2] > 0 || border_width[3] > 0);
    std::vector<Vec2> outer = rounded(r, corner_radius, corner_detail);
    // The soft edge must continue the colour at the rim, which is the border if there is one and
    // the fill otherwise.
    Color edge = has_border ? border_color : bg_color;
    if (has_border) {
        Rect2 in = r.grow_sides(-border_width[SIDE_LEFT], -border_width[SIDE_TOP],
                                -border_width[SIDE_RIGHT], -border_width[SIDE_BOTTOM]);
        // Borders wider than the box would make the inner size negative (10 pixels less 8 on each
        // side is -6), so it stops at zero.
        in.size = glm::max(in.size, Vec2(0.0f));
        // Rows follow the corner order, each holding the widths of the two sides that meet there.
        const float adj[4][2] = {{border_width[SIDE_LEFT], border_width[SIDE_TOP]},
                                 {border_width[SIDE_RIGHT], border_width[SIDE_TOP]},
                                 {border_width[SIDE_RIGHT], border_width[SIDE_BOTTOM]},
                                 {border_width[SIDE_LEFT], border_width[SIDE_BOTTOM]}};
        float inner_r[4];
        for (int c = 0; c < 4; ++c) {
            // The wider of the two sides sets the inner curve: radius 8 between borders of 3 and 5
            // leaves 3.
            inner_r[c] = std::max(0.0f, corner_radius[c] - std::max(adj[c][0], adj[c][1]));
        }
        // Same point count on both rings so the band pairs them up.
        float forced[4];
        for (int c = 0; c < 4; ++c) forced[c] = corner_radius[c];
        std::vector<Vec2> inner = rounded(in, inner_r, corner_detail);
        if (inner.size() != outer.size()) {
            // One ring has round corners and the other not: rebuild both with steps.
            float tiny[4];
            // Radius 4 under a 6-pixel border leaves inner radius 0, hence 4 points against 36 at
            // detail 8. A radius of 1e-4 still looks square but counts as round, which brings both
            // rings to 36.
            for (int c = 0; c < 4; ++c) tiny[c] = std::max(inner_r[c], 1e-4f);
            inner = rounded(in, tiny, corner_detail);
            for (int c = 0; c < 4; ++c) forced[c] = std::max(corner_radius[c], 1e-4f);
            outer = rounded(r, forced, corner_detail);
        }
        // The fill covers just the area inside the border, so a translucent border does not mix
        // with the background colour.
        if (draw_center && bg_color.a > 0.0f) canvas.add_fan(inner, bg_color);
        canvas.add_band(outer, border_color, inner, border_color, true);
    } else if (draw_center && bg_color.a > 0.0f) {
        canvas.add_fan(outer, bg_color);
    }
    // The fringe fades to transparent outside the outline, adding `aa` pixels on each side. A box
    // with neither border nor centre has no rim to soften.
    if (aa > 0.0f && edge.a > 0.0f && (has_border || draw_center)) {
        float grown[4];
        // Square corners keep radius 0, so a fully square box gets a 4-point fringe that matches
        // its outline.
        for (int c = 0; c < 4; ++c)
            grown[c] = corner_radius[c] > 0.0f ? corner_radius[c] + aa : 0.0f;
        std::vector<Vec2> fringe = rounded(r.grow(aa), grown, corner_detail);
        if (fringe.size() == outer.size()) {
            canvas.add_band(outer, edge, fringe, edge.with_alpha(0.0f), true);
        }
    }
}

void StyleBoxTexture::draw(Canvas& canvas, const Rect2& rect) const {
    if (!canvas.active() || !texture || texture->width() <= 0) return;
    Rect2 r = rect.grow_sides(expand_margin[SIDE_LEFT], expand_margin[SIDE_TOP],
                              expand_margin[SIDE_RIGHT], expand_margin[SIDE_BOTTOM]);
    Rect2 src = region.has_area() ? region
                                  : Rect2(0, 0, static_cast<float>(texture->width()),
                                          static_cast<float>(texture->height()));
    const float* m = texture_margin;
    // Margins are the same length in the target and in the picture, which keeps corners at their
    // own scale. With margins of 16, a 64-pixel picture on a 200-pixel box is cut at 0, 16, 48, 64
    // and drawn at 0, 16, 184, 200.
    float dx[4] = {r.position.x, r.position.x + m[SIDE_LEFT], r.end().x - m[SIDE_RIGHT], r.end().x};
    float dy[4] = {r.position.y, r.position.y + m[SIDE_TOP], r.end().y - m[SIDE_BOTTOM], r.end().y};
    float sx[4] = {src.position.x, src.position.x + m[SIDE_LEFT], src.end().x - m[SIDE_RIGHT],
                   src.end().x};
    float sy[4] = {src.position.y, src.position.y + m[SIDE_TOP], src.end().y - m[SIDE_BOTTOM],
                   src.end().y};
    for (int j = 0; j < 3; ++j) {
        for (int i = 0; i < 3; ++i) {
            if (i == 1 && j == 1 && !draw_center) continue;
            Rect2 d(dx[i], dy[j], dx[i + 1] - dx[i], dy[j + 1] - dy[j]);
            Rect2 s(sx[i], sy[j], sx[i + 1] - sx[i], sy[j + 1] - sy[j]);
            // Zero margins make the outer rows and columns vanish here, and a box narrower than
            // its two margins loses its middle. The test also keeps the tile divisions below from
            // dividing by zero.
            if (d.size.x <= 0 || d.size.y <= 0 || s.size.x <= 0 || s.size.y <= 0) continue;
            // Middle parts repeat the picture along a tiled axis instead of stretching it;
            // TILE_FIT scales the tiles so a whole number of them fills the part.
            auto tiles = [](AxisStretch mode, bool middle, float dst, float srcw, float& step,
                            int& count) {
                if (!middle || mode == AxisStretch::STRETCH) {
                    step = dst;
                    count = 1;
                    return;
                }
                // A 168-pixel middle with 32-pixel tiles is 5.25 tiles, so 6 are laid and the last
                // is cut to 8 pixels. The small subtraction stops a rounding error from adding a
                // sliver of a tile to an exact fit.
                count = std::max(1, static_cast<int>(std::ceil(dst / srcw - 1e-4f)));
                if (mode == AxisStretch::TILE_FIT) {
                    // The same 5.25 rounds to 5 tiles of 33.6 pixels; a part shorter than half a
                    // tile still gets one.
                    count = std::max(1, static_cast<int>(std::lround(dst / srcw)));
                    step = dst / static_cast<float>(count);
                } else {
                    step = srcw;
                }
            };
            float step_x, step_y;
            int nx, ny;
            tiles(stretch_h, i == 1, d.size.x, s.size.x, step_x, nx);
            tiles(stretch_v, j == 1, d.size.y, s.size.y, step_y, ny);
            for (int ty = 0; ty < ny; ++ty) {
                for (int tx = 0; tx < nx; ++tx) {
                    Rect2 cell(d.position.x + step_x * static_cast<float>(tx),
                               d.position.y + step_y * static_cast<float>(ty), step_x, step_y);
                    Rect2 part = s;
                    // A last plain tile that sticks out is cut, along with its picture.
                    if (cell.end().x > d.end().x) {
                        float keep = d.end().x - cell.position.x;
                        // Cutting the picture by the same share as the cell keeps the tile's scale
                        // unchanged.
                        part.size.x *= keep / cell.size.x;
                        cell.size.x = keep;
                    }
                    if (cell.end().y > d.end().y) {
                        float keep = d.end().y - cell.position.y;
                        part.size.y *= keep / cell.size.y;
                        cell.size.y = keep;
                    }
                    canvas.draw_texture_rect_region(texture, cell, part, modulate);
                }
            }
        }
    }
}

}  // namespace eng
