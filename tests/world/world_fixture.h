#pragma once
// A headless tree with the settings service and a small world scene of the named nodes the
// world root needs (boat with its model, camera, HUD layer, sea), and a world root of the
// world's own steps that logs the calls it makes up into the game and the loop's phases.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/app/app.h"
#include "engine/core/scene_tree.h"
#include "engine/input/input_map.h"
#include "engine/physics/physics_nodes.h"
#include "engine/scene/camera3d.h"
#include "engine/scene/mesh_instance3d.h"
#include "engine/ui/control.h"
#include "shell/game_settings.h"
#include "world/boat_collision.h"
#include "world/boat_exhaust.h"
#include "world/boat_fleet.h"
#include "world/world_peers.h"
#include "world/home_island_node.h"
#include "world/hull_feedback.h"
#include "world/stern_wake.h"
#include "world/weather_particles.h"
#include "world/world.h"
#include "world/world_curve.h"

namespace world_test {

// `solid_boat` gives the boat a hull box, for worlds whose collisions are real.
inline std::unique_ptr<eng::Node> small_scene(bool solid_boat = false) {
    auto root = std::make_unique<eng::Node3D>("Scene");
    auto* boat = root->add_child<eng::KinematicBody3D>("Boat");
    if (solid_boat)
        boat->add_shape(eng::ConvexShape::box({1.0f, 0.5f, 2.0f}),
                        eng::Transform3D::translated({0.0f, 0.5f, 0.0f}));
    boat->add_child<eng::Node3D>("Visual");
    boat->add_child<eng::Node3D>("CollisionShape");
    root->add_child<eng::Camera3D>("Camera");
    root->add_child<eng::CanvasLayer>(1, "HUD");
    root->add_child<eng::MeshInstance3D>("Ocean");
    root->add_child<eng::Node3D>("Harbor");
    root->add_child<eng::Node3D>("Regions");
    return root;
}

// The world root alone: its own build steps in the game's order, and a log of the calls it
// makes upward into the game (which the fake answers from plain fields).
class LoggedWorld : public game::World, public game::PanelHold, public game::AnglerState {
  public:
    std::vector<std::string> log;
    bool busy = false, landed = false, returning = false;
    // A chart that logs its redraws.
    struct Chart : game::ChartView {
        LoggedWorld* world = nullptr;
        bool open = false;
        void redraw_chart() override { world->note("chart_redraw"); }
        bool chart_open() const override { return open; }
        void set_chart_open(bool on) override { open = on; }
    } chart;
    // A showcase that logs each advance of its clock.
    struct Showcase : game::ShowcaseView {
        LoggedWorld* world = nullptr;
        double showcase_seconds() const override { return 3.8; }
        void animate_showcase(double) override { world->note("advance_showcase"); }
        void dismiss_showcase() override {}
    } showcase;
    // The fishing view's side, which logs its steps.
    struct Angling : game::FishingAboard {
        LoggedWorld* world = nullptr;
        int starts = 0, finishes = 0;
        void begin_fishing() override { ++starts; }
        void update_fishing(double) override { world->note("update_fishing"); }
        void finish_fishing(bool) override {
            ++finishes;
            world->fishing = false;
        }
    } angling;
    // The residents' talks, which log who is talked to.
    struct Talks : game::ResidentTalk {
        LoggedWorld* world = nullptr;
        void talk_to_resident(int) override { world->note("talk_to_resident"); }
    } talks;
    int title_menus = 0, saves = 0, midnight_saves = 0, entered = 0;
    bool log_on = false;
    LoggedWorld() {
        voyage_entered.connect([this] { ++entered; });
        boat_posed.connect([this] { note("boat_posed"); });
        // A probe at each point of the fixed step, as a component joins them.
        phases.join_step(this, game::StepPoint::START, [this](double) { note("step_start"); });
        phases.join_step(this, game::StepPoint::HOUSEKEEPING, [this](double) { note("housekeeping"); });
        phases.join_step(this, game::StepPoint::AFTER_MOVE, [this](double) { note("after_move"); });
        events.on<game::DayTurned>(this, [this](const game::DayTurned&) { ++midnight_saves; });
        // The key commands, as the components that own them join them.
        const std::pair<Command, const char*> commands[] = {
            {CMD_INTERACT, "interact"}, {CMD_JOURNAL, "open_journal"}, {CMD_WAREHOUSE, "open_storage"},
            {CMD_REPAIR, "repair_boat"}, {CMD_REST, "rest_aboard"}};
        for (const auto& [code, name] : commands)
            phases.join_command(this, code, [this, name = name] { note(name); });
        chart.world = this;
        components.add_as<game::ChartView>(chart);
        showcase.world = this;
        components.add_as<game::ShowcaseView>(showcase);
        angling.world = this;
        components.add_as<game::FishingAboard>(angling);
        talks.world = this;
        components.add_as<game::ResidentTalk>(talks);
        components.add_as<game::PanelHold>(*this);
        components.add_as<game::AnglerState>(*this);
    }
    void note(const char* what) {
        if (log_on) log.emplace_back(what);
    }

  protected:
    void run_build() override {
        using W = LoggedWorld;
        static const BuildStep<W> STEPS[] = {
            {"menu_active", &W::raise_menu_flag, nullptr},
            {"home_island", &W::build_home_island, &W::has<game::HomeIsland>},
            {"boat_placement", &W::place_boat, nullptr},
            {"weather", &W::start_weather, nullptr},
            {"collisions", &W::build_collisions, nullptr},
            {"impact", &W::build_impact, &W::has<game::ImpactHandler>},
            {"hud", &W::build_hud, &W::hud_made},
            {"stern_wake", &W::build_stern_wake, &W::has<game::SternWake>},
            {"fishing_spots", &W::build_fishing_spot, &W::fishing_spots_made},
            {"fleet", &W::build_fleet, &W::has<game::BoatFleet>},
            {"rain", &W::build_atmosphere_particles, &W::has<game::WeatherParticles>},
            {"region_lights", &W::build_region_lights, nullptr},
            {"hull_feedback", &W::build_hull_feedback, &W::has<game::HullFeedback>},
            {"residents", &W::build_islanders, &W::residents_made},
            {"scenery_batching", &W::build_scenery_batches, nullptr},
            {"curved_world", &W::build_curved_world, &W::has<game::WorldCurve>},
            {"daylight", &W::start_daylight, nullptr},
            {"hull_condition", &W::start_hull_condition, nullptr},
            {"settings", &W::attach_settings, nullptr},
            {"engine", &W::build_engine, &W::has<game::BoatExhaust>},
            {"camera", &W::make_camera_current, nullptr},
            {"menu_decision", &W::schedule_menu_decision, nullptr},
        };
        run_steps<W>(*this, STEPS);
    }
    void save_game_now() override { ++saves; }
    json story_merged(const json& saved) const override { return saved; }
    void set_window_title(const std::string&) override {}
    void open_title_menu() override {
        ++title_menus;
        enter_voyage();
    }
    bool panels_held() const override { return busy; }
    void close_top_panel() override { busy = false; }
    bool angler_returning() const override { return returning; }
    bool catch_waiting() const override { return landed; }
};

// A settings file of the running test's own (tests run side by side in processes of their own).
inline std::string settings_path() {
    const auto* info = testing::UnitTest::GetInstance()->current_test_info();
    if (!info) return testing::TempDir() + "/world_rig.cfg";
    return testing::TempDir() + "/world_" + info->test_suite_name() + "_" + info->name() + ".cfg";
}

// A headless tree with the settings service started as a script run; the keys are held in the
// tree's own input map.
struct Harness {
    eng::SceneTree tree{true};
    game::GameSettings* settings = nullptr;

    Harness() {
        settings = static_cast<game::GameSettings*>(tree.register_service(
            game::GameSettings::SERVICE_NAME,
            std::make_unique<game::GameSettings>(settings_path())));
        settings->start(eng::CommandLine(std::vector<std::string>{"--script"}), nullptr);
    }
    Harness(const Harness&) = delete;
    Harness& operator=(const Harness&) = delete;

    void hold(int command, bool on) {
        const std::string a = game::GameSettings::action(command);
        if (on)
            input().press(a);
        else
            input().release(a);
    }
    eng::InputMap& input() { return eng::InputMap::install(tree); }
};

struct Rig : Harness {
    LoggedWorld* world = nullptr;

    explicit Rig(const std::string& mode = "menu", bool script = false, bool test = false,
                 bool enter = true) {
        settings->launch_mode = mode;
        auto w = std::make_unique<LoggedWorld>();
        w->adopt_scene(small_scene());
        w->script_switch = script;
        w->test_switch = test;
        w->random_unit = [] { return 0.9; };
        world = w.get();
        tree.set_scene_now(std::move(w));
        if (enter) tree.advance(0.0);  // the deferred menu decision
    }
    void steps(int n) {
        for (int i = 0; i < n; ++i) world->physics_step(1.0 / 60.0);
    }
};

}  // namespace world_test
