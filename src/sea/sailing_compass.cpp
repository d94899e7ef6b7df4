/*
 * Draws a heading strip with the navigation target marked on it. process reads the camera and the
 * target from the world up to thirty times a second and stores them; draw turns those into ticks,
 * captions and a marker, but asks for the boat's position and the chart markers afresh. setup has
 * to supply the world and the font first: without a world nothing is updated, and without a font
 * the captions are left out. Angles are in degrees, clockwise from north.
 */
#include "sea/sailing_compass.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "data/home_island.h"
#include "engine/ui/canvas.h"
#include "engine/ui/font.h"
#include "sea/chart_route.h"
#include "shell/sailing_ui_art.h"
#include "shell/trade_art.h"

namespace game {

namespace {

using eng::Color;
using eng::Vec2;

Color with_alpha(Color c, float a) {
    c.a *= a;
    return c;
}

}  // namespace

double SailingCompass::bearing(glm::vec2 d) {
    // North is -y of the vector, which is -z in the world, so (0, -1) gives 0 and (1, 0) gives 90.
    double deg = std::atan2(double(d.x), -double(d.y)) * 180.0 / 3.14159265358979323846;
    deg = std::fmod(deg, 360.0);
    if (deg < 0.0) deg += 360.0;
    // Adding 360 to a tiny negative angle can round to 360 itself, which has to read as 0.
    if (deg >= 360.0) deg -= 360.0;
    return deg;
}

double SailingCompass::relative_bearing(double a, double b) {
    // The result runs from -180 up to but not including 180, negative to the left. For 10 seen
    // from 350, -160 wraps to 200 and gives 20, the short way round.
    double r = std::fmod(a - b + 180.0, 360.0);
    if (r < 0.0) r += 360.0;
    return r - 180.0;
}

double SailingCompass::edge_alpha(double r) {
    // Full strength up to 40 degrees off centre, half at 52 and nothing from 64 on.
    double u = std::clamp((std::abs(r) - 40.0) / 24.0, 0.0, 1.0);
    return 1.0 - (3.0 * u * u - 2.0 * u * u * u);
}

std::string SailingCompass::heading_caption(double h) {
    // Sectors are centred on their direction: 350 / 45 rounds to 8 and wraps to 0, north. The
    // degrees wrap likewise, so 359.6 reads 0.
    int sector = static_cast<int>(std::lround(h / 45.0)) % 8;
    int deg = static_cast<int>(std::lround(h)) % 360;
    char buf[48];
    std::snprintf(buf, sizeof buf, "%s %d°", DIRECTIONS[sector], deg);
    return buf;
}

std::string SailingCompass::target_name(const NavigationTarget& t,
                                        const std::vector<ChartMarker>& markers) {
    std::string name = t.title;
    if (name == "标记点") {
        for (const ChartMarker& m : markers) {
            glm::vec2 off = ChartRoute::wrapped_offset(t.center, {m.position.x, m.position.z});
            // The first marker in list order within 16 units gives the name, even if a later one
            // is nearer.
            if (glm::length(off) <= 16.0f) {
                name = m.title;
                break;
            }
        }
    }
    glm::vec2 berth(home_island::BERTH.x, home_island::BERTH.z);
    // Tested last, so the home berth's name replaces a marker's title as well as the target's own.
    if (glm::length(ChartRoute::wrapped_offset(t.center, berth)) <= 16.0f) name = "家园港口";
    return name;
}

std::string SailingCompass::target_caption(const NavigationTarget& t, const std::string& name) {
    if (t.arrived) return name + " 已到达";
    char buf[32];
    std::snprintf(buf, sizeof buf, "%ldm", std::lround(t.distance));
    return name + " " + buf;
}

SailingCompass::SailingCompass() : eng::Control("SailingCompass") {
    set_mouse_filter(MouseFilter::IGNORE);
}

void SailingCompass::setup(CompassWorld& w) {
    world = &w;
    set_name("SailingCompass");
    set_mouse_filter(MouseFilter::IGNORE);
    font = TradeArt::theme()->default_font;
}

void SailingCompass::process(double dt) {
    // Hidden by the open chart, it waits for the HUD to show it after the chart's redraw.
    if (!world || !is_visible_in_tree()) return;
    clock_ -= dt;
    if (clock_ > 0.0) return;
    // The clock is reset, not carried over, so a long frame leads to one update and no burst of
    // them.
    clock_ = 1.0 / 30.0;
    set_visible(!world->chart_expanded());
    glm::vec3 f = world->camera_forward();
    heading = bearing({f.x, f.z});
    target = world->navigation_target();
}

void SailingCompass::caption(eng::Canvas& c, float x, float y, const std::string& text, int size,
                             const Color& color) {
    if (!font) return;
    float w = font->measure(text, size);
    c.draw_string(*font, Vec2(x - w * 0.5f, y), text, size, color, 2.0f,
                  Color(0.03f, 0.08f, 0.12f, color.a));
}

float SailingCompass::caption_centre(float marker, float width, float strip, float left) {
    // Past the strip's end, or over the taken part, it would run under the status row.
    const float half = width * 0.5f;
    const float room = strip - left;
    // A caption 140 wide on a free strip of 336 keeps its centre between 70 and 266. One too wide
    // for the room is centred in it, which also keeps the clamp's lower bound under its upper.
    return width >= room ? left + room * 0.5f : std::clamp(marker, left + half, strip - half);
}

float SailingCompass::scale() const { return world && world->touch() ? 1.5f : 1.0f; }

float SailingCompass::heading_bottom() const {
    // The descent and the 2 px outline below the baseline.
    return (HEADING_BASELINE + 5.0f) * scale();
}

void SailingCompass::draw(eng::Canvas& c) {
    bool touch = world && world->touch();
    float k = scale();
    if (touch) c.draw_set_transform(Vec2(0.0f), 0.0f, Vec2(k));
    const float W = size().x / k;
    // From here on positions are in units before the touch scale. The strip spans 130 degrees, 65
    // to either side, so ticks fade out at 64 just before its ends.
    const float cx = W * 0.5f, s = W / 130.0f;
    const Color red = SailingUiArt::RED, ink = SailingUiArt::INK;
    for (int tick = 0; tick < 360; tick += 5) {
        double r = relative_bearing(tick, heading);
        float alpha = float(edge_alpha(r));
        if (alpha <= 0.001f) continue;
        float x = cx + float(r) * s;
        bool major = tick % 15 == 0;
        Color col = with_alpha(tick == 0 ? red : ink, alpha);
        if (alpha < 0.65f)
            c.draw_line(Vec2(x, 25), Vec2(x, 32), with_alpha(col, 0.12f), 3.0f);
        c.draw_line(Vec2(x, major ? 22.0f : 26.0f), Vec2(x, 32), col, touch ? 1.6f : 1.0f);
        if (major) {
            caption(c, x, 45, std::to_string(tick), touch ? 12 : 10, col);
            // Near the centre the letter would run into the red pointer, so it is left out within
            // 5 degrees.
            if (tick % 45 == 0 && std::abs(r) > 5.0) caption(c, x, 17, LETTERS[tick / 45], 10, col);
        }
    }
    c.draw_polygon({Vec2(cx - 5, 7), Vec2(cx + 5, 7), Vec2(cx, 16)}, {red});
    caption(c, cx, HEADING_BASELINE, heading_caption(heading), touch ? 14 : 12, red);
    if (!target.present || !world) return;
    glm::vec3 boat = world->boat_position();
    glm::vec2 off = ChartRoute::wrapped_offset({boat.x, boat.z}, target.center);
    double r = relative_bearing(bearing(off), heading);
    // The marker stops at 57 degrees but stays a diamond up to 60; beyond that a chevron at the
    // edge points to the shorter way round.
    float mx = cx + float(std::clamp(r, -57.0, 57.0)) * s;
    Color col = target.arrived ? REACHED : SailingUiArt::GOLD;
    if (std::abs(r) <= 60.0) {
        c.draw_polygon({Vec2(mx, -1), Vec2(mx + 4, 4), Vec2(mx, 9), Vec2(mx - 4, 4)}, {col});
    } else {
        float sg = r < 0 ? -1.0f : 1.0f;
        c.draw_polyline({Vec2(mx - 4 * sg, 0), Vec2(mx + 2 * sg, 4), Vec2(mx - 4 * sg, 8)}, col,
                        1.5f);
    }
    const std::string text = target_caption(target, target_name(target, world->chart_markers()));
    const int fs = touch ? 12 : 11;
    // caption_left is in scaled pixels and has to be divided by k to match W. Without a font the
    // width of 140 only fills the argument, as caption then draws nothing.
    caption(c, caption_centre(mx, font ? font->measure(text, fs) : 140.0f, W, caption_left / k), -5, text, fs, col);
}

}  // namespace game
