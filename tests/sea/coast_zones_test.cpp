// Coastlines and no-fishing shore zones: offsets at edges and corners, the name filter, the
// grid index, the seam, and the real world scene's coasts.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>

#include "content/content_registry.h"
#include "content/world/fog_harbor.h"
#include "data/home_island.h"
#include "engine/assets/asset_library.h"
#include "engine/physics/physics_world.h"
#include "engine/render/mesh.h"
#include "engine/render/primitives.h"
#include "engine/scene/mesh_instance3d.h"
#include "engine/scene/node3d.h"
#include "sea/coast_zones.h"
#include "world/collision_build.h"

namespace game {
namespace {

eng::MeshInstance3D* add_box(eng::Node& parent, const std::string& name, glm::vec3 at,
                             glm::vec3 size) {
    auto* m = parent.add_child<eng::MeshInstance3D>(name);
    m->set_mesh(eng::primitives::make_mesh(eng::primitives::box(size)));
    m->set_position(at);
    return m;
}

// One square island 40 m a side centred on (100, 100).
CoastZones square_island() {
    CoastZones z;
    z.build_from({{{80, 80}, {120, 80}, {120, 120}, {80, 120}}});
    return z;
}

TEST(CoastZones, OffsetAtEdgesAndCorners) {
    CoastZones z = square_island();
    ASSERT_EQ(z.no_fishing_zones.size(), 1u);
    const float d = std::sqrt(0.5f);
    struct Case {
        const char* what;
        glm::vec2 p;
        bool near;
    } cases[] = {
        {"on the island", {100, 100}, true},
        {"23 m off the east edge", {143, 100}, true},
        {"25 m off the east edge", {145, 100}, false},
        {"23 m off the north edge", {100, 57}, true},
        {"25 m off the north edge", {100, 55}, false},
        {"23 m beyond the north-east corner", {120 + 23 * d, 80 - 23 * d}, true},
        {"25 m beyond the north-east corner", {120 + 25 * d, 80 - 25 * d}, false},
        {"23.9 m beyond the south-west corner", {80 - 23.9f * d, 120 + 23.9f * d}, true},
        // Inside the box of the zone but outside its rounded corner.
        {"in the corner's bounding box", {80 - 23 * 0.9f, 120 + 23 * 0.9f}, false},
    };
    for (const auto& c : cases) EXPECT_EQ(z.is_nearshore(c.p), c.near) << c.what;
}

TEST(CoastZones, IndexSkipsCellsWithoutZones) {
    CoastZones z = square_island();
    EXPECT_FALSE(z.is_nearshore({-300, -300}));
    EXPECT_EQ(z.last_polygon_tests(), 0);
    EXPECT_TRUE(z.shore_cells.find(CoastZones::shore_cell({-300, -300})) == z.shore_cells.end());
    EXPECT_EQ(CoastZones::shore_cell({-0.5f, 47.9f}), std::make_pair(-1, 0));
    EXPECT_EQ(CoastZones::shore_cell({48.0f, -48.0f}), std::make_pair(1, -1));
    // The zone spans 56..144 on both axes: cells 1..3.
    for (int x = 1; x <= 3; ++x)
        for (int y = 1; y <= 3; ++y) EXPECT_EQ(z.shore_cells.at({x, y}), std::vector<int>{0});
    EXPECT_EQ(z.shore_cells.size(), 9u);
}

TEST(CoastZones, NotFoldedAcrossTheSeam) {
    CoastZones z;
    z.build_from({{{360, -10}, {375, -10}, {375, 10}, {360, 10}}});
    EXPECT_TRUE(z.is_nearshore({379, 0}));
    EXPECT_TRUE(z.is_nearshore({390, 0}));  // the zone itself reaches past the seam
    EXPECT_FALSE(z.is_nearshore({-379, 0}));
    EXPECT_FALSE(z.is_nearshore({-375, 0}));
}

TEST(CoastZones, NameFilterAndSmallMeshes) {
    eng::Node3D root("Harbor");
    struct Case {
        const char* name;
        bool coast;
    } cases[] = {
        {"Basalt foundation", true}, {"CLIFF face", true},     {"north_ridge", true},
        {"Headland", true},          {"Reef SURF", false},     {"surf reef", false},
        {"Horizon island", true},    {"Sand shoal", true},     {"Harbor walls", false},
        {"Reef", true},
    };
    float x = -300;
    int expected = 0;
    for (const auto& c : cases) {
        add_box(root, c.name, {x, 0, 0}, {4, 4, 4});
        x += 30;
        expected += c.coast ? 1 : 0;
    }
    // A matching mesh with too few distinct points in plan adds nothing.
    auto* thin = root.add_child<eng::MeshInstance3D>("Thin reef");
    eng::SurfaceArrays line;
    line.positions = {{0, 0, 0}, {0, 1, 0}, {5, 0, 0}};  // two points in plan (x, z)
    thin->set_mesh(eng::primitives::make_mesh(line));
    CoastZones z;
    z.collect_coast(&root);
    EXPECT_EQ(static_cast<int>(z.coastlines.size()), expected);
}

TEST(CoastZones, HomeIslandIsLastAndUnchanged) {
    CoastZones z;
    z.build(nullptr);
    ASSERT_EQ(z.coastlines.size(), 1u);
    const auto& ring = z.coastlines.back();
    ASSERT_EQ(ring.size(), 10u);
    EXPECT_EQ(ring[0], glm::vec2(-107, 18));  // (-22, -22) + (-85, 40)
    // The dock tongue stays concave: its notch is kept.
    EXPECT_EQ(ring[6], glm::vec2(-83, 45));
    glm::vec2 home(home_island::ORIGIN.x, home_island::ORIGIN.z);
    EXPECT_TRUE(z.is_nearshore(home));
    EXPECT_TRUE(home_island::near_shore(home_island::ORIGIN));
    EXPECT_TRUE(z.is_nearshore(home + glm::vec2(0, 28)));  // 23 m south of the dock's end
    EXPECT_FALSE(z.is_nearshore(home + glm::vec2(0, 31)));
}

// The generated world: every coast piece, horizon islands included, keeps its zone inside
// the seam, so no zone would need folding onto the far edge.
class RealScene : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        eng::AssetLibrary lib;
        register_content_assets(lib);
        scene_ = build_fog_harbor(lib).release();
        physics_ = new eng::PhysicsWorld();
        collision_build::build_collisions(scene_->get_node("Harbor"), *physics_);
        collision_build::build_collisions(scene_->get_node("Regions"), *physics_);
        zones_ = new CoastZones();
        zones_->build(scene_);
    }
    static void TearDownTestSuite() {
        delete zones_;
        delete physics_;
        delete scene_;
    }
    static inline eng::Node* scene_ = nullptr;
    static inline eng::PhysicsWorld* physics_ = nullptr;
    static inline CoastZones* zones_ = nullptr;
};

TEST_F(RealScene, CoastsStayInsideTheSeam) {
    ASSERT_GE(zones_->coastlines.size(), 30u);
    for (size_t i = 0; i < zones_->coastlines.size(); ++i) {
        for (glm::vec2 p : zones_->coastlines[i]) {
            EXPECT_LE(std::abs(p.x), 380.0f - 24.0f) << "outline " << i;
            EXPECT_LE(std::abs(p.y), 380.0f - 24.0f) << "outline " << i;
        }
    }
    for (const auto& b : zones_->zone_bounds) {
        EXPECT_GE(b.min.x, -380.0f);
        EXPECT_LE(b.max.x, 380.0f);
        EXPECT_GE(b.min.y, -380.0f);
        EXPECT_LE(b.max.y, 380.0f);
    }
    EXPECT_TRUE(zones_->is_nearshore({home_island::ORIGIN.x, home_island::ORIGIN.z}));
}

}  // namespace
}  // namespace game
