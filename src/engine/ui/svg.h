#pragma once
// Vector icons: SVG text rasterised with librsvg into straight-alpha RGBA pictures.
#include <string>
#include <string_view>

#include "engine/render/image.h"
#include "engine/render/texture.h"

namespace eng {

// Renders the SVG scaled to fit width x height (aspect kept, centred). Returns "" on success
// or an English error; `out` is then width x height RGBA, straight alpha.
std::string rasterize_svg(std::string_view svg, int width, int height, Image& out);
// The same as a texture (null on failure; without GL the texture only knows its size).
TextureRef svg_texture(std::string_view svg, int width, int height);

}  // namespace eng
