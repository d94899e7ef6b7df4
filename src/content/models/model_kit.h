#pragma once
// Small helpers for assembling generated models out of named parts.
#include <memory>
#include <string>
#include <vector>

#include "content/geometry.h"
#include "content/palette.h"
#include "engine/scene/mesh_instance3d.h"
#include "engine/scene/node3d.h"

namespace game::models {

// A named pivot (plain Node3D) at `pos` under `parent`.
eng::Node3D* add_pivot(eng::Node3D& parent, const std::string& name, const glm::vec3& pos,
                       const glm::mat3& basis = glm::mat3(1.0f));
// A named mesh part under `parent`: the piece in the part's own frame, placed at `pos`.
eng::MeshInstance3D* add_part(eng::Node3D& parent, const std::string& name,
                              const geo::Arrays& piece, const eng::MaterialRef& material,
                              const glm::vec3& pos = glm::vec3(0.0f),
                              const glm::mat3& basis = glm::mat3(1.0f));
// A named box part of `size` centred on `center`.
eng::MeshInstance3D* add_box(eng::Node3D& parent, const std::string& name, const glm::vec3& center,
                             const glm::vec3& size, const glm::vec4& color,
                             const eng::MaterialRef& material);
// A named part made of several materials.
eng::MeshInstance3D* add_part(eng::Node3D& parent, const std::string& name,
                              const geo::MeshBuilder& builder,
                              const glm::vec3& pos = glm::vec3(0.0f),
                              const glm::mat3& basis = glm::mat3(1.0f));

// One cross-section of a lofted hull: half width at the gunwale, gunwale and keel heights.
struct Station {
    float z, w, top, bottom;
};
struct HullColors {
    glm::vec4 stripe, topside, bottom, inner;
};
// Lofts a hull through its stations (stern first, bow last): each section runs from the
// gunwale down to the keel on both sides, a zero width closes the stem, a transom closes
// the stern, and an inner bulwark shows above the deck at `deck`.
geo::Arrays hull_loft(const std::vector<Station>& st, float deck, const HullColors& c,
                      float x_offset = 0.0f);

// Every triangle of every mesh under `root` (the root included).
size_t count_triangles(const eng::Node& root);

}  // namespace game::models
