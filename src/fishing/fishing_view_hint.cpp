/*
 * Draws a fixed-size badge with a key cap, a symbol and a caption. One flag picks both symbol and
 * caption, and set_free_look asks for a redraw when it changes.
 */
#include "fishing/fishing_view_hint.h"

#include <cmath>

#include "engine/ui/canvas.h"
#include "engine/ui/font.h"

namespace game {

namespace {
const eng::Color INK = eng::Color::hex("#f1dca0");
const eng::Color PLATE = eng::Color(0.05f, 0.09f, 0.1f, 0.72f);
}  // namespace

FishingViewHint::FishingViewHint() : eng::Control("ViewHint") {
    set_mouse_filter(MouseFilter::IGNORE);
    // Matches get_minimum_size() and the plate in draw(), whose coordinates are all fixed; change
    // them together.
    set_custom_minimum_size({270.0f, 32.0f});
}

void FishingViewHint::set_free_look(bool on) {
    if (on == free_look_) return;
    free_look_ = on;
    redraws_ += 1;
    queue_redraw();
}

void FishingViewHint::draw(eng::Canvas& c) {
    c.draw_rounded_rect(eng::Rect2(0, 0, 270, 32), PLATE, 8.0f);
    // The key cap.
    eng::Rect2 cap(6, 5, 39, 22);
    c.draw_rounded_rect(cap, eng::Color(1, 1, 1, 0.08f), 5.0f);
    c.draw_rect(cap, INK.with_alpha(0.7f), false, 1.0f);
    auto font = get_theme_font();
    if (!font) font = eng::Font::default_font();
    // Without a font the plate and the symbol are still drawn, just no text.
    if (font) c.draw_string(*font, {13.0f, 21.0f}, "Tab", 14, INK);
    // The symbol: an eye in free look, a pointer arrow in cursor mode.
    eng::Vec2 s(62.0f, 16.0f);
    if (free_look_) {
        std::vector<eng::Vec2> top, bottom;
        // Two mirrored half sine waves that meet at the corners. At t = 0.5 each is 6 from the
        // middle, so the eye is 20 wide and 12 high.
        for (int i = 0; i <= 12; ++i) {
            float t = float(i) / 12.0f;
            float x = s.x - 10.0f + 20.0f * t;
            float y = 6.0f * std::sin(t * 3.14159f);
            top.push_back({x, s.y - y});
            bottom.push_back({x, s.y + y});
        }
        c.draw_polyline(top, INK, 1.6f, true);
        c.draw_polyline(bottom, INK, 1.6f, true);
        c.draw_circle(s, 3.0f, INK);
    } else {
        c.draw_polygon({{s.x - 5, s.y - 9}, {s.x - 5, s.y + 7}, {s.x - 1, s.y + 3},
                        {s.x + 2, s.y + 9}, {s.x + 4, s.y + 8}, {s.x + 1, s.y + 2},
                        {s.x + 6, s.y + 2}},
                       {INK});
    }
    if (font) c.draw_string(*font, {80.0f, 21.0f}, caption(), 14, INK);
}

}  // namespace game
