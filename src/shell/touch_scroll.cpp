/*
 * Turns touch and left-mouse events into scrolling, bar drags and button taps, following one
 * pointer at a time. A press claims the pointer and settles whether it holds the bar or the
 * content; input() matches later events against it. A content drag leaves a velocity that
 * process() spends as a glide once the pointer is up. Drag and glide both go through scroll_by(),
 * while the bar sets the position through move_by_handle().
 */
#include "shell/touch_scroll.h"

#include <algorithm>
#include <cmath>

#include "engine/core/clock.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/range.h"
#include "engine/ui/style_box.h"

namespace game {

namespace {

enum class Kind { PRESS, RELEASE, MOTION };

float distance(eng::Vec2 a, eng::Vec2 b) {
    return std::hypot(a.x - b.x, a.y - b.y);
}

}  // namespace

TouchScroll::TouchScroll(std::string name) : eng::ScrollContainer(std::move(name)) {
    clock = [] { return eng::ticks_msec(); };
    set_horizontal_scroll_mode(ScrollMode::DISABLED);
    scroll_deadzone = TAP_RADIUS;
    if (eng::ScrollBar* bar = v_scroll_bar()) {
        bar->set_custom_minimum_size(eng::Vec2(BAR_WIDTH, 0.0f));
        auto track = std::make_shared<eng::StyleBoxFlat>();
        track->bg_color = eng::Color::hex("#233d42");
        track->set_corner_radius_all(9.0f);
        track->set_content_margin(eng::SIDE_LEFT, 20.0f);
        track->set_content_margin(eng::SIDE_RIGHT, 20.0f);
        bar->add_theme_stylebox_override("scroll", track);
        bar->add_theme_stylebox_override("scroll_focus", track->clone());
        // The visible handle is drawn by the container; the bar's own stays invisible.
        for (const char* state : {"grabber", "grabber_highlight", "grabber_pressed"}) {
            auto clear = std::make_shared<eng::StyleBoxEmpty>();
            clear->set_content_margin(eng::SIDE_LEFT, 20.0f);
            clear->set_content_margin(eng::SIDE_RIGHT, 20.0f);
            clear->set_content_margin(eng::SIDE_TOP, 24.0f);
            clear->set_content_margin(eng::SIDE_BOTTOM, 24.0f);
            bar->add_theme_stylebox_override(state, clear);
        }
    }
}

// touch_until_ is left as it is, so mouse copies of a recent touch are still ignored after a
// cancel.
void TouchScroll::cancel() {
    finger_ = NONE;
    candidate_.reset();
    dragging_ = false;
    bar_drag_ = false;
    velocity_ = 0.0f;
    fraction_ = 0.0f;
}

eng::BaseButton* TouchScroll::candidate() const {
    return dynamic_cast<eng::BaseButton*>(candidate_.get());
}

bool TouchScroll::bar_shown() const {
    eng::ScrollBar* bar = v_scroll_bar();
    return bar && bar->is_visible();
}

// The length follows the visible share of the content, held between HANDLE_MIN and a share of the
// bar. With a bar of 600, a range of 0 to 2000, a page of 500 and a value of 750, the length is
// 150 and the top is 450 * 750 / 1500 = 225.
eng::Rect2 TouchScroll::handle_rect() const {
    eng::ScrollBar* bar = v_scroll_bar();
    if (!bar) return eng::Rect2();
    float h = bar->size().y;
    double span = std::max(1.0, bar->max_value() - bar->min_value());
    double page = bar->page();
    float wanted = static_cast<float>(h * page / span);
    // On a bar of 100 the share gives 32, below HANDLE_MIN; the inner max keeps the clamp bounds
    // in order, and the outer min keeps the handle inside a bar shorter than 56.
    float len = std::min(h, std::clamp(wanted, HANDLE_MIN, std::max(HANDLE_MIN, HANDLE_MAX_SHARE * h)));
    double room = std::max(1.0, span - page);
    float top = static_cast<float>((h - len) * (bar->value() - bar->min_value()) / room);
    return eng::Rect2(eng::Vec2(0.0f, top), eng::Vec2(bar->size().x, len));
}

// The inverse of handle_rect(): with the same bar of 600 and handle of 150, a finger at 300
// holding the handle at 75 gives 225 / 450 = 0.5, so the list goes to 750.
void TouchScroll::move_by_handle(eng::Vec2 screen) {
    eng::ScrollBar* bar = v_scroll_bar();
    if (!bar) return;
    eng::Vec2 local = bar->to_local(screen);
    float len = handle_rect().size.y;
    float share = std::clamp((local.y - bar_offset_) / std::max(1.0f, bar->size().y - len), 0.0f,
                             1.0f);
    double range = std::max(0.0, bar->max_value() - bar->min_value() - bar->page());
    set_v_scroll(static_cast<float>(bar->min_value() + share * range));
}

// Two calls of 0.6 first move nothing, then one pixel, and keep 0.2. trunc rounds towards zero, so
// negative amounts behave the same way.
void TouchScroll::scroll_by(float amount) {
    fraction_ += amount;
    float whole = std::trunc(fraction_);
    if (whole == 0.0f) return;
    fraction_ -= whole;
    float before = v_scroll();
    set_v_scroll(before + whole);
    if (v_scroll() == before) {
        // An end of the list: the glide stops there.
        velocity_ = 0.0f;
        fraction_ = 0.0f;
    }
}

// Depth first, children before the node itself, and the first hit in child order wins. A clipping
// control that does not contain the point rules out its whole subtree, so buttons scrolled out of
// view are not found.
eng::BaseButton* TouchScroll::button_at(eng::Control* from, eng::Vec2 screen) {
    if (!from || dynamic_cast<eng::ViewportContainer*>(from)) return nullptr;
    if (!from->is_visible()) return nullptr;
    if (from->clip_contents() && !from->global_rect().has_point(screen)) return nullptr;
    for (const auto& child : from->children()) {
        auto* c = dynamic_cast<eng::Control*>(child.get());
        if (!c) continue;
        if (eng::BaseButton* b = button_at(c, screen)) return b;
    }
    auto* self = dynamic_cast<eng::BaseButton*>(from);
    if (self && !self->disabled() && self->global_rect().has_point(screen)) return self;
    return nullptr;
}

void TouchScroll::handle_press(eng::InputEvent& ev, eng::Vec2 p, int index) {
    if (finger_ != NONE || !global_rect().has_point(p)) return;
    eng::ScrollBar* bar = v_scroll_bar();
    if (bar_shown() && bar->global_rect().grow_sides(BAR_GRAB_ZONE, 0, 0, 0).has_point(p)) {
        finger_ = index;
        bar_drag_ = true;
        dragging_ = true;
        candidate_.reset();
        velocity_ = 0.0f;
        eng::Rect2 handle = handle_rect();
        float y = bar->to_local(p).y;
        bool on_handle = y >= handle.position.y && y <= handle.end().y &&
                         bar->to_local(p).x >= 0.0f;
        // Grabbed on the handle: it stays under the finger where it was taken; elsewhere
        // its middle jumps to the finger.
        bar_offset_ = on_handle ? y - handle.position.y : handle.size.y * 0.5f;
        move_by_handle(p);
        ev.handled = true;
        return;
    }
    finger_ = index;
    origin_ = previous_ = p;
    dragging_ = false;
    candidate_ = button_at(this, p);
    velocity_ = 0.0f;
    last_motion_ = now();
    ev.handled = true;
}

void TouchScroll::input(eng::InputEvent& ev) {
    using T = eng::InputEvent::Type;
    // A pointer kept while hidden could miss its release, and handle_press() would then refuse new
    // presses.
    if (!is_visible_in_tree()) {
        cancel();
        return;
    }
    if (ev.type == T::APP) {
        if (ev.notice == eng::InputEvent::Notice::FOCUS_LOST ||
            ev.notice == eng::InputEvent::Notice::PAUSED)
            cancel();
        return;
    }
    eng::Vec2 p(ev.position.x, ev.position.y);
    int index = MOUSE;
    Kind kind;
    uint64_t t = now();
    if (ev.type == T::TOUCH || ev.type == T::DRAG) {
        index = ev.index;
        kind = ev.type == T::DRAG ? Kind::MOTION : (ev.pressed ? Kind::PRESS : Kind::RELEASE);
        // Each touch event, even outside the list, renews the window: one at 1000 ms has the mouse
        // ignored until 1400.
        touch_until_ = t + TOUCH_HIDES_MOUSE_MS;
    } else if (ev.type == T::MOUSE_BUTTON && ev.button == 1) {
        if (t < touch_until_) {
            // A copy of a touch: swallowed inside the list so it presses nothing.
            if (global_rect().has_point(p)) ev.handled = true;
            return;
        }
        kind = ev.pressed ? Kind::PRESS : Kind::RELEASE;
    } else if (ev.type == T::MOUSE_MOTION) {
        if (t < touch_until_) return;
        kind = Kind::MOTION;
    } else {
        return;
    }

    if (kind == Kind::PRESS) {
        handle_press(ev, p, index);
        return;
    }
    if (index != finger_ || finger_ == NONE) return;

    if (bar_drag_) {
        if (kind == Kind::MOTION)
            move_by_handle(p);
        else
            cancel();
        ev.handled = true;
        return;
    }

    if (kind == Kind::MOTION) {
        // From (100, 100), a move to (104, 104) is 5.7 away and still a tap; (105, 104) is 6.4 and
        // a drag, which stays one even if the finger returns.
        if (!dragging_ && distance(p, origin_) > TAP_RADIUS) {
            dragging_ = true;
            candidate_.reset();
        }
        if (dragging_) {
            // Screen movement becomes content pixels: 20 on a list scaled by 2 scrolls 10.
            float scale_y = global_transform().scale_factor().y;
            float dy = (previous_.y - p.y) / (scale_y > 0.0f ? scale_y : 1.0f);
            scroll_by(dy);
            // Events in the same millisecond would divide by zero, so a step counts as at least 8
            // ms: 16 pixels then give 2000 per second.
            double seconds = std::max(0.008, static_cast<double>(t - last_motion_) / 1000.0);
            velocity_ = std::clamp(static_cast<float>(dy / seconds), -MAX_SPEED, MAX_SPEED);
        }
        previous_ = p;
        last_motion_ = t;
        ev.handled = true;
        return;
    }

    // Release of the followed pointer.
    bool tap = !dragging_ && distance(p, origin_) <= TAP_RADIUS;
    // A finger that rested over 100 ms before lifting leaves no glide.
    if (t - last_motion_ > GLIDE_WINDOW_MS) velocity_ = 0.0f;
    // Read before the reset; press() runs last, so its handlers find the list following no
    // pointer.
    eng::BaseButton* pressed = candidate();
    finger_ = NONE;
    candidate_.reset();
    dragging_ = false;
    ev.handled = true;
    if (tap && pressed && pressed->global_rect().has_point(p)) pressed->press();
}

// At 1400 pixels per second and a step of 0.01 s the list moves 14 and the speed drops by 28,
// coming to rest after about half a second.
void TouchScroll::process(double dt) {
    if (!is_visible_in_tree()) {
        cancel();
        return;
    }
    if (finger_ == NONE && std::fabs(velocity_) > 1.0f) {
        scroll_by(velocity_ * static_cast<float>(dt));
        float slowed = std::max(0.0f, std::fabs(velocity_) - DECELERATION * static_cast<float>(dt));
        velocity_ = std::copysign(slowed, velocity_);
    }
}

void TouchScroll::on_visibility_changed() {
    eng::ScrollContainer::on_visibility_changed();
    // Hiding an ancestor is caught by the is_visible_in_tree() checks in input() and process().
    if (!is_visible()) cancel();
}

void TouchScroll::draw_over(eng::Canvas& canvas) {
    eng::ScrollContainer::draw_over(canvas);
    if (!bar_shown()) return;
    eng::ScrollBar* bar = v_scroll_bar();
    eng::Rect2 h = handle_rect();
    h.position += bar->position();
    eng::Rect2 body = h.grow(-5.0f);
    if (body.size.x <= 0.0f || body.size.y <= 0.0f) return;
    canvas.draw_rounded_rect(body, eng::Color::hex(bar_drag_ ? "#ffe098" : "#80dacf"), 8.0f);
    eng::Vec2 c = body.position + body.size * 0.5f;
    eng::Color grip = eng::Color::hex("#61736c");
    for (float dy : {-4.0f, 0.0f, 4.0f})
        canvas.draw_line(eng::Vec2(c.x - 6.0f, c.y + dy), eng::Vec2(c.x + 6.0f, c.y + dy), grip,
                         1.0f, true);
}

}  // namespace game
