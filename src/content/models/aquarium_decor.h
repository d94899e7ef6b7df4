#pragma once
// The aquarium's three decorations, low-poly and matte, each on the common base stone at the
// origin: the warm lantern lighthouse, the coral and shell garden and the tidal stone arch.
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/node3d.h"

namespace game::aquarium_models {

// "lantern", "coral" and "arch".
const std::vector<std::string>& decor_ids();
// Null for an unknown id.
std::unique_ptr<eng::Node3D> build_decor(const std::string& id);

}  // namespace game::aquarium_models
