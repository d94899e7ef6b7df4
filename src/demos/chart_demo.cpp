/*
 * Runs a scripted sailing scene that shows the HUD, the sea chart and the encounter panel without
 * the full game. DemoSea stands in for the world root and answers the pieces' questions from a few
 * fields and fixed values. On each frame Script moves the boat and camera and switches between the
 * three views, writing its changes into DemoSea, where the pieces read them. run_chart_demo puts
 * the scene in the tree first, then builds the pieces, then adds Script, which uses the chart and
 * the events without testing for null.
 */
#include "demos/chart_demo.h"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "content/world/fog_harbor.h"
#include "content/world/world_layout.h"
#include "content/world/world_views.h"
#include "data/home_island.h"
#include "data/trade_catalog.h"
#include "trade/trade_ledger.h"
#include "engine/app/app.h"
#include "engine/app/capture_pass.h"
#include "engine/assets/asset_library.h"
#include "engine/core/log.h"
#include "engine/physics/physics_nodes.h"
#include "engine/render/renderer.h"
#include "engine/scene/camera3d.h"
#include "engine/ui/all.h"
#include "sea/sailing_hud.h"
#include "sea/sea_chart.h"
#include "sea/sea_event_panel.h"
#include "sea/sea_events.h"
#include "shell/game_settings.h"
#include "shell/trade_art.h"
#include "world/collision_build.h"

namespace game {

namespace {

using eng::Vec2;

// The parts of the world root the sea pieces read, filled by a script.
class DemoSea : public ChartWorld, public HudWorld, public EncounterWorld {
  public:
    // These pointers are borrowed from the scene and stay null until run_chart_demo fills them in,
    // so the queries that use the camera, chart, modal or events test them first.
    eng::Node* scene = nullptr;
    eng::Node3D* boat = nullptr;
    eng::Camera3D* camera = nullptr;
    SeaChart* chart = nullptr;
    eng::Control* modal = nullptr;
    bool touch_ui = false;
    float yaw = 0.0f;
    glm::vec3 position{0.0f};
    glm::vec3 wp{0.0f};
    // While this is false, wp may still hold an old point, because clearing the destination resets
    // only the flag.
    bool waypoint_set = false;
    double tank = 62.4, food = 48.0, water = 20.4, hull_now = 67.5;
    int wood = 6;
    TradeLedger trade;

    // ChartWorld
    glm::vec3 boat_position() const override { return position; }
    float boat_yaw() const override { return yaw; }
    bool has_waypoint() const override { return waypoint_set; }
    glm::vec3 waypoint() const override { return wp; }
    ChartHabitat habitat_marker() const override {
        ChartHabitat h;
        h.present = true;
        h.center = {-130, -90};
        h.radius = 32;
        h.area = "橘香街岛外海 · 夜钓点";
        return h;
    }
    std::vector<ChartRegion> regions() const override {
        // Titles pair with world_layout::REGIONS by index, so both must keep the same order, and
        // REGIONS may hold no more entries than there are titles here.
        static const char* titles[] = {"雾港", "橘香街岛", "铁锚港", "青岬渡口", "珊瑚灯岛"};
        std::vector<ChartRegion> out;
        for (size_t i = 0; i < world_layout::REGIONS.size(); ++i)
            out.push_back({titles[i], world_layout::REGIONS[i].centre});
        return out;
    }
    bool has_trade() const override { return true; }
    std::vector<ChartMarker> chart_markers() const override {
        std::vector<ChartMarker> out;
        // A shop's marker stands at its approach point, not at the shop's own position: for the
        // harbour that is (-4.1, 1.2) rather than (2.9, -5.8) in x and z.
        for (const auto& s : TradeCatalog::SHOPS) out.push_back({"shop", std::string(s.title), s.approach});
        const auto& t = TradeCatalog::TREASURES[0];
        out.push_back({"treasure", std::string(t.title), t.position});
        // This anchorage, (-55, 105) in x and z, lies about 95 units from the boat's start at
        // (-150, 110).
        out.push_back({"merchant", "雾灯行商", TradeCatalog::MERCHANT_ANCHORS[3]});
        return out;
    }
    bool menu_active() const override { return false; }
    // Counts as busy while the encounter panel is visible. Both pointers are tested because the
    // HUD and chart are set up before the events exist.
    bool trade_busy() const override { return modal && events && events->panel->is_visible(); }
    bool codex_shown() const override { return false; }
    const eng::Node* scene_root() const override { return scene; }

    // CompassWorld
    glm::vec3 camera_forward() const override {
        // The camera looks along its negative z axis, hence the minus sign; without a camera the
        // answer is the same direction unrotated.
        return camera ? -camera->global_transform().basis[2] : glm::vec3(0, 0, -1);
    }
    bool chart_expanded() const override { return chart && chart->expanded; }
    NavigationTarget navigation_target() const override {
        if (!waypoint_set) return {};
        // The offset is wrapped at the edges of the sea, so the distance shown follows the route
        // across the edge and not the straight line over the whole map.
        glm::vec2 off = ChartRoute::wrapped_offset({position.x, position.z}, {wp.x, wp.z});
        return {true, {wp.x, wp.z}, false, "标记点", glm::length(off)};
    }
    bool touch() const override { return touch_ui; }

    // WeatherWorld
    int weather() const override { return 1; }
    bool night() const override { return false; }
    std::string weather_region() const override { return "外海航道"; }
    std::string favoured_fish_line() const override { return "活跃鱼种：鲈鱼、真鲷"; }

    // HudWorld
    double world_time() const override { return 0.4375; }
    int day_number() const override { return 3; }
    // Agrees with world_time: 0.4375 × 24 is 10.5 hours, or 10:30. Change both together.
    std::string weather_label_text() const override { return "晴朗  /  10:30"; }
    std::string current_region() const override { return "外海航道"; }
    double supply(const std::string& id) const override {
        if (id == "fuel") return tank;
        if (id == "hunger") return food;
        if (id == "thirst") return water;
        // Any id other than the three above, the hull's included, reads as the hull value.
        return hull_now;
    }
    double hull_max() const override { return 135.0; }
    // Fixed text that fits the starting values: 67.5 of 135 is 50%. It does not follow hull_now.
    std::string hull_status_tooltip() const override { return "船体 50% · 积水 0%"; }
    bool infinite_money() const override { return false; }
    long long coins() const override { return trade.coins(); }
    int treasure_maps() const override { return 1; }
    int scrap() const override { return wood; }
    int fish_count() const override { return 4; }
    std::string catch_line() const override { return "渔获 04  /  可垂钓水域"; }
    bool developer_enabled() const override { return false; }
    void toggle_codex() override {}
    void developer_shortcut() override {}
    void open_settings_tab(int) override {}
    void open_interface_guide() override {}

    // EncounterWorld
    SeaEvents* events = nullptr;
    bool fishing() const override { return false; }
    double speed() const override { return 6.0; }
    int nearby_resident() const override { return -1; }
    std::string fishing_restriction(const glm::vec3& p) const override {
        // Without a chart there are no shore zones to ask, so fishing counts as unrestricted.
        return chart && chart->is_nearshore({p.x, p.z}) ? "岛屿岸线 24 米内禁止垂钓" : "";
    }
    double fuel() const override { return tank; }
    // Fuel, scrap and coins are really stored, so a change made by an encounter shows up in the
    // HUD through supply, scrap and coins.
    void set_fuel(double v) override { tank = v; }
    void set_scrap(int v) override { wood = v; }
    int bait_total() const override { return 5; }
    void add_coins(int64_t amount) override { trade.add_coins(amount); }
    bool has_upgrade(const std::string& id) const override { return trade.upgrades.count(id) > 0; }
    int64_t shop_price(const std::string& shop, int64_t base) const override {
        return trade.discounted(shop, base);
    }
    // The empty overrides here satisfy the interface; the demo has nothing for them to act on.
    void note(const std::string&) override {}
    void stop_boat() override {}
    void restore_hud() override {}
    void update_camera() override {}
    void save() override {}
    void begin_cargo_salvage() override {}
    bool cargo_salvage_running() const override { return false; }
    void close_panel() override {
        if (events) events->close();
    }
    void navigate_shop(const std::string&) override {}
    int lock_stage() const override { return 0; }
    void open_cache(const std::string&, const std::string&, int, int) override {}
    void begin_fishing() override {}
    void dress_crate(eng::Node3D*) override {}
    eng::Control* modal_layer() override { return modal; }
};

// Sails the boat on a slow turn, keeps the camera behind it, switches what is shown.
class Script : public eng::Node {
  public:
    Script(DemoSea& sea, std::string show, std::string encounter, bool resolve)
        : eng::Node("ChartScript"), sea_(sea), show_(std::move(show)),
          encounter_(std::move(encounter)), resolve_(resolve) {}

    void process(double) override {
        const double dt = 1.0 / 30.0;  // fixed, so a captured frame shows the same scene
        ++frame_;
        // At 0.35 radians and 6 units a second the boat moves 0.2 units a frame on a circle of
        // about 17 units radius, and needs some 540 frames to go round.
        sea_.yaw += float(0.35 * dt);
        // Yaw 0 heads along negative z, and a growing yaw turns toward negative x.
        glm::vec3 fwd(-std::sin(sea_.yaw), 0.0f, -std::cos(sea_.yaw));
        sea_.position += fwd * float(6.0 * dt);
        // The shared position and yaw are updated first and then copied to the boat node, so the
        // chart and the 3D scene show the same place.
        sea_.boat->set_position(sea_.position);
        sea_.boat->set_rotation({0.0f, sea_.yaw, 0.0f});
        // The eye sits 24 units behind the boat and 10 above it, aimed at a point 8 units ahead of
        // the bow direction.
        glm::vec3 eye = sea_.position - fwd * 24.0f + glm::vec3(0, 10, 0);
        sea_.camera->look_at_from_position(eye, sea_.position + fwd * 8.0f);
        std::string want = show_;
        // Without a chosen view, frames 1 to 39 sail, 40 to 79 show the chart, and the encounter
        // follows from frame 80 on.
        if (want.empty()) want = frame_ < 40 ? "sail" : frame_ < 80 ? "chart" : "encounter";
        bool chart = want == "chart";
        // Calls set_expanded only when the state differs, not on each frame.
        if (sea_.chart->expanded != chart) sea_.chart->set_expanded(chart);
        // An empty pending name is the signal to open. Once filled it keeps the panel from being
        // opened again on each frame, but if it is emptied later, the next frame starts the
        // encounter anew.
        if (want == "encounter" && sea_.events->pending.empty()) {
            sea_.events->pending = encounter_;
            sea_.events->resolved = false;
            sea_.events->panel->open("encounter");
            opened_ = frame_;
        }
        // Pressing the action ten frames after the panel opened.
        if (resolve_ && opened_ > 0 && frame_ == opened_ + 10) sea_.events->resolve();
    }

  private:
    DemoSea& sea_;
    std::string show_, encounter_;
    bool resolve_ = false;
    // Frames count from 1, so opened_ at 0 means no panel has been opened yet. In the timed run
    // the panel opens at frame 80 and resolves at 90; when the encounter view is asked for
    // directly, at 1 and 11.
    int frame_ = 0, opened_ = 0;
};

// Keeps a layer at the window's content scale.
class LayerScale : public eng::Node {
  public:
    explicit LayerScale(std::vector<eng::CanvasLayer*> layers)
        : eng::Node("LayerScale"), layers_(std::move(layers)) {}
    void process(double) override {
        // Looked up on each frame because the interface is attached after this node joins the
        // tree; until it is found, the scale stays as it was.
        eng::Ui* ui = eng::Ui::find(tree());
        if (!ui) return;
        float s = TradeArt::content_scale(ui->viewport_size());
        for (auto* l : layers_) l->scale = Vec2(s, s);
    }

  private:
    // Not owned: the layers must live as long as this node processes.
    std::vector<eng::CanvasLayer*> layers_;
};

}  // namespace

int run_chart_demo(eng::App& app) {
    eng::SceneTree& tree = app.tree();
    const auto& cmd = app.command_line();
    auto scene = build_fog_harbor(eng::AssetLibrary::install(app.tree()));
    flatten_sea(scene.get());
    add_home_island(scene.get());
    // Owned by this function, while the pieces, the script and the signal handlers hold references
    // to it, so it must stay alive until app.run() has returned.
    auto sea = std::make_unique<DemoSea>();
    DemoSea& s = *sea;
    s.scene = scene.get();
    // The raw pointers stay good after the scene moves into the tree, since the move passes on
    // ownership and not the nodes themselves.
    s.camera = dynamic_cast<eng::Camera3D*>(scene->find_child("Camera", false));
    s.boat = dynamic_cast<eng::Node3D*>(scene->find_child("Boat", false));
    if (!s.camera || !s.boat) {
        eng::log_error("chart demo: the scene has no camera or boat");
        return 1;
    }
    s.camera->make_current();
    s.touch_ui = TradeArt::touch_preview(&app);
    // Out at sea south-west of the harbour, heading into the turn; the waypoint lies across
    // the west edge of the sea, so its route wraps.
    s.position = {-150.0f, 0.0f, 110.0f};
    s.yaw = 0.6f;
    s.wp = {300.0f, 0.0f, 40.0f};
    s.waypoint_set = true;
    s.trade.stored_coins = 386;
    s.trade.reputation["industry"] = 2;

    // Registers the service only when the tree has none, so one installed earlier is kept.
    if (!tree.service(eng::PhysicsSpace::SERVICE_NAME)) {
        tree.register_service(eng::PhysicsSpace::SERVICE_NAME,
                              std::make_unique<eng::PhysicsSpace>());
    }
    if (!tree.service(GameSettings::SERVICE_NAME)) {
        tree.register_service(GameSettings::SERVICE_NAME, std::make_unique<GameSettings>());
    }
    // Taken before the move below, which leaves scene empty.
    eng::Node* root = scene.get();
    // The pieces look up the tree's services as the world root's do: build them in the tree.
    tree.set_scene_now(std::move(scene));
    auto* hud_layer = root->add_child<eng::CanvasLayer>(5, "HudLayer");
    auto* modal_layer = root->add_child<eng::CanvasLayer>(12, "ModalLayer");
    // The encounter panel scales itself.
    root->adopt(std::make_unique<LayerScale>(std::vector<eng::CanvasLayer*>{hud_layer}));
    auto* hud_root = hud_layer->add_child<eng::Control>("HUD");
    hud_root->set_anchors_and_offsets_preset(eng::LayoutPreset::FULL_RECT);
    // The full-window containers ignore the mouse, so they do not catch clicks meant for what lies
    // beneath.
    hud_root->set_mouse_filter(eng::Control::MouseFilter::IGNORE);
    hud_root->set_theme(TradeArt::theme());
    auto* modal = modal_layer->add_child<eng::Control>("Canvas");
    modal->set_anchors_and_offsets_preset(eng::LayoutPreset::FULL_RECT);
    modal->set_mouse_filter(eng::Control::MouseFilter::IGNORE);
    modal->set_theme(TradeArt::theme());
    s.modal = modal;

    auto* hud = hud_root->add_child<SailingHud>();
    auto* chart = hud_root->add_child<SeaChart>();
    // Stored before setup, so a query that comes back to DemoSea during setup already finds the
    // chart.
    s.chart = chart;
    chart->setup(s);
    // Choosing a point moves the waypoint in DemoSea; the pieces see it the next time they ask for
    // the waypoint or the navigation target.
    chart->destination_selected.connect([&s](glm::vec3 p) {
        s.wp = p;
        s.waypoint_set = true;
    });
    chart->destination_cleared.connect([&s] { s.waypoint_set = false; });
    HudWidgets widgets;
    widgets.speed = new eng::Label("航速 6.0 m/s");
    auto* fish = new eng::Button("垂钓", "FishButton");
    widgets.fish = fish;
    hud->setup(s, chart, widgets);

    auto* events = root->add_child<SeaEvents>();
    s.events = events;
    events->setup(s);
    // Added after the chart and events are stored in s. An absent --show leaves the name empty,
    // which selects the timed sequence, and the encounter defaults to cargo.
    root->adopt(std::make_unique<Script>(s, cmd.user_value("--show").value_or(""),
                                          cmd.user_value("--encounter").value_or("cargo"),
                                          cmd.has_user_switch("--resolve")));
    eng::log_info("chart demo: %d coastlines, %d zones", int(chart->zones.coastlines.size()),
                  int(chart->zones.no_fishing_zones.size()));

    eng::Renderer& renderer = eng::Renderer::install(app.tree());
    // The callback captures local variables by reference, so the pass is removed again before this
    // function returns.
    int pass = app.add_draw_pass(0, [&](int w, int h) {
        renderer.time += app.frame_delta();
        renderer.draw_frame(root, w, h);
    });
    int ui_pass = -1;
    eng::attach_ui(app, &ui_pass);
    int status = 0;
    int cap_pass = eng::add_capture_pass(app, "chart demo", 20, &status);
    int code = app.run();
    app.remove_draw_pass(pass);
    app.remove_draw_pass(ui_pass);
    if (cap_pass >= 0) app.remove_draw_pass(cap_pass);
    // A non-zero status from the capture pass takes precedence over the exit code of the run.
    return status ? status : code;
}

}  // namespace game
