// The fleet: hull shapes, the switch refusals, the swap of model and hull, the upgrades fitted
// by mesh names and positions, and the cabin remodel.
#include <gtest/gtest.h>

#include <cmath>

#include "data/boat_catalog.h"
#include "engine/render/primitives.h"
#include "world/boat_cabin.h"
#include "world/boat_fleet.h"
#include "world/storage_state.h"
#include "fleet_fixture.h"

namespace {

using fleet_test::FleetRig;
using game::BoatFleet;
namespace BoatCatalog = game::BoatCatalog;

TEST(BoatFleetHull, ShapesFromTheBoatTable) {
    struct Case {
        const char* id;
        float nose;  // half width of the bow before scaling
    };
    const Case cases[] = {{"starter", 0.0f}, {"swift", 0.0f}, {"mule", 1.42f}, {"tide", 0.0f}};
    for (const Case& c : cases) {
        const BoatCatalog::BoatRecord& rec = BoatCatalog::boat(c.id);
        const eng::ConvexShape s = BoatFleet::shape_for(c.id);
        ASSERT_EQ(s.points.size(), 16u) << c.id;
        const glm::vec3 k = game::boat_cabin::MODEL_SCALE;
        // The first and last outline points are the bow: a point, or the mule's broad bow.
        EXPECT_NEAR(s.points[0].x, -c.nose * k.x, 1e-4) << c.id;
        EXPECT_NEAR(s.points[7].x, c.nose * k.x, 1e-4) << c.id;
        EXPECT_NEAR(s.points[0].z, -float(rec.bow) * k.z, 1e-4) << c.id;
        EXPECT_NEAR(s.points[3].x, -float(rec.beam) * k.x, 1e-4) << c.id;
        EXPECT_NEAR(s.points[3].z, float(rec.stern) * k.z, 1e-4) << c.id;
        EXPECT_NEAR(s.points[0].y, -0.35f * k.y, 1e-4) << c.id;
        EXPECT_NEAR(s.points[8].y, 2.2f * k.y, 1e-4) << c.id;
    }
    // An unknown id never makes a hull of its own.
    EXPECT_EQ(BoatFleet::shape_for("raft").points, BoatFleet::shape_for("starter").points);
}

TEST(BoatFleetHull, ModelPathsOnlyForBoatsAndUpgradesOfTheTables) {
    EXPECT_EQ(BoatFleet::boat_model_path("swift"), "assets/models/fleet/swift.glb");
    EXPECT_EQ(BoatFleet::boat_model_path("starter"), "") << "the starter is the scene's own";
    for (const char* bad : {"", "../swift", "swift/../../x", "Swift", "raft"})
        EXPECT_EQ(BoatFleet::boat_model_path(bad), "") << bad;
    EXPECT_EQ(BoatFleet::upgrade_model_path("engine_turbo"),
              "assets/models/boat_upgrades/engine_turbo.glb");
    EXPECT_EQ(BoatFleet::upgrade_model_path("TurboExhaust"), "");
}

TEST(BoatFleetSwitch, RefusalsInOrder) {
    struct Case {
        const char* name;
        const char* id;
        std::function<void(FleetRig&)> arrange;
        std::string expected;
    };
    const std::string hold_full =
        "备用仓空间不足：现存 75 / 新船容量 60\n需先取用或售出 15 份备用燃料、干粮或淡水；木料不占此仓";
    const Case cases[] = {
        {"unknown boat", "raft", {}, "没有这款渔船"},
        {"the active boat", "starter", {}, "当前已驾驶这艘船"},
        {"fishing", "swift", [](FleetRig& r) { r.world->fishing = true; },
         "请先结束钓鱼并回到驾驶室"},
        {"from the mule with 75 aboard", "swift",
         [](FleetRig& r) {
             r.fleet().apply("mule");
             r.world->voyage.ship_reserves = {{"fuel", 30}, {"hunger", 25}, {"thirst", 20}};
             r.world->voyage.scrap = 400;  // scrap is not in the reserve hold
         },
         hold_full},
        {"75 aboard at level 1 fits 90", "swift",
         [](FleetRig& r) {
             r.world->voyage.ship_reserves = {{"fuel", 30}, {"hunger", 25}, {"thirst", 20}};
             r.world->voyage.reserve_level = 1;
         },
         ""},
        {"a pier across the new hull", "mule",
         [](FleetRig& r) {
             // The mule's broad hull reaches 3.4 m to the side; the starter's 1.9 m.
             const glm::vec3 p = r.world->boat_position();
             const glm::mat3 rot = r.world->boat->global_transform().basis;
             const glm::vec3 side = glm::normalize(rot * glm::vec3(1.0f, 0.0f, 0.0f));
             r.physics->add_box({0.5f, 2.0f, 3.0f},
                                eng::Transform3D::translated(p + side * 3.4f));
         },
         "泊位空间不足，请稍离码头后换船"},
        {"the same pier a few metres off", "mule",
         [](FleetRig& r) {
             const glm::vec3 p = r.world->boat_position();
             r.physics->add_box({0.5f, 2.0f, 3.0f},
                                eng::Transform3D::translated(p + glm::vec3(9.0f, 0.0f, 0.0f)));
         },
         ""},
        {"a clear sea", "tide", {}, ""},
    };
    for (const Case& c : cases) {
        FleetRig rig;
        if (c.arrange) c.arrange(rig);
        EXPECT_EQ(rig.fleet().switch_error(c.id), c.expected) << c.name;
    }
}

TEST(BoatFleetSwitch, ReturningAnglerRefuses) {
    class Returning : public fleet_test::PostWorld {
      protected:
        bool angler_returning() const override { return true; }
    };
    // The returning walk is read through the angler the world finds in its table.
    game::BoatFleet fleet;
    Returning w;
    fleet.world = &w;
    EXPECT_EQ(fleet.switch_error("swift"), "请先结束钓鱼并回到驾驶室");
}

TEST(BoatFleetApply, SwapsModelAndHullAndStopsTheBoat) {
    FleetRig rig;
    game::World& w = *rig.world;
    w.speed = 8.0;
    w.set_boat_velocity({3.0f, 0.0f, -2.0f});
    rig.fleet().apply("swift");
    EXPECT_EQ(w.voyage.active_boat_id, "swift");
    EXPECT_EQ(rig.fleet().record().id, "swift");
    EXPECT_EQ(w.speed, 0.0);
    EXPECT_EQ(glm::length(w.boat_velocity()), 0.0f);
    eng::Node3D* model = rig.fleet().model();
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->name(), "FleetModel");
    EXPECT_EQ(model->parent(), rig.visual());
    EXPECT_EQ(w.boat->find_child("CollisionShape", false)
                  ->get_meta_as<std::vector<glm::vec3>>("hull_points"),
              BoatFleet::shape_for("swift").points);
    for (const char* starter : {"Aft crate", "Bow barrel"})
        EXPECT_FALSE(rig.find(rig.visual(), starter)->visible()) << starter;
    // The cabin of the fleet hull is opened up.
    EXPECT_NE(model->find_child("OpenCabinShell", true), nullptr);

    rig.fleet().apply("starter");
    EXPECT_EQ(rig.fleet().model(), nullptr);
    EXPECT_EQ(rig.visual()->find_child("FleetModel", false), nullptr);
    EXPECT_TRUE(rig.find(rig.visual(), "Aft crate")->visible());
    EXPECT_EQ(w.boat->find_child("CollisionShape", false)
                  ->get_meta_as<std::vector<glm::vec3>>("hull_points"),
              BoatFleet::shape_for("starter").points);
    EXPECT_EQ(rig.fleet().state(),
              (nlohmann::json{{"active", "starter"}, {"owned", {{"starter", true}}}}));
}

TEST(BoatFleetApply, TheReserveHoldIsSavedAgainstTheActiveHull) {
    // 150 units fit the mule's 180 at level 0; the record must not trim them to a small hold.
    FleetRig rig;
    game::World& w = *rig.world;
    rig.fleet().apply("mule");
    w.voyage.ship_reserves = {{"fuel", 60}, {"hunger", 50}, {"thirst", 40}};
    const nlohmann::json saved = w.storage_state();
    EXPECT_EQ(saved["reserves"], w.voyage.ship_reserves);
    EXPECT_TRUE(game::StorageState::valid(saved, BoatCatalog::boat("mule").cargo));
}

TEST(BoatUpgrades, FittedByNamesAndPositions) {
    FleetRig rig;
    game::World& w = *rig.world;
    eng::Node3D* v = rig.visual();

    // The crane stands on the starboard quarter and hides the stowage under it.
    w.apply_boat_upgrade("salvage_crane");
    eng::Node3D* crane = rig.find(v, "SalvageCrane");
    ASSERT_NE(crane, nullptr);
    const auto& st = BoatCatalog::boat("starter");
    EXPECT_NEAR(crane->position().x, 0.78f * float(st.beam), 1e-4);
    EXPECT_NEAR(crane->position().z, 0.78f * float(st.stern), 1e-4);
    EXPECT_FALSE(rig.find(v, "Quarter_crate")->visible());
    EXPECT_TRUE(rig.find(v, "Aft crate")->visible());

    // The turbo hides the aft crates and barrels, not the forward ones.
    w.apply_boat_upgrade("engine_turbo");
    EXPECT_EQ(w.voyage.engine_level, 1);
    EXPECT_FALSE(rig.find(v, "Aft crate")->visible());
    EXPECT_TRUE(rig.find(v, "Bow barrel")->visible());

    // On the swift the plates follow the hull, the aft locker stays hidden under the turbo, the
    // quarter locker under the crane, and the bow grip shows.
    w.apply_boat_upgrade("hull_reinforced");
    rig.fleet().apply("swift");
    const auto& sw = BoatCatalog::boat("swift");
    const glm::vec3 s = rig.find(v, "ReinforcedHullPlates")->scale();
    EXPECT_NEAR(s.x, float(sw.beam) / 1.18f, 1e-4);
    EXPECT_NEAR(s.z, float(sw.bow + sw.stern) / 5.6f, 1e-4);
    eng::Node3D* model = rig.fleet().model();
    EXPECT_FALSE(rig.find(model, "Rod locker")->visible());
    EXPECT_FALSE(rig.find(model, "Gear_locker")->visible());
    EXPECT_TRUE(rig.find(model, "Bow grip")->visible());

    // Back on the starter with the turbo: its aft crates are hidden again.
    rig.fleet().apply("starter");
    EXPECT_FALSE(rig.find(v, "Aft crate")->visible());
    EXPECT_TRUE(rig.find(v, "Bow barrel")->visible());

    // Resetting takes every upgrade off and shows the aft crates again.
    w.reset_boat_upgrades();
    for (const auto& u : BoatFleet::UPGRADES) EXPECT_EQ(v->find_child(u.node, false), nullptr);
    EXPECT_EQ(w.voyage.engine_level, 0);
    EXPECT_EQ(w.voyage.hull_max, 100.0);
    EXPECT_TRUE(rig.find(v, "Aft crate")->visible());
}

TEST(BoatUpgrades, ReinforcedPlatesOnceAndUnknownIdsIgnored) {
    FleetRig rig;
    game::World& w = *rig.world;
    w.voyage.hull = 90.0;
    w.apply_boat_upgrade("hull_reinforced");
    EXPECT_EQ(w.voyage.hull, 125.0);
    EXPECT_EQ(w.voyage.hull_max, 135.0);
    w.apply_boat_upgrade("hull_reinforced");
    EXPECT_EQ(w.voyage.hull, 125.0) << "mounting twice changes the hull once";
    const size_t children = rig.visual()->child_count();
    for (const char* bad : {"ReinforcedHullPlates", "", "../x", "engine"})
        w.apply_boat_upgrade(bad);
    EXPECT_EQ(rig.visual()->child_count(), children);
    EXPECT_EQ(w.voyage.engine_level, 0);
}

TEST(BoatCabin, RemodelOpensTheWheelhouse) {
    eng::Node3D boat("Boat");
    fleet_test::part(boat, "Wheelhouse", {0.0f, 1.3f, -1.0f}, {1.6f, 1.4f, 1.2f});  // top 2.0
    fleet_test::part(boat, "Swept_pilothouse", {0.0f, 1.4f, 1.5f}, {1.8f, 1.6f, 1.4f});
    fleet_test::part(boat, "Window visor", {-0.3f, 1.9f, -1.6f});
    game::boat_cabin::remodel(boat);
    game::boat_cabin::remodel(boat);  // a second run changes nothing

    EXPECT_FALSE(dynamic_cast<eng::Node3D*>(boat.find_child("Wheelhouse", false))->visible());
    // Sibling names are made unique by the tree ("SideWall", "SideWall2").
    std::vector<eng::Node*> shells;
    for (const auto& c : boat.children())
        if (c->name().rfind("OpenCabinShell", 0) == 0) shells.push_back(c.get());
    ASSERT_EQ(shells.size(), 2u);
    std::vector<std::string> names;
    for (const auto& c : shells[0]->children())
        names.push_back(c->name().substr(0, c->name().find_first_of("0123456789")));
    EXPECT_EQ(names, (std::vector<std::string>{"SideWall", "HatchJamb", "SideWall", "HatchJamb",
                                               "BackWall", "HatchLintel"}));
    auto* jamb = dynamic_cast<eng::Node3D*>(shells[0]->child(1));
    const float w = 0.8f - 0.46f;
    EXPECT_NEAR(jamb->position().x, -(0.46f + w / 2.0f), 1e-4) << "a door 0.92 m wide";
    EXPECT_NEAR(jamb->position().z, -1.6f + 0.0275f, 1e-4);
    auto* lintel = dynamic_cast<eng::Node3D*>(shells[0]->child(5));
    EXPECT_NEAR(lintel->position().y, (2.0f + 1.99f) / 2.0f, 1e-4);

    // The swept walls slope down toward the stern, with normals made again from the faces.
    auto* wall = dynamic_cast<eng::MeshInstance3D*>(shells[1]->child(0));
    const eng::SurfaceArrays& a = wall->mesh()->surface_arrays(0);
    float top_bow = -1e9f, top_stern = -1e9f;
    for (const glm::vec3& p : a.positions) {
        if (p.z < 0.0f) top_bow = std::max(top_bow, p.y);
        else top_stern = std::max(top_stern, p.y);
    }
    EXPECT_NEAR(top_bow - top_stern, 0.42f, 1e-3);
    ASSERT_EQ(a.normals.size(), a.positions.size());
    bool tilted = false;
    for (const glm::vec3& n : a.normals) {
        EXPECT_NEAR(glm::length(n), 1.0f, 1e-3);
        if (std::abs(n.z) > 0.05f && std::abs(n.y) > 0.05f) tilted = true;
    }
    EXPECT_TRUE(tilted) << "the sloped top has a normal of its own";

    auto* visor = dynamic_cast<eng::Node3D*>(boat.find_child("Window visor", false));
    EXPECT_NEAR(visor->position().x, -0.665f, 1e-4);
    EXPECT_NEAR(visor->scale().x, 0.43f, 1e-4);
}

}  // namespace
