/*
 * Draws the rest's alarm clock as one control with two layouts, chosen each frame from the
 * activity's mode: a full-size picker at the bottom of the screen, and a clock at 0.3 scale during
 * the sleep. The control holds no hours of its own: buttons and wheel change the activity's value,
 * and the hands, the time line and the cost card read it back together with the voyage's clock and
 * supplies. Starting, cancelling and waking are likewise calls into the activity, whose new mode
 * then decides what the next process shows.
 */
#include "guidance/sleep_clock.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/math3d.h"
#include "engine/core/format.h"
#include "engine/scene/camera3d.h"
#include "engine/ui/all.h"
#include "guidance/rest_activity.h"
#include "shell/trade_art.h"
#include "world/world.h"

namespace game {

namespace {

constexpr float TAU = 6.28318530718f;
using eng::Color;
using eng::Vec2;

// Angle 0 points up and grows clockwise, since y runs down on the canvas: a quarter turn gives
// (length, 0).
Vec2 hand(float angle, float length) { return Vec2(std::sin(angle) * length, -std::cos(angle) * length); }

}  // namespace

SleepClock::SleepClock() : eng::Control("SleepClock") {
    set_theme(TradeArt::theme());
    set_size({WIDTH, HEIGHT});
    // Scaling about the top left corner lets place_in_sleep treat the position plus 0.3 of the
    // size as the clock's real bounds.
    set_pivot_offset({0.0f, 0.0f});
    font_ = TradeArt::theme()->default_font;
    const auto button = [this](const char* label, const char* name, Vec2 at, Vec2 size) {
        auto* b = add_child<eng::Button>(label, name);
        b->set_position(at);
        b->set_size(size);
        b->set_custom_minimum_size(size);
        return b;
    };
    minus = button("−", "Minus", {12.0f, 155.0f}, {36.0f, 30.0f});
    plus = button("+", "Plus", {152.0f, 155.0f}, {36.0f, 30.0f});
    // The kit's buttons are taller than 30 px with their margins: these two keep their 30, or
    // they would reach under the cost card below them.
    for (eng::Button* b : {minus, plus}) {
        for (const char* state : {"normal", "hover", "pressed", "disabled", "focus"}) {
            eng::StyleBoxRef box = TradeArt::theme()->get_stylebox(state, "Button");
            if (!box) continue;
            // The style box belongs to the shared theme, so the margins are changed on a copy that
            // only these two buttons use.
            eng::StyleBoxRef copy = box->clone();
            copy->set_content_margin(eng::SIDE_TOP, 2.0f);
            copy->set_content_margin(eng::SIDE_BOTTOM, 2.0f);
            b->add_theme_stylebox_override(state, copy);
        }
        b->set_font_size(16);
    }
    start = button("睡下", "Start", {57.0f, 280.0f}, {86.0f, 32.0f});
    cancel = button("×", "Cancel", {168.0f, 4.0f}, {30.0f, 30.0f});
    cancel->set_tooltip_text("取消休息 · Esc / R");
    minus->pressed.connect(this, [this] { adjust(-1); });
    plus->pressed.connect(this, [this] { adjust(1); });
    start->pressed.connect(this, [this] {
        if (activity) activity->begin_sleep();
    });
    cancel->pressed.connect(this, [this] {
        if (activity) activity->finish(false);
    });
    supplies = add_child<eng::Label>("", "Supplies");
    supplies->set_position({-64.0f, 190.0f});
    supplies->set_size({328.0f, 80.0f});
    supplies->set_horizontal_alignment(eng::HAlign::CENTER);
    supplies->set_vertical_alignment(eng::VAlign::CENTER);
    supplies->set_font_size(14);
    supplies->set_mouse_filter(MouseFilter::IGNORE);
    supplies->add_theme_stylebox_override(
        "normal", TradeArt::swatch(Color::hex("#16261fd8"), Color::hex("#63756b"), 8.0f));
    hide();
}

void SleepClock::adjust(int step) {
    // Hours are fixed once the sleep begins: its length, cost and progress arc are all worked out
    // from them.
    if (!activity || activity->mode != "choose_sleep") return;
    activity->hours = std::clamp(activity->hours + step, 1, 12);
    activity->refresh();
}

// Needs a live activity and world, which refresh_cost checks first. The remainders stop at zero,
// so a cost of 8 against 5 reads 5.0 → 0.0, and the last line then tells whether the rest is
// allowed.
std::string SleepClock::cost_text() const {
    const RestActivity::Cost cost = activity->sleep_cost();
    const VoyageState& v = activity->world->voyage;
    return eng::format("食物（饱食度） -%.1f  ·  %.1f → %.1f\n饮水 -%.1f  ·  %.1f → %.1f\n%s", cost.food, v.hunger,
                       std::max(0.0, v.hunger - cost.food), cost.water, v.thirst, std::max(0.0, v.thirst - cost.water),
                       activity->can_sleep() ? "提前起床按实际休息时长消耗" : "补给不足，请先吃东西、喝水");
}

void SleepClock::refresh_cost() {
    if (!activity || !activity->world) return;
    const VoyageState& v = activity->world->voyage;
    const CostState now{activity->hours, v.hunger, v.thirst};
    // Runs every frame while picking, but rebuilds the card only when the hours or a supply
    // changed. The initial -1 values match no hours that adjust can set, so the first call fills
    // the card.
    if (now == cost_state) return;
    cost_state = now;
    const bool ok = activity->can_sleep();
    start->set_disabled(!ok);
    supplies->set_text(cost_text());
    supplies->set_font_color(ok ? GOLD : SHORT);
}

// Not wrapped at midnight: 21.6 plus 8 chosen hours gives 29.6. The hands don't mind whole extra
// turns, and time_line takes the remainder, 5.6, and prints 05:36.
double SleepClock::shown_hours() const {
    if (!activity || !activity->world) return 0.0;
    double h = activity->world->voyage.world_time * 24.0;
    if (activity->mode == "choose_sleep") h += activity->hours;
    return h;
}

std::string SleepClock::time_line() const {
    const double h = std::fmod(shown_hours(), 24.0);
    // The small addition keeps a time such as 7.5 h, stored a hair low, from showing 07:29. Just
    // before midnight it can round up to minute 1440, which the % 24 below turns into 00.
    const int m = int(std::floor(h * 60.0 + 1e-6));
    const std::string clock = eng::format("%02d:%02d", (m / 60) % 24, m % 60);
    return activity && activity->mode == "choose_sleep" ? clock + " 起床" : clock;
}

void SleepClock::process(double dt) {
    timer += dt;
    const std::string mode = activity ? activity->mode : "";
    const bool picking = mode == "choose_sleep";
    // The control shows and hides itself here, so the activity only has to change its mode.
    set_visible(picking || mode == "sleep");
    if (!is_visible()) return;
    for (eng::Control* c : {static_cast<eng::Control*>(minus), static_cast<eng::Control*>(plus),
                            static_cast<eng::Control*>(start), static_cast<eng::Control*>(cancel),
                            static_cast<eng::Control*>(supplies)})
        c->set_visible(picking);
    const Vec2 view = parent_area_size();
    if (picking) {
        refresh_cost();
        minus->set_disabled(activity->hours <= 1);
        plus->set_disabled(activity->hours >= 12);
        // Scale, tint and mouse filter are set again for each pick, because an earlier sleep
        // leaves the clock small and perhaps transparent and deaf to the mouse.
        set_scale({1.0f, 1.0f});
        set_modulate(Color(1.0f, 1.0f, 1.0f, 1.0f));
        set_mouse_filter(MouseFilter::STOP);
        // Half the 200 px width centres it, and 344 leaves 24 px under its 320 px height.
        set_position({std::floor(view.x / 2.0f - 100.0f), view.y - 344.0f});
        set_tooltip_text("滚轮 / ± 选择休息 1–12 小时 · Esc 取消");
        stack_picker();
        return;
    }
    place_in_sleep(dt);
    set_tooltip_text("休息中 · 点击闹钟或 Esc 提前起床");
}

void SleepClock::stack_picker() {
    // The theme's buttons stand taller than their 30 px: the supplies box and "睡下" step
    // down under them instead of covering − and +.
    const auto bottom = [](const eng::Control* c) {
        // Takes the larger of the set size and the minimum size, because a button can need more
        // height than it was given.
        return c->position().y + std::max(c->size().y, c->combined_minimum_size().y);
    };
    // With buttons 30 px high the row ends at 185, the box starts at 191 and ends at 271, and the
    // start button lands at 281. Taller buttons push both further down.
    supplies->set_position({-64.0f, std::max(190.0f, std::ceil(std::max(bottom(minus), bottom(plus))) + 6.0f)});
    const float box_end = bottom(supplies);
    start->set_position({57.0f, std::max(280.0f, std::ceil(box_end) + 10.0f)});
}

void SleepClock::place_in_sleep(double dt) {
    const Vec2 view = parent_area_size();
    set_scale({0.3f, 0.3f});
    // Invisible for the first 1.2 s of the sleep, then faded in by 1.5 s.
    float alpha = float(eng::smoothstep(1.2, 1.5, activity->elapsed));
    if (activity->follow_sky) {
        // The sky view gives the clock a fixed place at the lower left, where its 96 px height
        // leaves 32 px below it.
        set_position({24.0f, view.y - 128.0f});
    } else if (World* w = activity->world; w && w->camera) {
        const glm::vec3 anchor = w->boat_position() + glm::vec3(0.0f, 5.0f, 0.0f);
        if (w->camera->is_position_behind(anchor)) {
            // A point behind the camera has no usable screen place: the clock vanishes and keeps
            // its old position.
            alpha = 0.0f;
        } else {
            const glm::vec2 p = w->camera->unproject_position(anchor);
            const float sw = WIDTH * 0.3f, sh = HEIGHT * 0.3f;
            // The dial's centre is at (100, 72) in the control, or (30, 21.6) when scaled, so it
            // stands 20 px left of the projected point and about 34 px above it. The inner max
            // keeps the clamp's bounds in order when the view is smaller than the clock.
            Vec2 target(std::clamp(p.x - 50.0f, 8.0f, std::max(8.0f, view.x - sw - 8.0f)),
                        std::clamp(p.y - 56.0f, 8.0f, std::max(8.0f, view.y - sh - 8.0f)));
            const float before = modulate().a;
            // A clock that was invisible last frame jumps to its target, so it doesn't slide in
            // from an old place. A visible one closes about 18% of the gap per frame at 60 Hz, and
            // the exponential keeps that pace the same at other frame rates.
            if (before <= 0.001f) set_position(target);
            else set_position(position() + (target - position()) * float(1.0 - std::exp(-12.0 * dt)));
        }
    }
    set_modulate(Color(1.0f, 1.0f, 1.0f, alpha));
    // A clock less than half visible lets clicks through, so an unseen one can't wake the player.
    set_mouse_filter(alpha > 0.5f ? MouseFilter::STOP : MouseFilter::IGNORE);
}

void SleepClock::gui_input(eng::InputEvent& ev) {
    using T = eng::InputEvent::Type;
    if (!activity) return;
    if (ev.type == T::WHEEL && activity->mode == "choose_sleep") {
        if (ev.wheel.y > 0.0f) adjust(1);
        else if (ev.wheel.y < 0.0f) adjust(-1);
        // Marked handled even at a limit of the hours, so the same wheel turn doesn't also reach
        // whatever else listens for it.
        ev.handled = true;
    } else if (ev.type == T::MOUSE_BUTTON && ev.button == 1 && ev.pressed && activity->mode == "sleep") {
        activity->finish(false);
        ev.handled = true;
    } else if (ev.type == T::TOUCH && ev.pressed && activity->mode == "sleep") {
        activity->finish(false);
        ev.handled = true;
    }
}

void SleepClock::text(eng::Canvas& c, float y, const std::string& s, int size, const Color& color) {
    if (!font_) return;
    const float w = font_->measure(s, size);
    // Centred on x = 100, the middle of the control. The baseline is in the control's own
    // coordinates, so draw resets its transform before calling this.
    c.draw_string(*font_, Vec2(100.0f - w * 0.5f, y), s, size, color, 3.0f, Color(0.03f, 0.07f, 0.06f, 0.9f));
}

void SleepClock::draw(eng::Canvas& c) {
    if (!activity || !activity->world) return;
    const bool picking = activity->mode == "choose_sleep";
    const float rock = picking ? 0.025f * std::sin(2.0f * float(timer)) : 0.0f;
    // Everything up to the reset is drawn around the dial's centre, which makes the whole clock
    // rock about it while picking.
    c.draw_set_transform(Vec2(100.0f, 72.0f), rock);
    c.draw_circle(Vec2(-37.0f, -44.0f), 16.0f, GOLD);
    c.draw_circle(Vec2(37.0f, -44.0f), 16.0f, GOLD);
    c.draw_circle(Vec2(0.0f), 55.0f, Color::hex("#173a30e0"));
    c.draw_arc(Vec2(0.0f), 55.0f, 0.0f, TAU, 64, GOLD, 3.0f);
    c.draw_line(Vec2(-29.0f, 45.0f), Vec2(-36.0f, 59.0f), GOLD, 5.0f);
    c.draw_line(Vec2(29.0f, 45.0f), Vec2(36.0f, 59.0f), GOLD, 5.0f);
    for (int i = 0; i < 12; ++i) {
        const float a = float(i) * TAU / 12.0f;
        c.draw_line(hand(a, 43.0f), hand(a, 48.0f), GOLD, 2.0f);
    }
    const float h = float(shown_hours());
    // The hour hand turns once in 12 hours and the minute hand once an hour: at 7.5 they stand at
    // 225 and 180 degrees.
    c.draw_line(Vec2(0.0f), hand(h * TAU / 12.0f, 27.0f), GOLD, 4.0f);
    c.draw_line(Vec2(0.0f), hand(h * TAU, 40.0f), MINT, 2.0f);
    c.draw_circle(Vec2(0.0f), 4.0f, GOLD);
    if (activity->mode == "sleep") {
        // Measured in simulated time, not screen time, so the arc keeps step with the clock's slow
        // start. It begins at the top and runs clockwise.
        const double share = std::clamp(activity->simulated / activity->sleep_seconds(), 0.0, 1.0);
        if (share > 0.0)
            c.draw_arc(Vec2(0.0f), 60.0f, -TAU / 4.0f, -TAU / 4.0f + float(share) * TAU, 64, MINT, 3.0f);
    }
    c.draw_reset_transform();
    text(c, 144.0f, time_line(), 15, GOLD);
    if (picking) text(c, 175.0f, eng::format("%d 小时", activity->hours), 17, MINT);
}

}  // namespace game
