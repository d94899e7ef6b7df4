#pragma once
// The intro camera flight: from the sailing camera over to a point ahead of and above the
// angler, a hold looking back at the angler, then down into the angler's eye. Before the view
// switches on it searches six candidate paths that touch neither the boat's own model nor
// anything solid in the world; with none clear the view refuses to start.
#include <optional>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/physics/physics_world.h"
#include "engine/render/mesh.h"
#include "engine/scene/math3d.h"

namespace eng {
class Camera3D;
class Node3D;
}  // namespace eng

namespace game {

class FishingCameraPath {
  public:
    static constexpr float RADIUS = 0.16f;
    static constexpr double REVEAL_ARRIVE = 1.0;
    static constexpr double REVEAL_END = 5.55;
    static constexpr double FLIGHT_DURATION = 6.9;
    static constexpr float BAKE_STEP = 0.06f;

    // `view` is the fishing view under the boat; `eye` the angler's eye in its frame.
    bool prepare(const eng::Camera3D& source, const eng::Node3D& view, const glm::vec3& eye);
    // Places the camera at flight time `time`, ending on `target_basis` and `live_eye`.
    void apply(eng::Camera3D& camera, double time, const glm::mat3& target_basis,
               const glm::vec3& live_eye) const;
    bool clear_at(const glm::vec3& point) const;

    bool prepared() const { return !baked_.empty(); }
    // The path's point at a distance along it (global).
    glm::vec3 point_at(float distance) const;
    // Index of the candidate taken (0 = 6 m left … 5 = 16 m right), -1 when none.
    int chosen = -1;
    // The four control points of the last candidate tried, in the view's frame.
    std::vector<glm::vec3> control_points;

    glm::mat3 from_basis{1.0f};
    float from_fov = 48.0f;
    double duration = 1.8;
    float baked_length = 0.0f;
    float reveal_distance = 0.0f;
    glm::mat3 reveal_basis{1.0f};

  private:
    struct Obstacle {
        eng::Aabb box;  // grown, in the mesh's own frame
        eng::Transform3D inverse;
        eng::Transform3D global;
        eng::MeshRef mesh;
        // The mesh's triangles in global space, made when a probe first enters the box.
        mutable std::vector<glm::vec3> faces;
        mutable bool faces_made = false;
        bool touches(const glm::vec3& point) const;
    };
    void bake(const std::vector<glm::vec3>& global_points, const glm::mat3& view_rotation,
              const std::vector<glm::vec3>& studio_points);
    std::vector<glm::vec3> baked_;
    std::vector<float> lengths_;
    std::vector<Obstacle> obstacles_;
    const eng::PhysicsWorld* physics_ = nullptr;
    eng::QueryFilter filter_;
};

// A spherical blend of two rotations (each orthonormalised first).
glm::mat3 blend_rotation(const glm::mat3& from, const glm::mat3& to, float t);

}  // namespace game
