#pragma once
// How the hull's condition is felt: the condition factors and the bar colour, water rising in
// a damaged hull with foam and leaking sprays, the boat's sway, list and recoil after a hit;
// and the camera shake of a hit, one curve per material.
#include <array>
#include <string>

#include <glm/glm.hpp>

#include "engine/ui/geometry.h"
#include "engine/scene/math3d.h"
#include "engine/scene/node3d.h"

namespace eng {
class Camera3D;
class MeshInstance3D;
class Particles3D;
class StandardMaterial;
}  // namespace eng

namespace game {

class HullFeedback : public eng::Node3D {
  public:
    HullFeedback();

    // 0 down to a ratio of 0.85, then linearly to 1 at 0.
    static double severity(double ratio);
    static double speed_factor(double ratio);
    static double fuel_factor(double ratio);
    static eng::Color condition_color(double ratio);

    double flooding = 0.0;
    double elapsed = 0.0;
    double motion_clock = 0.0;
    double rest_weight = 0.0;
    bool resting = false;
    double impact_age = 2.0;
    double impact_strength = 0.0;
    glm::vec3 impact_normal{0.0f};

    void setup(eng::Node3D* parent);
    void update_condition(double ratio, double delta, bool instant = false);
    void apply_pose(eng::Node3D* visual, double clock, bool fishing) const;
    void impact(double strength, const glm::vec3& local_normal);

    // The pictures (for tests and captures).
    eng::MeshInstance3D* aft_water = nullptr;
    eng::MeshInstance3D* foredeck_water = nullptr;
    std::array<eng::MeshInstance3D*, 3> foam_rings{};
    std::array<eng::Particles3D*, 2> leak_sprays{};

  private:
    void build_pictures();
    void update_pictures();
    std::array<std::shared_ptr<eng::StandardMaterial>, 3> ring_materials_;
    // The flooding last drawn while every picture lay hidden (below zero: shown since).
    double calm_drawn_ = -1.0;
};

namespace impact_response {

// Shake duration of a material (0.7 s for anything unknown).
double duration(const std::string& material);
// The camera offset `age` seconds after a hit, `normal` in the camera's own frame.
eng::Transform3D offset(const std::string& material, const std::string& kind, double age,
                        double strength, const glm::vec3& normal, double shake);
// Shakes the camera in its own frame on top of the pose just set; `normal` in the world frame.
void apply(eng::Camera3D& camera, const std::string& material, const std::string& kind,
           double age, double strength, const glm::vec3& normal, double shake);

}  // namespace impact_response

}  // namespace game
