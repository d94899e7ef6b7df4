/*
 * Blends the rig's starting rod state through a brace, a snap and a recovery into one landing
 * pose. Nothing is kept between calls, so the same clock and start values give the same pose.
 */
#include "fishing/power_haul.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/scene/math3d.h"

namespace game::PowerHaul {

namespace {

double lerp(double a, double b, double t) {
    return a + (b - a) * t;
}

glm::vec3 lerp(const glm::vec3& a, const glm::vec3& b, double t) {
    return a + (b - a) * static_cast<float>(t);
}

constexpr glm::vec3 LOADED_HAND{0.26f, 0.77f, -0.82f};
constexpr glm::vec3 PULLED_HAND{0.36f, 1.18f, -0.56f};
constexpr glm::vec3 REST_HAND{0.42f, 1.13f, -0.54f};
constexpr glm::vec3 RECOIL_HAND{0.05f, 0.035f, -0.06f};

}  // namespace

PowerHaulPose pose(double time, const glm::vec3& grip, double angle, double bend) {
    const double brace = eng::smoothstep(0.0, SNAP_START, time);
    const double strike = eng::smoothstep(SNAP_START, LAUNCH, time);
    const double recover = eng::smoothstep(0.62, DURATION, time);
    const double r = std::max(0.0, time - LAUNCH);
    // The shake is zero until LAUNCH, then a sine that dies away: half a second later its envelope
    // is exp(-3.5), about 0.03.
    const double impact = std::sin(32.0 * r) * std::exp(-7.0 * r);

    PowerHaulPose p;
    // Nested blends keep the path continuous: at time 0 the result is the caller's grip, and each
    // later target takes over from wherever the earlier blend stands.
    p.grip = lerp(lerp(lerp(grip, LOADED_HAND, brace), PULLED_HAND, strike), REST_HAND, recover) +
             RECOIL_HAND * static_cast<float>(impact);
    p.angle = lerp(lerp(angle, -1.46, brace), 0.08, strike) - 0.3 * recover + 0.08 * impact;
    p.bend = lerp(lerp(bend, 1.18, brace), 0.13, strike) + 0.32 * impact;
    p.lean = lerp(0.24 * brace, -0.24, strike) * (1.0 - recover);
    p.roll = -0.22 * std::sin(std::numbers::pi * strike) + 0.06 * impact;
    p.crouch = -0.15 * brace * (1.0 - strike);
    p.support = eng::smoothstep(0.0, 0.12, time);
    return p;
}

}  // namespace game::PowerHaul
