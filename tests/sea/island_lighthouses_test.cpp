/*
 * Sets up the harbour's lighthouse, its three island copies and the reef lamp in a test scene and
 * checks how their beams switch, turn, dim and stop at land. The tests call the steps one at a
 * time: update_beam_exposure handles switching, glare and haze, update_pose turns and places the
 * rigs, and obstruction_step measures how far each beam gets. The steps work from shared state,
 * such as the voyage's night and weather, the boat's place and whether the player is fishing, so a
 * test sets that first and then steps. Sight and glare are also checked as plain functions of
 * positions.
 */
#include "sea/island_lighthouses.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/scene_tree.h"
#include "engine/physics/physics_nodes.h"
#include "engine/scene/camera3d.h"
#include "sea/settlement_lighting.h"
#include "sea_scene.h"
#include "../world/world_fixture.h"

namespace {

using game::IslandLighthouses;

// The tree owns the scene and the scene owns the nodes; the raw pointers are views that hold as
// long as the fixture does.
struct Beacons {
    eng::SceneTree tree{true};
    game::World* world = nullptr;
    game::SettlementLighting* lights = nullptr;
    IslandLighthouses* beacons = nullptr;
    eng::Camera3D* eye = nullptr;
    bool ok = false;
    Beacons() {
        tree.register_service(eng::PhysicsSpace::SERVICE_NAME, std::make_unique<eng::PhysicsSpace>());
        auto w = std::make_unique<world_test::LoggedWorld>();
        world = w.get();
        sea_test::fill_scene(*world);
        auto* boat = world->add_child<eng::KinematicBody3D>("Boat");
        boat->add_shape(eng::ConvexShape::box({1, 1, 2}));
        tree.set_scene_now(std::move(w));
        world->boat = boat;
        eye = world->add_child<eng::Camera3D>("FishingEye");
        lights = world->add_child<game::SettlementLighting>();
        lights->setup(*world, nullptr);
        beacons = world->add_child<IslandLighthouses>();
        // The callback hands out whatever eye points to when it is called. It captures this, so
        // the fixture must stay where it was built.
        beacons->fishing_camera = [this] { return eye; };
        // A clear day is set before setup, so the beams start switched off and activation starts
        // at 0.
        world->voyage.weather = 1;
        world->voyage.night = false;
        ok = beacons->setup(*world, lights);
    }
};

TEST(IslandLighthouses, FiveBeaconsWithTowersOnTheIslands) {
    Beacons b;
    ASSERT_TRUE(b.ok);
    ASSERT_EQ(b.beacons->beams.size(), 5u);
    // Beacon 0 is the scene's own spot light, moved into its lamp room.
    EXPECT_EQ(b.beacons->beams[0]->parent()->name(), "LampRoom0");
    EXPECT_EQ(b.world->find_child("LighthouseSweep")->child_count(), 0u);
    const glm::vec3 lamp0{-31.9f, 18.775f, -18.85f};
    EXPECT_NEAR(glm::distance(b.beacons->anchors[0], lamp0), 0.0f, 1e-3f);
    // Island i's ground is at 3.5 + i; the copy stands 0.12 m into it.
    for (int i = 0; i < 3; ++i) {
        const glm::vec2 site = IslandLighthouses::ISLAND_SITES[size_t(i)];
        const glm::vec3 base{site.x, 3.5f + float(i) - 0.12f, site.y};
        // Each copy keeps the harbour tower's shape, so its lamp is the harbour lamp carried over
        // by the distance between the two bases.
        EXPECT_NEAR(glm::distance(b.beacons->anchors[size_t(i + 1)],
                                  lamp0 + base - IslandLighthouses::HARBOR_BASE), 0.0f, 1e-3f) << i;
        auto* tower = b.beacons->find_child("IslandTower" + std::to_string(i + 1), false);
        ASSERT_NE(tower, nullptr);
        EXPECT_NE(tower->find_child("Lighthouse tower", false), nullptr);
        EXPECT_NE(tower->find_child("Tower slit windows", false), nullptr);
        EXPECT_EQ(tower->find_child("Headland lighthouse path", false), nullptr);
        EXPECT_NE(tower->find_child("TowerBody", false), nullptr);
    }
    EXPECT_EQ(b.beacons->anchors[4], IslandLighthouses::REEF_LAMP);
    for (auto* spot : b.beacons->beams) {
        EXPECT_EQ(spot->cull_mask & (1u << 1), 0u) << "layer 2 is never lit";
        // Of 20 layer bits only bit 1 is off: putting it back has to give all 20 ones, which rules
        // out any other missing layer.
        EXPECT_EQ(spot->cull_mask | (1u << 1), (1u << 20) - 1);
        EXPECT_FLOAT_EQ(spot->spot_angle, 9.0f);
        EXPECT_FLOAT_EQ(spot->range, 220.0f);
    }
    EXPECT_TRUE(b.beacons->rigs[2]->meta_flag("curve_managed"));
}

TEST(IslandLighthouses, MissingFootingIsReported) {
    eng::SceneTree tree{true};
    auto w = std::make_unique<world_test::LoggedWorld>();
    game::World* world = w.get();
    tree.set_scene_now(std::move(w));
    world->add_child<eng::Node3D>("Harbor");
    world->add_child<eng::Node3D>("Regions");
    auto* beacons = world->add_child<IslandLighthouses>();
    // Harbor and Regions are empty, so no ground is found for the towers: setup returns false but
    // still makes one beam.
    EXPECT_FALSE(beacons->setup(*world));
    EXPECT_EQ(beacons->beams.size(), 1u);
}

TEST(IslandLighthouses, SwitchOnAtNightfallAndInFog) {
    const struct {
        const char* what;
        bool night;
        int weather;
        double target;
    } cases[] = {{"19:59 clear", false, 1, 0.0}, {"day rain", false, 2, 0.0},
                 {"night clear", true, 1, 1.0},  {"day mist", false, 0, 1.0},
                 {"day dense fog", false, 3, 1.0}};
    for (const auto& c : cases)
        EXPECT_EQ(IslandLighthouses::exposure_target(c.night, c.weather), c.target) << c.what;

    Beacons b;
    EXPECT_EQ(b.beacons->activation, 0.0);
    EXPECT_FALSE(b.beacons->beams[0]->visible());
    b.world->voyage.night = true;  // 20:00
    // Activation climbs in a straight line at 1.4 a second: 0.5 s gives 0.7, 0.0143 s more adds
    // 0.02002, and the last 0.2 s would pass 1 and is held there.
    b.beacons->update_beam_exposure(0.5);
    EXPECT_NEAR(b.beacons->activation, 0.7, 1e-9);
    b.beacons->update_beam_exposure(0.0143);
    EXPECT_NEAR(b.beacons->activation, 0.72002, 1e-9);
    b.beacons->update_beam_exposure(0.2);
    EXPECT_EQ(b.beacons->activation, 1.0);  // on within about 0.71 s
    EXPECT_TRUE(b.beacons->beams[0]->visible());
    EXPECT_NEAR(b.beacons->beams[0]->energy, 2.6f, 1e-5f);  // darkness 0 yet
    EXPECT_NEAR(b.lights->beacon_pool()->light->energy, 2.4f, 1e-5f);
    b.world->voyage.night = false;  // 05:00: out in the same frame
    b.beacons->update_beam_exposure(1.0 / 60.0);
    EXPECT_EQ(b.beacons->activation, 0.0);
    EXPECT_FALSE(b.beacons->shafts[3]->visible());
    EXPECT_EQ(b.lights->beacon_pool()->light->energy, 0.0f);
}

float visibility(const IslandLighthouses& l, size_t i) {
    return std::get<float>(*l.shaft_materials[i]->param("visibility"));
}

TEST(IslandLighthouses, ShaftHazeAndDarkness) {
    Beacons b;
    // The eye looks at the harbour's lantern from 40 m, so its shaft is drawn.
    const glm::vec3 lamp = b.beacons->lenses[0]->global_position();
    b.eye->look_at_from_position(lamp + glm::vec3(0.0f, 2.0f, 40.0f), lamp);
    b.world->voyage.night = true;
    b.beacons->set_darkness(1.0, 1.0);
    b.beacons->update_beam_exposure(10.0);
    EXPECT_NEAR(visibility(*b.beacons, 0), 0.095f * 0.78f, 1e-6f);
    EXPECT_NEAR(b.beacons->beams[1]->energy, 4.2f, 1e-5f);
    b.world->voyage.weather = 3;
    b.beacons->update_beam_exposure(0.0);
    // Haze does not wait for time to pass: a step of 0 s is enough to go from 0.0741 in clear air
    // to 0.10925 in dense fog.
    EXPECT_NEAR(visibility(*b.beacons, 0), 0.095f * 1.15f, 1e-6f);
    b.world->voyage.weather = 1;
    b.beacons->update_beam_exposure(0.0);
    EXPECT_NEAR(visibility(*b.beacons, 0), 0.095f * 0.78f, 1e-6f) << "back with the clear sky";
    // A shaft given a fresh material is told its visibility though nothing else changed.
    b.beacons->shaft_materials[0] = std::make_shared<eng::ShaderMaterial>();
    b.beacons->update_beam_exposure(0.0);
    ASSERT_NE(b.beacons->shaft_materials[0]->param("visibility"), nullptr);
    EXPECT_NEAR(visibility(*b.beacons, 0), 0.095f * 0.78f, 1e-6f);
    // The second number is a weight: half way from 1 toward 0 is 0.5.
    b.beacons->set_darkness(0.0, 0.5);
    EXPECT_DOUBLE_EQ(b.beacons->darkness_level, 0.5);
}

TEST(IslandLighthouses, GlareDimsOnlyWhileFishingInTheBeam) {
    const glm::vec3 origin{0, 0, 0}, fwd{0, 0, -1};
    const struct {
        float degrees;
        double comfort;
    } cases[] = {{0.0f, 0.075}, {9.0f, 0.075}, {21.0f, 1.0}, {40.0f, 1.0}};
    // The camera stands 50 m out, turned from the beam's axis by the given angle. Up to 9 degrees,
    // the beam's own spot angle, comfort is at its floor of 0.075, and from 21 on it is 1.
    for (const auto& c : cases) {
        const float a = c.degrees * 3.14159265f / 180.0f;
        const glm::vec3 cam{std::sin(a) * 50.0f, 0.0f, -std::cos(a) * 50.0f};
        EXPECT_NEAR(IslandLighthouses::glare_comfort(origin, fwd, cam), c.comfort, 1e-6) << c.degrees;
    }
    const double mid = IslandLighthouses::glare_comfort(
        origin, fwd, {std::sin(15.0f * 3.14159265f / 180.0f), 0, -std::cos(15.0f * 3.14159265f / 180.0f)});
    EXPECT_GT(mid, 0.075);
    EXPECT_LT(mid, 1.0);

    Beacons b;
    b.world->voyage.night = true;
    b.beacons->update_beam_exposure(10.0);
    const eng::Transform3D xf = b.beacons->beams[0]->global_transform();
    // The eye sits on the beam's axis 40 m out, the worst place for glare, so the checks differ
    // only in whether the player is fishing.
    b.eye->set_position(xf.origin + xf.forward() * 40.0f);
    b.beacons->update_beam_exposure(0.1);
    EXPECT_DOUBLE_EQ(b.beacons->comforts[0], 1.0) << "sailing never dims";
    b.world->fishing = true;
    b.beacons->update_beam_exposure(0.1);
    // Comfort eases at rate 9 a second toward 0.075: after 0.1 s it has gone 1 - exp(-0.9) = 0.593
    // of the way, from 1 to about 0.451.
    const double eased = 1.0 + (0.075 - 1.0) * (1.0 - std::exp(-0.9));
    EXPECT_NEAR(b.beacons->comforts[0], eased, 1e-6);
    EXPECT_NEAR(b.beacons->beams[0]->energy, 2.6 * eased, 1e-5);
    EXPECT_NEAR(b.beacons->comforts[1], 1.0, 1e-9) << "other beams point elsewhere";
    // The beam's notes for the fog follow its comfort and its switching, step by step.
    const auto notes_follow = [&](const char* when) {
        for (size_t i = 0; i < b.beacons->beams.size(); ++i) {
            const double c = b.beacons->comforts[i], a = b.beacons->activation;
            // The default of -1 makes a missing note fail the comparison. Both notes are compared
            // exactly, so they have to be written after comfort and activation have moved in the
            // same step.
            EXPECT_EQ(b.beacons->beams[i]->get_meta_as<double>("view_comfort", -1.0), c) << when << " " << i;
            EXPECT_EQ(b.beacons->beams[i]->get_meta_as<double>("volumetric_fog_energy", -1.0), 2.4 * c * a)
                << when << " " << i;
        }
    };
    notes_follow("dimming");
    b.beacons->update_beam_exposure(0.1);
    notes_follow("dimmer");
    b.world->fishing = false;
    b.beacons->update_beam_exposure(0.1);
    notes_follow("brightening");
    b.world->voyage.night = false;
    b.beacons->update_beam_exposure(0.1);
    notes_follow("switched off");
}

TEST(IslandLighthouses, PoseTurnsAndWrapsTowardTheBoat) {
    Beacons b;
    // Yaw is 0.32 rad a second plus 1.1 rad for each place in the list, folded into half a turn
    // either way: beacon 4 has 3.2 + 4.4 = 7.6, shown as 1.317.
    b.beacons->update_pose(10.0);
    for (size_t i = 0; i < 5; ++i)
        EXPECT_NEAR(b.beacons->rigs[i]->rotation().y,
                    std::remainder(10.0 * 0.32 + double(i) * 1.1, 6.283185307), 1e-4) << i;
    // The boat near the east edge: the reef lamp at x −239.8 is shown 760 m east, lowered.
    b.world->boat->set_position({370.0f, 0.0f, 151.65f});
    b.beacons->update_pose(0.0);
    // The lamp is 609.8 m west of the boat, over half of the 760 m sea, so it is drawn one width
    // further east, 150.2 m away. Past 60 m it sinks by 90.2 squared x 0.0012 = 9.76 m, which
    // leaves it at about 15.18.
    const glm::vec3 p = b.beacons->rigs[4]->position();
    EXPECT_NEAR(p.x, -239.8f + 760.0f, 1e-3f);
    const float d = 760.0f - 239.8f - 370.0f;
    EXPECT_NEAR(p.y, 24.94f - (d - 60.0f) * (d - 60.0f) * 0.0012f, 1e-3f);
}

TEST(IslandLighthouses, LandStopsTheShaftFourTimesASecond) {
    Beacons b;
    b.beacons->update_pose(0.0);
    // A wall 50 m ahead of beacon 0's beam, and the boat right in front of the lamp.
    const eng::Transform3D xf = b.beacons->beams[0]->global_transform();
    const glm::vec3 fwd = glm::normalize(xf.forward());
    auto* wall = b.world->add_child<eng::CollisionBody3D>("Wall");
    wall->add_shape(eng::ConvexShape::box({40, 40, 0.5f}));
    wall->set_position(b.beacons->anchors[0] + fwd * 51.6f);
    wall->look_at(b.beacons->anchors[0] + fwd * 100.0f);
    wall->sync_transform();
    // The boat is nearer than the wall but is not land: a result near 10 m would mean that it had
    // blocked the beam.
    b.world->boat->set_position(b.beacons->anchors[0] + fwd * 10.0f);
    b.world->boat->sync_transform();
    b.beacons->obstruction_step(1.0 / 60.0);
    EXPECT_NEAR(b.beacons->beam_lengths[0], 49.5f, 0.1f);
    EXPECT_FLOAT_EQ(b.beacons->beam_lengths[4], 190.0f);
    // Moved right up to the lamp, the wall stays out of reach until the next quarter second.
    wall->set_position(b.beacons->anchors[0] + fwd * 3.0f);
    wall->sync_transform();
    b.beacons->obstruction_step(1.0 / 60.0);
    EXPECT_NEAR(b.beacons->beam_lengths[0], 49.5f, 0.1f);
    // Fifteen more steps bring the time since the first measurement past 0.25 s, so the next one
    // falls due.
    for (int i = 0; i < 15; ++i) b.beacons->obstruction_step(1.0 / 60.0);
    EXPECT_FLOAT_EQ(b.beacons->beam_lengths[0], 2.0f);
}

}  // namespace

// The shaft's hull is convex and wound outward (it is drawn from its back faces), stays
// inside the shader's box and holds every point of the beam that still glows: 1.5 cone radii
// off the axis, or the box's fade-out at 33 m, wherever that is nearer.
TEST(IslandLighthouses, ShaftHullHoldsTheGlowingBeam) {
    Beacons b;
    ASSERT_TRUE(b.ok);
    const std::vector<glm::vec3> tris = b.beacons->shafts[0]->mesh()->faces();
    ASSERT_GE(tris.size(), 12u * 3u);
    // A point is inside if it lies in front of no face. The normal's length cancels out, so the
    // slack is 1 mm whatever the triangle's size.
    const auto inside = [&](const glm::vec3& p) {
        for (size_t t = 0; t + 2 < tris.size(); t += 3) {
            const glm::vec3 n = glm::cross(tris[t + 1] - tris[t], tris[t + 2] - tris[t]);
            if (glm::dot(n, p - tris[t]) > 1e-3f * glm::length(n)) return false;
        }
        return true;
    };
    for (const glm::vec3& v : tris) {
        EXPECT_LE(std::abs(v.x), IslandLighthouses::BEAM_HALF_WIDTH + 1e-3f);
        EXPECT_LE(std::abs(v.y), IslandLighthouses::BEAM_HALF_WIDTH + 1e-3f);
        EXPECT_LE(v.z, 1e-3f);
        EXPECT_GE(v.z, -IslandLighthouses::RANGE - 1e-3f);
    }
    const float tan_cone = std::tan(IslandLighthouses::SPOT_ANGLE * 3.14159265f / 180.0f);
    for (float along : {0.5f, 5.0f, 40.0f, 110.0f, 150.0f, 219.0f}) {
        // With a 9 degree cone the glow at 110 m reaches 1.5 x (0.35 + 17.42) = 26.7 m; at 150 m
        // it would be 36.2 m, so the 33 m limit takes over.
        const float r = std::min(1.5f * (0.35f + along * tan_cone), 33.0f);
        for (float a = 0.0f; a < 6.2832f; a += 0.3927f) {
            const glm::vec3 p{r * std::cos(a), r * std::sin(a), -along};
            EXPECT_TRUE(inside(p)) << along << " m out, angle " << a;
        }
    }
    EXPECT_FALSE(inside({0.0f, 0.0f, 1.0f}));
    // At 1 m out the glow ends at about 0.76 m, so a point 4 m aside has to be outside.
    EXPECT_FALSE(inside({4.0f, 0.0f, -1.0f})) << "near the lamp the hull keeps to the cone";
}

namespace {

// A beam is drawn only out of a lantern the eye sees: over the bent sea, on the picture and
// through the fog.
TEST(IslandLighthouses, ABeamLeavesOnlyALanternInSight) {
    const glm::vec3 boat{0.0f, 0.0f, 0.0f};
    // A lantern 12 m over its island, lowered with the bent sea like the beacon rigs.
    auto lantern = [&](float d) {
        // 360 m out the lantern sinks by 300 squared x 0.0012 = 108 m, to 96 m under sea level; at
        // 80 m it loses just 0.48 m.
        const glm::vec3 p{0.0f, 12.0f, -d};
        return glm::vec3(p.x, p.y - std::pow(std::max(0.0f, d - 60.0f), 2.0f) * 0.0012f, p.z);
    };
    const glm::vec3 low_eye{0.0f, 13.0f, 52.0f}, high_eye{0.0f, 200.0f, 90.0f};
    const struct {
        const char* what;
        glm::vec3 eye;
        float distance, fog;
        double least, most;
    } cases[] = {
        {"near, clear air", low_eye, 80.0f, 0.0f, 0.99, 1.0},
        {"sunk behind the rim", low_eye, 360.0f, 0.0f, 0.0, 0.01},
        {"the same from high up", high_eye, 360.0f, 0.0f, 0.99, 1.0},
        {"near, in dense fog", low_eye, 150.0f, 0.012f, 0.0, 0.05},
        {"near, in light mist", low_eye, 80.0f, 0.002f, 0.9, 1.0},
    };
    for (const auto& c : cases) {
        const double seen = IslandLighthouses::lantern_sight(lantern(c.distance), c.eye, boat, c.fog);
        EXPECT_GE(seen, c.least) << c.what;
        EXPECT_LE(seen, c.most) << c.what;
    }

    eng::Camera3D cam("Eye");
    cam.fov = 60.0f;
    cam.set_viewport_size({1280, 720});
    cam.look_at_from_position({0.0f, 10.0f, 0.0f}, {0.0f, 10.0f, -10.0f});
    EXPECT_DOUBLE_EQ(IslandLighthouses::lantern_on_screen(cam, {0.0f, 12.0f, -100.0f}), 1.0);
    EXPECT_DOUBLE_EQ(IslandLighthouses::lantern_on_screen(cam, {0.0f, 12.0f, 100.0f}), 0.0) << "behind";
    // 400 m aside at 100 m ahead is 76 degrees off the axis, far beyond the picture's edge.
    EXPECT_DOUBLE_EQ(IslandLighthouses::lantern_on_screen(cam, {400.0f, 12.0f, -100.0f}), 0.0) << "aside";
}

}  // namespace
