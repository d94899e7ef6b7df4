// The collision build's name words, the chart's coast rule and the home shore test.
#include <gtest/gtest.h>

#include "data/home_island.h"
#include "engine/physics/physics_nodes.h"
#include "engine/physics/physics_world.h"
#include "engine/render/primitives.h"
#include "engine/scene/mesh_instance3d.h"
#include "world/collision_build.h"

namespace game {
namespace {

namespace cb = collision_build;

eng::Aabb band(float lo, float hi) {
    return {{0, lo, 0}, {1, hi - lo, 1}};
}

TEST(WorldWordRules, SolidByNameAndHeight) {
    struct Case {
        const char* name;
        float lo, hi;
        bool solid;
    };
    // The iron rows pin the water-line band. A top at -0.5 is too low and one at -0.3 is enough; a
    // bottom at 2.9 still counts and one at 3.0 does not.
    const Case cases[] = {
        {"Coral reef foam", -1, 1, false},  // "foam" beats "reef"
        {"Reef SURF line", -1, 1, false},   // letter case ignored
        {"Old quay stone", 10, 12, true},   // always solid at any height
        {"quay_stone", 10, 12, true},       // underscores read as blanks
        {"Rusty iron", -2, -0.5f, false},   // water-line word below the band
        {"Rusty iron", -2, -0.3f, true},
        {"Rusty iron", 2.9f, 6, true},
        {"Rusty iron", 3.0f, 6, false},
        {"Town walls", 20, 30, true},       // buildings at any height
        {"Town wall", -1, 5, false},        // "wall" alone is no word
        {"collision_hull", 50, 60, true},   // prefix
        {"hull collision", 50, 60, false},  // only as a prefix
        {"Harbor house roof tile", 0, 5, false},
        {"Freight container stacks", 30, 40, true},
        {"Warehouse 2 window", 8, 9, true},
        {"Timber crate", 0, 1, true},
        {"Lighthouse tower", 8, 20, true},
        {"Pier plank east", 9, 10, true},
        {"Pier timber piles", 9, 10, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(cb::is_solid(c.name, band(c.lo, c.hi)), c.solid)
            << c.name << " " << c.lo << ".." << c.hi;
    }
}

TEST(WorldWordRules, CoastPieces) {
    struct Case {
        const char* name;
        bool coast;
    };
    // Coast and solid are separate rules: "Reef foam" is coast although foam is not solid above,
    // while "Quay stone" is solid but no coast.
    const Case cases[] = {{"Headland cliff", true},
                          {"WEST CLIFF", true},
                          {"Coral reef surf", false},
                          {"Reef SURF", false},
                          {"Port apron concrete foundation", true},
                          {"Quay stone", false},
                          {"Town walls", false},
                          {"Far horizon", true},
                          {"Gravel shoal", true},
                          {"Tunnel roof ridge", true},
                          {"Reef foam", true}};
    for (const auto& c : cases) EXPECT_EQ(cb::is_coast_piece(c.name), c.coast) << c.name;
}

// The position is local to the parent and the size is the full edge length, so a size of 2 reaches
// 1 to each side. The parent owns the mesh; the returned pointer is borrowed.
eng::MeshInstance3D* add_box(eng::Node& parent, const std::string& name, glm::vec3 at,
                             glm::vec3 size) {
    auto* m = parent.add_child<eng::MeshInstance3D>(name);
    m->set_mesh(eng::primitives::make_mesh(eng::primitives::box(size)));
    m->set_position(at);
    return m;
}

TEST(WorldWordRules, BuildCollisionsUsesWorldBoxesAndSkipsBodies) {
    eng::Node3D root("Root");
    auto* group = root.add_child<eng::Node3D>("Group");
    group->set_position({0, 10, 0});  // lifts children out of the water-line band
    // The group's lift puts this box at 9 to 11 in the world, above the band, and the next one at
    // -1 to 1, inside it. Judged by local heights, the two results would be swapped.
    add_box(*group, "High iron", {0, 0, 0}, {2, 2, 2});
    add_box(*group, "Sunk iron", {0, -10, 0}, {2, 2, 2});
    add_box(root, "Cliff", {20, 0, 0}, {2, 2, 2});
    add_box(root, "Cliff surf", {30, 0, 0}, {2, 2, 2});
    auto* body = root.add_child<eng::CollisionBody3D>("Authored body");
    // The name alone would make this box solid, as it does for "Cliff"; it is left out because it
    // sits under an authored body.
    add_box(*body, "Hidden cliff", {40, 0, 0}, {2, 2, 2});

    eng::PhysicsWorld world;
    EXPECT_EQ(cb::build_collisions(&root, world), 2);
    // Casts straight down from 5 above y to 5 below and returns the name of what it hits, or empty
    // text for a miss. The short reach keeps levels apart: at y = 10 the ray stops at 5, well
    // above the sunk box's top at 1.
    auto hit_at = [&](float x, float y) {
        eng::RayHit h = world.intersect_ray({x, y + 5, 0}, {x, y - 5, 0});
        return h.hit ? (h.collider ? h.collider->name() : std::string("?")) : std::string();
    };
    EXPECT_EQ(hit_at(0, 10), "");
    EXPECT_EQ(hit_at(0, 0), "Sunk iron");
    EXPECT_EQ(hit_at(20, 0), "Cliff");
    EXPECT_EQ(hit_at(30, 0), "");
    EXPECT_EQ(hit_at(40, 0), "");
}

TEST(WorldWordRules, CoastHullIsConvexInWorldSpace) {
    eng::Node3D root("Root");
    root.set_position({100, 0, 0});
    // An L of boxes in one mesh: the hull fills the bay.
    auto* m = add_box(root, "Test cliff", {0, 0, 0}, {10, 2, 10});
    eng::SurfaceArrays a = eng::primitives::box({10, 2, 10});
    eng::SurfaceArrays b = eng::primitives::box({10, 2, 10});
    a.append(b, eng::Transform3D(glm::mat3(1.0f), {10, 0, 0}));
    a.append(b, eng::Transform3D(glm::mat3(1.0f), {0, 0, 10}));
    m->set_mesh(eng::primitives::make_mesh(a));
    // Surf is no coast piece, so this box must not add a second hull.
    add_box(root, "Cliff surf", {0, 0, 0}, {5, 5, 5});
    auto coasts = cb::collect_coasts(&root);
    ASSERT_EQ(coasts.size(), 1u);
    const auto& h = coasts[0];
    EXPECT_EQ(h.size(), 5u);  // the L's two inner corners are dropped, its corner cut
    float area = 0;
    for (size_t i = 0; i < h.size(); ++i) {
        const auto& p = h[i];
        const auto& q = h[(i + 1) % h.size()];
        // The shoelace sum is signed, so a hull wound the other way would give -350 and fail. The
        // L spans 20 x 20 = 400, less the cut corner of 10 * 10 / 2 = 50.
        area += p.x * q.y - q.x * p.y;
        // The root stands at x = 100 and the L runs from -5 to 15, so only world coordinates fit
        // these limits.
        EXPECT_GE(p.x, 95.0f - 1e-3f);
        EXPECT_LE(p.x, 115.0f + 1e-3f);
    }
    EXPECT_NEAR(area * 0.5f, 400.0f - 50.0f, 1e-2f);
}

TEST(HomeShore, NearShoreByMargin) {
    using namespace home_island;
    const glm::vec3 tip = ORIGIN + glm::vec3(0, 0, 5);  // the jetty's end
    struct Case {
        glm::vec3 p;
        float margin;
        bool near;
    };
    // The last row tells true distance from a per-axis check: 17 out on both axes is 17 * 1.414,
    // about 24.04, just over the margin, although each axis alone is within it. The row before
    // goes 23.9 out along x only and still counts.
    const Case cases[] = {
        {tip + glm::vec3(0, 0, 23), 24, true},
        {tip + glm::vec3(0, 0, 25), 24, false},
        {ORIGIN + glm::vec3(0, 0, -15), 0, true},   // on the island: any margin
        {ORIGIN + glm::vec3(0, 50, -15), 0, true},  // height does not count
        {ORIGIN + glm::vec3(10, 0, 2), 0, false},   // the berth water beside the jetty
        {BERTH, 24, true},
        {ORIGIN + glm::vec3(-22 - 23.9f, 0, -22), 24, true},  // beyond a corner
        {ORIGIN + glm::vec3(-22 - 17.0f, 0, -22 - 17.0f), 24, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(near_shore(c.p, c.margin), c.near) << c.p.x << "," << c.p.z << " m " << c.margin;
    }
    // Pins two positions exactly, so a moved berth or an outline that starts at another point
    // fails here.
    EXPECT_EQ(BERTH, glm::vec3(-78, 0, 44));
    EXPECT_EQ(shore_world()[0], glm::vec2(-107, 18));
}

}  // namespace
}  // namespace game
