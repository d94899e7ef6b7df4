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

// A hill on a convex outline that rises from the water line in broken bands: a scree toe,
// rock cliffs with strata, grass ledges that tilt and wander, and a crown of crags. Every
// vertex lies inside the outline (the chart hull and the shore stay where they were), with a
// skirt down to 6 m below the water line. Points on the grass ledges and the crown, where a
// tree can stand, are appended to `tree_spots`.
struct HillLook {
    glm::vec4 grass = palette::color::GRASS;
    glm::vec4 rock = palette::color::CLIFF_GREY;
    glm::vec4 scree = palette::mix(palette::color::CLIFF_GREY, palette::color::SAND, 0.3f);
    glm::vec4 skirt = palette::color::BASALT;
    int ledges = 2;       // grass ledges between the cliffs (0 to 2)
    float crags = 0.12f;  // how far the crown's crags rise above it (share of the height)
};
eng::MeshInstance3D* add_hill(eng::Node* parent, const std::string& name, Region region,
                              const std::vector<glm::vec2>& outline, float top_y,
                              const HillLook& look, uint32_t seed,
                              std::vector<glm::vec3>* tree_spots = nullptr);
// Pines (a trunk and two cones) standing on the spots, sized a little differently by seed.
void add_pines(Piece& piece, const std::vector<glm::vec3>& spots, uint32_t seed,
               float scale = 1.0f);
// Every `step`-th spot from `first` (so trees thin out where the slopes are busy).
std::vector<glm::vec3> every_nth(const std::vector<glm::vec3>& spots, size_t step,
                                 size_t first = 0);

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
