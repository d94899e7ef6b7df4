#pragma once
// The parametric fish: one generator builds every species of the catalog, in its normal and
// its shiny form, from the species' look (fish_looks) and its catalog sizes.
//
// Frame: nose toward +x, back toward +y, centred on the origin; the length axis is 1 m long
// (x; y for the upright seahorse; the larger of x and z for the rays). Nodes: the body mesh
// "Body", the eyes "EyeL"/"EyeR" with "PupilL"/"PupilR", the mouth mesh "Mouth0", teeth
// ("Teeth") or fangs ("Fangs") where the species has them, "TailPivot" holding the tail
// ("Tail"), and "MouthAttachment" (a direct child of the root) at the mouth. Fins use
// materials named "PrismFin"; shiny forms carry vertex colours (their palette) and glow.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/node3d.h"

namespace eng {
class AssetLibrary;
}

namespace game::fish_models {

// Triangles allowed per fish model (either form); the tank shows up to a dozen at once.
constexpr size_t TRIANGLE_BUDGET = 1800;
constexpr const char* MODEL_FOLDER = "assets/models/fish_refined";

// Every species id in catalog order.
const std::vector<std::string>& species_ids();
// "assets/models/fish_refined/<id>.glb", or "<id>_shiny.glb".
std::string model_path(std::string_view id, bool shiny);
// Both forms of every species (160 paths).
const std::vector<std::string>& model_paths();

// Null for an id outside the catalog.
std::unique_ptr<eng::Node3D> build_fish(std::string_view id, bool shiny);

// Registers every fish model (built on first load, not at registration).
void register_fish_models(eng::AssetLibrary& library);

}  // namespace game::fish_models
