// Inspection poses: zero at the start and after their length, the key tables, the dragon
// twirl and the frontier keys.
#include <gtest/gtest.h>

#include <cmath>

#include "rig/rod_inspection.h"

namespace game {
namespace {

namespace ri = RodInspection;

float size(const InspectionPose& p) {
    return std::fabs(p.grip.x) + std::fabs(p.grip.y) + std::fabs(p.grip.z) + std::fabs(p.pitch) +
           std::fabs(p.yaw) + std::fabs(p.roll) + std::fabs(p.support) + std::fabs(p.crank);
}

TEST(RodInspection, OrdinaryPosesAreZeroAtTheStartAndAfterTheirLength) {
    struct Case {
        int gear;
        float end;
    };
    for (Case c : {Case{0, 3.6f}, Case{1, 3.6f}, Case{2, 3.6f}, Case{3, 3.6f}, Case{4, 2.7f}}) {
        for (int v = 0; v < 3; ++v) {
            SCOPED_TRACE(testing::Message() << "rod " << c.gear << " variant " << v);
            EXPECT_FLOAT_EQ(ri::duration(c.gear, v), c.end);
            EXPECT_NEAR(size(ri::sample(c.gear, v, 0.0f)), 0.0f, 1e-6f);
            for (float t : {c.end, c.end + 0.5f, 10.0f})
                EXPECT_NEAR(size(ri::sample(c.gear, v, t)), 0.0f, 1e-6f) << t;
            // Something happens in between.
            EXPECT_GT(size(ri::sample(c.gear, v, c.end * 0.5f)), 0.05f);
            // Only rod 4's quivering variant replaces the bend, and it returns to rest.
            InspectionPose end = ri::sample(c.gear, v, c.end);
            if (c.gear == 4 && v == 2) {
                ASSERT_TRUE(end.bend.has_value());
                EXPECT_NEAR(*end.bend, 0.055f, 1e-6f);
                EXPECT_NEAR(*ri::sample(4, 2, 0.0f).bend, 0.055f, 1e-6f);
            } else {
                EXPECT_FALSE(end.bend.has_value());
            }
        }
    }
}

TEST(RodInspection, KeyPosesAreReachedInTheMiddleOfTheMotion) {
    // Between 0.9 and 2.5 s the pose travels from A to B at full strength (0.7 .. 2.8 s).
    const auto& row = ri::POSES[1 * 3 + 2];  // 试转纺车轮
    InspectionPose at_b = ri::sample(1, 2, 2.6f);
    EXPECT_NEAR(at_b.crank, row.b.crank, 1e-5f);
    EXPECT_NEAR(at_b.yaw, row.b.yaw, 1e-5f);
    InspectionPose at_a = ri::sample(1, 2, 0.8f);
    EXPECT_NEAR(at_a.support, row.a.support, 1e-5f);
    EXPECT_NEAR(at_a.grip.x, row.a.grip.x, 1e-5f);
    // Rod 0's flexing variant adds its quick wobble to the pitch.
    float t = 1.7f;
    float plain = 0.18f + (-0.15f - 0.18f) * (3 * 0.25f - 2 * 0.125f);  // smoothstep(0.9, 2.5, 1.7)
    EXPECT_NEAR(ri::sample(0, 2, t).pitch, plain + 0.065f * std::sin(8.0f * t), 1e-4f);
}

TEST(RodInspection, CaptionsAndLengthsByRod) {
    EXPECT_EQ(ri::name(0, 0), "赏竹节");
    EXPECT_EQ(ri::name(3, 3), "龙魂觉醒");
    EXPECT_EQ(ri::name(6, 5), "雪橇音乐盒 · 铃儿响叮当");
    EXPECT_EQ(ri::name(0, 3), "");
    EXPECT_EQ(ri::name(7, 0), "");
    EXPECT_FLOAT_EQ(ri::duration(3, 3), 5.8f);
    EXPECT_FLOAT_EQ(ri::duration(4, 3), 5.5f);
    EXPECT_FLOAT_EQ(ri::duration(5, 3), 6.0f);
    EXPECT_FLOAT_EQ(ri::duration(6, 5), 25.62f);
}

TEST(RodInspection, DragonTwirlShortensSpinsAndExtendsAgain) {
    InspectionPose p = ri::sample(3, 3, 0.0f);
    EXPECT_NEAR(*p.extension, 1.0f, 1e-6f);
    EXPECT_NEAR(*p.spin, 0.0f, 1e-6f);
    EXPECT_NEAR(*ri::sample(3, 3, 0.35f).extension, 0.1f, 1e-6f);
    EXPECT_NEAR(*ri::sample(3, 3, 1.45f).spin, 2.0f * 3.14159265f, 1e-4f);
    EXPECT_NEAR(*ri::sample(3, 3, 2.94f).extension, 1.0f, 1e-6f);
    // The ready pose that the dragon rod's charge borrows.
    InspectionPose ready = ri::sample(3, 3, 2.35f);
    EXPECT_NEAR(ready.grip.x, 0.19f, 1e-5f);
    EXPECT_NEAR(ready.pitch, 0.32f, 1e-5f);
    EXPECT_NEAR(ready.yaw, -0.72f, 1e-5f);
    // Settled at the end.
    EXPECT_NEAR(size(ri::sample(3, 3, 5.8f)) - 0.0f, 0.0f, 1e-5f);
}

TEST(RodInspection, FrontierKeysHoldBeforeTheFirstAndAfterTheLast) {
    InspectionPose k5 = ri::frontier(2.875f, true);
    EXPECT_NEAR(k5.yaw, -0.85f, 1e-6f);
    EXPECT_NEAR(k5.support, 1.0f, 1e-6f);
    EXPECT_NEAR(size(ri::frontier(-1.0f, true)), 0.0f, 1e-6f);
    EXPECT_NEAR(size(ri::frontier(9.0f, true)), 0.0f, 1e-6f);
    // The ordinary form keeps four keys and ends on a zero key at 2.7 s.
    EXPECT_NEAR(ri::frontier(1.3f, false).yaw, -0.24f, 1e-6f);
    EXPECT_NEAR(size(ri::frontier(2.7f, false)), 0.0f, 1e-6f);
    // The crank flicks between 1.08 and 1.65 s.
    EXPECT_NEAR(ri::frontier(1.0f, true).crank, 0.0f, 1e-6f);
    EXPECT_GT(ri::frontier(1.36f, true).crank, 0.6f);
}

}  // namespace
}  // namespace game
