/*
 * Drives PhysicsWorld through moves, slides, sweeps, rays and overlap queries in small worlds
 * whose contact positions can be worked out by hand, and checks the results against those numbers.
 * Tests on the PierWorld fixture share one layout, a deck on piles with a mesh island behind it;
 * the others begin with an empty world. Bodies are added first, then moved or queried straight
 * away; only the deferred switching test needs a scene tree to advance in between. Expected stops
 * are mostly a face's coordinate plus or minus the body's half extent.
 */
#include "engine/physics/physics_world.h"

#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/scene_tree.h"
#include "support/test_world.h"

namespace {

using eng::BodyId;
using eng::ConvexShape;
using eng::PhysicsWorld;
using eng::QueryFilter;
using eng::test_support::TestWorld;

glm::mat4 at(glm::vec3 p) {
    return glm::translate(glm::mat4(1.0f), p);
}

void expect_near(glm::vec3 a, glm::vec3 b, float tol, const char* what) {
    EXPECT_NEAR(a.x, b.x, tol) << what;
    EXPECT_NEAR(a.y, b.y, tol) << what;
    EXPECT_NEAR(a.z, b.z, tol) << what;
}

// A pier deck from x -2..2, y -0.5..1, z 0..20 on piles, and an island beyond its far end.
class PierWorld : public ::testing::Test {
  protected:
    // GoogleTest makes a new fixture for each test, so a test may change the deck's layer or
    // switch it off without affecting another.
    void SetUp() override {
        pier = t.add_pier({-2.0f, -0.5f, 0.0f}, {2.0f, 1.0f, 20.0f});
        island = t.add_island({-30.0f, -5.0f, 20.0f}, {30.0f, 4.0f, 60.0f});
    }
    TestWorld t;
    TestWorld::Pier pier;
    BodyId island;
};

TEST_F(PierWorld, MoveAndCollideStopsOnTheFaceItMeets) {
    // The three half extents differ, so a stop worked out along the wrong axis would miss its
    // expected value by far more than 0.01.
    const glm::vec3 half(1.1f, 0.6f, 2.5f);
    struct Case {
        const char* name;
        glm::vec3 start;
        glm::vec3 motion;
        glm::vec3 normal;
        glm::vec3 stop;  // where the boat's centre ends
    };
    const Case cases[] = {
        {"east side", {10, 0.3f, 10}, {-20, 0, 0}, {1, 0, 0}, {2 + half.x, 0.3f, 10}},
        {"west side", {-10, 0.3f, 10}, {12, 0, 0}, {-1, 0, 0}, {-2 - half.x, 0.3f, 10}},
        {"shore end", {0, 0.3f, -10}, {0, 0, 15}, {0, 0, -1}, {0, 0.3f, -half.z}},
        {"onto the deck", {0, 5, 10}, {0, -10, 0}, {0, 1, 0}, {0, 1 + half.y, 10}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BodyId boat = t.add_boat(c.start, half, std::string("Boat_") + c.name);
        eng::Collision hit = t.world.move_and_collide(boat, c.motion);
        // ASSERT leaves the whole test function, so a case that finds no hit also ends the cases
        // after it.
        ASSERT_TRUE(hit.hit);
        expect_near(hit.normal, c.normal, 1e-3f, "normal");
        expect_near(t.world.position(boat), c.stop, 0.01f, "stop");
        // On the east side the centre goes from x = 10 to 2 + 1.1 = 3.1, so a travel of -6.9 and a
        // remainder of -13.1 make up the -20 asked for.
        expect_near(hit.travel + hit.remainder, c.motion, 1e-4f, "travel + remainder");
        EXPECT_EQ(hit.body, pier.deck);
        EXPECT_EQ(hit.collider.get(), pier.node);
        // The contact lies on that face of the deck.
        glm::vec3 face_point = glm::vec3(0, 0.25f, 10) + c.normal * glm::vec3(2, 0.75f, 10);
        // The deck's centre is (0, 0.25, 10) and its half extents are (2, 0.75, 10), so normal (1,
        // 0, 0) gives a face point at x = 2. Only the distance along the normal is tested; where
        // on the face the contact lies is left open.
        float off = glm::dot(hit.point - face_point, c.normal);
        EXPECT_NEAR(off, 0.0f, 0.01f);
        // Stopped short of touching, so moving on along the face is free.
        glm::vec3 along = glm::abs(c.normal.y) > 0.5f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
        EXPECT_FALSE(t.world.test_move(boat, t.world.transform(boat), along * 0.5f));
        t.world.remove_body(boat);
    }
}

TEST_F(PierWorld, TurnedBoatMeetsWithItsLongSide) {
    // Turned a quarter about y, the boat is 5 m wide along x.
    glm::mat4 pose = glm::rotate(at({12, 0.3f, 10}), glm::radians(90.0f), glm::vec3(0, 1, 0));
    // The origin is inside the deck, which does not matter here because set_transform replaces the
    // pose before the move.
    BodyId boat = t.add_boat({0, 0, 0});
    t.world.set_transform(boat, pose);
    eng::Collision hit = t.world.move_and_collide(boat, {-20, 0, 0});
    ASSERT_TRUE(hit.hit);
    // The half length of 2.5 now lies along x, so the centre stops at 4.5; unturned it would stop
    // at 3.1.
    EXPECT_NEAR(t.world.position(boat).x, 2 + 2.5f, 0.01f);
}

TEST_F(PierWorld, TestMoveLeavesTheBodyWhereItIs) {
    BodyId boat = t.add_boat({30, 0.3f, 10});
    eng::Collision c;
    // The sweep starts from the pose passed in, at x = 10, and not from the body's own place at x
    // = 30.
    EXPECT_TRUE(t.world.test_move(boat, at({10, 0.3f, 10}), {-12, 0, 0}, &c));
    // The room between boat and deck is 10 - 2 - 1.1 = 6.9, less than the 12 asked for, so the
    // travel is cut to -6.9.
    EXPECT_NEAR(c.travel.x, -(10 - 2 - 1.1f), 0.01f);
    EXPECT_FALSE(t.world.test_move(boat, at({10, 0.3f, 10}), {0, 0, -5}));
    expect_near(t.world.position(boat), {30, 0.3f, 10}, 1e-6f, "unmoved");
    // test_only reports the same without moving either.
    eng::Collision same = t.world.move_and_collide(boat, {-40, 0, 0}, /*test_only=*/true);
    // The full 40 m would end at x = -10, beyond the deck, so the deck must be found on the way.
    EXPECT_TRUE(same.hit);
    expect_near(t.world.position(boat), {30, 0.3f, 10}, 1e-6f, "unmoved");
}

TEST_F(PierWorld, SlidesAlongAMeshWall) {
    // Heading north-east into the island's south face (z = 20) at an angle.
    BodyId boat = t.add_boat({10, 0.3f, 14}, {1, 0.5f, 1});
    // One second of this velocity would reach x = 13, z = 20, but the wall stops the centre at z =
    // 19 after 5/6 of the move, at x = 12.5. The remaining 0.5 m sideways is then spent along the
    // wall, and the last metre into it is dropped.
    eng::SlideResult r = t.world.move_and_slide(boat, {3, 0, 6}, 1.0f);
    ASSERT_FALSE(r.collisions.empty());
    expect_near(r.collisions.front().normal, {0, 0, -1}, 1e-3f, "wall normal");
    EXPECT_EQ(r.collisions.front().collider.get(), t.node("Island"));
    glm::vec3 p = t.world.position(boat);
    EXPECT_NEAR(p.z, 20 - 1, 0.01f);  // against the wall
    EXPECT_NEAR(p.x, 13, 0.01f);      // the whole sideways motion was kept
    EXPECT_NEAR(r.velocity.x, 3, 1e-3f);
    EXPECT_NEAR(r.velocity.z, 0, 1e-3f);
}

TEST_F(PierWorld, SlideIntoACornerStopsAtBothWalls) {
    // Between the deck's east face and the island's south face.
    BodyId boat = t.add_boat({6, 0.3f, 15}, {1, 0.5f, 1});
    // The deck is met first: 3 m bring the centre from x = 6 to 3, at z = 18. Sliding on along z
    // then meets the island at z = 19, which makes the second collision.
    eng::SlideResult r = t.world.move_and_slide(boat, {-10, 0, 10}, 1.0f);
    EXPECT_EQ(r.collisions.size(), 2u);
    glm::vec3 p = t.world.position(boat);
    EXPECT_NEAR(p.x, 3, 0.01f);
    EXPECT_NEAR(p.z, 19, 0.01f);
    // Each wall takes away the component running into it, x at the deck and z at the island, so
    // nothing is left.
    EXPECT_NEAR(glm::length(r.velocity), 0.0f, 1e-3f);
}

TEST_F(PierWorld, BoatStartingInsideIsPushedOut) {
    // Overlapping the east face by 0.3 m.
    BodyId boat = t.add_boat({2 + 1.1f - 0.3f, 0.3f, 10});
    eng::Collision away = t.world.move_and_collide(boat, {1, 0, 0});
    // An overlap at the start does not count as a hit when the motion leads away from the face.
    EXPECT_FALSE(away.hit);
    // The centre starts at x = 2.8, is pushed out to 3.1 and then makes its full 1 m move, ending
    // near 4.1.
    EXPECT_GT(t.world.position(boat).x, 2 + 1.1f + 1.0f - 0.01f);
    EXPECT_TRUE(t.world.intersect_body(boat, {}).empty());

    // This boat spans z from 4 to 6, clear of the first one, which is still in the world around z
    // = 10.
    BodyId other = t.add_boat({2 + 1.1f - 0.3f, 0.3f, 5}, {1.1f, 0.6f, 1.0f}, "Boat2");
    eng::Collision into = t.world.move_and_collide(other, {-1, 0, 0});
    ASSERT_TRUE(into.hit);
    expect_near(into.normal, {1, 0, 0}, 1e-3f, "normal");
    EXPECT_NEAR(t.world.position(other).x, 2 + 1.1f, 0.01f);
}

// A boat creeps a little each move, as it does each physics step, spending the room it keeps
// to the still bodies as it goes: it still stops at what it reaches, whether that was there,
// placed or moved into its way later, a moving body, or a wall it turns its length towards.
TEST_F(PierWorld, CreepingBoatStopsAtWhatItReaches) {
    enum Change { NONE, PLACED, STILL_MOVED_IN, MOVER, MOVER_MOVED_IN, MOVER_OFF, TURNING };
    struct Case {
        const char* name;
        Change change;
        float stop_z;  // the boat's centre when it stopped
    };
    // The box's near face is at z = 9.5 - 1 = 8.5, so a boat with half extent 1 stops at 7.5. The
    // island's wall at z = 20 gives 19, or 17.5 once the 2.5 m half length points at it.
    const Case cases[] = {
        {"the island's wall", NONE, 20.0f - 1.0f},
        {"a box placed later", PLACED, 9.5f - 1.0f - 1.0f},
        {"a still box moved into the way", STILL_MOVED_IN, 9.5f - 1.0f - 1.0f},
        {"a moving box", MOVER, 9.5f - 1.0f - 1.0f},
        {"a moving box moved into the way", MOVER_MOVED_IN, 9.5f - 1.0f - 1.0f},
        {"a moving box switched off", MOVER_OFF, 20.0f - 1.0f},
        {"turning its length to the wall", TURNING, 20.0f - 2.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const bool turning = c.change == TURNING;
        const glm::vec3 half = turning ? glm::vec3(0.5f, 0.5f, 2.5f) : glm::vec3(1.0f, 0.5f, 1.0f);
        // Lying along the wall, the turning boat reaches only 0.5 m towards it, from 18.5 to 19,
        // so it starts 1 m clear.
        const glm::vec3 start = turning ? glm::vec3(10, 0.3f, 18.5f) : glm::vec3(10, 0.3f, 5);
        BodyId boat = t.add_boat(start, half, std::string("Boat_") + c.name);
        BodyId box{};
        const bool mover = c.change == MOVER || c.change == MOVER_MOVED_IN || c.change == MOVER_OFF;
        if (c.change == STILL_MOVED_IN || mover)
            box = t.add_boat({40, 0.3f, 12}, {1, 1, 1}, std::string("Box_") + c.name);
        // The moving kinds are given a new position before the first step, while the still box
        // stays where it was added until step 20.
        if (c.change == MOVER || c.change == MOVER_OFF) t.world.set_position(box, {10, 0.3f, 9.5f});
        if (c.change == MOVER_MOVED_IN) t.world.set_position(box, {40, 0.3f, 13});
        bool hit = false;
        int ended_inside = 0;  // moves that left the boat overlapping something
        // Two hundred moves of 0.1 m could cover 20 m, more than the 14 m from z = 5 to the stop
        // at 19, so the boats heading straight on have time to arrive.
        for (int step = 0; step < 200; ++step) {
            // Half a metre ahead of the boat's bow by then, well inside the room it measured.
            if (step == 20 && c.change == PLACED)
                box = t.add_boat({10, 0.3f, 9.5f}, {1, 1, 1}, std::string("Box_") + c.name);
            if (step == 20 && (c.change == STILL_MOVED_IN || c.change == MOVER_MOVED_IN))
                t.world.set_position(box, {10, 0.3f, 9.5f});
            // After 20 moves the boat is at z = 7, half a metre short of where the box would stop
            // it, so it must now carry on to the island.
            if (step == 20 && c.change == MOVER_OFF) t.world.set_enabled(box, false);
            glm::vec3 motion(0, 0, 0.1f);
            if (turning) {
                // From lying along the wall to pointing at it, a degree a move, barely moving.
                const float yaw = glm::radians(90.0f - float(std::min(step + 1, 90)));
                // The turn keeps the centre in place while the reach towards the wall grows from
                // 0.5 to 2.5 m, so the following moves have to back the boat away from the wall.
                t.world.set_transform(boat, glm::rotate(at(t.world.position(boat)), yaw,
                                                        glm::vec3(0, 1, 0)));
                // The reach peaks near 2.55 m at about 11 degrees, holding the centre near z =
                // 17.45; the millimetre moves after that bring it back to 17.5 once the boat is
                // straight.
                motion = glm::vec3(0, 0, 0.001f);
            }
            hit = t.world.move_and_collide(boat, motion).hit || hit;
            if (!t.world.intersect_body(boat, {}).empty()) ++ended_inside;
        }
        // The turning boat may be held off the wall by being pushed out alone, so only the other
        // cases must report a hit.
        EXPECT_TRUE(hit || turning);
        EXPECT_NEAR(t.world.position(boat).z, c.stop_z, 0.01f);
        EXPECT_EQ(ended_inside, 0);
        t.world.remove_body(boat);
        // Cases without a box leave the id at zero, and there is nothing to remove.
        if (box.value) t.world.remove_body(box);
    }
}

TEST_F(PierWorld, LayersAndDisabledBodiesLetAMoverThrough) {
    BodyId boat = t.add_boat({10, 0.3f, 10});
    t.world.set_layer(pier.deck, 2);
    // These moves only test, so each starts again from x = 10 and the outcome depends on the
    // layer, mask or switch just changed.
    EXPECT_FALSE(t.world.move_and_collide(boat, {-20, 0, 0}, true).hit);
    // Layers and masks are bits: 1 | 2 adds the deck's new layer and keeps the first one.
    t.world.set_mask(boat, 1 | 2);
    EXPECT_TRUE(t.world.move_and_collide(boat, {-20, 0, 0}, true).hit);
    t.world.set_enabled(pier.deck, false);
    EXPECT_FALSE(t.world.move_and_collide(boat, {-20, 0, 0}, true).hit);
    t.world.set_enabled(pier.deck, true);
    // The layer and mask set earlier must still apply after the deck has been switched off and on.
    EXPECT_TRUE(t.world.move_and_collide(boat, {-20, 0, 0}, true).hit);
}

TEST_F(PierWorld, RayTakesTheNearestAllowedBody) {
    // Straight down onto the deck above the first pile.
    const glm::vec3 from(-1.85f, 10, 0.15f), to(-1.85f, -10, 0.15f);
    eng::RayHit deck = t.world.intersect_ray(from, to);
    ASSERT_TRUE(deck.hit);
    EXPECT_EQ(deck.body, pier.deck);
    EXPECT_NEAR(deck.point.y, 1.0f, 1e-3f);
    expect_near(deck.normal, {0, 1, 0}, 1e-3f, "normal");
    // The fraction is measured along the whole ray: 9 m down to the deck out of 20 gives 0.45.
    EXPECT_NEAR(deck.fraction, 9.0f / 20.0f, 1e-4f);

    QueryFilter no_deck;
    no_deck.exclude = {pier.deck};
    eng::RayHit pile = t.world.intersect_ray(from, to, no_deck);
    ASSERT_TRUE(pile.hit);
    EXPECT_EQ(pile.body, pier.piles[0]);
    EXPECT_EQ(pile.collider.get(), t.node("Pile1"));
    // With the deck left out, the ray goes on to the pile's top, level with the deck's underside.
    EXPECT_NEAR(pile.point.y, -0.5f, 1e-3f);

    QueryFilter other_layer;
    other_layer.mask = 2;
    EXPECT_FALSE(t.world.intersect_ray(from, to, other_layer).hit);

    // From inside the mesh island looking out, its far wall faces the ray.
    eng::RayHit wall = t.world.intersect_ray({0, 0, 30}, {0, 0, 100});
    // Starting inside gives no hit at once: the mesh acts as a surface, so the ray runs 30 m to
    // the wall at z = 60.
    ASSERT_TRUE(wall.hit);
    EXPECT_NEAR(wall.point.z, 60, 1e-3f);
    expect_near(wall.normal, {0, 0, -1}, 1e-3f, "normal towards the start");
}

TEST_F(PierWorld, OverlapHonoursExclusionsMaskAndLimit) {
    // A sphere on the deck's north end, touching the island too.
    ConvexShape ball = ConvexShape::sphere(1.0f);
    glm::mat4 where = at({0, 0.5f, 20});
    auto all = t.world.intersect_shape(ball, where);
    ASSERT_EQ(all.size(), 2u);
    std::vector<BodyId> ids = {all[0].body, all[1].body};
    // The order of the results is not tested, so the ids are sorted. The expected list puts the
    // deck first, which relies on SetUp adding the pier before the island.
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(ids, (std::vector<BodyId>{pier.deck, island}));

    QueryFilter f;
    f.exclude = {island};
    auto rest = t.world.intersect_shape(ball, where, f);
    ASSERT_EQ(rest.size(), 1u);
    EXPECT_EQ(rest[0].body, pier.deck);
    EXPECT_EQ(rest[0].collider.get(), pier.node);

    // The last argument caps the number of results, so one of the two overlaps is dropped.
    EXPECT_EQ(t.world.intersect_shape(ball, where, {}, 1).size(), 1u);
    QueryFilter layer2;
    layer2.mask = 2;
    EXPECT_TRUE(t.world.intersect_shape(ball, where, layer2).empty());
    // Just clear of both.
    EXPECT_TRUE(
        t.world.intersect_shape(ConvexShape::box({0.5f, 0.5f, 0.5f}), at({0, 2.6f, 10})).empty());
    // This box's underside is at 1.4 - 0.5 = 0.9, which is 0.1 m below the deck's top.
    EXPECT_EQ(
        t.world.intersect_shape(ConvexShape::box({0.5f, 0.5f, 0.5f}), at({0, 1.4f, 10})).size(),
        1u);
}

TEST_F(PierWorld, SweepFractionsBracketTheContact) {
    struct Case {
        const char* name;
        ConvexShape shape;
        glm::vec3 start;
        glm::vec3 motion;
        float contact;  // fraction at which it first touches
    };
    const Case cases[] = {
        // Sphere towards the deck's east face at x = 2: touches when its centre is at x = 3.
        {"sphere to box", ConvexShape::sphere(1.0f), {13, 0.25f, 10}, {-20, 0, 0}, 0.5f},
        // Box towards the island's mesh wall at z = 20: touches at z = 19.
        {"box to mesh", ConvexShape::box({1, 1, 1}), {10, 0, 9}, {0, 0, 20}, 0.5f},
        {"hull to box",
         ConvexShape::hull({{-1, -1, -1},
                            {1, -1, -1},
                            {-1, 1, -1},
                            {1, 1, -1},
                            {-1, -1, 1},
                            {1, -1, 1},
                            {-1, 1, 1},
                            {1, 1, 1}}),
         {0, 6, 10},
         {0, -8, 0},
         0.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The hull falls from y = 6 and touches the deck when its centre is at 2, after 4 of its 8
        // m, so its fraction is 0.5 like the others.
        eng::MotionCast m = t.world.cast_motion(c.shape, at(c.start), c.motion);
        EXPECT_LE(m.safe, m.unsafe);
        EXPECT_NEAR(m.safe, c.contact, 0.002f);
        EXPECT_NEAR(m.unsafe, c.contact, 0.002f);
        EXPECT_TRUE(m.contact.hit);
        // Where safe says, the shape is free; where unsafe says, it overlaps.
        EXPECT_TRUE(t.world.intersect_shape(c.shape, at(c.start + c.motion * m.safe)).empty());
        EXPECT_FALSE(t.world.intersect_shape(c.shape, at(c.start + c.motion * m.unsafe)).empty());
    }

    eng::MotionCast free = t.world.cast_motion(ConvexShape::sphere(1), at({10, 0, 0}), {0, 0, -9});
    EXPECT_FLOAT_EQ(free.safe, 1.0f);
    EXPECT_FLOAT_EQ(free.unsafe, 1.0f);
    EXPECT_FALSE(free.contact.hit);

    eng::MotionCast stuck = t.world.cast_motion(ConvexShape::sphere(1), at({0, 0, 10}), {9, 0, 0});
    // The sphere overlaps the deck from the start, so no part of the motion is free.
    EXPECT_FLOAT_EQ(stuck.safe, 0.0f);
    EXPECT_FLOAT_EQ(stuck.unsafe, 0.0f);
}

TEST(PhysicsWorld, MovedBodyIsFoundAtItsNewPlace) {
    TestWorld t;
    BodyId box = t.add_boat({0, 0, 0});
    t.world.set_position(box, {500, 0, 500});
    // Nothing is stepped between the move and the query, so the world must find the body at its
    // new place at once.
    EXPECT_TRUE(t.world.intersect_ray({500, 10, 500}, {500, -10, 500}).hit);
    EXPECT_FALSE(t.world.intersect_ray({0, 10, 0}, {0, -10, 0}).hit);
    t.world.set_transform(box, at({-300, 0, 0}));
    EXPECT_TRUE(t.world.intersect_ray({-300, 10, 0}, {-300, -10, 0}).hit);
}

TEST(PhysicsWorld, ScaleIsBakedIntoMeshesAndPieces) {
    PhysicsWorld w;
    eng::test_support::MeshArrays quad = eng::test_support::quad_mesh(1.0f);
    glm::mat4 big = glm::scale(at({0, 2, 0}), glm::vec3(10, 1, 10));
    BodyId floor = w.add_triangle_mesh(quad.positions, quad.indices, big);
    ASSERT_TRUE(floor);
    expect_near(w.position(floor), {0, 2, 0}, 1e-6f, "rigid part");
    // The scale has to reach the mesh itself: x = 9 lies on the enlarged quad, while x = 11 is
    // past its edge.
    EXPECT_TRUE(w.intersect_ray({9, 5, -9}, {9, -5, -9}).hit);
    EXPECT_FALSE(w.intersect_ray({11, 5, 0}, {11, -5, 0}).hit);

    BodyId box = w.add_box({1, 1, 1}, glm::scale(at({50, 0, 0}), glm::vec3(3, 1, 1)));
    eng::RayHit side = w.intersect_ray({60, 0, 0}, {40, 0, 0});
    ASSERT_TRUE(side.hit);
    EXPECT_EQ(side.body, box);
    // A half extent of 1 scaled by 3 puts the face at 50 + 3 = 53; without the scale it would be
    // at 51.
    EXPECT_NEAR(side.point.x, 53, 1e-3f);
}

TEST(PhysicsWorld, BadInputIsRefused) {
    PhysicsWorld w;
    const glm::vec3 pts[] = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}};
    const uint32_t line[] = {0, 1, 2};  // no area
    const uint32_t out_of_range[] = {0, 1, 7};
    EXPECT_FALSE(w.add_triangle_mesh(pts, line, glm::mat4(1.0f)));
    EXPECT_FALSE(w.add_triangle_mesh(pts, out_of_range, glm::mat4(1.0f)));
    EXPECT_FALSE(w.add_box({0, 1, 1}, glm::mat4(1.0f)));
    EXPECT_FALSE(w.add_convex_hull(pts, glm::mat4(1.0f)));  // too few points
    EXPECT_FALSE(w.add_body({}, glm::mat4(1.0f)));
    // Refused shapes must leave nothing behind in the world.
    EXPECT_EQ(w.body_count(), 0u);
    // A mesh cannot be moved kinematically; the move reports nothing and goes nowhere.
    eng::test_support::MeshArrays quad = eng::test_support::quad_mesh(1.0f);
    BodyId mesh = w.add_triangle_mesh(quad.positions, quad.indices, glm::mat4(1.0f));
    eng::Collision c = w.move_and_collide(mesh, {1, 0, 0});
    EXPECT_FALSE(c.hit);
    expect_near(w.position(mesh), {0, 0, 0}, 0.0f, "unmoved");
}

TEST(PhysicsWorld, ContactWithAFreedOwnerHasNoCollider) {
    TestWorld t;
    BodyId wall = t.add_island({-1, -1, -1}, {1, 1, 1}, "Rock");
    // The node is taken out of the tree and then freed while its body stays in the world.
    std::unique_ptr<eng::Node> gone = t.root.remove_child(t.node("Rock"));
    gone.reset();
    eng::RayHit hit = t.world.intersect_ray({0, 5, 0}, {0, -5, 0});
    ASSERT_TRUE(hit.hit);
    EXPECT_EQ(hit.body, wall);
    // The hit still names the body, but its node handle must read as null and not dangle.
    EXPECT_EQ(hit.collider.get(), nullptr);
    EXPECT_EQ(t.world.owner(wall), nullptr);
}

TEST(PhysicsWorld, DeferredDisableWaitsForTheEndOfTheFrame) {
    eng::SceneTree tree;
    TestWorld t;
    // The deferred changes below are carried out by this tree's advance(), so the world has to be
    // attached first.
    t.world.attach(tree);
    BodyId rock = t.add_island({-1, -1, -1}, {1, 1, 1}, "Rock");
    t.world.set_enabled_deferred(rock, false);
    EXPECT_TRUE(t.world.intersect_ray({0, 5, 0}, {0, -5, 0}).hit);  // still there this frame
    tree.advance(0.001);
    EXPECT_FALSE(t.world.is_enabled(rock));
    EXPECT_FALSE(t.world.intersect_ray({0, 5, 0}, {0, -5, 0}).hit);
    t.world.set_enabled_deferred(rock, true);
    tree.advance(0.001);
    EXPECT_TRUE(t.world.intersect_ray({0, 5, 0}, {0, -5, 0}).hit);
}

TEST(PhysicsWorld, ScopedBodyRemovesItsBodyAndSurvivesTheWorld) {
    auto w = std::make_unique<PhysicsWorld>();
    {
        eng::ScopedBody b(*w, w->add_sphere(1, glm::mat4(1.0f)));
        EXPECT_EQ(w->body_count(), 1u);
        eng::ScopedBody moved = std::move(b);
        // The handle moved from is empty, so only the other one removes the body when the block
        // ends.
        EXPECT_FALSE(b.id());
        EXPECT_TRUE(w->has_body(moved.id()));
    }
    EXPECT_EQ(w->body_count(), 0u);
    eng::ScopedBody late(*w, w->add_sphere(1, glm::mat4(1.0f)));
    // The world goes while the handle is still in scope, so the handle has to learn of it.
    w.reset();
    EXPECT_EQ(late.world(), nullptr);  // and its destructor must not touch the world
}

}  // namespace
