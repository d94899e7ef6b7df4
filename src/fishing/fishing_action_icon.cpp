/*
 * Draws one small symbol on a canvas, chosen by a kind string and a demo phase. Setters only store
 * values and bump a redraw counter; draw() asks drawn_symbol() for the final name, which cleans up
 * the kind and, for a phase of 0 or more, swaps in a demo stage. Except for the shark texture,
 * shapes are given in 64-unit design coordinates and pass through one scale and offset, so they
 * keep their proportions at any control size.
 */
#include "fishing/fishing_action_icon.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/scene/math3d.h"
#include "engine/ui/canvas.h"
#include "shell/collection_icons.h"

namespace game {

namespace {

// Maps whatever string is stored to one of four drawable kinds, so set_kind() may store "break" or
// an unknown word as it is and the drawing still resolves.
std::string known_kind(const std::string& k) {
    if (k == "break") return "snap";
    if (k == "snap" || k == "power" || k == "shark") return k;
    return "hook";
}

}  // namespace

FishingActionIcon::FishingActionIcon() : eng::Control("ActionIcon") {
    set_mouse_filter(MouseFilter::IGNORE);
}

void FishingActionIcon::configure(const std::string& kind, const eng::Color& color) {
    kind_ = kind == "break" ? "snap" : kind;
    tint_ = color;
    redraws_ += 1;
}
void FishingActionIcon::set_kind(const std::string& kind) {
    kind_ = kind;
    redraws_ += 1;
}
void FishingActionIcon::set_tint(const eng::Color& c) {
    tint_ = c;
    redraws_ += 1;
}
void FishingActionIcon::set_demo_phase(double p) {
    demo_phase_ = p;
    redraws_ += 1;
}

std::string FishingActionIcon::drawn_symbol() const {
    std::string k = known_kind(kind_);
    // A negative phase means no demo, which is the initial state; the shark has no demo stage and
    // ignores the phase.
    if (k == "shark" || demo_phase_ < 0.0) return k;
    if (k == "hook") return demo_phase_ < 0.66 ? "hook_float" : "hook";
    if (k == "snap") return demo_phase_ < 0.34 ? "snap_taut" : "snap";
    return "power_demo";
}

float FishingActionIcon::design_scale() const {
    eng::Vec2 s = size();
    return std::min(s.x, s.y) / 64.0f;
}

eng::Vec2 FishingActionIcon::design_offset() const {
    eng::Vec2 s = size();
    float k = design_scale();
    // Centres the scaled square along the longer side: a 128 × 64 control gives scale 1 and offset
    // (32, 0).
    return {(s.x - 64.0f * k) * 0.5f, (s.y - 64.0f * k) * 0.5f};
}

void FishingActionIcon::draw(eng::Canvas& c) {
    std::string sym = drawn_symbol();
    if (sym == "shark") {
        c.draw_texture_rect(CollectionIcons::icon("shark"), eng::Rect2({0, 0}, size()), false, tint_);
        return;
    }
    float k = design_scale();
    eng::Vec2 o = design_offset();
    auto P = [&](float x, float y) { return eng::Vec2(o.x + x * k, o.y + y * k); };
    auto line = [&](std::vector<eng::Vec2> pts, float w, eng::Color col) {
        // The points arrive by value in design units and are converted here once, so callers must
        // not pass points already run through P.
        for (auto& p : pts) p = P(p.x, p.y);
        c.draw_polyline(pts, col, w * k, true);
    };
    auto arc = [&](float cx, float cy, float r, float a0, float a1, float w) {
        std::vector<eng::Vec2> pts;
        for (int i = 0; i <= 16; ++i) {
            float a = a0 + (a1 - a0) * float(i) / 16.0f;
            pts.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
        }
        line(pts, w, tint_);
    };
    auto diamond = [&](float cx, float cy, float w, float h) {
        c.draw_polygon({P(cx - w / 2, cy), P(cx, cy - h / 2), P(cx + w / 2, cy), P(cx, cy + h / 2)},
                       {tint_});
    };
    const float p = float(demo_phase_);
    if (sym == "hook") {
        line({{28, 8}, {28, 34}}, 4, tint_);
        // Runs from (28, 34), the foot of the shaft, through (19, 43) to (10, 34), where the next
        // line picks it up.
        arc(19, 34, 9, 0.0f, 3.14159f, 4);
        line({{10, 34}, {10, 26}}, 4, tint_);
        c.draw_polygon({P(10, 22), P(14, 29), P(7, 29)}, {tint_});
        line({{48, 44}, {48, 16}}, 3, tint_);
        c.draw_polygon({P(48, 8), P(54, 18), P(42, 18)}, {tint_});
    } else if (sym == "hook_float") {
        line({{4, 38}, {60, 38}}, 2, tint_.with_alpha(tint_.a * 0.45f));
        // The float bobs by up to 2 units, then from 0.33 stays 12 lower, which puts its ball at y
        // 48, below the water line at 38.
        float dy = p < 0.33f ? std::sin(45.0f * p) * 2.0f : 12.0f;
        line({{32, 22 + dy}, {32, 34 + dy}}, 5, tint_);
        c.draw_circle(P(32, 36 + dy), 6 * k, tint_);
    } else if (sym == "snap") {
        line({{9, 12}, {26, 28}, {29, 26}}, 4, tint_);
        line({{35, 38}, {38, 36}, {55, 52}}, 4, tint_);
        line({{30, 34}, {24, 40}}, 3, tint_);
        line({{33, 30}, {40, 24}}, 3, tint_);
        line({{36, 32}, {44, 32}}, 3, tint_);
    } else if (sym == "snap_taut") {
        line({{9, 12}, {55, 52}}, 4, tint_);
    } else if (sym == "power") {
        line({{8, 58}, {30, 8}}, 5, tint_);
        arc(36, 30, 18, 3.4f, 6.0f, 3);
        c.draw_polygon({P(56, 24), P(50, 32), P(46, 22)}, {tint_});
        diamond(38, 44, 16, 10);
        line({{46, 44}, {52, 40}, {52, 48}}, 2, tint_);
    } else {  // power_demo
        // Rod tip and fish share one progress value, so they move together: still until 0.3,
        // halfway at 0.51 and at rest from 0.72.
        float rise = eng::smoothstep(0.3f, 0.72f, p);
        glm::vec2 tip = glm::mix(glm::vec2(48, 45), glm::vec2(24, 8), rise);
        glm::vec2 fish = glm::mix(glm::vec2(48, 52), glm::vec2(37, 13), rise);
        line({{9, 55}, {fish.x, fish.y}}, 1, tint_.with_alpha(tint_.a * 0.4f));
        line({{9, 55}, {tip.x, tip.y}}, 5, tint_);
        diamond(fish.x, fish.y, 16, 10);
    }
}

}  // namespace game
