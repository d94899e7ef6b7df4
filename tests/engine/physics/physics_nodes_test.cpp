/*
 * Checks how body nodes, a PhysicsSpace and the scene tree work together. A body joins the world
 * of its space when it enters the tree and leaves with its node; the space is either an ancestor
 * or a service of the tree. The tests move nodes, advance the tree where a change waits for a
 * frame or step, and then ask the world through rays, moves and body counts. The last test uses a
 * PhysicsWorld alone, with no tree.
 */
#include "engine/physics/physics_nodes.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/core/scene_tree.h"
#include "engine/render/primitives.h"
#include "engine/scene/mesh_instance3d.h"

namespace {

using eng::CollisionBody3D;
using eng::ConvexShape;
using eng::KinematicBody3D;
using eng::Node3D;
using eng::PhysicsSpace;
using eng::Transform3D;

// A scene with its own space: a harbour moved 100 m east holding a dock box, and a boat.
class HarbourScene : public ::testing::Test {
  protected:
    void SetUp() override {
        auto scene = std::make_unique<eng::Node>("World");
        space = scene->add_child<PhysicsSpace>("Space");
        auto* harbour = space->add_child<Node3D>("Harbor");
        harbour->set_position({100, 0, 0});
        dock = harbour->add_child<CollisionBody3D>("Dock");
        // These are half sizes: the dock covers x 98 to 102, y -1 to 1 and z -10 to 10 in the
        // world.
        dock->add_shape(ConvexShape::box({2, 1, 10}));
        dock->set_meta("impact_kind", std::string("dock"));
        boat = space->add_child<KinematicBody3D>("Boat");
        // Lifting the shape by its half height puts the boat's underside at the node's origin, so
        // it covers y 0 to 1.
        boat->add_shape(ConvexShape::box({1, 0.5f, 2}), Transform3D::translated({0, 0.5f, 0}));
        boat->set_position({110, 0, 0});
        // The scene enters the tree only now, after shapes and positions are set, so the bodies
        // join already complete.
        tree.set_scene_now(std::move(scene));
    }
    eng::SceneTree tree;
    // The scene in the tree owns these nodes. The pointers are only borrowed and must not be used
    // after a test frees the node.
    PhysicsSpace* space = nullptr;
    CollisionBody3D* dock = nullptr;
    KinematicBody3D* boat = nullptr;
};

TEST_F(HarbourScene, BodiesJoinWhereTheirNodesStand) {
    EXPECT_EQ(space->world.body_count(), 2u);
    eng::RayHit hit = space->world.intersect_ray({100, 10, 0}, {100, -10, 0});
    ASSERT_TRUE(hit.hit);
    EXPECT_EQ(hit.collider.get(), dock);
    EXPECT_NEAR(hit.point.y, 1.0f, 1e-3f);
}

TEST_F(HarbourScene, BoatNodeFollowsItsMoveAndNamesTheDock) {
    // The full move would end at x 90. The boat stops where its side meets the dock: 100 + 2 + 1 =
    // 103.
    eng::Collision c = boat->move_and_collide({-20, 0, 0});
    ASSERT_TRUE(c.hit);
    ASSERT_EQ(c.collider.get(), dock);
    EXPECT_EQ(c.collider->get_meta_as<std::string>("impact_kind"), "dock");
    EXPECT_NEAR(boat->position().x, 103.0f, 0.01f);
    EXPECT_NEAR(boat->position().y, 0.0f, 1e-4f);

    // Moving the node by hand is what the next move starts from.
    boat->set_position({100, 0, 30});
    // At z 30 to 35 the boat is well past the dock's end at z 10, so nothing is in the way.
    EXPECT_FALSE(boat->move_and_collide({0, 0, 5}).hit);
    EXPECT_NEAR(boat->position().z, 35.0f, 1e-4f);

    boat->set_position({105, 0, 0});
    // The boat meets the dock's side after 2 m. The part of the velocity into the wall is lost and
    // the part along it stays at -12.
    boat->velocity = {-12, 0, -12};
    eng::SlideResult r = boat->move_and_slide(1.0f);
    EXPECT_EQ(r.collisions.size(), 1u);
    EXPECT_NEAR(boat->velocity.z, -12.0f, 1e-3f);
    EXPECT_NEAR(boat->velocity.x, 0.0f, 1e-3f);
}

TEST_F(HarbourScene, LeavingTheTreeRemovesTheBody) {
    eng::Node* harbour = space->get_node("Harbor");
    // Removing the harbour takes the dock below it along, leaving only the boat's body. The
    // returned pointer keeps both nodes alive until they are added back.
    std::unique_ptr<eng::Node> taken = space->remove_child(harbour);
    EXPECT_EQ(space->world.body_count(), 1u);
    EXPECT_FALSE(space->world.intersect_ray({100, 10, 0}, {100, -10, 0}).hit);
    space->add_child(std::move(taken));
    EXPECT_TRUE(space->world.intersect_ray({100, 10, 0}, {100, -10, 0}).hit);

    // The body stays until the tree has advanced, and then only the dock is left.
    boat->queue_free();
    tree.advance(0.001);
    EXPECT_EQ(space->world.body_count(), 1u);
}

TEST_F(HarbourScene, DisablingWaitsForTheFrameEnd) {
    dock->set_disabled(true);
    // The sweep from x 110 to 90 crosses the dock, which still blocks because the frame has not
    // ended.
    EXPECT_TRUE(boat->test_move(boat->global_transform(), {-20, 0, 0}));
    tree.advance(0.001);
    EXPECT_FALSE(boat->test_move(boat->global_transform(), {-20, 0, 0}));
    dock->set_disabled(false);
    tree.advance(0.001);
    EXPECT_TRUE(boat->test_move(boat->global_transform(), {-20, 0, 0}));
}

TEST_F(HarbourScene, FollowingBodyTracksItsNodeEachStep) {
    dock->follow_node = true;
    dock->set_position({0, 0, 50});  // relative to the harbour: global (100, 0, 50)
    // Long enough for one fixed step, which is when the body catches up with its node.
    tree.advance(eng::SceneTree::PHYSICS_DT * 1.01);
    EXPECT_TRUE(space->world.intersect_ray({100, 10, 50}, {100, -10, 50}).hit);
    // The dock now covers z 40 to 60, so a ray at z 0 shows that the body moved and left nothing
    // behind.
    EXPECT_FALSE(space->world.intersect_ray({100, 10, 0}, {100, -10, 0}).hit);
}

TEST(PhysicsNodes, ServiceSpaceServesTheScene) {
    eng::SceneTree tree;
    auto* space = static_cast<PhysicsSpace*>(
        tree.register_service(PhysicsSpace::SERVICE_NAME, std::make_unique<PhysicsSpace>()));
    auto scene = std::make_unique<eng::Node>("World");
    // No PhysicsSpace stands above the rock, so it has to find the one registered as a service.
    auto* rock = scene->add_child<CollisionBody3D>("Rock");
    eng::SurfaceArrays box = eng::primitives::box({2, 2, 2});
    rock->set_triangles(box.positions, box.indices);
    tree.set_scene_now(std::move(scene));
    ASSERT_TRUE(rock->body());
    EXPECT_EQ(rock->world(), &space->world);
    EXPECT_TRUE(space->world.intersect_ray({0, 10, 0}, {0, -10, 0}).hit);
}

// A body whose space service is freed before it leaves no longer reaches the old world.
TEST(PhysicsNodes, BodyOutlivingItsServiceSpaceMovesFreely) {
    eng::SceneTree tree;
    eng::Node* space =
        tree.register_service(PhysicsSpace::SERVICE_NAME, std::make_unique<PhysicsSpace>());
    auto scene = std::make_unique<eng::Node>("World");
    auto* boat = scene->add_child<KinematicBody3D>("Boat");
    boat->add_shape(ConvexShape::box({1, 0.5f, 2}));
    tree.set_scene_now(std::move(scene));
    ASSERT_NE(boat->world(), nullptr);
    // Frees the space while the boat is still in the scene, so the boat must notice and give up
    // its world.
    space->queue_free();
    tree.advance(0.001);
    ASSERT_EQ(tree.service(PhysicsSpace::SERVICE_NAME), nullptr);
    EXPECT_EQ(boat->world(), nullptr);
    // Without a world nothing can block the boat, and each kind of move must report no hit.
    EXPECT_FALSE(boat->move_and_collide({0, 0, 5}).hit);
    boat->velocity = {1, 0, 0};
    EXPECT_TRUE(boat->move_and_slide(1.0f).collisions.empty());
    EXPECT_FALSE(boat->test_move(boat->global_transform(), {0, 0, 5}));
}

TEST(PhysicsNodes, MeshInstanceCollidesWhereItIsDrawn) {
    eng::PhysicsWorld world;
    Node3D island("Island");
    island.set_position({0, 0, -40});
    auto* cliff = island.add_child<eng::MeshInstance3D>("basalt cliff");
    // Unlike the convex box, this one takes full sizes: a height of 4 puts the top at y 2.
    cliff->set_mesh(eng::primitives::make_mesh(eng::primitives::box({10, 4, 10})));
    cliff->set_position({5, 0, 0});
    // The parent's position counts too: (0, 0, -40) plus (5, 0, 0) centres the cliff at (5, 0,
    // -40).
    eng::BodyId id = world.add_mesh_instance(*cliff);
    ASSERT_TRUE(id);
    eng::RayHit hit = world.intersect_ray({5, 20, -40}, {5, -20, -40});
    ASSERT_TRUE(hit.hit);
    EXPECT_EQ(hit.collider.get(), cliff);
    EXPECT_NEAR(hit.point.y, 2.0f, 1e-3f);
    // The cliff covers x 0 to 10, so this ray passes beside it.
    EXPECT_FALSE(world.intersect_ray({-5.5f, 20, -40}, {-5.5f, -20, -40}).hit);
}

}  // namespace
