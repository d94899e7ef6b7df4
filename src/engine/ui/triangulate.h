#pragma once
// The canvas's polygon triangulation, for shapes drawn every frame that change rarely, so
// the caller can keep the triangles instead of cutting them again.
#include <vector>

#include "engine/ui/geometry.h"

namespace eng {

// A simple polygon's triangles as index triples, exactly as Canvas::draw_polygon fills it.
std::vector<int> triangulate_polygon(const std::vector<Vec2>& pts);

}  // namespace eng
