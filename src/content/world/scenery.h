#pragma once
// Helpers that turn geometry pieces into named scenery meshes. Every named mesh is one
// MeshInstance3D whose name carries the words the collision build and the lights read.
#include <string>
#include <vector>

#include "content/geometry.h"
#include "content/palette.h"
#include "engine/scene/mesh_instance3d.h"

namespace game::scenery {

using palette::Region;
using palette::Role;

// Collects pieces for one named mesh, each on a shared palette material of the region.
class Piece {
  public:
    explicit Piece(Region region) : region_(region) {}
    Piece& add(Role role, const geo::Arrays& arrays, const eng::Transform3D& xf = {});
    size_t triangle_count() const { return builder_.triangle_count(); }
    // Adds the mesh under `parent` (null when nothing was added).
    eng::MeshInstance3D* emit(eng::Node* parent, const std::string& name) const;

  private:
    Region region_;
    geo::MeshBuilder builder_;
};

// One piece of one role as a named mesh.
eng::MeshInstance3D* add_mesh(eng::Node* parent, const std::string& name, Region region, Role role,
                              const geo::Arrays& arrays);

// A convex island piece (see geo::island_piece) with grass or sand on top and rock slopes,
// skirted down to 6 m below the water line.
struct IslandLook {
    glm::vec4 top = palette::color::GRASS;
    glm::vec4 slope = palette::color::CLIFF_GREY;
    glm::vec4 skirt = palette::color::BASALT;
};
eng::MeshInstance3D* add_island(eng::Node* parent, const std::string& name, Region region,
                                const std::vector<glm::vec2>& outline, float top_y, float shoulder,
                                const IslandLook& look = {}, uint32_t seed = 1);

// Contact tags the collision reactions read before the name words: kind "dock", "structure",
// "rock" or "shore"; material "wood", "stone", "metal" or "sand" ("" leaves it to the name).
eng::Node* tag_contact(eng::Node* node, const std::string& kind, const std::string& material = "");

// A rectangle outline (x, z) from lo to hi.
std::vector<glm::vec2> rect(const glm::vec2& lo, const glm::vec2& hi);
// A house: plaster walls, a gable roof and window panes, as three meshes named
// "<name> plaster", "<name> roof tile" and "<name> window". `base` is the ground centre.
void add_house(eng::Node* parent, const std::string& name, Region region, const glm::vec3& base,
               const glm::vec2& size, float wall_height, const glm::vec4& wall_color,
               uint32_t seed);

}  // namespace game::scenery
