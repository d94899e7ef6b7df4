#include "voyage/world_launch.h"

#include <cstdio>
#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/app/app.h"
#include "engine/core/format.h"
#include "engine/core/log.h"
#include "engine/core/scene_tree.h"
#include "engine/input/keys.h"
#include "engine/physics/physics_nodes.h"
#include "engine/render/image.h"
#include "engine/render/renderer.h"
#include "engine/ui/label.h"
#include "engine/ui/ui.h"
#include "shell/game_settings.h"
#include "world/home_island.h"
#include "fishing/fishing_studio.h"
#include "fishing/fishing_studio_check.h"
#include "voyage/voyage_fishing.h"

namespace game {

namespace {

GameSettings* ensure_settings(eng::App& app) {
    eng::SceneTree& tree = app.tree();
    if (auto* s = tree.service_as<GameSettings>(GameSettings::SERVICE_NAME)) return s;
    auto owned = std::make_unique<GameSettings>();
    GameSettings* s = owned.get();
    tree.register_service(GameSettings::SERVICE_NAME, std::move(owned));
    s->start(app.command_line(), &app);
    return s;
}

void ensure_physics(eng::SceneTree& tree) {
    if (!tree.service(eng::PhysicsSpace::SERVICE_NAME))
        tree.register_service(eng::PhysicsSpace::SERVICE_NAME,
                              std::make_unique<eng::PhysicsSpace>());
}

void add_world_pass(eng::App& app) {
    app.add_draw_pass(0, [&app](int w, int h) {
        auto* world = dynamic_cast<World*>(app.tree().current_scene());
        if (!world) return;
        eng::Renderer& r = eng::Renderer::instance();
        r.time += app.frame_delta();
        r.draw_frame(world, w, h);
    });
}

}  // namespace

void install_world_launch(eng::App& app, SceneBuilder scene, ModelBuilder home_island) {
    GameSettings* s = ensure_settings(app);
    ensure_physics(app.tree());
    s->set_world_factory([scene, home_island](const LaunchRequest& req) {
        return std::unique_ptr<eng::Node>(make_world(req, scene, home_island));
    });
    add_world_pass(app);
    if (!app.tree().current_scene())
        app.tree().set_scene_now(s->world_factory()({s->launch_mode, s->pending_save}));
}

namespace {

// One step of the drive script: at `at` seconds of play, a key or mouse event.
struct ScriptStep {
    double at;
    eng::InputEvent event;
};

eng::InputEvent key(int code, bool down) { return eng::InputEvent::key(code, down); }

eng::InputEvent right_button(bool down) {
    return eng::InputEvent::mouse_button(2, down, {640.0f, 360.0f});
}

eng::InputEvent drag(float dx, float dy) {
    eng::InputEvent e;
    e.type = eng::InputEvent::Type::MOUSE_MOTION;
    e.position = {640.0f, 360.0f};
    e.relative = {dx, dy};
    return e;
}

eng::InputEvent wheel(float y) {
    eng::InputEvent e;
    e.type = eng::InputEvent::Type::WHEEL;
    e.position = {640.0f, 360.0f};
    e.wheel = {0.0f, y};
    return e;
}

// Away from the berth, a turn, a boost, a look round with the mouse, a zoom and a brake.
std::vector<ScriptStep> drive_script() {
    using eng::key::SHIFT;
    std::vector<ScriptStep> s = {
        {0.5, key('W', true)},     {4.0, key(SHIFT, true)},   {9.0, key(SHIFT, false)},
        {10.0, key('D', true)},    {11.5, key('D', false)},   {13.0, right_button(true)},
        {13.5, wheel(1.0f)},       {13.6, wheel(1.0f)},       {13.7, wheel(1.0f)},
        {17.0, right_button(false)}, {19.0, key('C', true)}, {21.5, key('C', false)},
        {21.5, key('W', false)},
    };
    for (int i = 0; i < 12; ++i) s.push_back({13.1 + i * 0.25, drag(18.0f, -6.0f)});
    std::stable_sort(s.begin(), s.end(),
                     [](const ScriptStep& a, const ScriptStep& b) { return a.at < b.at; });
    return s;
}

class DriveScript : public eng::Node {
  public:
    DriveScript(eng::App& app, World* world, double every)
        : eng::Node("DriveScript"), app_(app), world_(world), every_(every) {
        set_process_mode(ProcessMode::ALWAYS);
        steps_ = drive_script();
    }
    double time = 0.0;
    bool capture_due = false;
    int shots = 0;
    static constexpr double END = 24.0;

    void process(double dt) override {
        time += dt;
        while (next_ < steps_.size() && steps_[next_].at <= time) app_.inject_event(steps_[next_++].event);
        if (time >= next_shot_) {
            capture_due = true;
            next_shot_ += every_;
        }
        if (time >= END + 0.5) capture_due = true;
    }
    void report() {
        if (!world_) return;
        glm::vec3 p = world_->boat_position();
        std::printf("t=%5.1f s  boat (%7.2f, %7.2f)  heading %5.2f  %s  fuel %.2f  hunger %.3f  "
                    "thirst %.3f  region %s\n",
                    time, p.x, p.z, world_->boat_heading(), world_->status_text().c_str(),
                    world_->fuel, world_->hunger, world_->thirst, world_->current_region().c_str());
        std::fflush(stdout);
    }

  private:
    eng::App& app_;
    World* world_;
    double every_;
    std::vector<ScriptStep> steps_;
    size_t next_ = 0;
    double next_shot_ = 0.0;
};

}  // namespace

// "--fish": the fishing key at the home berth (refused: the home shore), then at the fishing
// spot of a region ("--fish N", default 铁锚港); the studio's scripted run then casts, hooks,
// fights and lands, and the landed fish goes into the hold.
int run_sail_fishing(eng::App& app, VoyageWorld* world) {
    const eng::CommandLine& cmd = app.command_line();
    // "--fish" alone, or followed by another switch, means the default region.
    const std::string arg = cmd.user_value("--fish").value_or("");
    const bool numbered = !arg.empty() && arg[0] >= '0' && arg[0] <= '9';
    const int region = std::clamp(numbered ? std::atoi(arg.c_str()) : 2, 0, 4);
    eng::InputEvent fish_key = eng::InputEvent::key(eng::key::SPACE, true);
    auto press_fishing_key = [world, fish_key]() mutable {
        eng::InputEvent ev = fish_key;
        world->handle_input(ev);
    };
    // Refused first where fishing is not allowed.
    const glm::vec3 spot = World::REGIONS[size_t(region)].fish;
    const glm::vec3 near_home = home_island::BERTH;
    world->boat->set_position(near_home);
    world->boat->sync_transform();
    world->show_event("");
    press_fishing_key();
    std::printf("sail fishing: at the home berth (%.0f, %.0f): fishing %s, notice \"%s\"\n",
                near_home.x, near_home.z, world->fishing ? "on" : "off",
                world->event_label ? world->event_label->text().c_str() : "");
    if (!cmd.has_user_switch("--at")) {
        world->boat->set_position(spot);
        world->boat->sync_transform();
    }
    world->update_camera(0.0);
    const size_t hold_before = world->hold.size();
    world->boat_fishing->catch_decided.connect([world, hold_before](bool keep) {
        std::printf("sail fishing: %s · hold %zu -> %zu · bait %d/%d/%d · %s\n",
                    keep ? "kept" : "released", hold_before, world->hold.size(),
                    world->bait_stock_counts[0], world->bait_stock_counts[1],
                    world->bait_stock_counts[2],
                    world->event_label ? world->event_label->text().c_str() : "");
        std::fflush(stdout);
    });
    // The world already is the current scene: hand the check a bare holder it discards.
    return run_studio_check(
        app, nullptr,
        [world, press_fishing_key]() mutable -> FishingStudio* {
            press_fishing_key();
            std::printf("sail fishing: at %s's spot: fishing %s, notice \"%s\"\n",
                        world->current_region().c_str(), world->fishing ? "on" : "off",
                        world->event_label ? world->event_label->text().c_str() : "");
            return world->fishing ? world->boat_fishing : nullptr;
        },
        "sail_fish_");
}

int run_sail_demo(eng::App& app, SceneBuilder scene, ModelBuilder home_island) {
    const eng::CommandLine& cmd = app.command_line();
    GameSettings* s = ensure_settings(app);
    ensure_physics(app.tree());
    // The settings' display may have resized the window: the pictures keep the size asked for.
    if (auto size = cmd.engine_value("--window"); size && !size->empty()) {
        int w = 0, h = 0;
        if (std::sscanf(size->c_str(), "%dx%d", &w, &h) == 2 && w > 0 && h > 0)
            app.set_window_size(w, h);
    }
    s->launch_mode = "new";
    std::unique_ptr<VoyageWorld> owned = make_world({"new", nlohmann::json::object()}, scene,
                                                    home_island);
    owned->persistence = false;
    VoyageWorld* world = owned.get();
    app.tree().set_scene_now(std::move(owned));
    // Runs the deferred menu decision, which enters the voyage in launch mode "new".
    app.tree().advance(0.0);
    if (auto at = cmd.user_value("--at"); at && !at->empty()) {
        float x = 0.0f, z = 0.0f;
        if (std::sscanf(at->c_str(), "%f,%f", &x, &z) != 2) {
            std::fprintf(stderr, "--at needs X,Z\n");
            return 2;
        }
        world->boat->set_position({x, 0.0f, z});
        world->boat->sync_transform();
    }
    if (auto y = cmd.user_value("--yaw"); y && !y->empty()) {
        world->yaw = std::atof(y->c_str());
        world->drive_yaw = world->yaw;
        world->set_boat_heading(world->yaw);
    }
    world->update_camera(0.0);
    if (cmd.has_user_switch("--fish")) return run_sail_fishing(app, world);
    add_world_pass(app);
    eng::attach_ui(app);

    const double every = std::max(0.5, std::atof(cmd.user_value("--every").value_or("3").c_str()));
    auto* script = app.tree().root()->add_child<DriveScript>(app, world, every);
    const std::string dir = cmd.user_value("--capture").value_or("");
    int status = 0;
    app.add_draw_pass(1000, [&](int w, int h) {
        if (!script->capture_due) return;
        script->capture_due = false;
        script->report();
        if (!dir.empty()) {
            eng::Image img = eng::read_framebuffer(0, w, h);
            std::string path = eng::format("%s/sail_%02d.png", dir, script->shots++);
            std::string err = eng::save_png(img, path);
            if (!err.empty()) {
                eng::log_error("sail demo: cannot save %s: %s", path, err);
                status = 1;
            }
        }
        if (script->time >= DriveScript::END) app.tree().quit(status);
    });
    int code = app.run();
    return status ? status : code;
}

}  // namespace game
