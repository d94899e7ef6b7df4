/*
 * Draws the steering wheel from a single stored angle, in unscaled units around the centre of the
 * control; setting a new angle asks for a redraw.
 */
#include "shell/mobile_wheel.h"

#include <cmath>

#include "engine/ui/canvas.h"

namespace game {

namespace {
constexpr double PI = 3.14159265358979323846;
}

MobileWheel::MobileWheel() : eng::Control("Wheel") {
    set_mouse_filter(MouseFilter::IGNORE);
    set_size(eng::Vec2(RADIUS * 2.0f));
    set_pivot_offset(eng::Vec2(RADIUS));
}

// An unchanged angle returns early, so it costs no redraw.
void MobileWheel::set_angle(double a) {
    if (a == angle_) return;
    angle_ = a;
    queue_redraw();
}

// The quarter turn taken off makes zero point up, as screen y grows downwards: 0 gives (0, -66)
// and PI / 2 gives (66, 0).
eng::Vec2 MobileWheel::marker_offset(double angle) {
    const double a = angle - PI / 2.0;
    return eng::Vec2(float(std::cos(a) * 66.0), float(std::sin(a) * 66.0));
}

void MobileWheel::draw(eng::Canvas& c) {
    const eng::Vec2 o(RADIUS);
    c.draw_circle(o, 78.0f, [] { eng::Color k = eng::Color::hex("#102c3a"); k.a = 0.86f; return k; }(), 64);
    c.draw_ring(o, 66.0f - 3.5f, 66.0f + 3.5f, 0.0f, float(2.0 * PI), 64, eng::Color::hex("#e8c880"));
    c.draw_ring(o, 73.0f, 75.0f, 0.0f, float(2.0 * PI), 64, eng::Color::hex("#628c92"));
    for (int i = 0; i < 3; ++i) {
        // Spokes stand a third of a turn apart.
        const double a = angle_ - PI / 2.0 + i * 2.0 * PI / 3.0;
        c.draw_line(o, o + eng::Vec2(float(std::cos(a) * 62.0), float(std::sin(a) * 62.0)),
                    eng::Color::hex("#d9dfd2"), 6.0f);
    }
    c.draw_circle(o, 16.0f, eng::Color::hex("#69d8b6"), 32);
    c.draw_circle(o + marker_offset(angle_), 5.0f, eng::Color::white(), 16);
}

}  // namespace game
