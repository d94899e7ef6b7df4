/*
 * Turns the state of a fight into on-screen coaching. update_state reads the session and boils it
 * down to plain fields: side, follow, danger, batched damage and key names. advance runs the fades
 * and clocks on those fields, and draw and the text functions read only them, never the session.
 * Placement runs separately: natural_center gives the default spot, stand_at stores an offset from
 * it, and both reported rectangles come from the same local_rect, so what is measured matches what
 * is drawn.
 */
#include "fishing/fight_cues.h"

#include <algorithm>
#include <cmath>

#include "engine/core/format.h"
#include "engine/core/scene_tree.h"
#include "engine/input/keys.h"
#include "engine/ui/canvas.h"
#include "engine/ui/font.h"
#include "fishing/fishing_session.h"
#include "shell/game_settings.h"
#include "shell/mobile_controls.h"

namespace game {

namespace {

constexpr double EPS = FishingSession::TIME_EPSILON;
const eng::Color DARK(0.02f, 0.06f, 0.07f, 0.78f);
const eng::Color OUTLINE(0.02f, 0.04f, 0.05f, 0.8f);
const eng::Color PALE = eng::Color::hex("#d5dbd6");

std::string key_of(const eng::Node* node, int command) {
    if (const GameSettings* s = GameSettings::find(node)) return s->key_name(command);
    return eng::key_name(command);
}

int sign_of(double v) { return (v > 0.0) - (v < 0.0); }

// Linear fade that snaps to exactly 0 near or below zero, so the `> 0.0` tests on flashes and the
// `<= 0.0` test on the cooldown switch cleanly.
double fall(double v, double rate, double dt) {
    v -= rate * dt;
    return v < EPS ? 0.0 : v;
}

// Text centred on `center` (horizontally and vertically), with a dark outline.
void centered_text(eng::Canvas& c, const eng::Font& font, eng::Vec2 center,
                   const std::string& text, int size, const eng::Color& color, float alpha = 1.0f) {
    if (text.empty()) return;
    const float w = font.measure(text, size);
    const float top = center.y - font.line_height(size) * 0.5f;
    // The y passed is the text baseline: the top of the centred line box plus the ascent.
    c.draw_string(font, {center.x - w * 0.5f, top + font.ascent(size)}, text, size,
                  color.with_alpha(color.a * alpha), size >= 18 ? 2.2f : 1.6f,
                  OUTLINE.with_alpha(OUTLINE.a * alpha));
}

}  // namespace

FightCues::FightCues() : eng::Control("FightCues") {
    set_visible(false);
    set_mouse_filter(MouseFilter::IGNORE);
}

void FightCues::enter_tree() {
    eng::Control::enter_tree();
    // The OR keeps a touch flag that was set before the overlay entered the tree.
    touch = touch || MobileControls::touch_mode(this);
}

void FightCues::update_state(const FishingSession& s) {
    // Shown exactly while the fish fights on the line.
    fighting = s.phase == Phase::FIGHT && !s.landing_pending;
    if (is_visible() != fighting) set_visible(fighting);
    if (!fighting) {
        // Following the stamina while hidden keeps losses from outside the fight out of the next
        // fight's first number.
        last_health = s.stamina;
        damage_clock = 0.0;
        damage_batch = 0.0;
        damage_text.clear();
        damage_flash = 0.0;
        danger = false;
        warning.clear();
        // Hidden, nobody follows: the next fight's first follow is a fresh one.
        matched = false;
        success_flash = 0.0;
        hold_time = 0.0;
        return;
    }

    // Damage numbers, batched.
    if (s.stamina > last_health || s.fight_time < damage_clock) {
        // Stamina that rose, or a fight clock that jumped back, means the old baseline no longer
        // applies, so the pending batch is dropped.
        damage_batch = 0.0;
        damage_clock = 0.0;
    }
    // Stamina is a 0 to 1 share and the batch is in percentage points: a drop from 0.520 to 0.515
    // adds 0.5.
    damage_batch += std::max(0.0, last_health - s.stamina) * 100.0;
    last_health = s.stamina;
    // Both limits must be met. A batch that is still too small keeps growing and the clock stays
    // put, so its number appears as soon as it reaches DAMAGE_MIN.
    if (s.fight_time - damage_clock > DAMAGE_GAP + EPS && damage_batch >= DAMAGE_MIN - EPS) {
        damage_text = eng::format("-%.1f%%", damage_batch);
        damage_batch = 0.0;
        damage_clock = s.fight_time;
        damage_flash = 1.0;
    }

    // Danger and the warning caption.
    danger = s.tension > FishingSession::LINE_DANGER;
    // The order is the priority: a wind-up outranks high tension, because the line should be slack
    // before the surge lands, and both outrank a surge already under way.
    if (s.move_windup > 0.0)
        warning = "冲刺蓄力 · 先松线！";
    else if (danger)
        warning = "张力危险 · 松开收线！";
    else if (s.move == Move::RUN || s.move == Move::DIVE)
        warning = "鱼在猛冲 · 稳住！";
    else
        warning.clear();

    // A change of side.
    const bool side_changed = sign_of(s.direction_hint) != sign_of(direction);
    // Zero counts as a side of its own, so a fish that stops pulling also flashes the ring and
    // restarts the hold time.
    if (side_changed) {
        flash = 1.0;
        hold_time = 0.0;
    }
    direction = s.direction_hint;

    // The follow and its confirmation.
    const bool success = s.direction_match > FOLLOW_MATCH;
    // Must run before `matched` is updated below, since it compares this step's follow with the
    // last one. Losing the follow, or a turn that leaves it unmatched, cuts the confirmation
    // short.
    if (!success && (matched || side_changed)) success_flash = 0.0;
    // A follow is confirmed when it begins or when it survives a change of side. One that begins
    // during the cooldown is still stored as matched, so it is not confirmed late once the
    // cooldown ends.
    if (success && (!matched || side_changed) && confirm_cooldown <= 0.0) {
        success_flash = 1.0;
        flash = 1.0;
        confirm_cooldown = CONFIRM_COOLDOWN;
        follow_confirmed.emit();
    }
    matched = success;

    // Keys.
    key_label = key_of(this, direction < 0.0 ? 'A' : 'D');
    reel_key = key_of(this, eng::key::SPACE);
    release_reel = danger || s.move_windup > 0.0;
}

void FightCues::advance(double dt) {
    // Runs before the visibility check so the cooldown also expires while the overlay is hidden.
    confirm_cooldown = fall(confirm_cooldown, 1.0, dt);
    if (!is_visible()) return;
    // The rates are per second: a full damage flash lasts about 0.56 s, the ring flash 0.36 s and
    // the success flash 0.59 s.
    damage_flash = fall(damage_flash, 1.8, dt);
    flash = fall(flash, 2.8, dt);
    success_flash = fall(success_flash, 1.7, dt);
    timer += dt;
    hold_time = matched ? hold_time + dt : 0.0;
}

eng::Vec2 FightCues::natural_center() const {
    const eng::Vec2 s = size();
    // Without touch, focus_weight slides the ring from 44 % to 73 % of the height; a weight of 0.5
    // gives 58.5 %.
    const float k = touch ? 0.61f : 0.44f + (0.73f - 0.44f) * float(std::clamp(focus_weight, 0.0, 1.0));
    return {s.x * 0.5f, s.y * k};
}

eng::Vec2 FightCues::ring_center() const { return natural_center() + shift_; }

eng::Rect2 FightCues::local_rect(eng::Vec2 c) const {
    // The warning is centred 53 px above the ring; the last caption line ends 128 px below it.
    const float top = tutorial ? 66.0f : 46.0f;
    // Without captions, 46 px is enough for the ring at its largest radius, 34 * 1.1 = 37.4 px.
    const float bottom = (tutorial && !touch) ? 128.0f : 46.0f;
    return eng::Rect2(c.x - 128.0f, c.y - top, 256.0f, top + bottom);
}

eng::Rect2 FightCues::guidance_rect() const { return global_transform().xform_rect(local_rect(ring_center())); }

// Leaves shift_ out, so a placement computed from it does not feed back into the next one.
eng::Rect2 FightCues::wanted_rect() const { return global_transform().xform_rect(local_rect(natural_center())); }

// Only the position of the rectangle is used. If the natural rectangle starts at y 200 and the
// requested one maps to local y 170, the shift is -30 and ring_center moves up by that much.
void FightCues::stand_at(const eng::Rect2& screen_rect) {
    const eng::Rect2 natural = local_rect(natural_center());
    shift_ = to_local(screen_rect.position) - natural.position;
}

std::string FightCues::caption_text() const {
    if (matched) return eng::format("✓ 跟竿成功 · 按住 %s", key_label);
    // A resting or exhausted fish reports direction 0, which leads to the last caption.
    if (std::abs(direction) > 0.1) return eng::format("按住 %s 跟竿", key_label);
    return "鱼在休息 · 趁机收线";
}

std::string FightCues::reel_text() const {
    return release_reel ? eng::format("松开 %s / 左键 · 降低张力", reel_key)
                        : eng::format("按住 %s / 左键 · 收线", reel_key);
}

std::string FightCues::hold_text() const {
    if (matched) return eng::format("已保持 %.1f 秒 · 箭头换向后松开并换键", hold_time);
    return "短按只调整一下 · 方向不变就长按";
}

void FightCues::draw(eng::Canvas& c) {
    const eng::Vec2 sz = size();
    const eng::Vec2 o = ring_center();
    const eng::Color ring_color = eng::Color::hex(matched ? FOLLOW : WAITING);

    // Edge glow.
    {
        // Danger replaces the success glow. It pulses between 0.04 and 0.36 alpha, about 1.6 times
        // a second.
        const float alpha = danger ? float(0.2 + 0.16 * std::sin(10.0 * timer))
                                   : float(0.38 * success_flash);
        if (alpha >= 0.01f) {
            const eng::Color g = eng::Color::hex(danger ? DANGER : FOLLOW).with_alpha(alpha);
            const float y0 = sz.y * 0.28f, h = sz.y * 0.4f;
            c.draw_rect(eng::Rect2(0.0f, y0, 5.0f, h), g);
            c.draw_rect(eng::Rect2(sz.x - 5.0f, y0, 5.0f, h), g);
        }
    }

    // The ring.
    const float scale = float(1.0 + 0.1 * flash);
    // On touch the ring stays faint until the player follows the fish.
    const float dim = (touch && !matched) ? 0.4f : 1.0f;
    c.draw_circle(o, 34.0f * scale, DARK.with_alpha(DARK.a * dim), 48);
    c.draw_arc(o, 34.0f * scale, 0.0f, 6.2832f, 64, ring_color.with_alpha(dim), 2.5f);

    // The arrow.
    {
        // Mirrors the chevron's x offsets so one set of points serves both sides. The arrow sways
        // until the follow matches, then holds still.
        const float face = direction < 0.0 ? -1.0f : 1.0f;
        const float sway = matched ? 0.0f : float(2.0 * std::sin(5.0 * timer));
        auto at = [&](float x, float y) {
            return eng::Vec2(o.x + sway + face * x * scale, o.y + y * scale);
        };
        const std::vector<eng::Vec2> chevron = {at(-10.5f, -17.0f), at(10.5f, 0.0f),
                                                at(-10.5f, 17.0f)};
        c.draw_polyline(chevron, DARK.with_alpha(0.9f * dim), 9.0f);
        c.draw_polyline(chevron, ring_color.with_alpha(dim), 4.5f);
    }

    auto font = get_theme_font();
    if (!font) font = eng::Font::default_font();

    // The damage number.
    if (font && damage_flash > 0.0 && !damage_text.empty()) {
        // The number climbs 16 px as it fades: at a flash of 0.25 it has risen 12 px and is at a
        // quarter of its opacity.
        const float rise = float(16.0 * (1.0 - damage_flash));
        const float w = font->measure(damage_text, 22);
        // Half the width is added to the centre, so the left edge stays 48 px from the ring's
        // centre whatever the number's length.
        centered_text(c, *font, {o.x + 48.0f + w * 0.5f, o.y - 18.0f - rise}, damage_text, 22,
                      eng::Color::hex(DAMAGE), float(damage_flash));
    }

    // The lesson's warning above the ring.
    if (font && tutorial && !warning.empty())
        centered_text(c, *font, {o.x, o.y - 53.0f}, warning, 18, eng::Color::hex(WARNING_CAPTION));

    // The lesson's key captions (keyboard devices).
    if (font && tutorial && !touch) {
        const std::string cap = caption_text();
        // Must measure at the size drawn below, 19, or the 14 px margins on either side no longer
        // hold.
        const float w = font->measure(cap, 19) + 28.0f;
        const eng::Rect2 box(o.x - w * 0.5f, o.y + 42.0f, w, 32.0f);
        c.draw_rounded_rect(box, DARK, 5.0f);
        c.draw_rect(eng::Rect2(box.position.x + 4.0f, box.end().y - 2.0f, w - 8.0f, 2.0f), ring_color);
        centered_text(c, *font, {o.x, o.y + 57.0f}, cap, 19, ring_color);
        centered_text(c, *font, {o.x, o.y + 98.0f}, reel_text(), 16,
                      eng::Color::hex(release_reel ? RELEASE : REEL));
        centered_text(c, *font, {o.x, o.y + 120.0f}, hold_text(), 13, PALE);
    }

    // The confirmed follow's expanding ring.
    if (success_flash > 0.0) {
        // Grows from 29 to 44 px while its alpha falls with the same flash.
        const float r = float(29.0 + 15.0 * (1.0 - success_flash));
        c.draw_arc(o, r, 0.0f, 6.2832f, 64, ring_color.with_alpha(float(0.85 * success_flash)), 2.0f);
    }
}

}  // namespace game
