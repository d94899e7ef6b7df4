// Driving, the wrap-around sea, supplies and the hull, the fishing spots and the texts that
// name keys, on the real world root with its HUD.
#include <gtest/gtest.h>
#include <algorithm>

#include <cmath>
#include <cstdio>
#include <fstream>

#include "engine/core/log.h"
#include "engine/input/keys.h"
#include "engine/scene/camera3d.h"
#include "engine/scene/mesh_instance3d.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "engine/ui/range.h"
#include "shell/mobile_controls.h"
#include "world/weather_particles.h"
#include "world_fixture.h"

namespace {

using game::World;
using world_test::LoggedWorld;
using world_test::Rig;
// Expected values below are written as a rate times DT: 5.2 * DT is the speed lost in one step.
// Sixty steps make one second, so a run of 240 steps is four seconds of sailing.
constexpr double DT = 1.0 / 60.0;

// --- wrap-around ---------------------------------------------------------------------------

TEST(WorldWrap, CoordinateWrapAndOffsets) {
    // The sea is 760 wide and its range is half open: -380 belongs to it, 380 does not. So 380
    // becomes -380, 380.25 becomes 380.25 - 760 = -379.75, and -761 becomes -1. Values already
    // inside come back as they are.
    struct Case {
        float v, wrapped;
    };
    for (const Case& c : {Case{380.0f, -380.0f}, Case{-380.0f, -380.0f}, Case{380.25f, -379.75f},
                          Case{-380.25f, 379.75f}, Case{760.0f, 0.0f}, Case{-761.0f, -1.0f},
                          Case{0.0f, 0.0f}, Case{379.99f, 379.99f}})
        EXPECT_NEAR(World::wrap(c.v), c.wrapped, 1e-3) << c.v;
    // The plain difference is -370 - 370 = -740; adding the sea's width of 760 gives 20, the short
    // way over the edge.
    EXPECT_EQ(World::navigation_offset({370, 0, 0}, {-370, 0, 0}), glm::vec3(20, 0, 0));
    // At exactly half the sea both ways are equally long. The difference 380 wraps like any
    // coordinate, so the result takes the negative side.
    EXPECT_EQ(World::navigation_offset({0, 0, 0}, {380, 0, 0}), glm::vec3(-380, 0, 0));
    EXPECT_EQ(World::navigation_offset({0, 1, 0}, {0, 4, 0}), glm::vec3(0, 3, 0)) << "y plain";
    // x and z wrap independently (760 to 0, -761 to -1), while the height passes through
    // untouched.
    EXPECT_EQ(World::map_position({760, 5, -761}), glm::vec3(0, 5, -1));
}

TEST(WorldWrap, TheBoatAndCameraJumpTogetherAndOffsetsStayContinuous) {
    struct Case {
        const char* name;
        glm::vec3 start, velocity;
        glm::vec3 expected;  // after one step
    };
    // One step at 8 units a second covers about 0.133. From 379.9 that reaches 380.033, which
    // wraps to -379.967. The corner crosses both edges in the same step, and the last case checks
    // that nothing jumps when no edge is crossed.
    const Case cases[] = {
        {"east edge", {379.9f, 0, 10}, {8, 0, 0}, {-379.97f, 0, 10}},
        {"west edge", {-379.9f, 0, 10}, {-8, 0, 0}, {379.97f, 0, 10}},
        {"south edge", {10, 0, 379.9f}, {0, 0, 8}, {10, 0, -379.97f}},
        {"corner", {379.9f, 0, -379.9f}, {8, 0, -8}, {-379.96f, 0, 379.96f}},
        {"inside", {100, 0, 100}, {8, 0, 0}, {100.13f, 0, 100}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rig rig("menu", true);
        World& w = *rig.world;
        w.boat->set_position(c.start);
        w.set_boat_velocity(c.velocity);
        // The boat was just placed by hand, so the camera has to be brought to it before the
        // offset is measured. Otherwise the offset would describe the old place and the comparison
        // after the step would mean nothing.
        w.update_camera(0.0);
        const glm::vec3 cam_offset = w.camera->position() - w.boat_position();
        const glm::vec3 target(370.0f, 0.0f, 370.0f);
        const glm::vec3 before = World::navigation_offset(w.boat_position(), target);
        const glm::vec3 sea_before = w.sea_travel;
        rig.steps(1);
        const glm::vec3 p = w.boat_position();
        EXPECT_NEAR(p.x, c.expected.x, 0.02);
        EXPECT_NEAR(p.z, c.expected.z, 0.02);
        EXPECT_GE(p.x, -380.0f);
        EXPECT_LT(p.x, 380.0f);
        const glm::vec3 cam = w.camera->position() - p;
        // A camera left behind at the jump would be about 760 off, so the bound of 0.2 separates
        // the two outcomes clearly.
        EXPECT_NEAR(glm::length(cam - cam_offset), 0.0f, 0.2f) << "the camera keeps its offset";
        // The way to a fixed target changes by the step's travel only, never by the sea's side.
        const glm::vec3 after = World::navigation_offset(p, target);
        // The longest step is the corner's: 0.133 on both axes, about 0.189 together, which is
        // just inside the bound.
        EXPECT_LT(glm::length(after - before), 0.2f);
        // The sea's pattern travels by the jump, so it stays put under the boat.
        const glm::vec3 jump = sea_before - w.sea_travel;
        // The second term is where the boat is minus where it would be without wrapping. At the
        // east edge that is -379.967 - 380.033 = -760, so sea_travel has to grow by 760 on x. For
        // the inside case both sides are about zero.
        EXPECT_NEAR(glm::length(jump - (p - (c.start + c.velocity * float(DT)))), 0.0f, 0.05f);
    }
}

TEST(WorldWrap, TheRainJumpsWithTheBoatAndKeepsFallingAroundTheCamera) {
    Rig rig("menu", true);
    World& w = *rig.world;
    ASSERT_NE(w.component<game::WeatherParticles>(), nullptr);
    // This weather has to bring rain, which the check on the living drops below confirms before
    // anything is compared.
    w.voyage.weather = 2;
    w.boat->set_position({379.9f, 0.0f, 0.0f});
    w.update_camera(0.0);
    // The camera goes first and the rain view second, because the rain's box is placed from the
    // camera. In this order box_before is the settled offset between the two.
    w.update_rain_view(w.camera);
    game::WeatherParticles& rain = *w.component<game::WeatherParticles>();
    ASSERT_GT(rain.alive_count(), 0);
    const glm::vec3 box_before = rain.position() - w.camera->position();
    w.set_boat_velocity({8, 0, 0});
    rig.steps(1);
    // Everything after this depends on a crossing having happened; without it the checks would
    // pass on a boat that never jumped.
    ASSERT_LT(w.boat_position().x, 0.0f) << "the boat wrapped";
    EXPECT_NEAR(glm::length(rain.position() - w.camera->position() - box_before), 0.0f, 0.2f);
    // Every drop in the air is still within reach of the box around the camera, none left
    // behind on the far side of the sea.
    int near = 0;
    for (const auto& p : rain.particles()) {
        if (!p.alive) continue;
        const glm::vec3 d = p.pos - w.camera->position();
        // A drop that missed the jump would be about 760 away on x, far beyond this limit.
        EXPECT_LT(std::abs(d.x), 60.0f);
        EXPECT_LT(std::abs(d.z), 60.0f);
        ++near;
    }
    // Dead particles are skipped above, so with none alive the loop would check nothing. The count
    // rules out that empty pass.
    EXPECT_GT(near, 0);
}

TEST(WorldWrap, ABoatExactlyOnTheWestEdgeIsNotMoved) {
    Rig rig("menu", true);
    World& w = *rig.world;
    w.boat->set_position({-380.0f, 0.0f, 0.0f});
    const glm::vec3 cam = w.camera->position();
    // The bounds are applied directly instead of through a step, so no motion or camera update
    // mixes in and exact equality can be asked for. -380 is the end of the range that belongs to
    // the sea, so boat, camera and sea pattern must all stay.
    w.apply_world_bounds();
    EXPECT_EQ(w.boat_position(), glm::vec3(-380.0f, 0.0f, 0.0f));
    EXPECT_EQ(w.camera->position(), cam);
    EXPECT_EQ(w.sea_travel, glm::vec3(0.0f));
}

// --- driving -------------------------------------------------------------------------------

TEST(WorldDrive, TheDriveAxisFromTheNamedActions) {
    struct Case {
        std::vector<int> held;
        glm::vec2 axis;
    };
    // Forward and right together give (1, -1), which is scaled to length 1, so each part is
    // sqrt(0.5). Without that a diagonal would push harder than a single key. Opposite keys cancel
    // to zero, and that must stay zero rather than be divided by its own length.
    const float d = std::sqrt(0.5f);
    const Case cases[] = {
        {{World::CMD_FORWARD}, {0, -1}},
        {{World::CMD_FORWARD, World::CMD_RIGHT}, {d, -d}},
        {{World::CMD_FORWARD, World::CMD_BACK}, {0, 0}},
        {{World::CMD_LEFT}, {-1, 0}},
        {{}, {0, 0}},
    };
    for (const Case& c : cases) {
        Rig rig("menu", true);
        for (int k : c.held) rig.hold(k, true);
        const glm::vec2 a = rig.world->drive_axis();
        EXPECT_NEAR(a.x, c.axis.x, 1e-5);
        EXPECT_NEAR(a.y, c.axis.y, 1e-5);
        EXPECT_LE(glm::length(a), 1.0001f);
    }
}

TEST(WorldDrive, ForwardIsAwayFromTheCameraAndTheBowFollows) {
    Rig rig("menu", true);
    World& w = *rig.world;
    w.yaw = 0.0;  // the camera sits south of the boat, looking north
    // The bow starts about 57 degrees off the course so that it really has to turn. The small
    // drift in x checked below shows that the velocity follows the course, not the bow.
    w.set_boat_heading(1.0);
    rig.hold(World::CMD_FORWARD, true);
    const glm::vec3 start = w.boat_position();
    // At 3.5 units a second squared the limit of 6 is reached after about 1.7 seconds, so four
    // seconds leave time to settle both speed and heading.
    rig.steps(240);
    const glm::vec3 moved = w.boat_position() - start;
    EXPECT_LT(moved.z, -10.0f) << "north, away from the camera";
    EXPECT_NEAR(moved.x, 0.0f, 0.5f);
    EXPECT_NEAR(w.speed, 6.0, 0.01) << "the starter's speed";
    EXPECT_NEAR(w.boat_heading(), 0.0, 0.05) << "the bow turned toward the travel";
    EXPECT_EQ(w.sailing_state(), "航行中");
    // Dragging the camera round does not change the latched course.
    w.yaw = 2.0;
    rig.steps(30);
    EXPECT_NEAR(w.drive_yaw, 0.0, 1e-6);
}

TEST(WorldDrive, LeftAloneDrivesForwardWhileTurning) {
    Rig rig("menu", true);
    World& w = *rig.world;
    w.yaw = 0.0;
    rig.hold(World::CMD_LEFT, true);
    // One second at 1.05 rad/s turns the course by 1.05. In the same second an acceleration of 3.5
    // brings the speed well past the 2.0 asked for.
    rig.steps(60);
    EXPECT_GT(w.speed, 2.0);
    EXPECT_NEAR(w.drive_yaw, 1.05, 0.02) << "A turns the course left at 1.05 rad/s";
}

TEST(WorldDrive, BoostBrakeAndTheirStates) {
    Rig rig("menu", true);
    World& w = *rig.world;
    rig.hold(World::CMD_FORWARD, true);
    rig.hold(eng::key::SHIFT, true);
    // Five seconds are ample, since 9.0 at the boost acceleration of 5.2 takes about 1.7. The
    // checks that follow count on starting from exactly the top speed.
    rig.steps(300);
    EXPECT_NEAR(w.speed, 9.0, 0.01) << "boost: 1.5 x the limit";
    EXPECT_EQ(w.sailing_state(), "加速");
    rig.hold(World::CMD_FORWARD, false);
    rig.steps(1);
    EXPECT_NEAR(w.speed, 9.0 - 5.2 * DT, 1e-3) << "boost held without direction slows at 5.2";
    // Shift is still down, so the brake's 12 a second comes on top of the loss from the step
    // before. About 8.7 is left after this step, which the brake takes off in under a second; the
    // next 60 steps therefore end at rest.
    rig.hold(World::CMD_BRAKE, true);
    rig.steps(1);
    EXPECT_NEAR(w.speed, 9.0 - 5.2 * DT - 12.0 * DT, 1e-3);
    EXPECT_EQ(w.sailing_state(), "刹车中");
    rig.steps(60);
    EXPECT_EQ(w.sailing_state(), "已刹停");
    // With the speed at zero, the brake key alone decides between the stopped and the moored text.
    rig.hold(World::CMD_BRAKE, false);
    rig.steps(1);
    EXPECT_EQ(w.sailing_state(), "停泊") << "boost held at rest still reads at rest";
}

TEST(WorldDrive, StatusAndWaypointLines) {
    Rig rig("menu", true);
    World& w = *rig.world;
    // The speed is written without a step, since the text is worked out when asked for. 3.0 m/s is
    // 5.83 knots, shown with one decimal and padded to two digits before the point.
    w.speed = 3.0;
    EXPECT_EQ(w.status_text(), "05.8 节 · 航行中 · [C] 刹车");
    EXPECT_EQ(w.navigation_text(), "");
    w.voyage.has_waypoint = true;
    const glm::vec3 p = w.boat_position();
    struct Case {
        float d;
        const char* text;
    };
    // Arrival includes 7.0 itself. Beyond it the distance is cut, not rounded: 7.5 reads 007 and
    // 123.9 reads 123.
    for (const Case& c : {Case{7.0f, "航点  已到达"}, Case{7.5f, "航点  007 m"},
                          Case{123.9f, "航点  123 m"}}) {
        w.voyage.waypoint = p + glm::vec3(c.d, 0.0f, 0.0f);
        EXPECT_EQ(w.navigation_text(), c.text);
    }
    // Across the seam the waypoint is measured the short way.
    w.boat->set_position({375, 0, 0});
    w.voyage.waypoint = {-375, 0, 0};
    // The plain difference is -750, and adding 760 makes it 10.
    EXPECT_EQ(w.navigation_text(), "航点  010 m");
}

// The button the lessons and the key page name is the one that turns the camera.
TEST(WorldDrive, MouseOrbitAndWheelZoom) {
    Rig rig("menu", true);
    World& w = *rig.world;
    rig.settings->values.set("sensitivity", 2.0);
    const double yaw = w.yaw, pitch = w.pitch;
    eng::InputEvent down = eng::InputEvent::mouse_button(game::GameSettings::CAMERA_TURN_BUTTON, true, {10, 10});
    w.handle_input(down);
    EXPECT_TRUE(w.dragging);
    EXPECT_TRUE(w.drive_reference_active);
    eng::InputEvent move;
    move.type = eng::InputEvent::Type::MOUSE_MOTION;
    move.relative = {10, 5};
    w.handle_input(move);
    // Yaw falls by 0.006 per pixel times the sensitivity: 10 pixels at 2.0 turn it by 0.12. Pitch
    // moves the other way, 0.004 * 5 * 2 = 0.04 upward.
    EXPECT_NEAR(w.yaw, yaw - 0.006 * 10 * 2, 1e-9);
    EXPECT_NEAR(w.pitch, pitch + 0.004 * 5 * 2, 1e-9);
    // Unclamped, this drag would add 0.004 * 1000 * 2 = 8 radians. The clamp stores the limit
    // itself, so exact equality holds.
    move.relative = {0, 1000};
    w.handle_input(move);
    EXPECT_EQ(w.pitch, World::MAX_PITCH);
    eng::InputEvent up = eng::InputEvent::mouse_button(game::GameSettings::CAMERA_TURN_BUTTON, false, {10, 10});
    w.handle_input(up);
    EXPECT_FALSE(w.dragging);
    eng::InputEvent wheel;
    wheel.type = eng::InputEvent::Type::WHEEL;
    wheel.wheel = {0, 1};
    w.handle_input(wheel);
    EXPECT_EQ(w.distance, 50.0);
    // More notches than the range needs, so the zoom has to stop on its limit; the same goes for
    // the way out below.
    for (int i = 0; i < 20; ++i) w.handle_input(wheel);
    EXPECT_EQ(w.distance, World::MIN_DISTANCE);
    wheel.wheel = {0, -1};
    for (int i = 0; i < 40; ++i) w.handle_input(wheel);
    EXPECT_EQ(w.distance, World::MAX_DISTANCE);
}

// --- supplies and hull ---------------------------------------------------------------------

TEST(WorldSupplies, SpeedFuelAndAccelerationRates) {
    struct Case {
        const char* boat;
        double hull;
        int engine;
        double speed, fuel_full, fuel_boost;
    };
    // Down to a hull of 85 nothing is lost. Below that both factors run in a straight line to
    // their worst value at 0: speed to 0.35, fuel use to 2.8. At 42.5, half of 85, they are 0.35 +
    // 0.65 / 2 = 0.675 and 1 + 1.8 / 2 = 1.9. Boost multiplies the fuel rate by 2.5, and the
    // better engine raises the limit by a quarter.
    const Case cases[] = {
        {"starter", 100, 0, 6.0, 0.108, 0.27},
        {"starter", 85, 0, 6.0, 0.108, 0.27},
        {"starter", 42.5, 0, 6.0 * 0.675, 0.108 * 1.9, 0.27 * 1.9},
        {"starter", 0, 0, 6.0 * 0.35, 0.108 * 2.8, 0.27 * 2.8},
        {"starter", 100, 1, 7.5, 0.135, 0.3375},
        {"swift", 100, 0, 12.0, 0.216, 0.54},
    };
    for (const Case& c : cases) {
        Rig rig("menu", true);
        World& w = *rig.world;
        w.voyage.active_boat_id = c.boat;
        w.voyage.hull = c.hull;
        w.voyage.engine_level = c.engine;
        const double limit = w.sailing_speed();
        EXPECT_NEAR(limit, c.speed, 1e-9) << c.boat << " " << c.hull;
        // The rate depends on the speed relative to the current limit. The half-damaged starter at
        // its own limit of 4.05 therefore burns 0.108 * 1.9, with no discount for being slower.
        EXPECT_NEAR(w.sailing_fuel_rate(false, limit), c.fuel_full, 1e-9);
        EXPECT_NEAR(w.sailing_fuel_rate(true, limit * 1.5), c.fuel_boost, 1e-9);
        // Without forward speed nothing burns, even with boost on, and a negative speed must not
        // refill the tank.
        EXPECT_EQ(w.sailing_fuel_rate(true, 0.0), 0.0);
        EXPECT_EQ(w.sailing_fuel_rate(false, -1.0), 0.0);
    }
    Rig rig("menu", true);
    World& w = *rig.world;
    EXPECT_EQ(w.sailing_acceleration(false), 3.5);
    EXPECT_EQ(w.sailing_acceleration(true), 5.2);
    w.voyage.active_boat_id = "swift";
    EXPECT_EQ(w.sailing_acceleration(false), 6.0);
    EXPECT_EQ(w.sailing_acceleration(true), 9.0);
}

TEST(WorldSupplies, FuelBurnsWhileSailingAndNotAtRest) {
    Rig rig("menu", true);
    World& w = *rig.world;
    rig.steps(60);
    EXPECT_EQ(w.voyage.fuel, 100.0);
    rig.hold(World::CMD_FORWARD, true);
    // Gets the boat to its limit first, so that the second measured next burns at the steady full
    // rate.
    rig.steps(240);
    const double f = w.voyage.fuel;
    rig.steps(60);
    EXPECT_NEAR(f - w.voyage.fuel, 0.108, 1e-3);
    // The forward key stays down, so the loss of speed can only come from the empty tank.
    w.voyage.fuel = 0.0;
    rig.steps(120);
    EXPECT_LT(w.speed, 6.0) << "without fuel the boat only coasts down";
}

TEST(WorldSupplies, CapacityAndHullDamage) {
    Rig rig("menu", true);
    World& w = *rig.world;
    EXPECT_EQ(w.supply_capacity("scrap"), 999.0);
    EXPECT_EQ(w.supply_capacity("fuel"), 100.0);
    EXPECT_EQ(w.supply_capacity("medicines"), 100.0);
    struct Case {
        bool plates;
        double value, damage, max;
    };
    // The maximum is the base minus the damage, with a base of 100, or 135 with plates. Damage is
    // held between 0 and base - 25, so 200 becomes 75 or 110 and the maximum never falls below 25
    // here. A damage of 10 with plates leaves 125. NaN counts as no damage.
    for (const Case& c : {Case{false, 200, 75, 25}, Case{true, 200, 110, 25},
                          Case{false, -5, 0, 100}, Case{true, 10, 10, 125},
                          Case{false, NAN, 0, 100}}) {
        w.voyage.reinforced_plates = c.plates;
        w.voyage.hull = 100.0;
        w.restore_hull_damage(c.value);
        EXPECT_EQ(w.voyage.hull_damage, c.damage) << c.value;
        EXPECT_EQ(w.voyage.hull_max, c.max);
        EXPECT_EQ(w.supply_capacity("hull"), c.max);
        // A lowered maximum pulls the hull down with it, but a raised one does not repair: with
        // plates the hull stays at 100 of 125.
        EXPECT_EQ(w.voyage.hull, std::min(100.0, c.max));
        EXPECT_EQ(w.hud.resource_bar("船体")->max_value(), c.max);
    }
    w.set_supply("fuel", 250.0);
    EXPECT_EQ(w.voyage.fuel, 100.0) << "supplies are written within their capacity";
    w.set_supply("hunger", -4.0);
    EXPECT_EQ(w.voyage.hunger, 0.0);
}

TEST(WorldSupplies, DrainStopsAtZero) {
    Rig rig("menu", true);
    LoggedWorld& w = *rig.world;
    rig.steps(1);
    EXPECT_NEAR(w.voyage.hunger, 100.0 - 0.0075 * DT, 1e-12);
    EXPECT_NEAR(w.voyage.thirst, 100.0 - 0.0116666667 * DT, 1e-12);
    // One step takes 0.0075 / 60 = 0.000125, more than is left, so an unchecked subtraction would
    // end below zero.
    w.voyage.hunger = 0.0001;
    rig.steps(1);
    EXPECT_EQ(w.voyage.hunger, 0.0);
}

TEST(WorldSupplies, HullWarningsAtTheirThresholds) {
    struct Case {
        std::vector<double> hulls;
        int level;
        const char* shown;  // the last notice, "" for none
    };
    // 70 itself gives no warning, while 35 already counts as the second level. Going from 80 to 30
    // passes over the first warning. In the last case the level falls back to 0 but the notice
    // stays, because recovering writes nothing.
    const Case cases[] = {
        {{70.0}, 0, ""},
        {{69.9}, 1, "船体破损，船舱开始渗水"},
        {{35.0}, 2, "船舱严重进水！"},
        {{80.0, 30.0}, 2, "船舱严重进水！"},
        {{60.0, 60.0}, 1, "船体破损，船舱开始渗水"},
        {{30.0, 90.0}, 0, "船舱严重进水！"},
    };
    for (const Case& c : cases) {
        Rig rig("menu", true);
        World& w = *rig.world;
        w.hud.event_label->set_text("");
        for (double h : c.hulls) {
            w.voyage.hull = h;
            w.update_hull_warning();
        }
        EXPECT_EQ(w.hull_warning_level, c.level);
        EXPECT_EQ(w.hud.event_label->text(), c.shown);
    }
    // A repair lifts the level, so the next drop warns again.
    Rig rig("menu", true);
    World& w = *rig.world;
    w.voyage.hull = 60.0;
    w.update_hull_warning();
    // The same text is expected again at the end, so the label is emptied to prove that it was
    // written anew.
    w.hud.event_label->set_text("");
    w.voyage.hull = 90.0;
    w.update_hull_warning();
    w.voyage.hull = 60.0;
    w.update_hull_warning();
    EXPECT_EQ(w.hud.event_label->text(), "船体破损，船舱开始渗水");
}

TEST(WorldSupplies, NightDriftwoodOncePerSlot) {
    Rig rig("menu", true);
    World& w = *rig.world;
    double roll = 0.3;
    // The lambda holds roll by reference, so changing the variable changes what the world draws
    // from then on.
    w.random_unit = [&] { return roll; };
    w.voyage.night = true;
    // A day has eight slots of three hours, and 21.5 / 3 falls in slot 7. The stored number runs
    // on over the days as (day - 1) * 8 + slot, so the same hour on day 2 gives 15.
    w.voyage.world_time = 21.5 / 24.0;  // 21:30, slot 7 of day 1
    rig.steps(1);
    EXPECT_EQ(w.voyage.scrap, 3);
    EXPECT_EQ(w.voyage.night_event_day, 7);
    EXPECT_EQ(w.hud.event_label->text(), "晚风里捡到漂流木，废料 +1");
    rig.steps(10);
    EXPECT_EQ(w.voyage.scrap, 3) << "one roll per slot";
    w.voyage.day_number = 2;
    roll = 0.45;
    rig.steps(1);
    EXPECT_EQ(w.voyage.scrap, 3) << "0.45 misses";
    // The slot is marked as used even though the roll missed, so a miss is not rolled again on the
    // next step.
    EXPECT_EQ(w.voyage.night_event_day, 15);
    w.voyage.night = false;
    w.voyage.day_number = 3;
    w.voyage.world_time = w.voyage.daylight_time = 0.5;  // noon
    // Zero would be a hit at night, and the new day brings an unused slot. Only the daylight can
    // keep the scrap at 3.
    roll = 0.0;
    rig.steps(1);
    EXPECT_EQ(w.voyage.scrap, 3) << "no driftwood by day";
    w.voyage.scrap = 999;
    w.voyage.night = true;
    rig.steps(1);
    EXPECT_EQ(w.voyage.scrap, 999);
}

TEST(WorldSupplies, TheEventNoticeCountsRunningTimeOnly) {
    Rig rig("menu", true);
    LoggedWorld& w = *rig.world;
    w.show_event("第一条");
    w.show_event("第二条");
    EXPECT_EQ(w.hud.event_label->text(), "第二条");
    EXPECT_TRUE(w.hud.event_label->is_visible());
    rig.steps(120);
    w.busy = true;  // a panel holds the world: the notice stays
    rig.steps(600);
    EXPECT_TRUE(w.hud.event_label->is_visible());
    w.busy = false;
    // 120 steps ran before the pause, so this makes 239, just short of four seconds. Two more make
    // 241, just past. The 600 steps spent busy must not count, and stopping on either side of 240
    // avoids resting on rounding.
    rig.steps(119);
    EXPECT_TRUE(w.hud.event_label->is_visible());
    rig.steps(2);
    EXPECT_FALSE(w.hud.event_label->is_visible());
}

TEST(WorldSupplies, TheSurvivalLineAndTheHullTooltip) {
    Rig rig("menu", true);
    World& w = *rig.world;
    w.voyage.fuel = 99.9;
    w.voyage.hunger = 7.2;
    w.voyage.thirst = 100;
    w.voyage.hull = 42.5;
    rig.steps(1);
    // Values are cut to whole numbers: 99.9 reads 099 and 42.5 reads 042. Thirst starts at 100,
    // but the one step drains a little, so it reads 099 too.
    EXPECT_EQ(w.hud.survival_label->text(), "燃料 099  饥饿 007  饮水 099  船体 042  废料 02");
    w.voyage.hull = 100.0;
    rig.steps(600);  // the water of the damaged hull drains away
    EXPECT_EQ(w.hull_status_tooltip(),
              "船体 100% · 积水 0%\n航速 100% · 油耗 ×1.0 · X 修缮\n"
              "耐久归零将遇险返航：损失 50% 银币、70% 渔获。");
    eng::ProgressBar* bar = w.hud.resource_bar("船体");
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->tooltip_text(), "船体 100 / 100 · 积水 0%");
    EXPECT_NE(w.hud.survival_label->text().find("船体 100  废料 02"), std::string::npos);
    w.voyage.hull = 42.5;
    // The tooltip is built on request and needs no step. Unlike the label it rounds: the speed
    // factor 0.675 shows as 68%.
    EXPECT_NE(w.hull_status_tooltip().find("航速 68% · 油耗 ×1.9"), std::string::npos);
    // Both follow each change the next step shows, and only what is shown counts.
    w.voyage.scrap = 5;
    w.voyage.fuel = 50.4;
    rig.steps(1);
    EXPECT_NE(w.hud.survival_label->text().find("燃料 050"), std::string::npos);
    EXPECT_NE(w.hud.survival_label->text().find("船体 042  废料 05"), std::string::npos);
    // rfind with position 0 only matches at the very start, so this asks whether the tooltip
    // begins with the text.
    EXPECT_EQ(bar->tooltip_text().rfind("船体 42 / 100", 0), 0u);
    // 50.4 and 50.6 both show as 050, so the label must not round up between them.
    w.voyage.fuel = 50.6;
    rig.steps(1);
    EXPECT_NE(w.hud.survival_label->text().find("燃料 050"), std::string::npos);
    w.voyage.fuel = 12.0;
    rig.steps(1);
    EXPECT_NE(w.hud.survival_label->text().find("燃料 012"), std::string::npos);
}

TEST(WorldSupplies, ReturnToPort) {
    Rig rig("menu", true);
    World& w = *rig.world;
    w.boat->set_position({200, 0, 200});
    w.set_boat_velocity({3, 0, 0});
    // Camera and flags are set away from their port values, so that a reset left out of
    // return_to_port would show.
    w.yaw = 0.3;
    w.pitch = 1.0;
    w.distance = 20.0;
    w.dragging = w.drive_reference_active = w.voyage.has_waypoint = true;
    w.voyage.waypoint = {5, 0, 6};
    w.speed = 3.0;
    w.return_to_port();
    EXPECT_EQ(w.boat_position(), World::SPAWN);
    EXPECT_EQ(w.boat_velocity(), glm::vec3(0.0f));
    EXPECT_NEAR(w.yaw, World::SPAWN_HEADING, 1e-9);
    EXPECT_EQ(w.pitch, 0.56);
    EXPECT_EQ(w.distance, 54.0);
    EXPECT_FALSE(w.dragging || w.drive_reference_active || w.voyage.has_waypoint);
    EXPECT_EQ(w.voyage.waypoint, glm::vec3(5, 0, 6)) << "the waypoint itself is kept";
    EXPECT_EQ(w.speed, 3.0) << "the callers stop the boat";
}

// --- fishing spots -------------------------------------------------------------------------

TEST(WorldSpots, FiveRingsTurnAndBobOnTheRunningClock) {
    Rig rig("menu", true);
    World& w = *rig.world;
    ASSERT_EQ(w.hud.fish_markers.size(), 5u);
    for (size_t i = 0; i < 5; ++i) {
        const glm::vec3 p = w.hud.fish_markers[i]->position();
        EXPECT_EQ(p.x, World::REGIONS[i].fish.x);
        EXPECT_EQ(p.z, World::REGIONS[i].fish.z);
        EXPECT_NEAR(p.y, 0.12, 1e-6);
        EXPECT_EQ(w.hud.fish_markers[i]->child_count(), 5u) << "five ripples";
    }
    // Through the engine's fixed tick, as the game runs it.
    for (int i = 0; i < 90; ++i) rig.tree.advance(DT);
    const double t = w.clock;
    EXPECT_NEAR(t, 1.5, 1e-9);
    for (eng::MeshInstance3D* ring : w.hud.fish_markers) {
        EXPECT_NEAR(ring->position().y, 0.12 + 0.035 * std::sin(t), 1e-5);
        EXPECT_NEAR(ring->rotation().y, t * 0.12, 1e-5);
    }
    // Under the title menu they stand still.
    w.set_flag("menu_active", true);
    for (int i = 0; i < 30; ++i) rig.tree.advance(DT);
    // t is still the clock from before the menu opened, so any turning during these 30 ticks would
    // show as a difference.
    EXPECT_NEAR(w.hud.fish_markers[0]->rotation().y, t * 0.12, 1e-5);
}

// --- texts that name keys ------------------------------------------------------------------

TEST(WorldKeys, TextsFollowARebinding) {
    Rig rig("menu", true);
    World& w = *rig.world;
    game::GameSettings& s = *rig.settings;
    EXPECT_EQ(w.hud.save_button->text(), "存档 · F5");
    EXPECT_EQ(w.photo_shortcut_hint(), "相机 · F7 / 截图 F12 / 录像 F10");
    // bind_key returns an empty text when it accepts a key and a non-empty one when it refuses. F5
    // and F7 are passed as command numbers here, the same way as the CMD_ constants.
    ASSERT_EQ(s.bind_key(World::CMD_BRAKE, 0, 'V'), "");
    ASSERT_EQ(s.bind_key(World::CMD_REPAIR, 0, 'K'), "");
    ASSERT_EQ(s.bind_key(eng::key::F5, 0, eng::key::F5 + 1), "");
    ASSERT_EQ(s.bind_key(eng::key::F7, 0, eng::key::F1 + 3), "");
    rig.steps(1);
    EXPECT_NE(w.hud.status_label->text().find("[V] 刹车"), std::string::npos);
    EXPECT_NE(w.hull_status_tooltip().find("K 修缮"), std::string::npos);
    EXPECT_EQ(w.hud.save_button->text(), "存档 · F6") << "changed at the rebinding itself";
    EXPECT_EQ(w.photo_shortcut_hint(), "相机 · F4 / 截图 F12 / 录像 F10");
    // A refused rebinding leaves the texts as they were.
    EXPECT_NE(s.bind_key(World::CMD_REPAIR, 0, 'V'), "");
    rig.steps(1);
    EXPECT_NE(w.hud.status_label->text().find("[V] 刹车"), std::string::npos);
    s.reset_bindings(false);
}

TEST(WorldKeys, DrivingFollowsARebindingThroughKeyEvents) {
    Rig rig("menu", true);
    World& w = *rig.world;
    ASSERT_EQ(rig.settings->bind_key(World::CMD_FORWARD, 0, 'I'), "");
    // Both key slots of the command are replaced, so that W is left in neither.
    ASSERT_EQ(rig.settings->bind_key(World::CMD_FORWARD, 1, 'O'), "");
    rig.input().feed(eng::InputEvent::key('W', true));
    rig.steps(30);
    EXPECT_LT(w.speed, 0.01) << "the old key no longer drives";
    // W is let go before the new key goes down, so the speed gained next can only come from I.
    rig.input().feed(eng::InputEvent::key('W', false));
    rig.input().feed(eng::InputEvent::key('I', true));
    rig.steps(30);
    EXPECT_GT(w.speed, 1.0);
    rig.input().feed(eng::InputEvent::key('I', false));
    rig.settings->reset_bindings(false);
}

}  // namespace

// --- touch driving -------------------------------------------------------------------------

namespace {

// A rig for touch steering. The base class sets up the world first; the controls are then started
// in their touch preview mode and handed to the tree, which owns them from there.
struct TouchRig : Rig {
    TouchRig() : Rig("menu", true) {
        auto mc = std::make_unique<game::MobileControls>();
        mc->start(eng::CommandLine(std::vector<std::string>{"--", "--touch-preview"}));
        tree.register_service(game::MobileControls::SERVICE_NAME, std::move(mc));
    }
    // Presses a named action with a strength, as a partly pushed stick would. It stays pressed
    // until the test releases it.
    void stick(int command, float strength) {
        input().press(game::GameSettings::action(command), strength);
    }
};

TEST(WorldTouch, TheRudderNeedsWayAndPullingBackBrakesThenBacksUp) {
    TouchRig rig;
    World& w = *rig.world;
    rig.stick(World::CMD_RIGHT, 1.0f);
    const double h0 = w.boat_heading();
    rig.steps(60);
    EXPECT_NEAR(w.boat_heading(), h0, 1e-6) << "no effect on a boat at rest";
    rig.input().release(game::GameSettings::action(World::CMD_RIGHT));
    rig.stick(World::CMD_FORWARD, 1.0f);
    rig.steps(240);
    EXPECT_NEAR(w.speed, 6.0, 0.01);
    rig.input().release(game::GameSettings::action(World::CMD_FORWARD));
    rig.stick(World::CMD_BACK, 1.0f);
    rig.steps(1);
    EXPECT_NEAR(w.speed, 6.0 - 12.0 * DT, 1e-3) << "against the motion: the brake";
    // From 6.0 the brake needs about half a second to stop the boat, and the rest of the four
    // seconds is enough to reach the steady speed astern.
    rig.steps(240);
    const double h = w.boat_heading();
    // Heading 0 points along -z, which gives this bow vector. The speed is positive astern as
    // well, so the direction has to be read from the velocity.
    const glm::vec3 bow(-std::sin(h), 0.0f, -std::cos(h));
    EXPECT_LT(glm::dot(w.boat_velocity(), bow), 0.0f) << "then astern";
    EXPECT_NEAR(w.speed, 0.4 * 6.0, 0.01) << "at 40 % of the limit";
}

TEST(WorldTouch, ReleasingTheThrottleCoastsDownAtLeastAtFourAndAHalf) {
    TouchRig rig;
    World& w = *rig.world;
    rig.stick(World::CMD_FORWARD, 1.0f);
    rig.steps(240);
    rig.input().release(game::GameSettings::action(World::CMD_FORWARD));
    // With keys, left alone drives the boat forward. On touch it must only steer, so the boat
    // loses 4.5 * DT = 0.075 in the step.
    rig.stick(World::CMD_LEFT, 0.5f);  // steering only, no throttle
    rig.steps(1);
    EXPECT_NEAR(w.speed, 6.0 - 4.5 * DT, 1e-3);
    EXPECT_EQ(w.status_text().find("刹车"), std::string::npos) << "no brake key on touch";
}

}  // namespace

namespace {

// The repair and rest keys go to the activities aboard, the storage key to the warehouse, each
// once a press, through the commands those components joined.
TEST(WorldInput, ActivityKeysReachTheComponentsThatJoinedThem) {
    Rig rig("menu", true);
    LoggedWorld& w = *rig.world;
    struct Case {
        int key;
        const char* hook;
    };
    const Case cases[] = {
        {World::CMD_REPAIR, "repair_boat"},
        {World::CMD_REST, "rest_aboard"},
        {World::CMD_WAREHOUSE, "open_storage"},
    };
    // Logging starts after the setup, so hooks called while the world was built are not counted.
    // The log is not cleared between the cases, because each counts only its own hook's name.
    w.log_on = true;
    for (const Case& c : cases) {
        eng::InputEvent ev = eng::InputEvent::key(c.key, true);
        w.handle_input(ev);
        EXPECT_EQ(std::count(w.log.begin(), w.log.end(), c.hook), 1) << c.hook;
    }
}

}  // namespace

namespace {

// The fishing key and button start fishing, Esc ends it and the step runs it through the fishing
// side the world finds in its table; without one the same presses and steps do nothing.
TEST(WorldInput, FishingGoesThroughTheFishingSideWhileOneIsThere) {
    Rig rig("menu", true);
    LoggedWorld& w = *rig.world;
    ASSERT_NE(w.hud.fish_button, nullptr);
    eng::InputEvent fish = eng::InputEvent::key(World::CMD_FISH, true);
    eng::InputEvent esc = eng::InputEvent::key(eng::key::ESCAPE, true);
    auto press_and_step = [&] {
        w.handle_input(fish);
        w.hud.fish_button->press();
        w.handle_input(esc);
        // Set by hand after Esc, so that the step has fishing to run whatever the presses before
        // it did.
        w.fishing = true;
        w.physics_step(DT);
    };
    w.log_on = true;
    press_and_step();
    EXPECT_EQ(w.angling.starts, 2);
    EXPECT_EQ(w.angling.finishes, 1);
    EXPECT_EQ(std::count(w.log.begin(), w.log.end(), "update_fishing"), 1);
    // The counters in angling are kept while the log is cleared. On the second round unchanged
    // counters and an empty count therefore both mean that nothing was called.
    w.components.remove<game::FishingAboard>();
    w.log.clear();
    press_and_step();
    EXPECT_EQ(w.angling.starts, 2);
    EXPECT_EQ(w.angling.finishes, 1);
    EXPECT_EQ(std::count(w.log.begin(), w.log.end(), "update_fishing"), 0);
    EXPECT_TRUE(w.fishing);
}

}  // namespace
