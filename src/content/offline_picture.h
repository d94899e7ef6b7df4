#pragma once
// What every picture the content draws offline from the game's own models needs: a GL context
// to draw in, a renderer and the world-space box of what it placed. A picture is drawn for a
// library, in the context and with the renderer of the app whose tree the library is on.
#include <string>
#include <string_view>

#include "engine/assets/asset_library.h"
#include "engine/core/node.h"
#include "engine/render/renderer.h"
#include "engine/scene/sub_viewport.h"
#include "engine/scene/math3d.h"

namespace game::offline_picture {

// A GL context to draw in: the current one, else the window of the app whose tree `library` is
// on (an export run has not opened it yet, so it is opened here once). "" when there is one,
// else why not (a headless run has none).
std::string ensure_context(const eng::AssetLibrary& library, std::string_view what);
// The renderer of a running tree `library` is on, else one the library keeps for pictures
// drawn on no tree (a test's library in a context of its own).
eng::Renderer& renderer(eng::AssetLibrary& library);
// Logs why picture `which` of `what` could not be drawn. A run with no GL context asks for
// every picture it shows: that reason is logged once per kind of picture, not per try.
void log_failure(std::string_view what, std::string_view which, const std::string& err);
// Grows `box` by every mesh at or under `n`; `any` says whether it holds one yet.
void grow_bounds(const eng::Node& n, eng::Aabb& box, bool& any);
// Gives an offline view the plain studio it is drawn in: 4× multisampling, a flat clear colour,
// no tone mapping and ambient light of its own only.
void studio(eng::SubViewport& view, const glm::vec4& clear, const glm::vec3& ambient);

}  // namespace game::offline_picture
