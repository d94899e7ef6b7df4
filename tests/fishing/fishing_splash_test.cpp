// The splash pool: sizes, droplet counts, durations, the ring order and the pool's reuse.
#include <gtest/gtest.h>

#include <cmath>

#include "data/fish_catalog.h"
#include "engine/core/scene_tree.h"
#include "engine/render/mesh.h"
#include "engine/scene/mesh_instance3d.h"
#include "fishing/fishing_splash.h"

using game::FishingSplash;

namespace {

struct SplashCase {
    const char* what;
    double intensity;
    double length, weight;
    double size;
    double duration;
    int amount;
};

}  // namespace

TEST(FishingSplash, TableOfSizesDurationsAndCounts) {
    // The strongest splash: a fish big enough for size 4.2 at intensity 1.8.
    const SplashCase cases[] = {
        {"float landing", 0.3, 0, 0, 1.0, 1.82, 33},
        {"strongest", 1.8, 5000, 5000, 4.2, 2.524, 72},
        {"above the top is the top", 9.0, 5000, 5000, 4.2, 2.524, 72},
        {"no length is size 1 whatever the weight", 1.0, 0, 400, 1.0, 1.82, 39},
        {"below the floor is 0.15", 0.0, 0, 0, 1.0, 1.82, 31},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        eng::SceneTree tree;
        auto root = std::make_unique<eng::Node3D>("Root");
        auto* splash = root->add_child<FishingSplash>();
        tree.set_scene_now(std::move(root));
        splash->burst({1, 0, 2}, c.intensity, c.length, c.weight);
        const auto& s = splash->slot(0);
        EXPECT_NEAR(s.size, c.size, 1e-9);
        EXPECT_NEAR(s.duration, c.duration, 1e-9);
        EXPECT_EQ(s.amount, c.amount);
        for (int i = 0; i < s.amount; ++i) EXPECT_LE(s.velocities[size_t(i)].y, 4.8f + 1e-5f);
    }
    // Before the clamp the strongest splash counts 78.2 droplets.
    EXPECT_NEAR(20 + 10 * 4.2 + 9 * 1.8, 78.2, 1e-9);
    // The weakest fish at the weakest force still throws 28.
    EXPECT_EQ(FishingSplash::amount_for(0.65, 0.15), 28);
}

TEST(FishingSplash, FiveSplashesReuseTheOldestSlotAndClearHidesAtOnce) {
    eng::SceneTree tree;
    auto root = std::make_unique<eng::Node3D>("Root");
    auto* splash = root->add_child<FishingSplash>();
    tree.set_scene_now(std::move(root));
    EXPECT_FALSE(splash->visible());
    for (int i = 0; i < 5; ++i) splash->burst({float(i), 0, 0});
    EXPECT_EQ(splash->burst_count, 5);
    // The fifth went into slot 0 again, at its own place.
    EXPECT_FLOAT_EQ(splash->slot(0).root->position().x, 4.0f);
    EXPECT_TRUE(splash->visible());
    splash->clear();
    EXPECT_FALSE(splash->visible());
    for (int i = 0; i < FishingSplash::POOL_SIZE; ++i) EXPECT_FALSE(splash->slot(i).running());
}

TEST(FishingSplash, WaterHeightRingsAndDropletsFallingBack) {
    eng::SceneTree tree;
    auto root = std::make_unique<eng::Node3D>("Root");
    auto* splash = root->add_child<FishingSplash>();
    tree.set_scene_now(std::move(root));
    // Without a height function the splash sits at 0.025.
    splash->burst({0, 5, 0}, 1.0);
    EXPECT_FLOAT_EQ(splash->slot(0).root->position().y, 0.025f);
    splash->water_height = [](const glm::vec3&) { return 2.0f; };
    splash->burst({0, 5, 0}, 1.0);
    EXPECT_FLOAT_EQ(splash->slot(1).root->position().y, 2.01f);
    // Rings start 0.14 s apart.
    const auto& s = splash->slot(1);
    EXPECT_TRUE(s.rings[0]->visible());
    EXPECT_FALSE(s.rings[1]->visible());
    splash->tick(0.15);
    EXPECT_TRUE(s.rings[1]->visible());
    EXPECT_FALSE(s.rings[2]->visible());
    // Late in the splash every droplet has fallen back under the root and vanished, while
    // the rings still spread until the duration ends.
    for (int i = 0; i < 100; ++i) splash->tick(0.0166);
    ASSERT_TRUE(s.running());
    for (int i = 0; i < s.amount; ++i) {
        if (splash->droplet_position(1, i).y < -0.01f) {
            EXPECT_EQ(splash->droplet_scale(1, i), 0.0f);
        }
    }
    EXPECT_TRUE(s.rings[3]->visible());
    splash->tick(1.0);
    EXPECT_FALSE(s.running());
    EXPECT_FALSE(splash->visible());
}

TEST(FishingSplash, FoamRingLeavesOutTwoOfEverySevenSegments) {
    auto a = FishingSplash::foam_arc();
    EXPECT_EQ(a.positions.size(), size_t(28 * 6));
    for (const auto& n : a.normals) EXPECT_EQ(n, glm::vec3(0, 1, 0));
}
