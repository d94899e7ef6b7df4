#include "voyage/world_launch.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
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
#include "sea/sea_chart.h"
#include "sea/sea_events.h"
#include "voyage/voyage_sea.h"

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
    // Scripted world actions at times of play (the chart, an encounter).
    std::vector<std::pair<double, std::function<void()>>> actions;
    bool capture_due = false;
    int shots = 0;
    static constexpr double END = 24.0;

    void process(double dt) override {
        time += dt;
        while (next_ < steps_.size() && steps_[next_].at <= time) app_.inject_event(steps_[next_++].event);
        while (next_action_ < actions.size() && actions[next_action_].first <= time)
            actions[next_action_++].second();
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
    size_t next_action_ = 0;
    double next_shot_ = 0.0;
};

}  // namespace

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
    add_world_pass(app);
    eng::attach_ui(app);

    const double every = std::max(0.5, std::atof(cmd.user_value("--every").value_or("3").c_str()));
    auto* script = app.tree().root()->add_child<DriveScript>(app, world, every);
    // `--waypoint X,Z`: a destination picked on the chart; `--chart-at T`: the chart key at T
    // and again 3 s later; `--encounter ID` (`--encounter-at T`, default 16): that encounter
    // opens; `--resolve`: its action is pressed 1.5 s later.
    if (auto wp = cmd.user_value("--waypoint"); wp && !wp->empty()) {
        float x = 0.0f, z = 0.0f;
        if (std::sscanf(wp->c_str(), "%f,%f", &x, &z) != 2) {
            std::fprintf(stderr, "--waypoint needs X,Z\n");
            return 2;
        }
        if (world->chart) world->chart->destination_selected.emit(glm::vec3(x, 0.0f, z));
    }
    auto at_time = [&](const char* name, double fallback) {
        auto v = cmd.user_value(name);
        return v && !v->empty() ? std::atof(v->c_str()) : fallback;
    };
    if (cmd.user_value("--chart-at")) {
        const double t = at_time("--chart-at", 6.0);
        for (double at : {t, t + 3.0}) {
            script->actions.push_back({at, [&app] { app.inject_event(key('M', true)); }});
            script->actions.push_back({at + 0.05, [&app] { app.inject_event(key('M', false)); }});
        }
    }
    if (auto id = cmd.user_value("--encounter"); id && !id->empty()) {
        const double t = at_time("--encounter-at", 16.0);
        const std::string which = *id;
        script->actions.push_back({t, [world, which] {
                                       if (!world->sea().open_encounter(which))
                                           eng::log_error("sail demo: no encounter %s", which);
                                   }});
        if (cmd.has_user_switch("--resolve"))
            script->actions.push_back({t + 1.5, [world] {
                                           if (world->sea_events) world->sea_events->resolve();
                                       }});
    }
    std::stable_sort(script->actions.begin(), script->actions.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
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
