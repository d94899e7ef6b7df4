// The merchant's cutter at sea: the outline it keeps clear of casts and fishing, and the glides
// that wait for whatever stands in their way.
#include "trade/sea_merchant.h"

#include <cmath>

#include <gtest/gtest.h>

#include "engine/core/scene_tree.h"
#include "engine/physics/physics_nodes.h"
#include "trade/sea_trade.h"

namespace {

using game::SeaMerchant;
using game::SeaTrade;

// Fixture shared by the cutter tests. The scene moves into the tree, which keeps it alive, so
// space and merchant stay usable as plain pointers for the length of a test. The generator has a
// fixed seed, so a run can be repeated.
struct Sea {
    eng::SceneTree tree;
    eng::PhysicsSpace* space = nullptr;
    SeaMerchant* merchant = nullptr;
    Sea() {
        auto scene = std::make_unique<eng::Node3D>("Sea");
        space = scene->add_child<eng::PhysicsSpace>("Space");
        merchant = space->add_child<SeaMerchant>();
        tree.set_scene_now(std::move(scene));
        merchant->rng.seed(11);
        merchant->setup(nullptr, {});
    }
    // A point given in the cutter's own frame.
    glm::vec3 world_point(float x, float z) const {
        // Dereferences the body, so arrive_at must have run first. Going through the body's
        // transform keeps the cases independent of the heading the cutter comes in on.
        return merchant->body->global_transform().xform({x, 0.0f, z});
    }
};

TEST(SeaMerchant, OutlineDistance) {
    struct Case {
        glm::vec2 p;
        float d;
    };
    // The outline reaches 3.65 to the sides, 5.75 towards +z and 6.45 towards -z, so (4.85, 0) is
    // 1.2 away and (0, -7.45) is 1.0 away. Points inside give 0, not a negative depth.
    const Case cases[] = {{{0, 0}, 0.0f},          {{0, -6.4f}, 0.0f},     {{3.65f + 1.2f, 0}, 1.2f},
                          {{0, 5.75f + 2.0f}, 2.0f}, {{0, -6.45f - 1.0f}, 1.0f}, {{-3.6f, 3.3f}, 0.0f}};
    for (const Case& c : cases) EXPECT_NEAR(SeaMerchant::outline_distance(c.p), c.d, 1e-4f) << c.p.x << "," << c.p.y;
}

TEST(SeaMerchant, CastsKeepAMetreFromTheHull) {
    Sea s;
    // Before arrive_at there is no hull to measure: casts pass with an empty text and the distance
    // is INF.
    EXPECT_EQ(s.merchant->cast_path_restriction({0, 0, 0}, {30, 0, 0}), "") << "no merchant, no refusal";
    EXPECT_EQ(s.merchant->hull_distance({0, 0, 0}), SeaMerchant::INF);
    s.merchant->arrive_at({100.0f, 0.0f, 100.0f});
    ASSERT_TRUE(s.merchant->body);
    struct Case {
        const char* what;
        float side;  // the path runs along the starboard side at this distance
        bool refused;
    };
    // 1.2 and 0.9 bracket the one metre limit. The path runs from z = 8 to z = -8, beyond both
    // ends of the hull, so its end points are more than a metre clear even in the refused cases.
    // Only a test of the whole segment catches them.
    for (const Case& c : {Case{"1.2 m off", 1.2f, false}, Case{"0.9 m off", 0.9f, true}, Case{"inside", -1.0f, true}}) {
        const float x = 3.65f + c.side;
        const std::string r = s.merchant->cast_path_restriction(s.world_point(x, 8.0f), s.world_point(x, -8.0f));
        EXPECT_EQ(r.empty(), !c.refused) << c.what;
    }
    // Starting inside the outline is refused however the cast flies.
    EXPECT_NE(s.merchant->cast_path_restriction(s.world_point(0, 0), s.world_point(40, 0)), "");
    EXPECT_NEAR(s.merchant->hull_distance(s.world_point(3.65f + 10.0f, 0.0f)), 10.0f, 1e-3f);
}

TEST(SeaMerchant, DistancesWrapAcrossTheSeaEdge) {
    Sea s;
    s.merchant->arrive_at({374.0f, 0.0f, 0.0f});
    const glm::vec3 near_side = s.world_point(3.65f + 2.0f, 0.0f);
    // The same point seen from the other side of the sea.
    glm::vec3 across = near_side;
    // 760 is one full width of the sea, so the shifted point is the same place. Without wrapping,
    // the distance would come out in the hundreds instead of 2.
    across.x -= 760.0f;
    EXPECT_NEAR(s.merchant->hull_distance(across), 2.0f, 1e-3f);
}

TEST(SeaMerchant, ABlockedGlideWaitsAndNeverPushesThrough) {
    Sea s;
    s.merchant->arrive_at({0.0f, 0.0f, 0.0f});
    // A rock across the glide, halfway in.
    auto* rock = s.space->add_child<eng::CollisionBody3D>("Rock");
    // The box takes half extents: centred on x = 12, it has its near face at x = 15 for a cutter
    // gliding in from larger x. That is the 12 + 3 checked below.
    rock->add_shape(eng::ConvexShape::box({3.0f, 3.0f, 3.0f}));
    rock->set_position({12.0f, 0.0f, 4.0f});
    rock->sync_transform();
    // 900 steps of 1/60 s make 15 simulated seconds.
    for (int i = 0; i < 900; ++i) s.merchant->update(1.0 / 60.0);
    const glm::vec3 stopped = s.merchant->position();
    EXPECT_EQ(s.merchant->state, "arriving");
    EXPECT_LT(s.merchant->age, SeaMerchant::GLIDE_SECONDS);
    EXPECT_GT(stopped.x, 12.0f + 3.0f) << "it stops before the rock";
    const double age = s.merchant->age;
    s.merchant->update(1.0 / 60.0);
    // Exact equality is intended for age and position: a refused step must leave both untouched,
    // not merely close.
    EXPECT_EQ(s.merchant->age, age) << "a refused step gives its time back";
    EXPECT_EQ(s.merchant->position(), stopped);
    // Cleared: the glide goes on to the anchor.
    s.space->remove_child(rock);
    // The step limit makes a glide that never ends fail the state check instead of hanging the
    // test.
    for (int i = 0; i < 900 && s.merchant->state == "arriving"; ++i) s.merchant->update(1.0 / 60.0);
    EXPECT_EQ(s.merchant->state, "anchored");
    EXPECT_NEAR(glm::length(s.merchant->position() - s.merchant->anchor), 0.0f, 0.05f);
}

TEST(SeaMerchant, ApproachMustBeClearBeforeItComes) {
    Sea s;
    EXPECT_TRUE(s.merchant->safe_route({50.0f, 0.0f, 50.0f}));
    auto* buoy = s.space->add_child<eng::CollisionBody3D>("Buoy");
    buoy->add_shape(eng::ConvexShape::box({0.5f, 2.0f, 0.5f}));
    // The offset (12, 4) from the anchor is the one the rock has in the blocked glide test, so the
    // buoy lies in the approach lane. safe_route is asked without any arrive_at, so it has to
    // judge the lane before the cutter has come.
    buoy->set_position({50.0f + 12.0f, 0.0f, 50.0f + 4.0f});
    buoy->sync_transform();
    EXPECT_FALSE(s.merchant->safe_route({50.0f, 0.0f, 50.0f}));
}

TEST(SeaTradeRules, RestockClockCountsOnlyActivePlay) {
    using C = SeaTrade::PlayClock;
    // Starts from a default clock and changes only what the case names. The sailing case sets
    // nothing but speed and still counts, so the defaults must hold no veto, focus included.
    auto with = [](auto change) {
        C c;
        change(c);
        return SeaTrade::play_counts(c);
    };
    struct Case {
        const char* what;
        bool counts;
        std::function<void(C&)> change;
    };
    // Something active has to be going on: speed above 0.25 in either direction, a line out, a
    // salvage, or reading together with recent input. Lost focus, pause, menu, opening film, sleep
    // or an advert then overrules it. The pair 0.25 and 0.26 pins the limit as exclusive.
    const Case cases[] = {
        {"drifting", false, [](C& c) { c.speed = 0.25; }},
        {"sailing", true, [](C& c) { c.speed = 0.26; }},
        {"reversing", true, [](C& c) { c.speed = -3.0; }},
        {"line out", true, [](C& c) { c.line_out = true; }},
        {"a salvage", true, [](C& c) { c.salvage = true; }},
        {"reading, lately touched", true, [](C& c) { c.reading = c.recent_input = true; }},
        {"reading, idle", false, [](C& c) { c.reading = true; }},
        {"input but nothing open", false, [](C& c) { c.recent_input = true; }},
        {"sailing, no focus", false, [](C& c) { c.speed = 5; c.focus = false; }},
        {"sailing, paused", false, [](C& c) { c.speed = 5; c.paused = true; }},
        {"sailing, title menu", false, [](C& c) { c.speed = 5; c.menu = true; }},
        {"sailing, opening film", false, [](C& c) { c.speed = 5; c.opening = true; }},
        {"sailing, asleep", false, [](C& c) { c.speed = 5; c.sleeping = true; }},
        {"fishing, advert", false, [](C& c) { c.line_out = true; c.advert = true; }},
    };
    for (const Case& c : cases) EXPECT_EQ(with(c.change), c.counts) << c.what;
}

}  // namespace
