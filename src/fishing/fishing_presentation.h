#pragma once
// The fishing view's presentation step (FishingStudio::update_visuals and the breach step, in
// fishing_presentation.cpp): where rig, float, line, leader, ripple and fish are each step, and
// when their splashes fire. The shared conventions live here.
#include <cmath>

#include <glm/mat3x3.hpp>
#include <glm/vec3.hpp>

namespace game::FishingPresentation {

// A bearing b (radians, right positive) points along (sin b, 0, −cos b).
inline glm::vec3 bearing_direction(double b) {
    return {float(std::sin(b)), 0.0f, float(-std::cos(b))};
}
// Its sideways direction (cos b, 0, sin b).
inline glm::vec3 bearing_side(double b) { return {float(std::cos(b)), 0.0f, float(std::sin(b))}; }
// The share of the gap an eased value covers in dt at rate k.
inline double ease(double k, double dt) { return 1.0 - std::exp(-k * dt); }
double smoothstep(double e0, double e1, double x);
// A rotation basis with its columns scaled by s.
inline glm::mat3 scaled(const glm::mat3& r, const glm::vec3& s) {
    return glm::mat3(r[0] * s.x, r[1] * s.y, r[2] * s.z);
}
// u³(u(6u − 15) + 10) on u clamped to 0..1.
double quintic(double u);
// The float's lift above the straight cast path at flight fraction u.
double cast_lift(double u, double loft, double power);
// The landing arc height of a finisher (LIFT, SWEEP, SPIRAL, POWER).
double landing_arc_height(int finisher);

inline constexpr double RIG_SHOW_TIME = 1.22;     // hosted intro: the angler appears
inline constexpr double FLOAT_REFRESH = 1.0 / 15.0;  // the close-up in battery saver

}  // namespace game::FishingPresentation
