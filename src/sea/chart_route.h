#pragma once
// Routes on the wrap-around chart: the shortest way between two points cut into pieces that
// stay inside the square, drawn with direction arrows, the places where a route leaves the
// square and comes back on the far edge ("portals"), and text tags that keep clear of each
// other and of the chart's symbols. Stateless: everything is drawn on the surface handed in.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/ui/geometry.h"

namespace eng {
class Canvas;
class Font;
}  // namespace eng

namespace game::ChartRoute {

inline const eng::Color GOLD = eng::Color::hex("#f1c879");
inline const eng::Color TEAL = eng::Color::hex("#90dacc");
inline const eng::Color INK = eng::Color::hex("#102b30");

// A route piece: world (x, z) start and end, both inside [-limit, limit].
using Piece = std::pair<glm::vec2, glm::vec2>;

// What the route functions draw on: the chart's projection, its square, its font and the
// sea's half side. `canvas` null measures and places without drawing.
struct Surface {
    eng::Canvas* canvas = nullptr;
    std::function<eng::Vec2(glm::vec2)> project;
    eng::Rect2 chart_rect;
    std::shared_ptr<eng::Font> font;
    float limit = 380.0f;
    // Width of a text at a size with the chart's font (a fixed advance without one).
    float text_width(std::string_view text, int size) const;
};

// v wrapped into [-limit, limit); an exact half turn gives -limit.
double wrap(double v, double limit);

// The shortest offset from a to b on the wrapped sea, each axis wrapped into [-limit, limit).
glm::vec2 wrapped_offset(glm::vec2 a, glm::vec2 b, float limit = 380.0f);

std::vector<Piece> segments(glm::vec2 origin, glm::vec2 target, float limit);

void line(const Surface& chart, const std::vector<Piece>& parts, bool small = false);
void arrow(const Surface& chart, eng::Vec2 center, eng::Vec2 direction, const eng::Color& color,
           float extent = 5.0f);
eng::Rect2 tag(const Surface& chart, eng::Vec2 anchor, std::string_view value,
               const eng::Color& color, float max_width = 220.0f,
               const std::vector<eng::Rect2>& occupied = {});
std::vector<eng::Rect2> portals(const Surface& chart, const std::vector<Piece>& parts,
                                const std::vector<eng::Rect2>& occupied = {});
void leader(const Surface& chart, eng::Vec2 point, const eng::Rect2& rect,
            const eng::Color& color);

// The tag's text cut from the end with "…" until it fits max_width at size 13.
std::string fit_text(const Surface& chart, std::string_view value, float max_width);
// Where a box of `size` goes for an anchor inside `bounds`, avoiding `occupied`.
eng::Rect2 place_box(const eng::Rect2& bounds, eng::Vec2 anchor, eng::Vec2 size,
                     const std::vector<eng::Rect2>& occupied);

}  // namespace game::ChartRoute
