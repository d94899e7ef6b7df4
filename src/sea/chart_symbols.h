#pragma once
// The chart's symbols by kind and the legend that explains them.
#include <array>
#include <string_view>

#include "engine/ui/geometry.h"

namespace eng {
class Canvas;
}

namespace game::ChartSymbols {

inline const eng::Color GOLD = eng::Color::hex("#f1c879");
inline const eng::Color TEAL = eng::Color::hex("#90dacc");

struct Item {
    std::string_view kind;
    std::string_view caption;
};
inline constexpr std::array<Item, 8> ITEMS = {{
    {"boat", "你的船"},
    {"home", "家园"},
    {"shop", "商店"},
    {"treasure", "宝箱"},
    {"merchant", "行商"},
    {"target", "航点"},
    {"habitat", "钓点范围"},
    {"route", "指引航线"},
}};

eng::Color color(std::string_view kind);
// A circle's outline of the given stroke width, drawn as a closed band so it has no gaps.
void outline(eng::Canvas& canvas, eng::Vec2 at, float radius, float width, const eng::Color& c);
// Draws the kind's symbol centred on `at`; heading turns the boat's hull, radius sizes the
// habitat disc. Unknown kinds draw nothing.
void draw_symbol(eng::Canvas& canvas, std::string_view kind, eng::Vec2 at, float heading = 0.0f,
                 float radius = 10.0f);

}  // namespace game::ChartSymbols
