/*
 * Computes the rectangles the diary is drawn in from window and picture sizes alone, with no
 * shared state beyond two constant tables. The numbers in PAGE_SKETCHES and those people_sketch
 * returns are positions in SKETCHES. Reordering that table therefore changes the picture on every
 * page that uses it.
 */
#include "story/story_book_layout.h"

#include <algorithm>

namespace game::StoryBookLayout {

const std::array<Sketch, 5> SKETCHES = {{
    {"assets/ui/diary/sketches/lighthouse-harbor.jpg", {0.035f, 0.14f, 0.93f, 0.7f}, 0.78f, false},
    {"assets/ui/diary/sketches/boat-camp.jpg", {0.19f, 0.33f, 0.64f, 0.45f}, 0.87f, false},
    {"assets/ui/diary/sketches/boat-deck.jpg", {0.025f, 0.025f, 0.95f, 0.95f}, 0.67f, false},
    {"assets/ui/diary/sketches/fishermen.jpg", {0.035f, 0.1f, 0.91f, 0.72f}, 0.78f, false},
    {"assets/ui/diary/sketches/island-sails.jpg", {0.025f, 0.07f, 0.95f, 0.83f}, 0.86f, true},
}};

const std::array<int, 8> PAGE_SKETCHES = {0, 1, 3, 3, 2, 4, 0, 1};

int people_sketch(std::string_view person) {
    if (person == "corn") return 3;
    if (person == "lin") return 1;
    if (person == "copper") return 2;
    if (person == "awi") return 3;
    if (person == "post") return 4;
    return 0;
}

Placement place(glm::vec2 viewport) {
    Placement p;
    // A window without area keeps the default placement, which also keeps a zero factor out of the
    // division below.
    if (viewport.x <= 0.0f || viewport.y <= 0.0f) return p;
    const bool tall = viewport.y > viewport.x;
    const glm::vec2 design = tall ? TALL_DESIGN : DESIGN;
    const glm::vec2 most = tall ? TALL_MAX_BOOK : MAX_BOOK;
    // Capped at 1, so a large window never enlarges the book. At 480 x 270 the factor is 0.5, the
    // space 960 x 540, the book 920 x 500 and its origin (20, 20).
    p.factor = std::min({1.0f, viewport.x / design.x, viewport.y / design.y});
    p.space = viewport / p.factor;
    p.book = {std::min(most.x, p.space.x - WINDOW_MARGIN), std::min(most.y, p.space.y - WINDOW_MARGIN)};
    p.origin = (p.space - p.book) * 0.5f;
    return p;
}

std::optional<Fit> fit(glm::vec2 picture, glm::vec4 crop, glm::vec2 area_position, glm::vec2 area_size,
                       float max_height) {
    if (area_size.y < SKETCH_MIN_HEIGHT || area_size.x < SKETCH_MIN_WIDTH) return std::nullopt;
    const float tall = picture.y * crop.w;
    // The negated comparisons turn away NaN as well as zero and negative sizes.
    if (!(tall > 0.0f) || !(picture.x * crop.z > 0.0f)) return std::nullopt;
    const float aspect = picture.x * crop.z / tall;
    // A 2:1 crop in a 300 x 200 area with max_height 100 comes out 200 x 100, offset by (50, 50).
    const float width = std::min(area_size.x, std::min(max_height, area_size.y) * aspect);
    const glm::vec2 size(width, width / aspect);
    return Fit{area_position + (area_size - size) * 0.5f, size};
}

}  // namespace game::StoryBookLayout
