// The leap arc: its size by the fish's splash size, the surface crossings and the pose.
#include <gtest/gtest.h>

#include <cmath>

#include "fishing/fish_leap.h"

using game::FishLeap;

namespace {
const eng::Aabb BODY{{-0.3f, -0.08f, -0.05f}, {0.6f, 0.16f, 0.1f}};
}

TEST(FishLeap, SizedBySplashSize) {
    struct Case {
        double w, travel, duration;
    } cases[] = {{1.0, 2.85, 1.87}, {0.65, 2.4475, 1.793}, {4.2, 6.53, 2.574}};
    for (const auto& c : cases) {
        FishLeap leap;
        leap.setup(BODY, {0, 0, 0}, {2, 0, 0}, c.w);
        EXPECT_NEAR(leap.travel, c.travel, 1e-9) << c.w;
        EXPECT_NEAR(leap.duration, c.duration, 1e-9) << c.w;
        EXPECT_NEAR(glm::length(leap.direction), 1.0f, 1e-6f);
    }
}

TEST(FishLeap, LeavesAndReentersTheWaterAtItsCrossings) {
    FishLeap leap;
    leap.setup(BODY, {3, 1.5f, -7}, {0, 0, 1}, 1.0);
    ASSERT_GT(leap.takeoff, 0.0);
    ASSERT_LT(leap.takeoff, 0.5);
    ASSERT_GT(leap.reentry, 0.5);
    // Wholly under water at both ends, out at the top.
    EXPECT_LT(leap.water_range(0.0).second, 0.0);
    EXPECT_LT(leap.water_range(1.0).second, 0.0);
    EXPECT_GT(leap.water_range(0.5).first, 0.0);
    // The first crossing: the highest corner reaches the surface there and not a step before.
    EXPECT_GE(leap.water_range(leap.takeoff).second, 0.0);
    EXPECT_LT(leap.water_range(leap.takeoff - 1.0 / 120).second, 0.0);
    EXPECT_LE(leap.water_range(leap.reentry).first, 0.0);
    // Contacts lie on the water plane through the origin, along the leap's line.
    glm::vec3 c = leap.contact(leap.reentry);
    EXPECT_FLOAT_EQ(c.y, 1.5f);
    EXPECT_GT(c.z, -7.0f);
}

TEST(FishLeap, NoseFollowsThePathAndPointsAlongTheDirection) {
    FishLeap leap;
    leap.setup(BODY, {0, 0, 0}, {0, 0, -1}, 1.0);
    // The nose (+x) points along the direction at the top of the arc.
    glm::vec3 nose = leap.pose(0.5).basis * glm::vec3(1, 0, 0);
    EXPECT_NEAR(nose.z, -1.0f, 1e-3f);
    // Nose up while rising, down while falling.
    EXPECT_GT((leap.pose(0.2).basis * glm::vec3(1, 0, 0)).y, 0.3f);
    EXPECT_LT((leap.pose(0.8).basis * glm::vec3(1, 0, 0)).y, -0.3f);
    // The box centre reaches `peak` above the origin at mid-leap.
    glm::vec3 centre = leap.pose(0.5).xform(BODY.center());
    EXPECT_NEAR(centre.y, leap.peak, 1e-4);
}
