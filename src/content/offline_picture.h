#pragma once
// What every picture the content draws offline from the game's own models needs: a GL context
// to draw in and the world-space box of what it placed.
#include <string>
#include <string_view>

#include "engine/core/node.h"
#include "engine/scene/sub_viewport.h"
#include "engine/scene/math3d.h"

namespace game::offline_picture {

// The running window's GL context; an export run has not opened its window yet, so it is
// opened here once. "" when there is one, else why not (a headless run has none).
std::string ensure_context(std::string_view what);
// Logs why picture `which` of `what` could not be drawn. A run with no GL context asks for
// every picture it shows: that reason is logged once per kind of picture, not per try.
void log_failure(std::string_view what, std::string_view which, const std::string& err);
// Grows `box` by every mesh at or under `n`; `any` says whether it holds one yet.
void grow_bounds(const eng::Node& n, eng::Aabb& box, bool& any);
// Gives an offline view the plain studio it is drawn in: 4× multisampling, a flat clear colour,
// no tone mapping and ambient light of its own only.
void studio(eng::SubViewport& view, const glm::vec4& clear, const glm::vec3& ambient);

}  // namespace game::offline_picture
