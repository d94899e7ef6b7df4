/*
 * Computes a leap as a function of a fraction t from 0 to 1. setup fixes the arc and then samples
 * it to find where the box leaves and re-enters the water; pose, water_range and contact only read
 * those fields, so setup comes first.
 */
#include "fishing/fish_leap.h"

#include <algorithm>
#include <cmath>

namespace game {

void FishLeap::setup(const eng::Aabb& body_bounds, const glm::vec3& start,
                     const glm::vec3& heading, double water_size) {
    bounds = body_bounds;
    origin = start;
    glm::vec3 h(heading.x, 0.0f, heading.z);
    // A heading with no horizontal part cannot be normalized, so +x stands in.
    direction = glm::length(h) > 1e-6f ? glm::normalize(h) : glm::vec3(1, 0, 0);
    glm::vec3 s = bounds.size;
    // Half the box's diagonal plus a margin: starting this far down, the box is under water at any
    // rotation. A 1 x 0.4 x 0.2 box gives about 0.67.
    radius = glm::length(s) / 2.0 + 0.12;
    peak = 0.6 * s.y + 0.1 * s.z + 1.35 + 0.52 * water_size;
    travel = 1.7 + 1.15 * water_size;
    duration = 1.65 + 0.22 * water_size;
    // Sampling calls pose, so direction, radius, peak and travel must already be set. Takeoff is
    // the first step where the highest corner reaches the surface, reentry the first after
    // mid-leap where the lowest does.
    for (int i = 1; i / 120.0 < 0.5; ++i) {
        if (water_range(i / 120.0).second >= 0.0) {
            takeoff = i / 120.0;
            break;
        }
    }
    for (int i = 61; i <= 120; ++i) {
        if (water_range(i / 120.0).first <= 0.0) {
            reentry = i / 120.0;
            break;
        }
    }
}

eng::Transform3D FishLeap::pose(double t) const {
    t = std::clamp(t, 0.0, 1.0);
    double height = -radius + 4.0 * t * (1.0 - t) * (radius + peak);
    // Slope of the arc, so the nose follows the path, limited to about 56 degrees.
    double pitch = std::clamp(std::atan2(4.0 * (1.0 - 2.0 * t) * (radius + peak), travel), -0.98, 0.98);
    double yaw = std::atan2(-direction.z, direction.x);
    double roll = 0.18 * std::sin(4.0 * M_PI * t) * std::sin(M_PI * t);
    glm::mat3 rot = eng::rotation_y(float(yaw)) * eng::rotation_z(float(pitch)) *
                    eng::rotation_x(float(roll));
    glm::vec3 centre = origin + direction * float(travel * t) + glm::vec3(0.0f, float(height), 0.0f);
    // Puts the box's centre on the arc, wherever the model's own origin lies.
    return eng::Transform3D(rot, centre - rot * bounds.center());
}

std::pair<double, double> FishLeap::water_range(double t) const {
    eng::Transform3D p = pose(t);
    double lo = 1e9, hi = -1e9;
    for (int i = 0; i < 8; ++i) {
        double y = p.xform(bounds.corner(i)).y - origin.y;
        lo = std::min(lo, y);
        hi = std::max(hi, y);
    }
    return {lo, hi};
}

glm::vec3 FishLeap::contact(double t) const {
    eng::Transform3D p = pose(t);
    glm::vec3 best(0.0f);
    float gap = 1e9f;
    for (int i = 0; i < 8; ++i) {
        glm::vec3 c = p.xform(bounds.corner(i));
        float g = std::abs(c.y - origin.y);
        if (g < gap) {
            gap = g;
            best = c;
        }
    }
    best.y = origin.y;
    return best;
}

}  // namespace game
