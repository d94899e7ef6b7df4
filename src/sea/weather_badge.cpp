/*
 * Shows the current weather as a caption, a drawn icon and a tooltip, polling the world it was
 * given. setup() builds the label and runs the first refresh(); process() repeats it, and texts
 * are rewritten only when weather, night or region differ from the last ones. draw() works from
 * the stored current and was_night, so it does not ask the world.
 */
#include "sea/weather_badge.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/canvas.h"
#include "engine/ui/label.h"
#include "shell/trade_art.h"

namespace game {

namespace {

using eng::Color;
using eng::Vec2;

// The badge's fill colour without its transparency; draw() paints it over the moon's disc to leave
// a crescent.
const Color BOX = Color::hex("#19352c");

}  // namespace

std::string WeatherBadge::caption_text(int weather, bool night) {
    switch (std::clamp(weather, 0, 3)) {
        case 0: return "薄雾";
        case 1: return night ? "晴夜" : "晴朗";
        case 2: return "下雨";
        default: return "浓雾";
    }
}

WeatherBadge::WeatherBadge() : eng::Control("WeatherBadge") {}

void WeatherBadge::setup(WeatherWorld& w) {
    world = &w;
    set_name("WeatherBadge");
    set_position(Vec2(126, 29));
    set_size(Vec2(160, 34));
    set_mouse_filter(MouseFilter::STOP);
    auto label = std::make_unique<eng::Label>();
    label->set_font_size(16);
    label->set_position(Vec2(40, 5));
    label->set_size(Vec2(114, 26));
    label->set_mouse_filter(MouseFilter::IGNORE);
    // The pointer is taken before the label's ownership moves to the badge. refresh() writes
    // through it, so that call comes last.
    caption = label.get();
    adopt(std::move(label));
    refresh();
}

void WeatherBadge::refresh() {
    if (!world) return;
    int w = world->weather();
    bool n = world->night();
    // The raw weather is compared, not the clamped one: a steady 7 is shown as 3 and would
    // otherwise count as a change on every frame. current < 0 forces the first pass even when the
    // world answers -1.
    const bool changed = w != asked_weather_ || n != was_night || current < 0;
    if (changed) {
        asked_weather_ = w;
        current = std::clamp(w, 0, 3);
        was_night = n;
        caption->set_text(caption_text(current, was_night));
        caption->set_font_color(COLORS[static_cast<size_t>(current)]);
        // The favoured fish are the weather's: looked up by name only when it turns.
        fish_line_ = world->favoured_fish_line();
    }
    std::string region = world->weather_region();
    if (!changed && region == region_) return;
    region_ = std::move(region);
    set_tooltip_text(region_ + " · " + caption_text(current, was_night) + "\n" + fish_line_);
}

void WeatherBadge::process(double) { refresh(); }

void WeatherBadge::draw(eng::Canvas& c) {
    if (current < 0) return;
    c.draw_style_box(*TradeArt::swatch(Color::hex("#19352cdc"), Color::hex("#789b85"), 6.0f),
                     eng::Rect2(Vec2(0.0f), size()));
    const Color col = COLORS[static_cast<size_t>(current)];
    if (current == 1 && !was_night) {
        c.draw_circle(Vec2(19, 16), 6.0f, col);
        for (int i = 0; i < 8; ++i) {
            // One ray per 45 degrees: i = 2 points along +y, from (19, 25) to (19, 29).
            float a = float(i) * 0.78539816f;
            Vec2 d(std::cos(a), std::sin(a));
            c.draw_line(Vec2(19, 16) + d * 9.0f, Vec2(19, 16) + d * 13.0f, col, 2.0f);
        }
        return;
    }
    if (current == 1) {
        c.draw_circle(Vec2(19, 16), 10.0f, col);
        c.draw_circle(Vec2(23, 12), 9.0f, BOX);
        return;
    }
    c.draw_circle(Vec2(12, 13), 5.0f, col);
    c.draw_circle(Vec2(19, 10), 7.0f, col);
    c.draw_circle(Vec2(27, 14), 5.0f, col);
    c.draw_line(Vec2(11, 17), Vec2(28, 17), col, 4.0f);
    if (current == 2) {
        for (float x : {12.0f, 20.0f, 28.0f}) c.draw_line(Vec2(x, 22), Vec2(x - 3, 28), col, 2.0f);
        return;
    }
    // Mist gets two strokes, at y 22 and 26, and fog a third at 30; the middle one is inset by 3
    // at both ends.
    int strokes = current == 0 ? 2 : 3;
    for (int i = 0; i < strokes; ++i) {
        float in = 3.0f * float(i % 2), y = 22.0f + 4.0f * float(i);
        c.draw_line(Vec2(7 + in, y), Vec2(31 - in, y), col, 2.0f);
    }
}

}  // namespace game
