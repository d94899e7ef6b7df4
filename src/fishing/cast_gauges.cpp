/*
 * Draws three small fishing displays: the bite alert with its countdown, the depth readout with
 * its two buttons, and the distance gauge. Each has an update step that reads the session, decides
 * whether the control is visible and stores the figures to show; draw() then paints from those
 * stored values. The update therefore has to run first, and the depth and distance displays draw
 * nothing until it has. The depth buttons are the one place where a control changes the session,
 * through adjust_depth().
 */
#include "fishing/cast_gauges.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/format.h"
#include "engine/core/scene_tree.h"
#include "engine/input/keys.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/font.h"
#include "engine/ui/label.h"
#include "engine/ui/style_box.h"
#include "fishing/fishing_presentation.h"
#include "fishing/fishing_session.h"
#include "fishing/fishing_studio.h"
#include "shell/game_settings.h"
#include "shell/mobile_controls.h"
#include "shell/trade_art.h"

namespace game {

namespace {

// Slack for the limit tests below, so rounding in added-up times cannot delay a limit by one step.
constexpr double EPS = FishingSession::TIME_EPSILON;
constexpr float TURN = 6.2831853f;
const eng::Color DARK(0.03f, 0.07f, 0.08f, 0.84f);
const eng::Color OUTLINE(0.02f, 0.04f, 0.05f, 0.8f);

std::shared_ptr<eng::Font> font_of(const eng::Control* c) {
    auto f = c->get_theme_font();
    return f ? f : eng::Font::default_font();
}

// Both anchors of an axis sit on the same point, so the offsets alone give the size. For a box
// centred on its anchor the position is minus half the width: -66 with width 132 ends at +66.
void place(eng::Control* c, float anchor_x, float anchor_y, eng::Rect2 offsets) {
    c->set_anchor(eng::SIDE_LEFT, anchor_x);
    c->set_anchor(eng::SIDE_RIGHT, anchor_x);
    c->set_anchor(eng::SIDE_TOP, anchor_y);
    c->set_anchor(eng::SIDE_BOTTOM, anchor_y);
    c->set_offset(eng::SIDE_LEFT, offsets.position.x);
    c->set_offset(eng::SIDE_TOP, offsets.position.y);
    c->set_offset(eng::SIDE_RIGHT, offsets.end().x);
    c->set_offset(eng::SIDE_BOTTOM, offsets.end().y);
}

// Gives n points starting at the right-hand side. The first point is not repeated at the end,
// which suits a filled polygon.
std::vector<eng::Vec2> ellipse(eng::Vec2 c, float rx, float ry, int n = 24) {
    std::vector<eng::Vec2> pts;
    for (int i = 0; i < n; ++i) {
        const float a = TURN * float(i) / float(n);
        pts.push_back({c.x + rx * std::cos(a), c.y + ry * std::sin(a)});
    }
    return pts;
}

bool shows_gauges(Phase p) { return p != Phase::INTRO && p != Phase::RESULT; }

}  // namespace

// ---- bite alert -----------------------------------------------------------------------------

BiteCue::BiteCue() : eng::Control("BiteCue") {
    set_visible(false);
    set_mouse_filter(MouseFilter::IGNORE);
    set_custom_minimum_size({132.0f, 114.0f});
    place(this, 0.5f, 0.25f, eng::Rect2(-66.0f, 0.0f, 132.0f, 114.0f));
    caption = add_child<eng::Label>("", "Caption");
    caption->set_mouse_filter(MouseFilter::IGNORE);
    caption->set_anchor(eng::SIDE_LEFT, 0.0f);
    caption->set_anchor(eng::SIDE_RIGHT, 1.0f);
    caption->set_offset(eng::SIDE_TOP, 80.0f);
    caption->set_offset(eng::SIDE_BOTTOM, 124.0f);
    caption->set_horizontal_alignment(eng::HAlign::CENTER);
    // A long key name widens the caption about the box's middle.
    caption->set_grow_direction(GrowDirection::BOTH, GrowDirection::END);
    caption->set_font_size(16);
    caption->set_font_color(eng::Color::hex(CAPTION_COLOR));
    caption->set_shadow(eng::Color(0.0f, 0.0f, 0.0f, 0.8f), {1.0f, 2.0f});
    caption->set_outline(2, eng::Color(0.02f, 0.05f, 0.06f, 0.7f));
}

// `age` counts the time spent in the current phase and starts again at 0 on a change, so the
// emblem pops up anew for each bite. Outside BITE the remaining time and caption keep their last
// values.
void BiteCue::update_state(const FishingSession& s, double delta) {
    if (int(s.phase) != phase) {
        phase = int(s.phase);
        age = 0.0;
    } else {
        age += delta;
    }
    const bool biting = s.phase == Phase::BITE;
    if (is_visible() != biting) set_visible(biting);
    if (!biting) return;
    // Falls from 1 to 0 across the bite window and snaps to 0 within EPS of the end.
    remaining = s.phase_time >= BITE_WINDOW - EPS
                    ? 0.0
                    : std::clamp(1.0 - s.phase_time / BITE_WINDOW, 0.0, 1.0);
    std::string text;
    if (touch || MobileControls::touch_mode(this)) {
        text = "鱼咬钩！\n点右下「扬竿」";
    } else {
        // The settings know the player's own key name; without them the plain name of the space
        // key is used.
        const GameSettings* gs = GameSettings::find(this);
        text = eng::format("鱼咬钩！\n%s / 左键扬竿",
                           gs ? gs->key_name(eng::key::SPACE) : eng::key_name(eng::key::SPACE));
    }
    if (caption->text() != text) caption->set_text(text);
}

// Grows from 0.65 to 1 during POP_TIME, while a sine swings the size by 4.5 % either way about
// every 0.7 s (one turn divided by 9).
double BiteCue::emblem_scale() const {
    const double pop = 0.65 + 0.35 * FishingPresentation::smoothstep(0.0, POP_TIME, age);
    return pop * (1.0 + 0.045 * std::sin(9.0 * age));
}

// Never quite zero, so draw() still has a tiny arc to paint when the time is up.
double BiteCue::ring_sweep() const { return double(TURN) * std::max(remaining, 0.001); }

void BiteCue::draw(eng::Canvas& c) {
    const float k = float(emblem_scale());
    const eng::Vec2 o(size().x * 0.5f, 39.0f);
    // Maps emblem coordinates, with their origin at the diamond's centre, into the control and
    // applies the current scale, so all the parts grow together.
    auto at = [&](float x, float y) { return eng::Vec2(o.x + x * k, o.y + y * k); };
    const eng::Color gold = eng::Color::hex(GOLD);

    // The diamond.
    const std::vector<eng::Vec2> diamond = {at(0, -33), at(38, 0), at(0, 33), at(-38, 0)};
    c.draw_polygon(diamond, {DARK});
    c.draw_polyline(diamond, gold, 2.0f, true);

    // The fish, nose to the right, and the exclamation mark over its back.
    std::vector<eng::Vec2> body = ellipse({0.0f, 0.0f}, 15.0f, 7.5f);
    for (auto& p : body) p = at(p.x + 1.0f, p.y + 7.0f);
    c.draw_polygon(body, {gold});
    c.draw_polygon({at(-11, 7), at(-23, 1), at(-21, 7), at(-23, 13)}, {gold});
    c.draw_circle(at(10.5f, 5.5f), 1.9f * k, DARK);
    const eng::Color light = eng::Color::hex("#fff4d6");
    c.draw_line(at(2, -26), at(2, -15), light, 3.6f * k);
    c.draw_circle(at(2, -9.5f), 2.1f * k, light);

    // The countdown, clockwise from the top.
    const float start = -TURN * 0.25f;
    // y grows downwards, so the start at minus a quarter turn is the top and a positive sweep runs
    // clockwise.
    const float sweep = float(ring_sweep());
    // About one segment for 5 degrees: a quarter ring takes around 18, and a nearly empty one
    // still gets 2.
    const int segments = std::max(2, int(std::ceil(72.0f * sweep / TURN)));
    c.draw_arc(o, 42.0f * k, start, start + sweep, segments, gold, 3.0f);
}

// ---- depth readout ----------------------------------------------------------------------------

CastDepthHud::CastDepthHud() : eng::Control("CastDepthHud") {
    set_mouse_filter(MouseFilter::IGNORE);
    auto make = [this](const char* text, const char* name, double amount) {
        auto* b = add_child<eng::Button>(text, name);
        b->set_theme(TradeArt::theme());
        b->set_focus_mode(FocusMode::NONE);
        b->set_tooltip_text(TOOLTIP);
        b->set_custom_minimum_size({34.0f, 30.0f});
        b->set_font_size(18);
        // The kit's boxes pad for wide captions; these two hold one sign in 34 × 30.
        for (const char* state : {"normal", "hover", "pressed", "disabled"}) {
            if (eng::StyleBoxRef box = TradeArt::theme()->get_stylebox(state, "Button")) {
                // The theme's box is shared, so it is cloned first; changing its margins directly
                // would alter other buttons drawn with it.
                auto tight = box->clone();
                for (eng::Side side : {eng::SIDE_LEFT, eng::SIDE_TOP, eng::SIDE_RIGHT, eng::SIDE_BOTTOM})
                    tight->set_content_margin(side, 2.0f);
                b->add_theme_stylebox_override(state, tight);
            }
        }
        // `session` is read at the moment of the press, so it may be set after construction and a
        // press without one does nothing. `amount` is captured by value because make's arguments
        // are gone by then.
        b->pressed.connect([this, amount] {
            if (session) session->adjust_depth(amount);
        });
        return b;
    };
    shallower = make("−", "Shallower", -STEP);
    deeper = make("+", "Deeper", STEP);
    shallower->set_rect(eng::Rect2(154.0f, 12.0f, 34.0f, 30.0f));
    deeper->set_rect(eng::Rect2(194.0f, 12.0f, 34.0f, 30.0f));
    apply_touch_layout();
}

// The constructor lays the box out before the control is in the tree; touch mode is asked for
// here, so the layout has to be done again. Once `touch` is true it stays true.
void CastDepthHud::enter_tree() {
    eng::Control::enter_tree();
    touch = touch || MobileControls::touch_mode(this);
    apply_touch_layout();
}

void CastDepthHud::apply_touch_layout() {
    const eng::Vec2 box = touch ? eng::Vec2(194.0f, 36.0f) : eng::Vec2(234.0f, 54.0f);
    const float top = touch ? 100.0f : 113.0f;
    set_custom_minimum_size(box);
    // The right edge ends 26 from the screen's edge in both layouts: width 234 starts at -260,
    // width 194 at -220.
    place(this, 1.0f, 0.0f, eng::Rect2(-26.0f - box.x, top, box.x, box.y));
    if (touch) {
        shallower->hide();
        deeper->hide();
    }
}

// Matches visibility to the phase and asks for a redraw only when a shown value changed. On touch
// screens the readout also stays hidden in READY, and the buttons never appear.
void CastDepthHud::refresh() {
    if (!session) return;
    const Phase p = session->phase;
    const bool ready = p == Phase::READY || p == Phase::CHARGE;
    const bool shown = shows_gauges(p) && !(touch && p == Phase::READY);
    if (is_visible() != shown) set_visible(shown);
    const bool buttons = ready && !touch;
    // Both buttons are always switched together, so testing one of them is enough.
    if (shallower->is_visible() != buttons) {
        shallower->set_visible(buttons);
        deeper->set_visible(buttons);
    }
    if (!shown) return;
    // drawn_depth_ is empty at first and so differs from any depth, which makes the first visible
    // refresh draw. Changes made while hidden are picked up here once the readout is shown again.
    if (drawn_depth_ != session->depth || drawn_ready_ != ready) {
        drawn_depth_ = session->depth;
        drawn_ready_ = ready;
        ++redraws_;
        queue_redraw();
    }
}

std::string CastDepthHud::depth_text() const {
    return eng::format("钓深 %.1f m", drawn_depth_.value_or(session ? session->depth : 0.0));
}

void CastDepthHud::draw(eng::Canvas& c) {
    if (!drawn_depth_) return;
    const eng::Color ink = eng::Color::hex("#e3f4e8");
    // The buttons' visibility selects the layout, so the hint about adjusting the depth appears
    // only while they can be used.
    const bool two_lines = shallower->is_visible();
    const float mid = two_lines ? 20.0f : size().y * 0.5f;
    // The icon: a float riding a wavy line, its line and hook below.
    {
        const eng::Vec2 f(18.0f, mid - 2.0f);
        std::vector<eng::Vec2> wave;
        // Thirteen points 2 apart, from x = 6 to 30. Twelve steps of 1.05 radians make about two
        // full waves.
        for (int i = 0; i <= 12; ++i) {
            const float x = 6.0f + 24.0f * float(i) / 12.0f;
            wave.push_back({x, f.y + 3.0f + 1.6f * std::sin(float(i) * 1.05f)});
        }
        // The wide dark line goes first and the thin light one on top, which leaves an edge
        // readable over bright water.
        c.draw_polyline(wave, OUTLINE, 3.4f);
        c.draw_polyline(wave, ink.with_alpha(0.8f), 1.4f);
        c.draw_circle({f.x, f.y - 2.0f}, 4.6f, OUTLINE);
        c.draw_circle({f.x, f.y - 2.0f}, 3.4f, eng::Color::hex("#ef8a6a"));
        c.draw_line({f.x, f.y - 9.0f}, {f.x, f.y - 5.0f}, ink, 1.4f);
        c.draw_line({f.x, f.y + 2.0f}, {f.x, f.y + 12.0f}, ink.with_alpha(0.75f), 1.0f);
        // Starts where the line above ends and bends through the bottom, since angles from 0 to
        // half a turn point down on screen.
        c.draw_arc({f.x - 2.5f, f.y + 12.0f}, 2.5f, 0.0f, TURN * 0.5f, 8, ink, 1.4f);
    }
    auto font = font_of(this);
    if (!font) return;
    const std::string text = depth_text();
    // Centres the single line by turning its middle into a baseline: with mid 18, line height 18
    // and ascent 14 it is 18 - 9 + 14 = 23.
    const float base1 = two_lines ? 23.0f : mid - font->line_height(14) * 0.5f + font->ascent(14);
    c.draw_string(*font, {38.0f, base1}, text, 14, ink, 1.5f, OUTLINE);
    if (two_lines)
        c.draw_string(*font, {38.0f, 43.0f}, "滚轮 / ± 调钓深", 13, eng::Color::hex("#f0c878"),
                      1.5f, OUTLINE);
}

// ---- distance gauge ---------------------------------------------------------------------------

CastDistanceHud::CastDistanceHud() : eng::Control("CastDistance") {
    set_mouse_filter(MouseFilter::IGNORE);
    apply_touch_layout();
}

void CastDistanceHud::enter_tree() {
    eng::Control::enter_tree();
    touch = touch || MobileControls::touch_mode(this);
}

void CastDistanceHud::apply_touch_layout() {
    set_custom_minimum_size({200.0f, 36.0f});
    place(this, 0.5f, 0.0f, eng::Rect2(-100.0f, 132.0f, 200.0f, 36.0f));
}

void CastDistanceHud::process(double delta) {
    if (!studio) return;
    double float_distance = studio->session.distance;
    if (studio->float_root) {
        // Measures across the water only, leaving out the height: a float at (3, -2, 4) from the
        // rig is 5 away. Without a float model the session's distance stands in.
        const glm::vec3 d = studio->float_root->position() - studio->rig_position();
        float_distance = std::hypot(double(d.x), double(d.z));
    }
    advance(studio->session, float_distance, delta);
}

// Picks a caption and target for the phase, eases the shown distance towards it, then derives
// colour, text and bar fill from the result.
void CastDistanceHud::advance(const FishingSession& s, double float_distance, double delta) {
    const Phase p = s.phase;
    const bool changed = int(p) != previous_phase;
    // Stored before the early return, so a phase change is noticed even when it leads to or from a
    // hidden phase.
    previous_phase = int(p);
    const bool shown = shows_gauges(p);
    if (is_visible() != shown) set_visible(shown);
    if (!shown) return;

    double target = s.distance;
    switch (p) {
        case Phase::READY:
            caption = "线长";
            target = s.predicted_distance();
            break;
        case Phase::CHARGE:
            caption = "预计";
            target = s.predicted_distance();
            break;
        case Phase::CAST:
            caption = "出线";
            target = float_distance;
            break;
        case Phase::HOOK:
        case Phase::FIGHT: caption = "距鱼"; break;
        case Phase::LAND:
            caption = "距鱼";
            target = float_distance;
            break;
        default: caption = "出线"; break;  // WAIT, NIBBLE, BITE, RECALL
    }

    const double before = displayed_distance;
    double change = 0.0;
    if (changed && (p == Phase::READY || p == Phase::CAST)) {
        // A fresh start: no easing from the last value, and no motion from the jump.
        displayed_distance = target;
    } else {
        // Easing by exp(-14 × delta) does not depend on the frame rate: 0.05 s closes about half
        // the gap, and two steps of 0.025 s close the same share.
        displayed_distance += (target - displayed_distance) * (1.0 - std::exp(-14.0 * delta));
        change = displayed_distance - before;
    }
    // Speed as a share of 8 m per second, negative when the distance shrinks: -0.2 m in 0.05 s is
    // -4 m per second, so -0.5. The floor of 0.001 prevents a division by zero.
    const double rate = std::clamp(change / std::max(delta, 0.001) / 8.0, -1.0, 1.0);
    motion += (rate - motion) * (1.0 - std::exp(-8.0 * delta));

    const double capacity = s.line_capacity();
    static const eng::Color gold = eng::Color::hex(GOLD), incoming = eng::Color::hex(INCOMING),
                            warning = eng::Color::hex(WARNING);
    color_ = gold;
    // Slow movement down to -0.1 keeps the plain gold; beyond that the blend follows the speed, so
    // -0.5 lies half way to the incoming colour.
    if (motion < -0.1) color_ = color_.lerp(incoming, float(std::min(1.0, -motion)));
    // Comes after the blend so that the warning wins during the last half metre of line.
    if (p == Phase::FIGHT && s.distance >= capacity - 0.5 - EPS) color_ = warning;
    const int cap_m = int(std::lround(capacity));
    // Formatted again only when a figure it prints changed.
    const bool ready = p == Phase::READY;
    Printed& printed = printed_;
    // In READY the text has no current distance, so changes of that value are ignored there.
    if (text_.empty() || ready != printed.ready || cap_m != printed.capacity || caption != printed.caption ||
        (!ready && displayed_distance != printed.distance)) {
        text_ = ready ? eng::format("%s  %d m", caption, cap_m)
                      : eng::format("%s  %.1f / %d m", caption, displayed_distance, cap_m);
        printed.ready = ready;
        printed.capacity = cap_m;
        printed.caption = caption;
        printed.distance = displayed_distance;
    }
    // Without any capacity the bar is empty instead of dividing by zero; 10 m out of 40 fill 0.25.
    fill_ = capacity > 0.0 ? std::clamp(displayed_distance / capacity, 0.0, 1.0) : 0.0;
}

void CastDistanceHud::draw(eng::Canvas& c) {
    if (text_.empty()) return;
    const float w = size().x;
    const int fs = touch ? 21 : 15;
    if (auto font = font_of(this)) {
        const float tw = font->measure(text_, fs);
        c.draw_string(*font, {(w - tw) * 0.5f, font->ascent(fs) + 1.0f}, text_, fs, color_,
                      touch ? 2.2f : 1.6f, OUTLINE);
    }
    const float y = size().y - 6.0f;
    // The bar is 100 wide and centred, so a fill fraction is also a percentage in pixels: in a box
    // of 200 it runs from 50 to 150, and 0.25 ends at 75.
    const float x0 = (w - 100.0f) * 0.5f, x1 = x0 + 100.0f;
    const float xf = x0 + 100.0f * float(fill_);
    c.draw_line({x0 - 1.0f, y}, {x1 + 1.0f, y}, OUTLINE, 4.0f);
    if (xf > x0) c.draw_line({x0, y}, {xf, y}, color_, 2.0f);
    const eng::Color tick = eng::Color(color_.r * 0.72f, color_.g * 0.72f, color_.b * 0.72f, 1.0f);
    for (int i = 0; i <= 4; ++i) {
        const float x = x0 + 25.0f * float(i);
        c.draw_line({x, y - 3.5f}, {x, y + 3.5f}, tick, 1.2f);
    }
    c.draw_circle({xf, y}, 2.5f, color_);
}

}  // namespace game
