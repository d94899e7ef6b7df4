// The world build in its order with the components that do not exist yet, the title-menu
// decision and the main loop's order of work.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "world/developer_switches.h"
#include "world_fixture.h"

namespace {

constexpr double DT = 1.0 / 60.0;
using game::World;
using world_test::LoggedWorld;
using world_test::Rig;

TEST(WorldBuild, RunsTheTableInOrderAndRecordsWhatWasMade) {
    eng::SceneTree tree{true};
    auto owned = std::make_unique<LoggedWorld>();
    owned->adopt_scene(world_test::small_scene());
    LoggedWorld* w = owned.get();
    // What each step sees, recorded by the signals as they come.
    std::vector<std::string> trace;
    bool hud_seen = false, rings_seen = false;
    w->step_done.connect([&](const std::string& name) {
        trace.push_back(name);
        EXPECT_TRUE(w->voyage.menu_active) << "the title-menu flag holds through the build";
        hud_seen = hud_seen || name == "hud";
        rings_seen = rings_seen || name == "fishing_spots";
        EXPECT_EQ(w->hud.root != nullptr, hud_seen) << name;
        EXPECT_EQ(w->hud.fish_markers.size(), rings_seen ? 5u : 0u) << name;
        if (name == "home_island") {
            EXPECT_NE(w->find_child("HomeIsland", false), nullptr) << "it stands at its step";
        }
    });
    w->build_finished.connect([&] { trace.push_back("built"); });
    w->menu_decided.connect([&] { trace.push_back("menu decided"); });
    tree.set_scene_now(std::move(owned));
    ASSERT_EQ(trace.size(), w->build_trace.size() + 1) << "the build runs on entering the tree";
    EXPECT_EQ(trace.back(), "built") << "the menu decision waits for the deferred call";
    tree.advance(0.0);
    EXPECT_EQ(trace.back(), "menu decided");
    for (size_t i = 0; i < w->build_trace.size(); ++i) {
        EXPECT_EQ(trace[i], w->build_trace[i].name);
        EXPECT_EQ(w->build_record(trace[i]), &w->build_trace[i]) << "names are unique";
    }
    EXPECT_EQ(w->build_record("no such step"), nullptr);
    // Each component step registered its component; the world's own steps count as made.
    for (const char* name : {"menu_active", "home_island", "impact", "hud", "stern_wake",
                             "fishing_spots", "fleet", "rain", "hull_feedback", "residents",
                             "curved_world", "engine", "menu_decision"}) {
        const World::BuildRecord* r = w->build_record(name);
        ASSERT_NE(r, nullptr) << name;
        EXPECT_TRUE(r->made) << name;
    }
    EXPECT_EQ(w->voyage.weather, 1);
    EXPECT_NEAR(w->boat_position().x, World::SPAWN.x, 1e-4);
    EXPECT_NEAR(w->boat_position().z, World::SPAWN.z, 1e-4);
    EXPECT_NEAR(w->boat_heading(), World::SPAWN_HEADING - 2.0 * M_PI, 1e-4);
}

// The table's made-check reads the component table, so a component freed after its step
// reads absent again instead of leaving a dangling pointer.
TEST(WorldComponents, FindsByTypeAndForgetsAFreedNode) {
    Rig rig("menu", true);
    LoggedWorld& w = *rig.world;
    game::SternWake* wake = w.component<game::SternWake>();
    ASSERT_NE(wake, nullptr);
    EXPECT_EQ(w.component<game::SternWake>(), wake);
    struct NeverBuilt;  // only declared, as a later component is where it is looked up
    EXPECT_EQ(w.component<NeverBuilt>(), nullptr) << "never registered";
    wake->queue_free();
    rig.tree.advance(0.0);
    EXPECT_EQ(w.component<game::SternWake>(), nullptr);
    EXPECT_FALSE(w.has<game::SternWake>());
    // A second registration of a type replaces the first.
    game::WorldComponents table;
    int a = 1, b = 2;
    table.add(a);
    table.add(b);
    EXPECT_EQ(table.size(), 1u);
    EXPECT_EQ(table.get<int>(), &b);
    table.remove<int>();
    EXPECT_EQ(table.get<int>(), nullptr);
    // A node registered under an interface it implements is forgotten under it too.
    struct Face {
        virtual ~Face() = default;
        virtual int answer() const = 0;
    };
    struct Part : eng::Node, Face {
        int answer() const override { return 7; }
    };
    auto* part = w.add_child<Part>();
    w.components.add_as<Face>(*part);
    ASSERT_NE(w.component<Face>(), nullptr);
    EXPECT_EQ(w.component<Face>()->answer(), 7);
    EXPECT_EQ(w.component<Part>(), nullptr) << "registered under the interface only";
    part->queue_free();
    rig.tree.advance(0.0);
    EXPECT_EQ(w.component<Face>(), nullptr);
}

// A component joins the phases through its node: it runs at its point while it lives, what
// joins during a step runs from the next one, and a freed one neither runs nor holds.
TEST(WorldPhases, AJoinedComponentRunsWhileItLives) {
    Rig rig("menu", true);
    LoggedWorld& w = *rig.world;
    auto* part = w.add_child<eng::Node>("Part");
    int runs = 0, late = 0, holds = 0;
    std::vector<glm::vec3> shifts;
    w.phases.join_step(part, game::StepPoint::AFTER_MOVE, [&](double) {
        if (++runs == 1)
            w.phases.join_step(part, game::StepPoint::AFTER_MOVE, [&](double) { ++late; });
    });
    w.phases.join_hold(part, [&] { return ++holds > 6; });
    w.phases.wrap_shift.connect(part, [&](const glm::vec3& d) { shifts.push_back(d); });
    rig.steps(1);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(late, 0) << "joined during the step";
    rig.steps(1);
    EXPECT_EQ(runs, 2);
    EXPECT_EQ(late, 1);
    // Each step asks the hold at its three checks; the first true ends the step there.
    EXPECT_EQ(holds, 6);
    const double clock = w.clock;
    rig.steps(1);
    EXPECT_EQ(w.clock, clock) << "held from the first check on";
    EXPECT_EQ(runs, 2);
    part->queue_free();
    rig.tree.advance(0.0);
    // Crossing the sea's edge shifts the world; the freed part hears nothing of it.
    w.set_boat_velocity(glm::vec3(0.0f));
    w.boat->set_position({World::WORLD_LIMIT + 5.0f, 0.0f, 0.0f});
    rig.steps(1);
    EXPECT_GT(w.clock, clock) << "a freed component holds nothing";
    EXPECT_LT(w.boat_position().x, World::WORLD_LIMIT);
    EXPECT_EQ(runs, 2);
    EXPECT_TRUE(shifts.empty());
    // A live listener hears the shift the world made.
    auto* other = w.add_child<eng::Node>("Other");
    w.phases.wrap_shift.connect(other, [&](const glm::vec3& d) { shifts.push_back(d); });
    const glm::vec3 before(World::WORLD_LIMIT + 5.0f, 0.0f, 0.0f);
    w.boat->set_position(before);
    rig.steps(1);
    ASSERT_EQ(shifts.size(), 1u);
    EXPECT_NEAR(shifts[0].x, w.boat_position().x - before.x, 0.01f);
}

// A key command goes to the last live component that joined it, once; a freed one gives it
// back to the one before, and a command nobody joined is refused.
TEST(WorldPhases, ACommandGoesToItsLastLiveJoiner) {
    Rig rig("menu", true);
    LoggedWorld& w = *rig.world;
    auto* first = w.add_child<eng::Node>("First");
    auto* second = w.add_child<eng::Node>("Second");
    std::vector<std::string> heard;
    w.phases.join_command(first, World::CMD_EAT, [&] { heard.push_back("first"); });
    w.phases.join_command(second, World::CMD_EAT, [&] { heard.push_back("second"); });
    EXPECT_TRUE(w.phases.command(World::CMD_EAT));
    EXPECT_EQ(heard, (std::vector<std::string>{"second"}));
    second->queue_free();
    rig.tree.advance(0.0);
    EXPECT_TRUE(w.phases.command(World::CMD_EAT));
    EXPECT_EQ(heard, (std::vector<std::string>{"second", "first"}));
    first->queue_free();
    rig.tree.advance(0.0);
    EXPECT_FALSE(w.phases.command(World::CMD_EAT));
    EXPECT_EQ(heard.size(), 2u);
}

// The developer tools reach the loop through the component table: without them the boost is
// the world's own and an empty tank stops the boat; with infinite boost it runs on empty.
TEST(WorldLoop, TheDeveloperSwitchesComeFromTheComponentTable) {
    struct Tools : game::DeveloperSwitches {
        bool active(std::string_view flag) const override { return flag == "infinite_boost"; }
        double boost_multiplier(bool held) const override { return held ? 4.0 : 1.0; }
        int forced_weather() const override { return 2; }
    };
    for (const bool tools_on : {false, true}) {
        SCOPED_TRACE(tools_on ? "with the tools" : "without");
        Tools tools;  // outlives the world
        Rig rig("menu", true);
        LoggedWorld& w = *rig.world;
        if (tools_on) w.components.add_as<game::DeveloperSwitches>(tools);
        w.voyage.fuel = 0.0;
        rig.hold(World::CMD_FORWARD, true);
        rig.steps(60);
        rig.hold(World::CMD_FORWARD, false);
        EXPECT_EQ(w.speed > 0.5, tools_on) << "only infinite boost drives an empty tank";
        EXPECT_EQ(w.voyage.fuel, 0.0);
        w.voyage.weather_clock = World::WEATHER_SECONDS - 0.01;
        rig.steps(2);
        if (tools_on) {
            EXPECT_EQ(w.voyage.weather, 2) << "the forced weather holds";
        }
    }
}

TEST(WorldBuild, FlagsAreRealBoolsMirroredForTheShell) {
    Rig rig("menu", false, false, false);
    World& w = *rig.world;
    EXPECT_TRUE(w.voyage.menu_active);
    EXPECT_TRUE(w.meta_flag("menu_active")) << "the shell's hotkeys read the node flag";
    EXPECT_TRUE(w.has_meta("photo_active"));
    EXPECT_FALSE(w.meta_flag("photo_active"));
    EXPECT_TRUE(w.menu_active()) << "nothing is saved under the title menu";
    w.set_flag("photo_active", true);
    EXPECT_TRUE(w.voyage.photo_active);
    EXPECT_TRUE(w.meta_flag("photo_active"));
    EXPECT_EQ(rig.settings->world(), &w) << "the build attaches the world to the settings";
}

TEST(WorldMenu, TheDecisionByLaunchModeAndSwitches) {
    struct Case {
        const char* name;
        const char* mode;
        bool script, test;
        bool entered;  // enter_voyage ran (voyage_started, a save)
        int title_menus;
    };
    const Case cases[] = {
        {"menu: the title menu's branch enters the voyage", "menu", false, false, true, 1},
        {"new: straight into the voyage", "new", false, false, true, 0},
        {"load: straight into the voyage", "load", false, false, true, 0},
        {"--script skips the menu", "menu", true, false, false, 0},
        {"--test skips the menu", "menu", false, true, false, 0},
        {"new beats --test", "new", false, true, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rig rig(c.mode, c.script, c.test);
        LoggedWorld& w = *rig.world;
        EXPECT_FALSE(w.voyage.menu_active);
        EXPECT_FALSE(w.meta_flag("menu_active"));
        EXPECT_TRUE(w.fixed_step_enabled());
        EXPECT_EQ(rig.settings->launch_mode, "menu") << "the mode goes back to menu";
        EXPECT_EQ(w.title_menus, c.title_menus);
        EXPECT_EQ(w.voyage.story.value("voyage_started", false), c.entered);
        EXPECT_EQ(w.saves, c.entered ? 1 : 0);
        EXPECT_TRUE(w.hud.root->is_visible());
        EXPECT_EQ(w.entered, c.entered ? 1 : 0) << "the voyage's start is announced once";
        const double before = w.clock;
        rig.tree.advance(1.0 / 60.0);
        EXPECT_NEAR(w.clock - before, 1.0 / 60.0, 1e-9) << "the fixed tick runs one step";
    }
}

TEST(WorldMenu, TheOpeningIsDueOnlyForAFreshStory) {
    struct Case {
        nlohmann::json story;
        bool due;
    };
    const Case cases[] = {
        {nlohmann::json::object(), true},
        {{{"chapter", 0}, {"intro_seen", false}}, true},
        {{{"chapter", 0.0}, {"intro_seen", true}}, false},
        {{{"chapter", 3}}, false},
    };
    for (const Case& c : cases) {
        Rig rig("menu", true);
        LoggedWorld& w = *rig.world;
        w.voyage.story = c.story;
        EXPECT_EQ(w.opening_due(), c.due) << c.story.dump();
    }
}

TEST(WorldLoop, StepsRunInTheirOrder) {
    Rig rig("menu", true);
    LoggedWorld& w = *rig.world;
    w.log_on = true;
    rig.steps(1);
    const std::vector<std::string> expected = {
        "step_start", "housekeeping",  // also while a panel holds the world
        "after_move", "boat_posed",
    };
    EXPECT_EQ(w.log, expected);
    // The chart redraws every 0.1 s of running simulation.
    w.log.clear();
    rig.steps(8);
    EXPECT_EQ(std::count(w.log.begin(), w.log.end(), "chart_redraw"), 1);
}

TEST(WorldLoop, WhatHoldsTheWorld) {
    struct Case {
        const char* name;
        void (*set)(LoggedWorld&);
        bool time_runs;
        bool housekeeping;
        const char* last;
    };
    const Case cases[] = {
        {"title menu", [](LoggedWorld& w) { w.set_flag("menu_active", true); }, false, false,
         nullptr},
        {"trade panel", [](LoggedWorld& w) { w.busy = true; }, false, true, "housekeeping"},
        {"a component that holds",
         [](LoggedWorld& w) { w.phases.join_hold(&w, [] { return true; }); }, false, false,
         nullptr},
        {"landed fish",
         [](LoggedWorld& w) {
             w.fishing = true;
             w.landed = true;
         },
         false, true, "update_fishing"},
        {"showcase", [](LoggedWorld& w) { w.showcase_timer = 2.0; }, false, true,
         "advance_showcase"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rig rig("menu", true);
        LoggedWorld& w = *rig.world;
        w.set_boat_velocity({2.0f, 0.0f, 0.0f});
        c.set(w);
        const double hunger = w.voyage.hunger, fuel = w.voyage.fuel;
        const glm::vec3 p = w.boat_position();
        const float ring_y = w.hud.fish_markers[0]->position().y;
        w.log_on = true;
        rig.steps(3);
        EXPECT_EQ(w.clock > 0.0, c.time_runs);
        EXPECT_EQ(w.voyage.hunger < hunger, c.time_runs);
        EXPECT_EQ(w.clock, c.time_runs ? DT : 0.0) << "a held step adds no running time";
        EXPECT_EQ(w.voyage.fuel, fuel) << "no fuel is burnt";
        EXPECT_EQ(w.boat_position(), p) << "the boat does not move";
        EXPECT_EQ(w.hud.fish_markers[0]->position().y, ring_y) << "the rings stand still";
        const bool kept_house =
            std::find(w.log.begin(), w.log.end(), "housekeeping") != w.log.end();
        EXPECT_EQ(kept_house, c.housekeeping);
        if (c.last) {
            ASSERT_FALSE(w.log.empty());
            EXPECT_EQ(w.log.back(), c.last);
        } else {
            EXPECT_TRUE(w.log.empty());
        }
    }
}

}  // namespace
