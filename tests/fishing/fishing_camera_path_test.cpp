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

// Two small blocks far from every path whose one mesh has a box around the whole flight end,
// the way a rail bent along the foredeck has a box over the empty deck.
TEST(FishingCameraPath, OnlyAMeshsSurfaceBlocksNotTheEmptySpaceInItsBox) {
    Studio s;
    s.hosted();
    glm::vec3 eye = s.host.berth + glm::vec3(0, 1.27f, 0.04f);
    eng::SurfaceArrays parts;
    parts.append(eng::primitives::box({0.1f, 0.1f, 0.1f}),
                 eng::Transform3D::translated({-8.0f, 0.5f, eye.z - 8.0f}));
    parts.append(eng::primitives::box({0.1f, 0.1f, 0.1f}),
                 eng::Transform3D::translated({8.0f, 18.0f, eye.z + 2.0f}));
    auto* rail = s.boat->find_child("Visual", false)->add_child<eng::MeshInstance3D>("Rail");
    auto mesh = std::make_shared<eng::Mesh>();
    mesh->add_surface(parts);
    rail->set_mesh(mesh);
    FishingCameraPath path;
    ASSERT_TRUE(path.prepare(*s.world_camera, *s.view, eye));
    EXPECT_EQ(path.chosen, 0);
    // Moved onto the low left path, one of the blocks does close it.
    const glm::vec3 on_path =
        s.view->global_transform().inverse().xform(path.point_at(path.baked_length * 0.5f));
    parts = eng::primitives::box({0.1f, 0.1f, 0.1f});
    for (glm::vec3& p : parts.positions) p += on_path;
    mesh->clear();
    mesh->add_surface(parts);
    ASSERT_TRUE(path.prepare(*s.world_camera, *s.view, eye));
    EXPECT_EQ(path.chosen, 1);
}

// A block 0.3 m below the low left path: clear of it with the hull at rest, inside its margin
// when the swell lifts and tilts the hull. The hull keeps swaying through the whole flight, so
// the moment the player asks must not decide; the planner judges the hull at rest.
TEST(FishingCameraPath, TheHullsSwayDoesNotDecideThePath) {
    Studio s;
    s.hosted();
    glm::vec3 eye = s.host.berth + glm::vec3(0, 1.27f, 0.04f);
    FishingCameraPath path;
    ASSERT_TRUE(path.prepare(*s.world_camera, *s.view, eye));
    const glm::vec3 on_path =
        s.view->global_transform().inverse().xform(path.point_at(path.baked_length * 0.5f));
    auto* visual = dynamic_cast<eng::Node3D*>(s.boat->find_child("Visual", false));
    auto* block = visual->add_child<eng::MeshInstance3D>("Block");
    block->set_mesh(eng::primitives::make_mesh(eng::primitives::box({0.1f, 0.1f, 0.1f})));
    block->set_position(on_path - glm::vec3(0.0f, 0.35f, 0.0f));
    ASSERT_TRUE(path.prepare(*s.world_camera, *s.view, eye));
    ASSERT_EQ(path.chosen, 0);
    struct Sway {
        const char* what;
        float heave, pitch, roll;
    };
    const Sway sways[] = {
        {"lifted", 0.2f, 0.0f, 0.0f},
        {"lifted and pitched", 0.07f, 0.03f, 0.0f},
        {"rolled hard after a knock", 0.0f, 0.0f, -0.13f},
        {"rolled the other way", 0.0f, 0.0f, 0.13f},
    };
    const glm::vec3 heading{0.0f, 0.4f, 0.0f};
    for (const Sway& w : sways) {
        SCOPED_TRACE(w.what);
        visual->set_rotation({w.pitch, heading.y, w.roll});
        visual->set_position({0.0f, w.heave, 0.0f});
        // The block turns with the heading, which is no sway: it stays where it was put.
        block->set_position(eng::rotation_y(-heading.y) * on_path - glm::vec3(0.0f, 0.35f, 0.0f));
        ASSERT_TRUE(path.prepare(*s.world_camera, *s.view, eye));
        EXPECT_EQ(path.chosen, 0);
    }
    // The heading is kept: turned onto the path, the block closes it.
    visual->set_rotation({0.0f, heading.y, 0.0f});
    visual->set_position({0.0f, 0.0f, 0.0f});
    block->set_position(eng::rotation_y(-heading.y) * on_path);
    ASSERT_TRUE(path.prepare(*s.world_camera, *s.view, eye));
    EXPECT_NE(path.chosen, 0);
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
