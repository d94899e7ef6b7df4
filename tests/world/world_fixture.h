#pragma once
// A headless tree with the settings service and a small world scene of the named nodes the
// world root needs (boat with its model, camera, HUD layer, sea), and a world root that logs
// every call it makes into a component that does not exist yet.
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
#include "world/world.h"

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

// The world root with a log of the calls it makes into absent components.
class LoggedWorld : public game::World {
  public:
    std::vector<std::string> log;
    bool busy = false, codex = false, landed = false, rescue = false, exhausted = false;
    int exhaustion_checks = 0, openings = 0, auto_letter_off = 0, title_menus = 0, saves = 0;
    bool log_on = false;
    bool rescue_active() const override { return rescue; }
    void note(const char* what) {
        if (log_on) log.emplace_back(what);
    }
    using World::assemble;

  protected:
    bool check_exhaustion() override {
        note("check_exhaustion");
        ++exhaustion_checks;
        // Like the rescue controller: a rescue that starts stays active.
        if (exhausted || hunger <= 0.0 || thirst <= 0.0 || hull <= 0.0) rescue = true;
        return rescue;
    }
    void crew_return_tick(double) override { note("crew_return_tick"); }
    void impact_tick(double) override { note("impact_tick"); }
    void trade_tick(double) override { note("trade_tick"); }
    bool trade_busy() const override { return busy; }
    void refresh_tracker() override { note("refresh_tracker"); }
    void set_warehouse_button(bool) override { note("warehouse_button"); }
    void refresh_wallet() override { note("refresh_wallet"); }
    bool codex_visible() const override { return codex; }
    bool landed_fish_waiting() const override { return landed; }
    void update_fishing(double) override { note("update_fishing"); }
    void advance_showcase(double) override { note("advance_showcase"); }
    void update_time_and_weather(double) override { note("update_time_and_weather"); }
    void collision_move(const glm::vec3& v, double dt) override {
        note("collision_move");
        World::collision_move(v, dt);
    }
    void curve_update_origin() override { note("curve_update_origin"); }
    void sea_events_tick(double) override { note("sea_events_tick"); }
    void hull_apply_pose() override { note("hull_apply_pose"); }
    void lighthouses_update(double) override { note("lighthouses_update"); }
    void chart_redraw() override { note("chart_redraw"); }
    void start_opening(bool) override { ++openings; }
    void set_story_auto_letter(bool) override { ++auto_letter_off; }
    void open_title_menu() override {
        ++title_menus;
        World::open_title_menu();
    }
    void save_game_now() override { ++saves; }
};

// A settings file of the running test's own (tests run side by side in processes of their own).
inline std::string settings_path() {
    const auto* info = testing::UnitTest::GetInstance()->current_test_info();
    if (!info) return testing::TempDir() + "/world_rig.cfg";
    return testing::TempDir() + "/world_" + info->test_suite_name() + "_" + info->name() + ".cfg";
}

// A headless tree with the settings service started as a script run, and the held keys
// released before and after.
struct Harness {
    eng::SceneTree tree{true};
    game::GameSettings* settings = nullptr;

    Harness() {
        eng::input_map().release_all();
        settings = static_cast<game::GameSettings*>(tree.register_service(
            game::GameSettings::SERVICE_NAME,
            std::make_unique<game::GameSettings>(settings_path())));
        settings->start(eng::CommandLine(std::vector<std::string>{"--script"}), nullptr);
    }
    ~Harness() { eng::input_map().release_all(); }
    Harness(const Harness&) = delete;
    Harness& operator=(const Harness&) = delete;

    void hold(int command, bool on) {
        const std::string a = game::GameSettings::action(command);
        if (on) eng::input_map().press(a);
        else eng::input_map().release(a);
    }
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
