/*
 * Checks the pose that PowerHaul::pose returns for a time t in seconds, always from the same given
 * rod state: one grip point, an angle of -1.14 and a bend of 0.4. The first test compares whole
 * poses at fixed times; the second looks at the swing that follows the launch, the twist during
 * the strike and the timing constants.
 */
#include "fishing/power_haul.h"

#include <gtest/gtest.h>

#include <cmath>

namespace PowerHaul = game::PowerHaul;

namespace {

struct PoseCase {
    double t;
    glm::vec3 grip;
    double angle, bend, lean, roll, crouch, support;
    // Covers the six scalars; the grip has a fixed 1e-5 because it is held in floats. The row at
    // 2.05 is the loosest: a term that decays at 7 per second is still about 1.1e-5 of its start
    // 1.63 s after the 0.42 row.
    double tolerance;
};

TEST(PowerHaul, PoseAtItsStages) {
    const glm::vec3 given{0.3f, 1.0f, -0.6f};
    const PoseCase cases[] = {
        // the given rod state, nothing else yet
        {0.0, given, -1.14, 0.4, 0.0, 0.0, 0.0, 0.0, 1e-9},
        // fully braced
        {0.28, {0.26f, 0.77f, -0.82f}, -1.46, 1.18, 0.24, 0.0, -0.15, 1.0, 1e-6},
        // strike complete: no recoil yet
        {0.42, {0.36f, 1.18f, -0.56f}, 0.08, 0.13, -0.24, 0.0, 0.0, 1.0, 1e-6},
        // settled
        {2.05, {0.42f, 1.13f, -0.54f}, -0.22, 0.13, 0.0, 0.0, 0.0, 1.0, 1e-5},
    };
    for (const auto& c : cases) {
        const auto p = PowerHaul::pose(c.t, given, -1.14, 0.4);
        EXPECT_NEAR(p.grip.x, c.grip.x, 1e-5) << c.t;
        EXPECT_NEAR(p.grip.y, c.grip.y, 1e-5) << c.t;
        EXPECT_NEAR(p.grip.z, c.grip.z, 1e-5) << c.t;
        EXPECT_NEAR(p.angle, c.angle, c.tolerance) << c.t;
        EXPECT_NEAR(p.bend, c.bend, c.tolerance) << c.t;
        EXPECT_NEAR(p.lean, c.lean, c.tolerance) << c.t;
        EXPECT_NEAR(p.roll, c.roll, c.tolerance) << c.t;
        EXPECT_NEAR(p.crouch, c.crouch, c.tolerance) << c.t;
        EXPECT_NEAR(p.support, c.support, c.tolerance) << c.t;
    }
}

TEST(PowerHaul, RecoilShakesAfterTheStrikeAndDecays) {
    const glm::vec3 given{0.3f, 1.0f, -0.6f};
    // A quarter period of the 32 rad/s recoil after the launch.
    const double t = PowerHaul::LAUNCH + std::acos(-1.0) / 64.0;
    const auto p = PowerHaul::pose(t, given, -1.14, 0.4);
    const double impact = std::exp(-7.0 * (t - PowerHaul::LAUNCH));
    const auto q = PowerHaul::pose(PowerHaul::LAUNCH, given, -1.14, 0.4);
    // At t the decay is exp(-7 x 0.0491), about 0.709, so the bend must stand more than 0.191
    // above its settled 0.13.
    EXPECT_GT(p.bend - 0.13, 0.3 * impact * 0.9);
    EXPECT_GT(p.bend, q.bend);
    // Peak of the twist mid-strike.
    const auto mid = PowerHaul::pose(0.35, given, -1.14, 0.4);
    EXPECT_NEAR(mid.roll, -0.22, 1e-9);
    EXPECT_DOUBLE_EQ(PowerHaul::SNAP_START, 0.28);
    EXPECT_DOUBLE_EQ(PowerHaul::FLIGHT_END, 1.3);
    EXPECT_DOUBLE_EQ(PowerHaul::DURATION, 2.05);
}

}  // namespace
