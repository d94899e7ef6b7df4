/*
 * Runs the chest lock panel: a narrow strip with a message at first, then a dial where three pins
 * are solved by pressing in time. start resets the counters, begin_lock sets the dial going and
 * tick turns the pointer. Keys and clicks both end in attempt, which moves on to the next pin or
 * records a miss. Results leave through the signals alone; the panel stays visible after them
 * until stop hides it.
 */
#include "trade/chest_lock.h"

#include <algorithm>
#include <cmath>

#include "engine/core/format.h"
#include "engine/core/input_event.h"
#include "engine/core/scene_tree.h"
#include "engine/input/keys.h"
#include "engine/ui/canvas.h"
#include "engine/ui/font.h"
#include "engine/ui/style_box.h"
#include "shell/game_settings.h"
#include "world/world.h"

namespace game {

namespace {
const eng::Color BOX = eng::Color(0.06f, 0.16f, 0.13f, 0.94f);
const eng::Color GOLD = eng::Color::hex("#f0c86a");
const eng::Color INK = eng::Color::hex("#e9f1ea");
const eng::Color DIM = eng::Color::hex("#9fb5aa");
const eng::Color SOLVED = eng::Color::hex("#4fa36b");
const eng::Color PIN_DARK = eng::Color(0.02f, 0.07f, 0.06f, 0.9f);

double wrap_angle(double a) {
    a = std::fmod(a, ChestLock::TWO_PI);
    return a < 0.0 ? a + ChestLock::TWO_PI : a;
}
}  // namespace

// In radians. The first pin without misses gets 0.34; the third after three misses gets 0.34 -
// 0.09 + 0.075 = 0.325. The bonus reaches its cap at the fifth miss, where 0.125 is cut to 0.12.
double ChestLock::pin_tolerance(int stage, int mistakes) {
    return 0.34 - 0.045 * stage + std::min(0.12, 0.025 * mistakes);
}

double ChestLock::pin_speed(int stage) { return 1.35 + 0.32 * stage; }

int ChestLock::pin_direction(int stage) { return stage == 1 ? -1 : 1; }

// Wrapping the difference first makes angles on either side of zero close: for 0.1 and 6.2 it
// gives about 0.18, not 6.1.
double ChestLock::angle_gap(double a, double b) {
    const double d = wrap_angle(a - b);
    return std::min(d, TWO_PI - d);
}

ChestLock::ChestLock() : eng::Control("ChestLock") {
    random.randomize();
    set_mouse_filter(MouseFilter::STOP);
    hide();
}

// Offsets count from the bottom centre, so the panel stays centred, keeps 22 units below it and
// grows upwards when the height changes.
void ChestLock::place(float width, float height) {
    set_anchors_preset(eng::LayoutPreset::CENTER_BOTTOM);
    set_offset(eng::SIDE_LEFT, -width * 0.5f);
    set_offset(eng::SIDE_RIGHT, width * 0.5f);
    set_offset(eng::SIDE_BOTTOM, -22.0f);
    set_offset(eng::SIDE_TOP, -22.0f - height);
}

// Shows the lift stage. With running false the pointer stands still and attempt ignores presses.
void ChestLock::start(const std::string& label_text) {
    title = label_text;
    stage = 0;
    mistakes = 0;
    angle = 0.0;
    cooldown = 0.0;
    running = false;
    message = LIFT_MESSAGE;
    place(360.0f, 84.0f);
    show();
    queue_redraw();
}

// Does not reset stage or mistakes; next_pin reads both, so start has to come first for a fresh
// lock.
void ChestLock::begin_lock() {
    place(480.0f, 196.0f);
    running = true;
    next_pin();
    queue_redraw();
}

void ChestLock::stop() {
    running = false;
    hide();
}

// Places the window 1.0 to 4.6 rad ahead of the pointer. The widest window reaches 0.46 rad either
// way, and going anticlockwise still leaves at least 1.68 rad, so a pin never begins with the
// pointer already inside.
void ChestLock::next_pin() {
    target = wrap_angle(angle + double(random.randf_range(1.0f, 4.6f)));
    speed = pin_speed(stage);
    // Misses made on this pin widen the ones after it, not this one.
    tolerance = pin_tolerance(stage, mistakes);
    message = pin_message();
}

std::string ChestLock::pin_message() const {
    const GameSettings* s = tree() ? GameSettings::find(this) : nullptr;
    std::string keys;
    // Without settings the lock takes F and Space (see input).
    for (const auto& [command, plain] : {std::pair{World::CMD_NEARBY, "F"}, {World::CMD_FISH, "空格"}}) {
        // An unbound command is left out. Each name brings its own separator, so the click wording
        // can follow directly, even when no key is left.
        const std::string name = s ? s->key_label(command) : std::string(plain);
        if (!name.empty() && name != GameSettings::UNBOUND) keys += name + " / ";
    }
    return "指针进入金色区时按 " + keys + "点击";
}

void ChestLock::tick(double delta) {
    // The pause is used up before the pointer moves; the tick that ends it turns the pointer by
    // its whole delta.
    cooldown = std::max(0.0, cooldown - delta);
    if (running && cooldown <= 0.0)
        angle = wrap_angle(angle + delta * speed * pin_direction(stage));
    queue_redraw();
}

void ChestLock::attempt() {
    if (!running || cooldown > 0.0) return;
    // A press right on the window's edge counts; the slack only absorbs rounding of the sums.
    if (angle_gap(angle, target) <= tolerance + 1e-9) {
        // Raised before next_pin, which takes speed and tolerance from the new stage.
        stage += 1;
        cooldown = HIT_PAUSE;
        sound_requested.emit(std::string("pin"));
        if (stage >= 3) {
            running = false;
            message = OPEN_MESSAGE;
            unlocked.emit();
        } else {
            next_pin();
        }
    } else {
        // The target and solved pins stay as they are, so the player retries the same window once
        // the pause is over.
        mistakes += 1;
        cooldown = MISS_PAUSE;
        message = MISS_MESSAGE;
        sound_requested.emit(std::string("miss"));
    }
    queue_redraw();
}

void ChestLock::input(eng::InputEvent& ev) {
    if (!is_visible() || !ev.is_key_press()) return;
    if (eng::SceneTree* t = tree(); t && t->paused) return;
    if (ev.physical == eng::key::ESCAPE) {
        // Consumed in the lift stage too, where cancelling is already possible.
        ev.handled = true;
        cancelled.emit();
        return;
    }
    const GameSettings* s = GameSettings::find(this);
    const int command = s ? s->command_key(ev) : 0;
    if (command == World::CMD_NEARBY || command == World::CMD_FISH ||
        (!s && (ev.keycode == 'F' || ev.keycode == ' '))) {
        // The key is consumed even when attempt ignores it during a pause or the lift.
        ev.handled = true;
        attempt();
    }
}

void ChestLock::gui_input(eng::InputEvent& ev) {
    if (ev.type != eng::InputEvent::Type::MOUSE_BUTTON || !ev.pressed || ev.button != 1) return;
    if (eng::SceneTree* t = tree(); t && t->paused) return;
    ev.handled = true;
    const eng::Vec2 local = ev.position - global_position();
    // The top right corner, 46 wide and 38 high, holds the cross; a click elsewhere on the panel
    // is a press on the lock.
    if (local.x >= size().x - 46.0f && local.y <= 38.0f) cancelled.emit();
    else attempt();
}

void ChestLock::draw(eng::Canvas& c) {
    const eng::Vec2 sz = size();
    eng::StyleBoxFlat box;
    box.bg_color = BOX;
    box.border_color = GOLD.with_alpha(0.8f);
    box.set_border_width_all(1.5f);
    for (float& r : box.corner_radius) r = 12.0f;
    c.draw_style_box(box, eng::Rect2(0, 0, sz.x, sz.y));
    auto font = get_theme_font();
    if (!font) font = eng::Font::default_font();
    if (!font) return;
    c.draw_string(*font, {16.0f, 28.0f}, title, 18, GOLD);
    c.draw_string(*font, {sz.x - 30.0f, 28.0f}, "×", 20, INK);
    // True only for the lift: once the third pin is solved running is false as well, but stage is
    // 3, so the dial and ticks stay on show.
    if (!running && stage == 0) {
        c.draw_string(*font, {16.0f, 62.0f}, message, 15, INK);
        return;
    }
    const eng::Vec2 centre(84.0f, 110.0f);
    const float radius = 52.0f;
    c.draw_arc(centre, radius, 0.0f, float(TWO_PI), 64, DIM, 5.0f);
    if (running)
        c.draw_arc(centre, radius, float(target - tolerance), float(target + tolerance), 24, GOLD,
                   9.0f);
    const eng::Vec2 tip = centre + eng::Vec2(std::cos(float(angle)), std::sin(float(angle))) * (radius - 4.0f);
    c.draw_line(centre, tip, INK, 3.0f);
    c.draw_circle(centre, 5.0f, INK);
    for (int i = 0; i < 3; ++i) {
        const eng::Rect2 pin(170.0f + float(i) * 56.0f, 62.0f, 44.0f, 44.0f);
        const bool solved = i < stage;
        c.draw_rounded_rect(pin, solved ? SOLVED : PIN_DARK, 8.0f);
        c.draw_rect(pin, GOLD.with_alpha(0.6f), false, 1.0f);
        c.draw_string(*font, pin.position + eng::Vec2(15.0f, 29.0f),
                      solved ? std::string("✓") : std::to_string(i + 1), 18, INK);
    }
    c.draw_string(*font, {170.0f, 132.0f}, eng::format("锁芯 %d / 3 · Esc 取消", int64_t(stage)), 15,
                  DIM);
    c.draw_string(*font, {170.0f, 176.0f}, message, 14, INK);
}

}  // namespace game
