// The two-bone arm solver and the segment fitting of the rig base.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/render/primitives.h"
#include "rig/fishing_rig.h"

namespace game {
namespace {

TEST(FishingRig, ElbowSitsOnTheBoneLengthsAndOutAlongThePole) {
    struct Case {
        glm::vec3 hand;
        float bone, min_sq;
    };
    const glm::vec3 shoulder(0.24f, 0.98f, 0.015f);
    const glm::vec3 pole(0.7f, -0.7f, 0.15f);
    // In all three cases the hand is near enough that min_sq plays no part. For the first the span
    // is 0.426 m, so the squared height of the elbow is 0.34² - 0.213², about 0.070 against 0.005,
    // and both bones keep their length.
    for (Case c : {Case{{0.3f, 0.7f, -0.3f}, 0.34f, 0.005f}, Case{{0.19f, 0.99f, -0.5f}, 0.34f, 0.005f},
                   Case{{0.2f, 0.8f, -0.4f}, 0.38f, 0.018f}}) {
        glm::vec3 e = FishingRig::solve_elbow(shoulder, c.hand, pole, c.bone, c.min_sq);
        EXPECT_NEAR(glm::length(e - shoulder), c.bone, 1e-4f);
        EXPECT_NEAR(glm::length(e - c.hand), c.bone, 1e-4f);
        // Square to the span, on the pole's side.
        glm::vec3 mid = (shoulder + c.hand) * 0.5f;
        EXPECT_NEAR(glm::dot(e - mid, c.hand - shoulder), 0.0f, 1e-5f);
        EXPECT_GT(glm::dot(e - mid, pole), 0.0f);
    }
}

// At 0.68 m two bones of 0.34 m lie flat, and farther out the squared height would turn negative.
// The floor of 0.005 keeps the elbow about 0.071 m off the middle, and the bone lengths give way
// instead: 0.406 m each at a reach of 0.8 m.
TEST(FishingRig, StretchedArmStillBendsAndKeepsTheHand) {
    const glm::vec3 shoulder(0, 1, 0);
    for (float reach : {0.68f, 0.8f, 2.0f}) {
        glm::vec3 hand = shoulder + glm::vec3(0, 0, -reach);
        glm::vec3 e = FishingRig::solve_elbow(shoulder, hand, {0.7f, -0.7f, 0.15f}, 0.34f, 0.005f);
        glm::vec3 mid = (shoulder + hand) * 0.5f;
        EXPECT_NEAR(glm::length(e - mid), std::sqrt(0.005f), 1e-5f) << reach;
    }
}

TEST(FishingRig, FitSegmentStretchesTheLongAxisBetweenThePoints) {
    FishingRig rig;
    auto* m = rig.add_child<eng::MeshInstance3D>("UpperArmR");
    m->set_mesh(eng::primitives::make_mesh(eng::primitives::box({0.1f, 0.34f, 0.1f})));
    glm::vec3 a(0, 1, 0), b(0.3f, 0.6f, -0.2f);
    rig.fit_segment(m, a, b);
    eng::Transform3D x = m->global_transform();
    EXPECT_NEAR(glm::length(x.origin - (a + b) * 0.5f), 0.0f, 1e-5f);
    // The box reaches 0.17 m either side of its centre; a and b are 0.539 m apart, a stretch of
    // about 1.58.
    EXPECT_NEAR(glm::length(x.xform({0, 0.17f, 0}) - b), 0.0f, 1e-4f);
    EXPECT_NEAR(glm::length(x.xform({0, -0.17f, 0}) - a), 0.0f, 1e-4f);
    // The other axes keep their size.
    EXPECT_NEAR(glm::length(x.basis[0]), 1.0f, 1e-5f);
    // Fitting again from the stretched state gives the same result.
    rig.fit_segment(m, a, b);
    // A stretch multiplied onto the previous one would reach about 2.5 here.
    EXPECT_TRUE(m->global_transform().is_equal_approx(x, 1e-4f));
}

TEST(FishingRig, ReturningIsLeftAsTheCrewWalkSetIt) {
    FishingRig rig;
    rig.returning = true;
    rig.pose(0, 0, false, 0);
    rig.update_attachments(0.1f, 1.0f);
    EXPECT_TRUE(rig.returning);
}

}  // namespace
}  // namespace game
