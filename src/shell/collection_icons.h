#pragma once
// Bright, filled icons of the collections and the fishing equipment, drawn from small vector
// shapes and rasterised once per id.
#include <array>
#include <string>
#include <string_view>

#include "engine/render/texture.h"

namespace game::CollectionIcons {

struct Shape {
    std::string_view id;
    std::string_view svg;  // drawing on a 48 x 48 unit grid
};
extern const std::array<Shape, 12> SHAPES;

inline constexpr int SIDE = 96;  // pixels, 2 per unit

// The drawing as a 96 x 96 texture; an id without a drawing gets the fish drawing, cached
// under the id asked for.
eng::TextureRef icon(const std::string& id);
bool cached(const std::string& id);
// The complete SVG document of a shape (the fish for an unknown id).
std::string document(std::string_view id);

}  // namespace game::CollectionIcons
