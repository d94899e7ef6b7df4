#pragma once
// The curved world: beyond 60 m of the boat the world drops with the square of the distance,
// so far islands sink toward a visible horizon. Meshes bend on the graphics processor (their
// flat standard materials are swapped for curved copies, one per flat material); lights, which
// no material can bend, are moved to their curved place every frame. Keeps the global shader
// parameters `curve_origin` (the boat) and `ocean_travel` (minus the sum of the wraps).
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/node.h"
#include "engine/scene/math3d.h"

namespace eng {
class Material;
class MeshInstance3D;
class Node3D;
class StandardMaterial;
struct SurfaceArrays;
}  // namespace eng

namespace game {

class World;

class WorldCurve : public eng::Node {
  public:
    static constexpr float STRENGTH = 0.0012f;
    static constexpr float FLAT_RADIUS = 60.0f;
    // How far under the sea's surface the ground that hides the far world is taken to lie.
    static constexpr float GROUND_SLACK = 3.0f;
    // The sea the bend is drawn on: a disc round the boat, reaching past the rim seen from the
    // highest camera, in rings that are finest where the rim falls.
    static constexpr float SEA_RADIUS = 440.0f;
    static constexpr int SEA_SEGMENTS = 96;
    static constexpr int SEA_RINGS = 26;

    WorldCurve();
    ~WorldCurve() override;

    // The drop (zero or negative) of the curved surface at `point` seen from `origin`.
    static float surface_height(const glm::vec3& point, const glm::vec3& origin);
    // The variant key of a flat material: transparency, shading and cull modes and the
    // solid-cloud flag, joined by underscores.
    static std::string variant_key(const eng::StandardMaterial& flat);
    // The disc's ring radii, centre outward (the first is 0), and the disc itself, facing up.
    static std::vector<float> sea_ring_radii();
    static eng::SurfaceArrays sea_disc();

    // `render` false (a headless run): nothing is converted and nothing moves, but the
    // origin still follows the boat.
    void setup(World& world, bool render);
    void update_origin();
    void shift_world(const glm::vec3& displacement);
    void frame_update();
    void process(double) override { frame_update(); }

    // Whether a node is part of the world the bend applies to.
    bool is_world_node(const eng::Node* node) const;
    void convert_tree(eng::Node* node);
    std::shared_ptr<eng::StandardMaterial> curved_material(
        const std::shared_ptr<eng::StandardMaterial>& flat);

    World* host = nullptr;
    bool render_enabled = false;
    glm::vec3 ocean_travel{0.0f};
    glm::vec3 last_origin{INFINITY};
    std::map<const eng::Material*, std::shared_ptr<eng::StandardMaterial>> converted;
    std::set<std::string> shaders;  // variant keys made so far
    // A light held at its curved place: where it stands in its parent unbent, and what its
    // place was last worked out from (the origin, its parent's transform, the place written),
    // so a step that moves none of them leaves it be.
    struct Attachment {
        eng::WeakRef<eng::Node3D> node;
        glm::vec3 local;
        const eng::Node3D* key = nullptr;  // in attached_lights
        const eng::Node* parent = nullptr;
        eng::Transform3D parent_xf;
        glm::vec3 origin{INFINITY};
        glm::vec3 written{INFINITY};
    };
    std::vector<Attachment> curved_attachments;
    std::set<const eng::Node3D*> attached_lights;
    std::vector<eng::WeakRef<eng::Node>> pending_nodes;
    struct Emissive {
        std::shared_ptr<eng::StandardMaterial> flat;
        glm::vec3 color;
    };
    std::vector<Emissive> emissive_materials;
    // Whether the sea is the disc that travels with the boat.
    bool sea_follows() const { return sea_follows_boat; }

  private:
    void convert_node(eng::Node* node);
    // The bent sea as the ground the renderer culls the world beyond the horizon by.
    void update_ground();
    // Gives the bent sea its disc round the boat; the sheet of a flat scene stays.
    void adopt_sea_disc();
    void place_sea();
    eng::WeakRef<eng::MeshInstance3D> ocean;
    bool sea_follows_boat = false;
    int added_conn_ = 0;
};

}  // namespace game
