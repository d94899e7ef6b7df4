/*
 * Holds a number within limits and lets scroll bars, sliders and progress bars show or change it.
 * New values pass through clamp_value, which snaps and limits them, and set_value sends
 * value_changed when the result differs. The bars convert between value and pixels in both
 * directions, so each drawing formula has an inverse in the input code that must change with it.
 * page_ is the visible share of the range: it lowers the highest reachable value and sets the
 * length of the scroll bar's grabber.
 */
#include "engine/ui/range.h"

#include <cmath>
#include <cstdio>

#include "engine/input/keys.h"

namespace eng {

// ---- Range -----------------------------------------------------------------------------------

void Range::set_min(double v) {
    min_ = v;
    // A minimum above the maximum pushes the maximum up: a minimum of 50 with a maximum of 20
    // leaves both at 50.
    if (max_ < min_) max_ = min_;
    value_ = clamp_value(value_);
    changed.emit();
}

void Range::set_max(double v) {
    max_ = v < min_ ? min_ : v;
    // The value may move here, but just changed is sent, not value_changed. The same holds for
    // set_min and set_page, so an owner that mirrors the value must read it again.
    value_ = clamp_value(value_);
    changed.emit();
}

void Range::set_page(double v) {
    page_ = std::max(0.0, v);
    value_ = clamp_value(value_);
    changed.emit();
}

double Range::clamp_value(double v) const {
    // NaN or infinity would survive the arithmetic below or spread through it, so it becomes the
    // minimum.
    if (!std::isfinite(v)) v = min_;
    // Steps count from the minimum, not from zero: with minimum 1 and step 5, a value of 9 is 1.6
    // steps up, rounds to 2 and gives 11.
    if (step_ > 0.0) v = min_ + std::round((v - min_) / step_) * step_;
    if (rounded) v = std::round(v);
    // The page is taken off the top, so a range of 0 to 100 with a page of 30 ends at 70. A page
    // larger than the range leaves the minimum, which also keeps the bounds in the order
    // std::clamp requires. Limiting comes last, so the top value can lie off the step grid.
    double hi = std::max(min_, max_ - page_);
    return std::clamp(v, min_, hi);
}

void Range::set_value(double v) {
    double nv = clamp_value(v);
    // Compared after snapping, so a small drag that rounds to the same step stays silent, and two
    // controls that set each other come to rest.
    if (nv == value_) return;
    value_ = nv;
    value_changed.emit(value_);
}

void Range::set_value_no_signal(double v) {
    value_ = clamp_value(v);
}

double Range::ratio() const {
    double span = max_ - page_ - min_;
    // A page that covers the range leaves nothing to travel and gives 0 instead of dividing by
    // zero.
    return span > 0.0 ? (value_ - min_) / span : 0.0;
}

void Range::set_ratio(double r) {
    set_value(min_ + std::clamp(r, 0.0, 1.0) * (max_ - page_ - min_));
}

// ---- ScrollBar -------------------------------------------------------------------------------

ScrollBar::ScrollBar(bool vertical, std::string name)
    : Range(std::move(name)), vertical_(vertical) {
    // No snapping, so that the content can be scrolled smoothly.
    set_step(0.0);
    if (vertical) {
        set_v_size_flags(SIZE_FILL);
    }
}

Vec2 ScrollBar::get_minimum_size() const {
    StyleBoxRef track = get_theme_stylebox("scroll");
    StyleBoxRef grab = get_theme_stylebox("grabber");
    Vec2 m(0.0f);
    if (track) m = glm::max(m, track->minimum_size());
    if (grab) m = glm::max(m, grab->minimum_size());
    float thick = vertical_ ? m.x : m.y;
    // Styles without any thickness fall back to the theme's width, and at least one pixel.
    if (thick < 1.0f) thick = static_cast<float>(std::max(1, get_theme_constant("width")));
    return vertical_ ? Vec2(thick, m.y) : Vec2(m.x, thick);
}

Rect2 ScrollBar::grabber_rect() const {
    float len = track_length();
    // Keeps the division below valid when the range is empty.
    double span = std::max(1e-9, max_ - min_);
    // The grabber takes the same share of the track as the page does of the range: a track of 200,
    // a range of 1000 and a page of 250 give 50. It is then held to at least 20 pixels to stay
    // easy to grab, but never longer than the track.
    float glen = page_ > 0.0 ? static_cast<float>(len * std::min(1.0, page_ / span)) : len * 0.1f;
    glen = std::min(len, std::max(glen, std::min(len, 20.0f)));
    // The grabber travels over the track minus its own length, so it touches the far end exactly
    // at ratio 1.
    float pos = static_cast<float>((len - glen) * ratio());
    if (vertical_) return Rect2(0.0f, pos, size().x, glen);
    return Rect2(pos, 0.0f, glen, size().y);
}

void ScrollBar::draw(Canvas& canvas) {
    StyleBoxRef track = get_theme_stylebox(has_focus() ? "scroll_focus" : "scroll");
    if (!track) track = get_theme_stylebox("scroll");
    if (track) track->draw(canvas, Rect2(Vec2(0.0f), size()));
    const char* state = dragging_        ? "grabber_pressed"
                        : hover_grabber_ ? "grabber_highlight"
                                         : "grabber";
    StyleBoxRef grab = get_theme_stylebox(state);
    if (!grab) grab = get_theme_stylebox("grabber");
    // No grabber when the page covers the range, as there is nowhere to scroll.
    if (grab && max_ - min_ > page_) grab->draw(canvas, grabber_rect());
}

void ScrollBar::gui_input(InputEvent& ev) {
    using T = InputEvent::Type;
    float along = vertical_ ? ev.position.y : ev.position.x;
    Rect2 g = grabber_rect();
    float gstart = vertical_ ? g.position.y : g.position.x;
    float glen = vertical_ ? g.size.y : g.size.x;
    // The inverse of grabber_rect: from the grabber's start to a value. With a track of 200, a
    // grabber of 50 and a range of 0 to 1000 with page 250, a start of 75 is half of the free 150
    // and gives 375.
    auto value_at = [&](float start) {
        float free = track_length() - glen;
        double r = free > 0.0f ? std::clamp(start / free, 0.0f, 1.0f) : 0.0;
        return min_ + r * (max_ - page_ - min_);
    };
    if (ev.type == T::MOUSE_BUTTON && ev.button == 1) {
        if (ev.pressed) {
            if (along >= gstart && along < gstart + glen) {
                dragging_ = true;
                // Remembers where the grabber was caught, so that it does not jump under the
                // pointer on the first motion.
                drag_offset_ = along - gstart;
            } else if (page_on_track_click) {
                double p = page_ > 0.0 ? page_ : (max_ - min_) * 0.1;
                set_value(value_ + (along < gstart ? -p : p));
            } else {
                dragging_ = true;
                // The grabber centres itself on the click and the drag goes on from there.
                drag_offset_ = glen * 0.5f;
                set_value(value_at(along - drag_offset_));
            }
        } else {
            dragging_ = false;
        }
        ev.handled = true;
    } else if (ev.type == T::MOUSE_MOTION) {
        hover_grabber_ = along >= gstart && along < gstart + glen;
        if (dragging_) {
            set_value(value_at(along - drag_offset_));
            ev.handled = true;
        }
    } else if (ev.type == T::WHEEL) {
        // Eight wheel notches make a page: a page of 400 moves by 50. Without a page, a notch is a
        // twentieth of the range. Positive wheel movement lowers the value.
        double p = page_ > 0.0 ? page_ / 8.0 : (max_ - min_) / 20.0;
        set_value(value_ - ev.wheel.y * p);
        ev.handled = true;
    }
}

// ---- Slider ----------------------------------------------------------------------------------

Slider::Slider(bool vertical, std::string name) : Range(std::move(name)), vertical_(vertical) {
    set_focus_mode(FocusMode::ALL);
}

float Slider::grabber_radius() const {
    TextureRef icon = get_theme_icon("grabber");
    // Half the icon's extent along the slider, which is the inset the grabber needs at each end.
    if (icon) return 0.5f * static_cast<float>(vertical_ ? icon->height() : icon->width());
    return static_cast<float>(get_theme_constant("grabber_radius"));
}

Vec2 Slider::get_minimum_size() const {
    StyleBoxRef rail = get_theme_stylebox("slider");
    Vec2 m = rail ? rail->minimum_size() : Vec2(0.0f);
    float r = grabber_radius();
    if (vertical_) return Vec2(std::max(m.x, 2.0f * r), std::max(m.y, 2.0f * r));
    return Vec2(std::max(m.x, 2.0f * r), std::max(m.y, 2.0f * r));
}

void Slider::draw(Canvas& canvas) {
    StyleBoxRef rail = get_theme_stylebox("slider");
    StyleBoxRef fill =
        get_theme_stylebox(is_hovered() || dragging_ ? "grabber_area_highlight" : "grabber_area");
    if (!fill) fill = get_theme_stylebox("grabber_area");
    Vec2 s = size();
    float r = grabber_radius();
    float rail_thick = rail ? (vertical_ ? rail->minimum_size().x : rail->minimum_size().y) : 4.0f;
    rail_thick = std::max(rail_thick, 4.0f);
    // The centre of the grabber moves between r and the length minus r, so it never sticks out
    // past the ends. At a width of 220 with r = 10, a ratio of 0.25 puts it at 10 + 200 * 0.25 =
    // 60.
    float len = (vertical_ ? s.y : s.x) - 2.0f * r;
    float pos = r + len * static_cast<float>(ratio());
    if (!vertical_) {
        Rect2 rr(0.0f, (s.y - rail_thick) * 0.5f, s.x, rail_thick);
        if (rail) rail->draw(canvas, rr);
        if (fill) fill->draw(canvas, Rect2(rr.position, Vec2(pos, rr.size.y)));
    } else {
        Rect2 rr((s.x - rail_thick) * 0.5f, 0.0f, rail_thick, s.y);
        if (rail) rail->draw(canvas, rr);
        if (fill) fill->draw(canvas, Rect2(rr.position.x, pos, rr.size.x, s.y - pos));
    }
    // Vertical sliders grow upwards while y grows downwards, so the position is counted from the
    // bottom.
    Vec2 center = vertical_ ? Vec2(s.x * 0.5f, s.y - pos) : Vec2(pos, s.y * 0.5f);
    TextureRef icon = get_theme_icon(!editable                   ? "grabber_disabled"
                                     : is_hovered() || dragging_ ? "grabber_highlight"
                                                                 : "grabber");
    if (!icon) icon = get_theme_icon("grabber");
    if (icon) {
        Vec2 isz(static_cast<float>(icon->width()), static_cast<float>(icon->height()));
        canvas.draw_texture_rect(icon, Rect2(center - isz * 0.5f, isz));
    } else if (r > 0.0f) {
        canvas.draw_circle(center, r, get_theme_color("grabber_color"), 24);
    }
}

void Slider::set_from_point(Vec2 local) {
    float r = grabber_radius();
    float len = (vertical_ ? size().y : size().x) - 2.0f * r;
    // A slider no longer than its grabber has no travel to divide by, and the value stays as it
    // is.
    if (len <= 0.0f) return;
    // Undoes the placement in draw: at a width of 220 with r = 10, x = 60 gives 50 / 200 = 0.25.
    // The vertical case is flipped to put the maximum at the top.
    float t = vertical_ ? 1.0f - (local.y - r) / len : (local.x - r) / len;
    set_ratio(std::clamp(t, 0.0f, 1.0f));
}

void Slider::gui_input(InputEvent& ev) {
    using T = InputEvent::Type;
    if (!editable) return;
    if (ev.type == T::MOUSE_BUTTON && ev.button == 1) {
        if (ev.pressed) {
            dragging_ = true;
            // Stored before the press moves the value, so a plain click that changes it also makes
            // drag_ended report true. drag_started goes out ahead of the first value_changed.
            drag_start_value_ = value_;
            drag_started.emit();
            set_from_point(ev.position);
        } else if (dragging_) {
            dragging_ = false;
            drag_ended.emit(value_ != drag_start_value_);
        }
        ev.handled = true;
    } else if (ev.type == T::MOUSE_MOTION && dragging_) {
        set_from_point(ev.position);
        ev.handled = true;
    } else if (ev.type == T::KEY && ev.pressed) {
        // An explicit keyboard step wins, then the value step, then a twentieth of the range, so
        // the keys also work on a continuous slider.
        double k = keyboard_step > 0.0 ? keyboard_step : step_ > 0.0 ? step_ : (max_ - min_) / 20.0;
        int dec = vertical_ ? key::DOWN : key::LEFT;
        int inc = vertical_ ? key::UP : key::RIGHT;
        if (ev.keycode == dec) {
            set_value(value_ - k);
            ev.handled = true;
        } else if (ev.keycode == inc) {
            set_value(value_ + k);
            ev.handled = true;
        }
    }
}

// ---- ProgressBar -----------------------------------------------------------------------------

Vec2 ProgressBar::get_minimum_size() const {
    StyleBoxRef bg = get_theme_stylebox("background");
    StyleBoxRef fill = get_theme_stylebox("fill");
    Vec2 m(0.0f);
    if (bg) m = glm::max(m, bg->minimum_size());
    if (fill) m = glm::max(m, fill->minimum_size());
    if (show_percentage) {
        auto f = get_theme_font();
        if (f) m.y = std::max(m.y, f->line_height(get_theme_font_size()));
    }
    return m;
}

void ProgressBar::draw(Canvas& canvas) {
    Rect2 r(Vec2(0.0f), size());
    if (StyleBoxRef bg = get_theme_stylebox("background")) bg->draw(canvas, r);
    double span = max_ - min_;
    // Measured over the full range without taking off the page, unlike ratio(). An empty range
    // shows as 0.
    float t = span > 0.0 ? static_cast<float>(std::clamp((value_ - min_) / span, 0.0, 1.0)) : 0.0f;
    // At zero no fill is drawn; otherwise the minimum width below would show progress that has not
    // begun.
    if (t > 0.0f) {
        if (StyleBoxRef fill = get_theme_stylebox("fill")) {
            // Never narrower than the fill's own margins, so round ends stay round.
            float w = std::max(r.size.x * t, std::min(r.size.x, fill->minimum_size().x));
            fill->draw(canvas, Rect2(r.position, Vec2(w, r.size.y)));
        }
    }
    if (show_percentage) {
        auto f = get_theme_font();
        int fs = get_theme_font_size();
        char buf[16];
        // Rounded to the nearest whole percent, so 0.375 shows as 38%. t lies between 0 and 1, so
        // the text fits the buffer easily.
        std::snprintf(buf, sizeof buf, "%d%%", static_cast<int>(std::lround(t * 100.0f)));
        float w = f->measure(buf, fs);
        float y = (r.size.y - f->line_height(fs)) * 0.5f + f->ascent(fs);
        canvas.draw_string(*f, Vec2((r.size.x - w) * 0.5f, y), buf, fs,
                           get_theme_color("font_color"));
    }
}

}  // namespace eng
