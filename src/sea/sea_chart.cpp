/*
 * Draws the sea chart in two sizes, a round minimap in the corner and a full-screen chart with
 * names, legend and route tags, and turns presses on it into destination signals. set_expanded
 * switches the size and update_layout then sets chart_rect, the square through which project and
 * unproject go between world and pixels. Drawing and hit tests rest on that square, so it has to
 * be current before either. The minimap keeps its still parts in a picture that is rebuilt when
 * its key changes, and draws moving pieces over it. The full chart is drawn afresh, filling lists
 * of taken boxes that later labels avoid.
 */
#include "sea/sea_chart.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "data/home_island.h"
#include "engine/core/clock.h"
#include "engine/input/keys.h"
#include "engine/render/render_target.h"
#include "engine/ui/canvas.h"
#include "engine/ui/font.h"
#include "engine/ui/style_box.h"
#include "engine/ui/triangulate.h"
#include "sea/chart_symbols.h"
#include "shell/trade_art.h"
#include "world/world.h"

namespace game {

namespace {

using eng::Color;
using eng::Rect2;
using eng::Vec2;

constexpr float TAU = 6.2831853f;
const Color SEA = Color::hex("#102c34");
const Color LAND_FULL = Color::hex("#7e9680");
const Color LAND_SMALL = Color::hex("#8b9c75");
const Color PALE = Color::hex("#edf5ef");
const Color RING = Color::hex("#e7d795");
const Color NAME = Color::hex("#fff0cd");
const Color MUTED = Color::hex("#9fb5ad");

// The chart is a view from above: world x runs across, world z runs down, and height is dropped.
glm::vec2 xz(const glm::vec3& p) { return {p.x, p.z}; }

Rect2 centred_box(Vec2 c, float side) { return Rect2(c - Vec2(side * 0.5f), Vec2(side)); }

bool overlaps_any(const Rect2& r, const std::vector<Rect2>& list) {
    for (const Rect2& o : list)
        if (r.intersects(o)) return true;
    return false;
}

// The still picture holds premultiplied colour (the canvas blends alpha as "over" into a clear
// target); undo it so the usual blend lays it down as the shapes themselves would.
constexpr const char* UNPREMULTIPLY =
    "vec4 shade(vec4 color, vec2 uv, vec2 local) {\n"
    "    return color.a > 0.0 ? vec4(color.rgb / color.a, color.a) : vec4(0.0);\n"
    "}\n";

// Shared edges count as inside, so a box that exactly fills `outer` passes.
bool inside(const Rect2& inner, const Rect2& outer) {
    return inner.position.x >= outer.position.x && inner.position.y >= outer.position.y &&
           inner.end().x <= outer.end().x && inner.end().y <= outer.end().y;
}

}  // namespace

// Works from the bottom up: the legend's rows fix its top, and the chart gets the largest square
// left between header and legend. A 1280 × 720 window gives 8 columns in 1 row, a legend 856 wide
// with its top at 612, and a chart 462 on a side. At 400 wide there are 3 columns, so 3 rows and a
// smaller chart.
SeaChart::FullLayout SeaChart::full_layout(Vec2 size, bool bounty_header, float help_width) {
    FullLayout out;
    const float W = size.x, H = size.y;
    int c = std::clamp(static_cast<int>(std::floor((W - 72.0f) / 104.0f)), 1, 8);
    // Integer division rounded up, so a part-filled last row still counts: 3 columns give 10 / 3 =
    // 3 rows for the 8 cells.
    int rows = (8 + c - 1) / c;
    // The 24 is the 12 pixel margin on both sides of the cells. The window's limit takes over
    // below 176 pixels, where one column no longer fits with its margins.
    float width = std::min(W - 48.0f, 104.0f * float(c) + 24.0f);
    float top = H - 74.0f - 34.0f * float(rows);
    out.columns = c;
    out.legend_rect = Rect2((W - width) * 0.5f, top, width, 34.0f * float(rows) + 12.0f);
    for (int i = 0; i < 8; ++i) {
        out.legend_cells.push_back(Rect2(out.legend_rect.position +
                                             Vec2(12.0f + float(i % c) * 104.0f,
                                                  6.0f + float(i / c) * 34.0f),
                                         Vec2(104.0f, 34.0f)));
    }
    out.footer_rect = Rect2(24.0f, H - 55.0f, help_width + 4.0f, 24.0f);
    out.header_bottom = bounty_header ? 136.0f : 112.0f;
    // The floor of 1 keeps the chart's side above zero in a tiny window; unproject divides by that
    // side.
    Rect2 area(85.0f, out.header_bottom, std::max(1.0f, W - 170.0f),
               std::max(1.0f, top - out.header_bottom - 38.0f));
    float side = std::min(area.size.x, area.size.y);
    out.chart_rect = Rect2(area.position + (area.size - Vec2(side)) * 0.5f, Vec2(side));
    // Pixel length of 100 world units at this scale: a side of 462 gives about 61. The box is at
    // least 90 wide to leave room for the ruler's caption, so its width is not the length of the
    // ruler line.
    float l = 100.0f * side / 760.0f;
    float box_w = std::max(l, 90.0f);
    out.ruler_rect = Rect2(W - 24.0f - box_w, H - 59.0f, box_w, 29.0f);
    return out;
}

// The waypoint counts as the fishing spot when it lies within 0.1 units of the habitat's centre,
// measured across the wrapping edge, so a copy of the point one world further on still matches.
// `fishing` may be null; a spot without a route title gets the generic caption.
std::string SeaChart::waypoint_caption(const ChartHabitat& hab, glm::vec2 wp, bool* fishing) {
    bool f = hab.present &&
             glm::length(ChartRoute::wrapped_offset(wp, hab.center, WORLD_LIMIT)) < 0.1f;
    if (fishing) *fishing = f;
    if (!f) return "航点";
    return hab.route_title.empty() ? std::string("钓点") : hab.route_title;
}

// A square inscribed in a circle of radius r has a side of about 1.414 r. Using 1.4 r keeps the
// corners just within the disc, at 0.99 r from its centre, so whatever projects into the square
// needs no clipping to the circle.
Rect2 SeaChart::minimap_rect(Vec2 size) {
    float r = std::min(size.x, size.y) * 0.5f - 2.0f;
    return centred_box(size * 0.5f, 1.4f * r);
}

SeaChart::~SeaChart() = default;

SeaChart::SeaChart() : eng::Control("SeaChart") {
    // press_left takes its time from this callable alone, so whatever replaces it must count in
    // milliseconds.
    now_msec = [] { return static_cast<int64_t>(eng::ticks_msec()); };
    minimap_font = TradeArt::theme()->default_font;
    legend_style = TradeArt::swatch(Color::hex("#173840"), Color::hex("#668f813d"), 8.0f);
    set_tooltip_text("查看海图");
}

// Keeps a pointer to `w`, which therefore has to outlive the chart's use of it. The closing call
// gives the control its corner anchors and its first chart_rect.
void SeaChart::setup(ChartWorld& w) {
    world = &w;
    zones.build(w.scene_root());
    set_expanded(false);
}

void SeaChart::set_expanded(bool value) {
    // Forgets the last tap, so a pair of taps cannot span a change of size. With a clock that
    // starts at zero, -1000 is always further back than the 350 ms window.
    last_tap_msec = -1000;
    expanded = value;
    if (expanded) {
        set_anchors_and_offsets_preset(eng::LayoutPreset::FULL_RECT);
    } else {
        set_anchors_preset(eng::LayoutPreset::TOP_RIGHT);
        set_offset(eng::SIDE_LEFT, -24.0f - MINIMAP_SIZE);
        set_offset(eng::SIDE_RIGHT, -24.0f);
        set_offset(eng::SIDE_TOP, 108.0f);
        set_offset(eng::SIDE_BOTTOM, 108.0f + MINIMAP_SIZE);
    }
    hover_tip_ = expanded ? "" : "查看海图";
    set_tooltip_text(hover_tip_);
    // Listeners already see the new `expanded` value and tooltip, but they run before the
    // update_layout call below.
    expansion_changed.emit(value);
    update_layout();
}

// Measures through a surface without a canvas, so it can be used outside drawing.
float SeaChart::text_width(const std::string& text, int size) const {
    return surface(nullptr).text_width(text, size);
}

// Runs at the start of a draw and of a press on the full chart, because the boxes depend on the
// current size and on whether a bounty route lengthens the header.
void SeaChart::update_layout() {
    Vec2 s = size();
    if (!expanded) {
        // Before the control has been given a size, its nominal one stands in, so chart_rect is
        // never empty here.
        if (s.x <= 0.0f) s = Vec2(MINIMAP_SIZE);
        chart_rect = minimap_rect(s);
        return;
    }
    bool bounty = false;
    if (world && world->has_waypoint()) bounty = world->habitat_marker().bounty_route;
    layout_boxes = full_layout(s, bounty, text_width(HELP, 13));
    chart_rect = layout_boxes.chart_rect;
}

// The world spans 760 units centred on zero. On a chart 462 wide, (0, 0) lands in the middle and
// (380, -380) in the top right corner. Nothing is wrapped or clamped: a point beyond the edge
// lands outside chart_rect, so callers wrap waypoints first.
Vec2 SeaChart::project(glm::vec2 p) const {
    return chart_rect.position + (Vec2(p.x, p.y) / 760.0f + Vec2(0.5f)) * chart_rect.size;
}

// The exact inverse of project; chart_rect must have a size above zero.
glm::vec2 SeaChart::unproject(Vec2 px) const {
    Vec2 u = ((px - chart_rect.position) / chart_rect.size - Vec2(0.5f)) * 760.0f;
    return {u.x, u.y};
}

// Projects and triangulates the coasts again when chart_rect or the size mode differs from the
// last time, since triangulating each frame would be wasted work. The coastlines themselves are
// not part of that check.
const std::vector<std::vector<Vec2>>& SeaChart::projected_coasts() {
    if (coast_cache_.empty() || !(projected_rect_ == chart_rect) ||
        projected_expanded_ != expanded) {
        coast_cache_.clear();
        coast_triangles_.clear();
        for (const auto& ring : zones.coastlines) {
            std::vector<Vec2> px;
            for (glm::vec2 p : ring) px.push_back(project(p));
            std::vector<Vec2> tris;
            // A ring with fewer than three points has no area. It still gets an empty triangle
            // list, which keeps both caches in step by index.
            if (px.size() >= 3)
                for (int i : eng::triangulate_polygon(px)) tris.push_back(px[size_t(i)]);
            coast_triangles_.push_back(std::move(tris));
            coast_cache_.push_back(std::move(px));
        }
        projected_rect_ = chart_rect;
        projected_expanded_ = expanded;
    }
    return coast_cache_;
}

void SeaChart::fill_coasts(eng::Canvas& c, const Color& colour) {
    projected_coasts();
    const std::vector<Color> fill{colour};
    for (const auto& tris : coast_triangles_) c.add_triangles(tris, fill, {}, nullptr);
}

std::vector<ChartRoute::Piece> SeaChart::navigation_segments(glm::vec2 origin,
                                                             glm::vec2 target) const {
    return ChartRoute::segments(origin, target, WORLD_LIMIT);
}

// The projection captures `this` and reads the live chart_rect, while the surface's own chart_rect
// is a copy. Use a surface within one draw or measurement, and take a new one after a layout
// change.
ChartRoute::Surface SeaChart::surface(eng::Canvas* canvas) const {
    ChartRoute::Surface s;
    s.canvas = canvas;
    s.project = [this](glm::vec2 p) { return project(p); };
    s.chart_rect = chart_rect;
    s.font = minimap_font;
    s.limit = WORLD_LIMIT;
    return s;
}

std::vector<ChartMarker> SeaChart::markers() const {
    if (!world || !world->has_trade()) return {};
    return world->chart_markers();
}

// The minimap answers to its disc, not its box, so the empty corners around the circle do not take
// presses.
bool SeaChart::has_point(Vec2 local) const {
    if (expanded) return eng::Control::has_point(local);
    Vec2 s = size();
    float r = std::min(s.x, s.y) * 0.5f;
    return glm::length(local - s * 0.5f) <= r;
}

void SeaChart::input(eng::InputEvent& ev) {
    if (ev.type != eng::InputEvent::Type::KEY || !ev.is_key_press()) return;
    if (ev.keycode != eng::key::ESCAPE && ev.physical != eng::key::ESCAPE) return;
    if (!expanded || !is_visible_in_tree()) return;
    // An open menu, a trade in progress or the codex goes first: the key is left unhandled and the
    // chart stays open.
    if (world && (world->menu_active() || world->trade_busy() || world->codex_shown())) return;
    set_expanded(false);
    ev.handled = true;
}

void SeaChart::gui_input(eng::InputEvent& ev) {
    using T = eng::InputEvent::Type;
    if (ev.type == T::MOUSE_MOTION) {
        pointer = ev.position;
        return;
    }
    if (ev.type != T::MOUSE_BUTTON || !ev.pressed) return;
    pointer = ev.position;
    // The second button clears the destination at either size, without a check that the pointer is
    // over the chart square.
    if (ev.button == 2) {
        destination_cleared.emit();
        ev.handled = true;
    } else if (ev.button == 1) {
        press_left(ev.position, ev.double_click);
        ev.handled = true;
    }
}

// On the minimap a press just opens the full chart and sets no destination. On the full chart it
// picks a point, and a second quick press nearby clears it.
void SeaChart::press_left(Vec2 local, bool double_click) {
    if (!expanded) {
        set_expanded(true);
        return;
    }
    update_layout();
    if (!chart_rect.has_point(local)) return;
    int64_t now = now_msec();
    // Two taps 300 ms and 10 pixels apart make a pair; 400 ms apart they are two separate picks.
    // The first tap of a pair has already sent its destination, which this signal then takes back.
    // Resetting the time makes a third tap start anew.
    if (double_click || (now - last_tap_msec <= 350 &&
                         glm::length(local - last_tap_position) <= 32.0f)) {
        last_tap_msec = -1000;
        destination_cleared.emit();
        return;
    }
    last_tap_msec = now;
    last_tap_position = local;
    glm::vec2 point = unproject(local);
    // Snaps to the nearest marker closer than 14 pixels. `best` shrinks with each hit, so with
    // markers 10 and 6 pixels away the second wins in either order.
    float best = 14.0f;
    for (const ChartMarker& m : markers()) {
        float d = glm::length(project(xz(m.position)) - local);
        if (d < best) {
            best = d;
            point = xz(m.position);
        }
    }
    // Checked last, so home wins over a marker even if that one is nearer. The test uses the
    // island's symbol, but the destination is its berth.
    if (glm::length(project(xz(home_island::ORIGIN)) - local) < 14.0f) {
        point = xz(home_island::BERTH);
    }
    destination_selected.emit(glm::vec3(point.x, 0.0f, point.y));
}

// `anchor` is the left end of the text's baseline. Tries the wanted place first, then small moves
// up, down and sideways, and takes the first box that stays on the chart and touches no earlier
// name or obstacle. If none of the seven fits, the name is left out and false is returned. Names
// asked for earlier therefore have priority.
bool SeaChart::draw_map_name(eng::Canvas* canvas, Vec2 anchor, const std::string& text, int size,
                             const Color& color) {
    float w = text_width(text, size);
    const Vec2 shifts[] = {{0, 0}, {0, -22}, {0, 22}, {-30, 0}, {30, 0}, {0, -44}, {0, 44}};
    Rect2 room = chart_rect.grow(6.0f);
    for (Vec2 s : shifts) {
        Vec2 base = anchor + s;
        Rect2 box = Rect2(base - Vec2(0.0f, float(size)), Vec2(w, float(size) + 4.0f)).grow(2.0f);
        if (!inside(box, room) || overlaps_any(box, map_label_rects) ||
            overlaps_any(box, map_obstacles))
            continue;
        // Claimed even when there is no canvas or font, so placement does not depend on drawing.
        map_label_rects.push_back(box);
        if (canvas && minimap_font) {
            canvas->draw_string(*minimap_font, base, text, size, color, 3.0f,
                                Color::hex("#294239"));
        }
        return true;
    }
    return false;
}

void SeaChart::draw(eng::Canvas& c) {
    update_layout();
    if (expanded)
        draw_full(c);
    else
        draw_minimap(c);
    redrawn.emit();
}

// Holds what the still picture depends on, already in pixels, so a resize, a new font or a moved
// mark shows up as a different key.
SeaChart::MinimapKey SeaChart::minimap_key(Vec2 pixels, const std::vector<ChartMarker>& marks) const {
    MinimapKey k;
    k.size = size();
    k.pixels = pixels;
    k.chart = chart_rect;
    k.font = minimap_font.get();
    if (!world) return k;
    for (const ChartRegion& reg : world->regions()) k.rings.push_back(project(reg.center));
    // Marks where the list divides: island rings come before this index, other marks after it, and
    // draw_minimap_still gives them different sizes.
    k.islands = k.rings.size();
    // Merchants move and are drawn live; in the key they would force a rebuild whenever they did.
    // Shops get no ring on the minimap.
    for (const ChartMarker& m : marks)
        if (m.kind != "shop" && m.kind != "merchant") k.rings.push_back(project(xz(m.position)));
    return k;
}

// What does not move with the boat: the disc, its grid, the coasts, the island, home and
// mark rings, the frame and the north letter.
void SeaChart::draw_minimap_still(eng::Canvas& c, const MinimapKey& key) {
    Vec2 s = key.size;
    Vec2 centre = s * 0.5f;
    float r = std::min(s.x, s.y) * 0.5f - 2.0f;
    c.draw_circle(centre, r, Color(0.03f, 0.09f, 0.11f, 0.78f), 64);
    Color grid(0.93f, 0.96f, 0.94f, 0.10f);
    for (float k : {-0.6f, -0.3f, 0.0f, 0.3f, 0.6f}) {
        // Half the chord at distance d from the centre, which ends the grid lines on the circle:
        // at d = 0.6 r it is 0.8 r.
        float d = k * r, h = std::sqrt(r * r - d * d);
        c.draw_line(centre + Vec2(d, -h), centre + Vec2(d, h), grid, 1.0f);
        c.draw_line(centre + Vec2(-h, d), centre + Vec2(h, d), grid, 1.0f);
    }
    fill_coasts(c, LAND_SMALL);
    for (size_t i = 0; i < key.islands && i < key.rings.size(); ++i)
        ChartSymbols::outline(c, key.rings[i], 3.0f, 1.2f, RING);
    if (world) ChartSymbols::outline(c, project(xz(home_island::BERTH)), 3.0f, 1.2f, RING);
    for (size_t i = key.islands; i < key.rings.size(); ++i)
        ChartSymbols::outline(c, key.rings[i], 2.0f, 1.0f, RING);
    ChartSymbols::outline(c, centre, r, 1.2f, PALE);
    if (minimap_font) {
        float w = minimap_font->measure("N", 21);
        c.draw_string(*minimap_font, Vec2(centre.x - w * 0.5f, centre.y - r + 23.0f), "N", 21,
                      PALE, 2.0f, Color(0.03f, 0.08f, 0.12f, 0.9f));
    }
}

void SeaChart::draw_minimap(eng::Canvas& c) {
    Vec2 s = size();
    // The picture is kept at the window's pixel scale so it stays as crisp as drawn shapes.
    const eng::Transform2D& t = c.transform();
    // Lengths of the transformed unit axes give the scale even if the canvas is rotated. A 200
    // pixel control at scale 1.5 gets a picture 300 pixels wide.
    Vec2 scale(glm::length(t.basis_xform(Vec2(1, 0))), glm::length(t.basis_xform(Vec2(0, 1))));
    Vec2 pixels = glm::max(glm::round(s * scale), Vec2(1.0f));
    // The world's marks are read once a frame: the picture's key and the live merchants both use them.
    const std::vector<ChartMarker> marks = markers();
    MinimapKey key = minimap_key(pixels, marks);
    bool rebuild = !minimap_valid_ || !(key == minimap_key_);
    if (rebuild) {
        minimap_key_ = key;
        minimap_valid_ = true;
        ++minimap_builds_;
    }
    bool pictured = false;
    if (c.active() && s.x > 0.0f && s.y > 0.0f) {
        // Created on the first draw with an active canvas. The new target is blank, so it has to
        // be filled even if the key was already recorded by a draw without one.
        if (!minimap_target_) {
            minimap_target_ = std::make_unique<eng::RenderTarget>();
            minimap_canvas_ = std::make_unique<eng::Canvas>();
            minimap_material_ = std::make_shared<eng::CanvasMaterial>(UNPREMULTIPLY);
            rebuild = true;
        }
        int pw = int(pixels.x), ph = int(pixels.y);
        if (rebuild) {
            eng::RenderTargetFormat fmt;
            fmt.depth = false;
            fmt.linear = false;  // texel for pixel: no blur at a fractional position
            if (minimap_target_->resize(pw, ph, fmt)) {
                // The window's pass is still being recorded; draw aside and put its state back.
                eng::KeepBoundTarget keep;
                minimap_target_->begin_transparent();
                eng::Canvas& pc = *minimap_canvas_;
                pc.begin(pw, ph);
                // Lets the still parts be drawn in the control's own units while they fill the
                // whole target.
                pc.set_transform(eng::Transform2D::scaling(Vec2(float(pw), float(ph)) / s));
                draw_minimap_still(pc, key);
                pc.end();
                minimap_target_->end();
            } else {
                // The key was stored above, so it must be marked invalid here or the next frame
                // would not try again.
                minimap_valid_ = false;
            }
        }
        // Without a target of the right size the picture is skipped and the still parts are drawn
        // straight to the window below.
        if (minimap_target_->width() == pw && minimap_target_->height() == ph) {
            c.set_material(minimap_material_, Rect2(Vec2(0.0f), s));
            c.draw_texture_rect(minimap_target_->texture(), Rect2(Vec2(0.0f), s));
            // Put back before the live pieces, or their colours would go through the picture's
            // shader as well.
            c.set_material(nullptr, Rect2());
            pictured = true;
        }
    }
    if (!pictured) draw_minimap_still(c, key);
    if (!world) return;
    // What moves: merchants, the route and waypoint, the boat.
    for (const ChartMarker& m : marks) {
        if (m.kind != "merchant") continue;
        Vec2 p = project(xz(m.position));
        c.draw_polygon({p + Vec2(0, -4), p + Vec2(3, 3), p + Vec2(-3, 3)}, {Color::hex("#92ddd1")});
    }
    glm::vec2 boat = xz(world->boat_position());
    if (world->has_waypoint()) {
        glm::vec2 wp = xz(world->waypoint());
        ChartRoute::line(surface(&c), navigation_segments(boat, wp), true);
        glm::vec2 at(float(ChartRoute::wrap(wp.x, WORLD_LIMIT)),
                     float(ChartRoute::wrap(wp.y, WORLD_LIMIT)));
        Vec2 p = project(at);
        c.draw_polygon({p + Vec2(0, -4), p + Vec2(4, 0), p + Vec2(0, 4), p + Vec2(-4, 0)},
                       {Color::hex("#f4d77e")});
    }
    Vec2 b = project(boat);
    // Screen y points down, so the yaw is negated. At yaw 0 the tip (0, -8) points up; at a
    // quarter turn, π/2, it lands at (-8, 0) and points left.
    float a = -world->boat_yaw(), cs = std::cos(a), sn = std::sin(a);
    std::vector<Vec2> arrow;
    for (Vec2 q : {Vec2(0, -8), Vec2(4.5f, 5), Vec2(0, 2), Vec2(-4.5f, 5)})
        arrow.push_back(b + Vec2(q.x * cs - q.y * sn, q.x * sn + q.y * cs));
    c.draw_polygon(arrow, {PALE});
}

void SeaChart::draw_full(eng::Canvas& c) {
    const Vec2 s = size();
    const float side = chart_rect.size.x;
    // Boxes from the last draw must go first, or the names would be pushed away from their own old
    // places.
    map_label_rects.clear();
    map_obstacles.clear();
    route_label_rects.clear();
    c.draw_rect(Rect2(Vec2(0.0f), s), SEA);
    if (minimap_font) c.draw_string(*minimap_font, Vec2(24, 36), "rado / 海图", 22, NAME);
    // The sea's edge, faint: routes leave and come back through it.
    c.draw_rect(chart_rect, Color(0.56f, 0.85f, 0.80f, 0.22f), false, 1.0f);
    fill_coasts(c, LAND_FULL);
    if (!world) return;

    ChartRoute::Surface surf = surface(&c);
    glm::vec2 boat = xz(world->boat_position());
    bool has_wp = world->has_waypoint();
    glm::vec2 wp = xz(world->waypoint());
    std::vector<ChartRoute::Piece> route;
    if (has_wp) {
        route = navigation_segments(boat, wp);
        ChartRoute::line(surf, route, false);
    }
    std::vector<ChartMarker> marks = markers();
    // Symbols, home, boat and waypoint claim their boxes before any name is placed, although most
    // of them are drawn later. The sizes are full sides in pixels, so 14 reaches 7 from the
    // centre.
    for (const ChartMarker& m : marks) map_obstacles.push_back(centred_box(project(xz(m.position)), 14));
    map_obstacles.push_back(centred_box(project(xz(home_island::ORIGIN)), 14));
    map_obstacles.push_back(centred_box(project(boat), 30));
    glm::vec2 wp_wrapped(float(ChartRoute::wrap(wp.x, WORLD_LIMIT)),
                         float(ChartRoute::wrap(wp.y, WORLD_LIMIT)));
    if (has_wp) map_obstacles.push_back(centred_box(project(wp_wrapped), 18));

    int name_size = side < 360.0f ? 14 : 16;
    for (const ChartRegion& reg : world->regions()) {
        Vec2 p = project(reg.center);
        float w = text_width(reg.title, name_size);
        draw_map_name(&c, Vec2(p.x - w * 0.5f, p.y - 14.0f), reg.title, name_size, NAME);
    }

    // Built anew from the pointer on each draw. Later hits overwrite earlier ones, so the
    // habitat's text wins over a marker's.
    hover_tip_.clear();
    for (const ChartMarker& m : marks) {
        Vec2 p = project(xz(m.position));
        ChartSymbols::draw_symbol(c, m.kind, p);
        if (glm::length(pointer - p) < 14.0f) hover_tip_ = m.title;
    }
    Vec2 home = project(xz(home_island::ORIGIN));
    ChartSymbols::draw_symbol(c, "home", home);
    draw_map_name(&c, home + Vec2(-12.0f, 24.0f), "家", 14, ChartSymbols::GOLD);

    ChartHabitat hab = world->habitat_marker();
    if (hab.present) {
        Vec2 p = project(hab.center);
        float pr = hab.radius * side / 760.0f;
        ChartSymbols::draw_symbol(c, "habitat", p, 0.0f, pr);
        // The hover radius is at least 16 pixels: a habitat of radius 20 on a 462 pixel chart is
        // drawn about 12 pixels wide from its centre, too small to hit easily.
        if (glm::length(pointer - p) < std::max(pr, 16.0f))
            hover_tip_ = hab.route_details.empty() ? hab.area : hab.route_details;
    }

    // Tags are placed in order of priority: the edge portals, then the waypoint's caption, then
    // the boat's. Each step passes on the boxes already taken, so changing the order changes which
    // tag has to give way.
    std::vector<Rect2> tags;
    if (has_wp) {
        std::vector<Rect2> avoid = map_label_rects;
        avoid.insert(avoid.end(), map_obstacles.begin(), map_obstacles.end());
        tags = ChartRoute::portals(surf, route, avoid);
        Vec2 target = project(wp_wrapped);
        ChartSymbols::draw_symbol(c, "target", target);
        bool fishing = false;
        std::string caption = waypoint_caption(hab, wp, &fishing);
        std::vector<Rect2> occupied = tags;
        occupied.insert(occupied.end(), avoid.begin(), avoid.end());
        Rect2 box = ChartRoute::tag(surf, target + Vec2(13, 12), caption, ChartSymbols::GOLD,
                                    fishing ? 160.0f : 90.0f, occupied);
        ChartRoute::leader(surf, target, box, ChartSymbols::GOLD);
        tags.push_back(box);
    }
    Vec2 boat_px = project(boat);
    ChartSymbols::draw_symbol(c, "boat", boat_px, world->boat_yaw());
    if (has_wp) {
        std::vector<Rect2> occupied = tags;
        occupied.insert(occupied.end(), map_label_rects.begin(), map_label_rects.end());
        occupied.insert(occupied.end(), map_obstacles.begin(), map_obstacles.end());
        Rect2 box = ChartRoute::tag(surf, boat_px + Vec2(15, -28), "你的船", ChartSymbols::TEAL,
                                    80.0f, occupied);
        ChartRoute::leader(surf, boat_px, box, ChartSymbols::TEAL);
        tags.push_back(box);
    }
    route_label_rects = tags;

    c.draw_style_box(*legend_style, layout_boxes.legend_rect);
    // full_layout makes eight cells, so the list of symbols must not grow past eight without
    // changing the layout too.
    for (size_t i = 0; i < ChartSymbols::ITEMS.size(); ++i) {
        const auto& item = ChartSymbols::ITEMS[i];
        Vec2 corner = layout_boxes.legend_cells[i].position;
        ChartSymbols::draw_symbol(c, item.kind, corner + Vec2(17, 17), 0.0f, 10.0f);
        if (minimap_font)
            c.draw_string(*minimap_font, corner + Vec2(38, 22), std::string(item.caption), 13,
                          PALE);
    }
    if (!minimap_font) return;
    c.draw_string(*minimap_font, layout_boxes.footer_rect.position + Vec2(0, 17), HELP, 13,
                  MUTED);
    if (has_wp) {
        // The shortest straight offset across the wrapping edges, not the length of a course
        // around islands. The cast drops the fraction, so 149.9 shows as 149.
        glm::vec2 off = ChartRoute::wrapped_offset(boat, wp, WORLD_LIMIT);
        char line[96];
        std::snprintf(line, sizeof line, "航点 %d m · 航行请绕开岛岸",
                      static_cast<int>(glm::length(off)));
        c.draw_string(*minimap_font, Vec2(24, 59), line, 13, ChartSymbols::GOLD);
        if (hab.bounty_route &&
            glm::length(ChartRoute::wrapped_offset(wp, hab.center, WORLD_LIMIT)) < 0.1f) {
            c.draw_string(*minimap_font, Vec2(24, 80), hab.route_cast + " · 悬停光圈查看条件", 13,
                          ChartSymbols::GOLD);
        }
    } else {
        c.draw_string(*minimap_font, Vec2(24, 59), "越过上边从下边回来，左右也一样", 13, MUTED);
    }
    const Rect2& ruler = layout_boxes.ruler_rect;
    // Recomputed because ruler_rect may be wider than 100 units; drawing the line across the whole
    // box would show a false scale on small charts.
    float l = 100.0f * side / 760.0f;
    c.draw_line(ruler.position, ruler.position + Vec2(l, 0.0f), PALE, 2.0f);
    c.draw_string(*minimap_font, ruler.position + Vec2(0, 21), "100 m · 北 ↑", 12, PALE);
}

// A world without a chart counts as not expanded.
bool SeaChart::expanded_in(const World& world) {
    const SeaChart* chart = world.component<SeaChart>();
    return chart && chart->expanded;
}

}  // namespace game
