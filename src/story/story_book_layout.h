#pragma once
// Where the diary's book sits in a window and how its pencil sketches fit their areas. The book
// is laid out in a space never smaller than 960 x 540 (800 x 960 in a window taller than wide, where
// the spread grows tall and narrow so its text stays readable) and drawn scaled down to smaller
// windows.
#include <array>
#include <optional>
#include <string_view>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

namespace game::StoryBookLayout {

inline constexpr glm::vec2 DESIGN{960.0f, 540.0f};
inline constexpr glm::vec2 MAX_BOOK{1040.0f, 650.0f};
inline constexpr glm::vec2 TALL_DESIGN{800.0f, 960.0f};
inline constexpr glm::vec2 TALL_MAX_BOOK{1040.0f, 1240.0f};
inline constexpr float WINDOW_MARGIN = 40.0f;
inline constexpr float SKETCH_MIN_HEIGHT = 88.0f;
inline constexpr float SKETCH_MIN_WIDTH = 160.0f;

struct Placement {
    float factor = 1.0f;     // the scale the book is drawn at
    glm::vec2 space{0.0f};   // the layout space: the window divided by the factor
    glm::vec2 book{0.0f};    // the book rectangle's size in that space
    glm::vec2 origin{0.0f};  // its top left corner in that space, centred
};
Placement place(glm::vec2 viewport);

// One pencil sketch: the crop of its picture (x, y, width, height as fractions), its paper level,
// and whether it is drawn with the fine engraving.
struct Sketch {
    std::string_view path;
    glm::vec4 crop;
    float paper_level;
    bool fine_engraving;
};
inline constexpr float SKETCH_DENSITY = 0.82f;
extern const std::array<Sketch, 5> SKETCHES;
// The margin sketch of each main chapter, and of each person's page.
extern const std::array<int, 8> PAGE_SKETCHES;
int people_sketch(std::string_view person);
// The water sketch is the boat picture's band of open water.
inline constexpr glm::vec4 WATER_CROP{0.2f, 0.55f, 0.6f, 0.22f};

// The drawn rectangle (position, size) of a cropped picture fitted into an area at most
// `max_height` tall: centred, its aspect kept; none when the area is too small to read.
struct Fit {
    glm::vec2 position;
    glm::vec2 size;
};
std::optional<Fit> fit(glm::vec2 picture, glm::vec4 crop, glm::vec2 area_position, glm::vec2 area_size,
                       float max_height);

}  // namespace game::StoryBookLayout
