// The fleet's name and position rules over the generated boats: every fleet hull has a cabin
// the remodel opens, and the upgrades find the stowage they hide on each hull.
#include <gtest/gtest.h>

#include <cmath>

#include "content/models/boats.h"
#include "engine/scene/mesh_instance3d.h"
#include "world/boat_cabin.h"
#include "world/boat_fleet.h"
#include "world/collision_build.h"

namespace {

int count_named(eng::Node& root, const std::string& prefix) {
    int n = root.name().rfind(prefix, 0) == 0 ? 1 : 0;
    for (const auto& c : root.children()) n += count_named(*c, prefix);
    return n;
}

TEST(FleetOnBoats, EveryHullOpensItsCabin) {
    for (const char* id : {"starter", "swift", "mule", "tide"}) {
        std::unique_ptr<eng::Node3D> boat = game::boat_models::build_boat(id);
        ASSERT_NE(boat, nullptr) << id;
        game::boat_cabin::remodel(*boat);
        const int shells =
            count_named(*boat, "OpenCabinShell") + count_named(*boat, "SplitCabinSill");
        EXPECT_GE(shells, 1) << id << " has no cabin mesh the remodel knows";
        // The door: no wall piece of a shell stands across the opening of the forward wall.
        for (eng::Node3D* n : game::nodes_under(*boat)) {
            if (n->name().rfind("HatchJamb", 0) != 0) continue;
            auto* m = dynamic_cast<eng::MeshInstance3D*>(n);
            ASSERT_NE(m, nullptr);
            const eng::Aabb box = m->transform().xform(m->aabb());
            EXPECT_GE(std::min(std::abs(box.position.x), std::abs(box.end().x)),
                      game::boat_cabin::OPENING_HALF - 1e-3f)
                << id;
        }
    }
}

TEST(FleetOnBoats, StowageTheUpgradesHide) {
    // The starter carries aft crates and barrels; the fleet hulls their deck stowage.
    std::unique_ptr<eng::Node3D> starter = game::boat_models::build_boat("starter");
    int aft = 0;
    for (eng::Node3D* n : game::nodes_under(*starter)) {
        const std::string l = game::collision_build::label(n->name());
        if (dynamic_cast<eng::MeshInstance3D*>(n) &&
            (l.find("crate") != std::string::npos || l.find("barrel") != std::string::npos) &&
            game::position_in(*n, *starter).z > 1.25f)
            ++aft;
    }
    EXPECT_GT(aft, 0) << "the starter has no aft crate or barrel for the turbo to hide";
    for (const char* id : {"swift", "mule", "tide"}) {
        std::unique_ptr<eng::Node3D> boat = game::boat_models::build_boat(id);
        int stowage = 0;
        for (eng::Node3D* n : game::nodes_under(*boat)) {
            const std::string l = game::collision_build::label(n->name());
            for (const char* w : {"locker", "grip", "tie down", "fish well", "spool"})
                if (dynamic_cast<eng::MeshInstance3D*>(n) && l.find(w) != std::string::npos) {
                    ++stowage;
                    break;
                }
        }
        EXPECT_GT(stowage, 0) << id << " has no deck stowage by name";
    }
    for (const auto& u : game::BoatFleet::UPGRADES) {
        std::unique_ptr<eng::Node3D> m = game::boat_models::build_upgrade(u.id);
        ASSERT_NE(m, nullptr) << u.id;
        EXPECT_EQ(m->name(), u.node);
    }
}

}  // namespace
