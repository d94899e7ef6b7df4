#pragma once
// One leap of a fighting fish: the arc of its body box from under the sea, up to a peak and
// back in, sideways along a direction; where it breaks the surface and where it comes back.
#include <utility>

#include <glm/vec3.hpp>

#include "engine/scene/math3d.h"

namespace game {

class FishLeap {
  public:
    eng::Aabb bounds;
    glm::vec3 direction{1.0f, 0.0f, 0.0f};
    glm::vec3 origin{0.0f};
    double duration = 1.8;
    double travel = 3.0;
    double radius = 1.0;
    double peak = 1.5;
    double takeoff = 0.1;
    double reentry = 0.8;

    void setup(const eng::Aabb& body_bounds, const glm::vec3& start, const glm::vec3& heading,
               double water_size);
    // The body's transform (rotation and position, no scale) at leap fraction t.
    eng::Transform3D pose(double t) const;
    // Lowest and highest corner of the posed box, from the origin's height.
    std::pair<double, double> water_range(double t) const;
    // Where the posed body meets the water plane through the origin.
    glm::vec3 contact(double t) const;
};

}  // namespace game
