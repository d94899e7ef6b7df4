// The intro flight planner: which of the six paths it takes, what blocks them, and where the
// camera stands at the flight's key times.
#include <gtest/gtest.h>

#include <cmath>

#include "studio_fixture.h"

using namespace studio_test;

TEST(FishingCameraPath, ClearSurroundingsTakeTheLowLeftPath) {
    Studio s;
    s.hosted();
    FishingCameraPath path;
    glm::vec3 eye = s.host.berth + glm::vec3(0, 1.27f, 0.04f);
    ASSERT_TRUE(path.prepare(*s.world_camera, *s.view, eye));
    EXPECT_EQ(path.chosen, 0);
    EXPECT_DOUBLE_EQ(path.duration, 6.9);
    EXPECT_FLOAT_EQ(path.control_points[1].x, -3.6f);
    EXPECT_FLOAT_EQ(path.control_points[1].y, 6.0f);
    // The path ends on the eye.
    EXPECT_LT(glm::length(path.point_at(path.baked_length) - s.view->global_transform().xform(eye)), 1e-3f);
}

TEST(FishingCameraPath, BoatMeshesBlockUnlessMarkedAndHighCamerasLiftTheFirstPoint) {
    Studio s;
    s.hosted();
    glm::vec3 eye = s.host.berth + glm::vec3(0, 1.27f, 0.04f);
    // A mast right in the low left path.
    auto* visual = s.boat->find_child("Visual", false);
    auto* mast = visual->add_child<eng::MeshInstance3D>("Mast");
    mast->set_mesh(eng::primitives::make_mesh(eng::primitives::box({2.0f, 12.0f, 2.0f})));
    mast->set_position({-3.3f, 4.0f, -6.0f});
    FishingCameraPath path;
    ASSERT_TRUE(path.prepare(*s.world_camera, *s.view, eye));
    EXPECT_EQ(path.chosen, 1);  // the right flank at 6 m
    mast->set_meta("camera_obstacle", false);
    ASSERT_TRUE(path.prepare(*s.world_camera, *s.view, eye));
    EXPECT_EQ(path.chosen, 0);
    // A camera 20 m up lifts the 6 m candidates' first point to 0.42 of its height.
    s.world_camera->look_at_from_position({0, 20, 14}, {0, 1, 0});
    ASSERT_TRUE(path.prepare(*s.world_camera, *s.view, eye));
    EXPECT_NEAR(path.control_points[1].y, 0.42f * 20.0f, 1e-4f);
}

TEST(FishingCameraPath, AllSixBlockedByPhysicsRefuses) {
    Studio s;
    s.hosted();
    auto* rock = s.world->add_child<eng::CollisionBody3D>("Rock");
    rock->add_shape(eng::ConvexShape::box({30.0f, 1.0f, 30.0f}), eng::Transform3D::translated({0, 4.5f, 0}));
    FishingCameraPath path;
    glm::vec3 eye = s.host.berth + glm::vec3(0, 1.27f, 0.04f);
    EXPECT_FALSE(path.prepare(*s.world_camera, *s.view, eye));
    EXPECT_FALSE(path.prepared());
    EXPECT_EQ(path.chosen, -1);
    // The boat's own body never blocks.
    EXPECT_TRUE(path.clear_at(s.boat->global_position() + glm::vec3(0, 0.2f, -3)));
}

TEST(FishingCameraPath, KeyTimesOfTheFlight) {
    Studio s;
    s.hosted();
    glm::vec3 eye = s.host.berth + glm::vec3(0, 1.27f, 0.04f);
    FishingCameraPath path;
    ASSERT_TRUE(path.prepare(*s.world_camera, *s.view, eye));
    eng::Camera3D cam;
    glm::mat3 goal = eng::rotation_y(0.3f);
    glm::vec3 live = s.view->global_transform().xform(eye) + glm::vec3(0.1f, 0.0f, 0.0f);
    path.apply(cam, 0.0, goal, live);
    EXPECT_NEAR(cam.fov, 55.0f, 1e-4f);
    EXPECT_LT(glm::length(cam.global_position() - s.world_camera->global_position()), 1e-3f);
    path.apply(cam, 1.0, goal, live);
    EXPECT_NEAR(cam.fov, 50.0f, 1e-4f);
    EXPECT_LT(glm::length(cam.global_position() - path.point_at(path.reveal_distance)), 1e-3f);
    // Facing the angler from the reveal point.
    glm::vec3 fwd = cam.global_transform().forward();
    glm::vec3 to_eye = glm::normalize(s.view->global_transform().xform(eye) - cam.global_position());
    EXPECT_GT(glm::dot(fwd, to_eye), 0.95f);
    path.apply(cam, 6.9, goal, live);
    EXPECT_NEAR(cam.fov, 68.0f, 1e-4f);
    EXPECT_LT(glm::length(cam.global_position() - live), 1e-3f);
    EXPECT_TRUE(eng::Transform3D(cam.global_transform().basis, {}).is_equal_approx(
        eng::Transform3D(goal, {}), 1e-3f));
}
