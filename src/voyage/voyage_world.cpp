#include "voyage/voyage_world.h"

#include "world/boat_fleet.h"

#include "engine/app/app.h"
#include "engine/core/log.h"
#include "engine/core/scene_tree.h"
#include "engine/core/write_queue.h"
#include "save/game_save.h"
#include "save/voyage_save.h"
#include "shell/main_menu.h"
#include "shell/menu_world.h"
#include "sea/atmosphere.h"
#include "sea/island_lighthouses.h"
#include "sea/night_sky.h"
#include "world/day_clock.h"
#include "engine/render/material.h"
#include "sea/sea_gulls.h"
#include "sea/settlement_lighting.h"
#include "sea/shore_audio.h"
#include "shell/game_settings.h"
#include "story/story_catalog.h"
#include "engine/core/format.h"
#include "engine/ui/label.h"
#include "trade/ledger_world.h"
#include "trade/sea_trade.h"
#include "trade/trade_ledger.h"
#include "voyage/voyage_save_layer.h"
#include "voyage/voyage_sea.h"
#include "data/fishing_bait.h"
#include "fishing/fishing_studio.h"
#include "voyage/voyage_fishing.h"

namespace game {

// The world as the ledger and the save see it: every hook forwards to the world root.
class VoyageLedgerLink : public LedgerWorld {
  public:
    explicit VoyageLedgerLink(VoyageWorld& w) : w_(w) {}

    bool offers(std::string_view hook) const override { return w_.offers(hook); }
    bool is_world_root() const override { return w_.is_world_root(); }
    bool menu_active() const override { return w_.menu_active; }
    json fleet_state() const override { return w_.fleet_state(); }
    json quest_state() const override { return w_.quest_state(); }
    json storage_state() const override { return w_.storage_state(); }
    json clock_state() const override { return w_.clock_state(); }
    json navigation_state() const override { return w_.navigation_state(); }
    json story_state() const override { return w_.story_state(); }
    void restore_fleet(const json& s) override { w_.restore_fleet(s); }
    void restore_quest(const json& v) override { w_.restore_quest(v); }
    void restore_storage(const json& s) override { w_.restore_storage(s); }
    void restore_story(const json& v) override { w_.restore_story(v); }
    void restore_clock(const json& s) override { w_.restore_clock(s); }
    void restore_navigation(const json& s) override { w_.restore_navigation(s); }
    void restore_hull_damage(double d) override { w_.restore_hull_damage(d); }
    void reset_boat_upgrades() override { w_.reset_boat_upgrades(); }
    void apply_boat_upgrade(const std::string& id) override { w_.apply_boat_upgrade(id); }
    void reset_impact() override { w_.reset_impact(); }
    double supply(std::string_view n) const override { return w_.supply(n); }
    void set_supply(std::string_view n, double v) override { w_.set_supply(n, v); }
    double supply_capacity(std::string_view n) const override { return w_.supply_capacity(n); }
    json fish_hold() const override { return w_.fish_hold(); }
    void set_fish_hold(const json& h) override { w_.set_fish_hold(h); }
    json bait_stock() const override { return w_.bait_stock(); }
    void set_bait_stock(const json& c) override { w_.set_bait_stock(c); }
    int gear_level() const override { return w_.gear_level(); }
    void set_gear_level(int l) override { w_.set_gear_level(l); }
    void observe_money() override { w_.observe_money(); }

    int ship_reserve(std::string_view kind) const override {
        return w_.ship_reserves.value(std::string(kind), 0);
    }
    void set_ship_reserve(std::string_view kind, int units) override {
        w_.ship_reserves[std::string(kind)] = std::max(0, units);
    }
    std::string active_boat() const override { return w_.active_boat_id; }
    json* live_story_state() override { return &w_.story; }
    glm::vec3 boat_position() const override { return w_.boat_position(); }
    double boat_speed() const override { return w_.speed; }
    bool is_fishing() const override { return w_.fishing; }
    void set_waypoint(const glm::vec3& p) override {
        w_.waypoint = World::map_position({p.x, 0.0f, p.z});
        w_.has_waypoint = true;
    }
    void show_event(const std::string& text) override { w_.show_event(text); }
    void save_game() override { w_.save_now(); }

    // No lesson component yet: the lesson sale rule is never in force.
    const TutorialSaleWorld* sale_world() const override { return nullptr; }
    // Boats change only through the fleet component (built at step 10, before any load).
    std::string switch_error(const std::string& id) const override {
        return w_.fleet ? w_.fleet->switch_error(id) : "船只不存在";
    }
    void apply_boat(const std::string& id) override {
        if (w_.fleet) w_.fleet->apply(id);
    }
    bool owns_boat(const std::string& id) const override {
        return w_.fleet ? w_.fleet->owns(id) : id == "starter";
    }
    void mark_boat_owned(const std::string& id) override {
        if (w_.fleet) w_.fleet->mark_owned(id);
    }
    void story_record(std::string_view, int64_t) override {}
    std::string recommend_target(int) const override { return "silver"; }
    std::string fishing_restriction(const glm::vec3& p) const override {
        return w_.fishing_restriction_at(p);
    }
    bool in_near_shore_zone(const glm::vec3& p) const override {
        const glm::vec3 m = World::map_position(p);
        return w_.chart && w_.chart->is_nearshore({m.x, m.z});
    }
    void open_chart_full() override { w_.set_chart_expanded(true); }
    void open_fish_advice(const std::string&) override {}
    bool trade_busy() const override { return w_.trade_busy(); }
    void close_trade_panel() override { w_.close_trade_panel(); }
    void voyage_log_start(const std::string&) override {}
    void voyage_log_album(const std::string&, const std::string&, const std::string&,
                          const std::string&) override {}

  private:
    VoyageWorld& w_;
};

VoyageWorld::VoyageWorld()
    : ledger_(std::make_unique<TradeLedger>()),
      save_(std::make_unique<GameSave>(*ledger_)),
      link_(std::make_unique<VoyageLedgerLink>(*this)),
      sea_(std::make_unique<VoyageSea>(*this)) {
    story = StoryCatalog::initial();
}

VoyageWorld::~VoyageWorld() = default;

LedgerWorld& VoyageWorld::ledger_world() { return *link_; }

std::string VoyageWorld::save_now() {
    if (!save_->save_game(*link_)) return "存档失败 · 当前进度仍保留在本次航行中";
    return "";
}

void VoyageWorld::save_game_now() {
    std::string err = save_now();
    if (!err.empty()) show_event(err);
}

void VoyageWorld::request_midnight_save() {
    if (slots_) slots_->request_save("midnight");
}

World::json VoyageWorld::story_merged(const json& saved) const {
    return StoryCatalog::merged(saved);
}

void VoyageWorld::set_window_title(const std::string& title) {
    if (eng::App* app = eng::App::current()) app->set_window_title(title);
}

void VoyageWorld::load_by_launch_mode() {
    save_->persistence = persistence;
    save_->disk = SaveDisk::of(this);
    const std::string mode = launch_mode();
    if (mode == "new") return;
    if (mode == "load") {
        GameSettings* s = settings();
        const json& data = s ? s->pending_save : pending_save;
        if (data.is_object() && !data.empty() && !save_->restore(data, *link_))
            eng::log_error("world: the handed save was refused by its rules");
        return;
    }
    save_->load_game(*link_);
}

void VoyageWorld::assemble(int step) {
    // Step 16: the trade controller's set-up loads the game.
    if (step == 6) sea_->build_chart();
    if (step == 9) build_fishing_rig();
    if (step == 11) build_fish_showcase();
    if (step == 16) build_trade();
    if (step == 23) sea_->build_sea_events();
    if (step == 39) sea_->build_sailing_hud();
    if (step == 31) {
        slots_ = std::make_unique<VoyageSave>(*save_, *link_, [this](std::function<void()> fn) {
            if (eng::SceneTree* t = tree()) t->call_deferred(std::move(fn));
            else fn();
        });
        voyage_save = slots_.get();
        save_layer = add_child<VoyageSaveLayer>();
        save_layer->setup(*this, *slots_);
        // What the title menu and the settings book ask of this world.
        MenuWorld hooks;
        hooks.enter_voyage = [this] { enter_voyage(); };
        hooks.has_continue = [this] { return persistence && slots_ && slots_->has_continue(); };
        hooks.day_number = [this] { return day_number; };
        hooks.current_region = [this] { return current_region(); };
        hooks.voyage_save = [this]() -> SlotStore* { return slots_.get(); };
        hooks.release_inputs = [this] {
            dragging = false;
            if (boat_fishing) boat_fishing->release_held_inputs();
            // The book has paused the game: the fishing view lets the pointer go.
            if (fishing && boat_fishing) boat_fishing->sync_pointer();
        };
        hooks.sync_pointer = [this] {
            if (fishing && boat_fishing) boat_fishing->sync_pointer();
        };
        set_meta(MENU_WORLD_META, hooks);
        // Before step 32 attaches the world, so the first application reaches these too.
        install_world_quality();
    }
    // Step 13: the settlement lights, over the island scene and the boat.
    if (step == 13 && !settlement_lighting) {
        auto* lights = add_child<SettlementLighting>();
        lights->setup(*this, visual);
        settlement_lighting = lights;
    }
    // Step 14: the lighthouses, after the settlement lights whose beacon pool they drive.
    if (step == 14 && !lighthouses && find_child("Harbor", false)) {
        auto* beacons = add_child<IslandLighthouses>();
        beacons->setup(*this, settlement_lighting);
        lighthouses = beacons;
    }
    // Step 24: the gulls and the boat's listener.
    if (step == 24 && !sea_gulls) {
        auto* flocks = add_child<SeaGulls>();
        flocks->setup(*this);
        sea_gulls = flocks;
    }
    // Step 25: the shore and sea loops (the chart's coastlines come with the chart).
    if (step == 25 && !find_child("ShoreAudio", false)) add_child<ShoreAudio>()->setup(*this, {});
    // Step 15: the atmosphere with its sky.
    if (step == 15 && !atmosphere) {
        auto* air = add_child<Atmosphere>();
        air->setup(*this);
        atmosphere = air;
    }
}

void VoyageWorld::build_trade() {
    auto owned = std::make_unique<SeaTrade>();
    trade = adopt(std::move(owned));
    SeaTrade::Host host;
    host.load = [this] { load_by_launch_mode(); };
    host.load_failed = [this] { return save_->load_failed; };
    host.write_save = [this] { return save_->save_game(*link_); };
    host.write_save_later = [this](std::function<void(bool)> done) {
        save_->save_game_later(*link_, std::move(done));
    };
    // Before the load below, so it waits for any write still queued by an earlier world.
    save_->use_write_queue(eng::WriteQueue::of(tree()));
    host.recover_reward = [this] { save_->recover_economy_reward(*link_); };
    host.collapse_chart = [this] { set_chart_expanded(false); };
    host.chart_expanded = [this] { return chart_expanded(); };
    host.mark_visited = [this](const std::string& id) { save_->visited.insert(id); };
    trade->setup(this, ledger_.get(), link_.get(), std::move(host));
    // Closing the window keeps the voyage as it stands.
    if (eng::SceneTree* t = tree())
        t->close_requested.connect(trade, [this] {
            if (trade) trade->save();
        });
}

void VoyageWorld::trade_tick(double delta) {
    if (trade) trade->tick(delta);
}

bool VoyageWorld::trade_busy() const {
    return (trade && trade->is_busy()) || sea_encounter_open();
}

void VoyageWorld::close_trade_panel() {
    if (sea_encounter_open()) close_sea_encounter();
    else if (trade) trade->close_panel();
}

void VoyageWorld::refresh_wallet() {
    if (!wallet_label) return;
    const std::string coins = ledger_->infinite_money ? std::string("∞")
                                                      : eng::format("%d", ledger_->coins());
    wallet_label->set_text(
        eng::format("银币 %s  /  藏宝图 %d", coins, int64_t(ledger_->maps.size())));
}

eng::Node3D* VoyageWorld::trade_post(int index) const {
    if (!trade || index < 0 || size_t(index) >= trade->shop_nodes.size()) return nullptr;
    return trade->shop_nodes[size_t(index)];
}

void VoyageWorld::interact() {
    if (trade) trade->interact();
}

void VoyageWorld::open_journal() {
    if (trade) trade->open_journal();
}

void VoyageWorld::open_title_menu() {
    auto* menu = adopt(std::make_unique<MainMenu>(this, menu_world_of(this)));
    menu->setup();
}

NightSky* VoyageWorld::night_sky() const { return atmosphere ? &atmosphere->night_sky : nullptr; }

void VoyageWorld::shift_world_components(const glm::vec3& displacement) {
    World::shift_world_components(displacement);
    if (atmosphere) atmosphere->shift_world(displacement);
}

void VoyageWorld::daylight_components(const day_clock::LightSample& light, double darkness,
                                      bool lamps) {
    if (settlement_lighting) settlement_lighting->set_darkness(darkness, lamps);
    if (boat_fishing) boat_fishing->environment_text = fishing_environment_text();
    if (!atmosphere) return;
    NightSky& sky = atmosphere->night_sky;
    if (sky.material) {
        sky.set_daylight(DayCycle::from(light), daylight_time, day_number);
        if (water) water->set_param("twilight_amount", float(sky.twilight_amount));
    }
    atmosphere->set_daylight(weather, darkness);
}

void VoyageWorld::lighthouses_update(double time) {
    if (lighthouses) lighthouses->update_pose(time);
}

std::unique_ptr<VoyageWorld> make_world(const LaunchRequest& req, const SceneBuilder& scene,
                                        const ModelBuilder& home_island) {
    auto w = std::make_unique<VoyageWorld>();
    w->pending_save = req.data.is_object() ? req.data : nlohmann::json::object();
    if (scene) w->adopt_scene(scene());
    (void)home_island;  // the home island loads its own scenery by path
    if (eng::App* app = eng::App::current()) {
        const eng::CommandLine& cmd = app->command_line();
        w->script_switch = cmd.has_any_switch("--script");
        w->test_switch = cmd.has_user_switch("--test");
        w->persistence = GameSave::persistence_allowed(w->script_switch, cmd.user_args());
    }
    return w;
}

}  // namespace game
