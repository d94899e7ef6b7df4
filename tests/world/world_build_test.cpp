// The world build in its order with the components that do not exist yet, the title-menu
// decision and the main loop's order of work.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "world_fixture.h"

namespace {

constexpr double DT = 1.0 / 60.0;
using game::World;
using world_test::LoggedWorld;
using world_test::Rig;

TEST(WorldBuild, RunsTheStepsInOrderAndRecordsWhatIsMissing) {
    eng::SceneTree tree{true};
    auto owned = std::make_unique<LoggedWorld>();
    owned->adopt_scene(world_test::small_scene());
    LoggedWorld* w = owned.get();
    // What each step sees, recorded by the signals as they come.
    std::vector<std::string> trace;
    w->step_done.connect([&](int step) {
        trace.push_back("step " + std::to_string(step));
        EXPECT_TRUE(w->menu_active) << "the title-menu flag holds through the whole build";
        EXPECT_EQ(w->hud_root != nullptr, step >= 6) << "step " << step;
        EXPECT_EQ(w->fish_markers.size(), step >= 8 ? 5u : 0u) << "step " << step;
        if (step == 16) {
            // The load sees the HUD, the rings and the world's records, nothing after it.
            EXPECT_EQ(w->hull_feedback, nullptr);
            EXPECT_EQ(w->quests, nullptr);
        }
    });
    w->build_finished.connect([&] { trace.push_back("built"); });
    w->menu_decided.connect([&] { trace.push_back("menu decided"); });
    tree.set_scene_now(std::move(owned));
    ASSERT_EQ(trace.size(), 47u) << "the build runs when the world enters the tree";
    EXPECT_EQ(trace.back(), "built") << "the menu decision waits for the deferred call";
    tree.advance(0.0);
    EXPECT_EQ(trace.back(), "menu decided");

    ASSERT_EQ(w->build_trace.size(), size_t(World::BUILD_STEPS));
    for (int i = 0; i < World::BUILD_STEPS; ++i) {
        EXPECT_EQ(trace[size_t(i)], "step " + std::to_string(i + 1));
        EXPECT_EQ(w->build_trace[size_t(i)].step, i + 1);
        EXPECT_EQ(w->build_trace[size_t(i)].name, World::BUILD_STEP_NAMES[size_t(i)]);
    }
    // Steps whose component does not exist yet are recorded as not made; the world's own are.
    struct Case {
        int step;
        const char* name;
        bool made;
    };
    const Case cases[] = {
        {1, "menu_active", true},       {2, "home_island", true},   {4, "weather", true},
        {6, "hud", true},               {7, "stern_wake", true},    {8, "fishing_spots", true},
        {9, "fishing_view", false},     {16, "trade_and_save", false}, {17, "hull_feedback", true},
        {26, "story", false},           {28, "curved_world", true}, {30, "hull_condition", true},
        {32, "settings", true},         {39, "sailing_hud", false},  {42, "rescue", false},
        {43, "photo_mode", false},      {45, "camera", true},        {46, "menu_decision", true},
    };
    for (const Case& c : cases) {
        const auto& r = w->build_trace[size_t(c.step - 1)];
        EXPECT_EQ(r.name, c.name);
        EXPECT_EQ(r.made, c.made) << c.name;
    }
    EXPECT_EQ(w->weather, 1);
    EXPECT_NEAR(w->boat_position().x, World::SPAWN.x, 1e-4);
    EXPECT_NEAR(w->boat_position().z, World::SPAWN.z, 1e-4);
    EXPECT_NEAR(w->boat_heading(), World::SPAWN_HEADING - 2.0 * M_PI, 1e-4);
}

TEST(WorldBuild, TheHomeIslandStandsAtStepTwo) {
    eng::SceneTree tree{true};
    auto w = std::make_unique<LoggedWorld>();
    w->adopt_scene(world_test::small_scene());
    bool seen_at_two = false;
    LoggedWorld* raw = w.get();
    w->step_done.connect([&](int step) {
        if (step == 2) seen_at_two = raw->find_child("HomeIsland", false) != nullptr;
    });
    tree.set_scene_now(std::move(w));
    EXPECT_TRUE(seen_at_two);
    EXPECT_TRUE(raw->build_trace[1].made);
}

TEST(WorldBuild, FlagsAreRealBoolsMirroredForTheShell) {
    Rig rig("menu", false, false, false);
    World& w = *rig.world;
    EXPECT_TRUE(w.menu_active);
    EXPECT_TRUE(w.meta_flag("menu_active")) << "the shell's hotkeys read the node flag";
    EXPECT_TRUE(w.has_meta("photo_active"));
    EXPECT_FALSE(w.meta_flag("photo_active"));
    EXPECT_TRUE(w.WorldHookBase::menu_active()) << "nothing is saved under the title menu";
    w.set_flag("photo_active", true);
    EXPECT_TRUE(w.photo_active);
    EXPECT_TRUE(w.meta_flag("photo_active"));
    EXPECT_EQ(rig.settings->world(), &w) << "step 32 attaches the world to the settings";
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
        EXPECT_FALSE(w.menu_active);
        EXPECT_FALSE(w.meta_flag("menu_active"));
        EXPECT_TRUE(w.fixed_step_enabled());
        EXPECT_EQ(rig.settings->launch_mode, "menu") << "the mode goes back to menu";
        EXPECT_EQ(w.title_menus, c.title_menus);
        EXPECT_EQ(w.story.value("voyage_started", false), c.entered);
        EXPECT_EQ(w.saves, c.entered ? 1 : 0);
        EXPECT_TRUE(w.hud_root->is_visible());
        // A fresh record (chapter 0, no intro) plays the opening as an arrival.
        EXPECT_EQ(w.openings, c.entered ? 1 : 0);
        const double before = w.clock;
        rig.tree.advance(1.0 / 60.0);
        EXPECT_NEAR(w.clock - before, 1.0 / 60.0, 1e-9) << "the fixed tick runs one step";
    }
}

TEST(WorldMenu, EnterVoyageOpensTheFilmOnlyForAFreshStory) {
    struct Case {
        nlohmann::json story;
        int openings, auto_letter_off;
    };
    const Case cases[] = {
        {nlohmann::json::object(), 1, 0},
        {{{"chapter", 0}, {"intro_seen", false}}, 1, 0},
        {{{"chapter", 0.0}, {"intro_seen", true}}, 0, 1},
        {{{"chapter", 3}}, 0, 1},
    };
    for (const Case& c : cases) {
        Rig rig("menu", true);
        LoggedWorld& w = *rig.world;
        w.story = c.story;
        w.openings = w.auto_letter_off = 0;
        w.enter_voyage();
        EXPECT_EQ(w.openings, c.openings) << c.story.dump();
        EXPECT_EQ(w.auto_letter_off, c.auto_letter_off) << c.story.dump();
    }
}

TEST(WorldMenu, PlayOpeningIsRefusedWhileFishingOrBusy) {
    Rig rig("menu", true);
    LoggedWorld& w = *rig.world;
    w.openings = 0;
    w.fishing = true;
    w.play_opening(true);
    w.fishing = false;
    w.busy = true;
    w.play_opening(true);
    EXPECT_EQ(w.openings, 0);
    w.busy = false;
    w.play_opening(false);
    EXPECT_EQ(w.openings, 1);
}

TEST(WorldLoop, StepsRunInTheirOrder) {
    Rig rig("menu", true);
    LoggedWorld& w = *rig.world;
    w.log_on = true;
    rig.steps(1);
    const std::vector<std::string> expected = {
        "check_exhaustion", "crew_return_tick", "impact_tick", "trade_tick", "refresh_tracker",
        "warehouse_button", "refresh_wallet", "hull_apply_pose",  // housekeeping
        "update_time_and_weather", "check_exhaustion",           // time, survival
        "collision_move", "check_exhaustion", "curve_update_origin", "sea_events_tick",
        "hull_apply_pose", "lighthouses_update",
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
        {"rescue starting", [](LoggedWorld& w) { w.exhausted = true; }, false, false,
         "check_exhaustion"},
        {"trade panel", [](LoggedWorld& w) { w.busy = true; }, false, true, "hull_apply_pose"},
        {"handbook", [](LoggedWorld& w) { w.codex = true; }, false, true, "hull_apply_pose"},
        {"landed fish",
         [](LoggedWorld& w) {
             w.fishing = true;
             w.landed = true;
         },
         false, true, "update_fishing"},
        {"showcase", [](LoggedWorld& w) { w.showcase_timer = 2.0; }, false, true,
         "advance_showcase"},
        {"rescue from the survival update", [](LoggedWorld& w) { w.hunger = 1e-6; }, true, true,
         "check_exhaustion"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rig rig("menu", true);
        LoggedWorld& w = *rig.world;
        w.set_boat_velocity({2.0f, 0.0f, 0.0f});
        c.set(w);
        const double hunger = w.hunger, fuel = w.fuel;
        const glm::vec3 p = w.boat_position();
        const float ring_y = w.fish_markers[0]->position().y;
        w.log_on = true;
        rig.steps(3);
        EXPECT_EQ(w.clock > 0.0, c.time_runs);
        EXPECT_EQ(w.hunger < hunger, c.time_runs);
        EXPECT_EQ(w.clock, c.time_runs ? DT : 0.0) << "a held step adds no running time";
        EXPECT_EQ(w.fuel, fuel) << "no fuel is burnt";
        EXPECT_EQ(w.boat_position(), p) << "the boat does not move";
        EXPECT_EQ(w.fish_markers[0]->position().y, ring_y) << "the rings stand still";
        const bool kept_house =
            std::find(w.log.begin(), w.log.end(), "trade_tick") != w.log.end();
        EXPECT_EQ(kept_house, c.housekeeping);
        if (c.last) {
            ASSERT_FALSE(w.log.empty());
            EXPECT_EQ(w.log.back(), c.last);
        } else {
            EXPECT_TRUE(w.log.empty());
        }
        if (std::string(c.name) == "handbook") {
            EXPECT_EQ(w.boat_velocity(), glm::vec3(0.0f));
        }
    }
}

}  // namespace
