/*
 * Builds the voyage's world from a loaded scene, hands it to the player and carries its state to
 * and from saves. Steps run in table order, either all at once through build() or in time slices
 * through build_for(), and both resume from the length of build_trace. The last step defers the
 * choice between the title menu, a test run and sailing straight away until the tree's deferred
 * calls run. Most state sits in the voyage record, which the save hooks turn into JSON and back,
 * while optional parts are looked up in the component table and have a fallback when absent.
 */
#include "world/world.h"

#include <algorithm>
#include <cmath>

#include "data/boat_catalog.h"
#include "engine/core/clock.h"
#include "engine/core/log.h"
#include "engine/core/scene_tree.h"
#include "engine/physics/physics_nodes.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/scene/camera3d.h"
#include "engine/scene/mesh_instance3d.h"
#include "engine/scene/world_environment.h"
#include "engine/ui/control.h"
#include "shell/game_settings.h"
#include "world/clock_state.h"
#include "world/collision_build.h"
#include "world/boat_fleet.h"
#include "world/world_peers.h"
#include "world/home_island_node.h"
#include "world/navigation_state.h"
#include "world/regional_weather.h"
#include "world/scenery_batch.h"
#include "world/storage_state.h"
#include "world/world_curve.h"

namespace game {

// Each fishing spot lies inside its own region's radius: in the second row it is 58 units from the
// centre, against a radius of 120. The titles are string literals, so a pointer to one may be kept
// for as long as the program runs.
const std::array<Region, 5> World::REGIONS = {{
    {"雾港", {0, 0, -18}, {15, 0, -4}, 95.0f},
    {"橘香街岛", {-205, 0, -165}, {-205, 0, -107}, 120.0f},
    {"铁锚港", {205, 0, -165}, {200, 0, -110}, 120.0f},
    {"青岬渡口", {205, 0, 185}, {205, 0, 245}, 120.0f},
    {"珊瑚灯岛", {-205, 0, 185}, {-205, 0, 250}, 120.0f},
}};

// The order matches the weather numbers: start_weather() picks 1, and WeatherParticles rains at 2.
// Moving an entry would put the wrong name on a saved weather.
const std::array<const char*, 4> World::WEATHER_NAMES = {"薄雾", "晴朗", "骤雨", "浓雾"};

World::World() : eng::Node3D("FogHarbor") {
    // The unique_ptr keeps ownership; the component table is given only a reference for lookup.
    regional_weather_owner = std::make_unique<RegionalWeather>();
    components.add(*regional_weather_owner);
    // The flags already start false in the voyage record; setting them here also creates the node
    // flags, so a reader finds them before the build starts.
    set_flag("menu_active", false);
    set_flag("photo_active", false);
    set_flag("ui_guide_active", false);
}

// Defined here because the header only forward-declares RegionalWeather, and its unique_ptr needs
// the complete type to delete it.
World::~World() = default;

// Moves the children over one by one from the front, which keeps their order, then looks up the
// nodes the world works with. The pointers it stores do not own anything: the nodes belong to the
// tree, and the environment and water material to the nodes that carry them.
void World::adopt_scene(std::unique_ptr<eng::Node> scene) {
    if (!scene) return;
    while (scene->child_count() > 0) add_child(scene->remove_child(scene->child(0)));
    boat = dynamic_cast<eng::KinematicBody3D*>(find_child("Boat", false));
    visual = boat ? dynamic_cast<eng::Node3D*>(boat->find_child("Visual", false)) : nullptr;
    // The first camera among the direct children becomes the sailing camera; later ones are
    // ignored.
    for (const auto& c : children())
        if (auto* cam = dynamic_cast<eng::Camera3D*>(c.get())) {
            camera = cam;
            break;
        }
    if (auto* we = dynamic_cast<eng::WorldEnvironment*>(find_child("Environment", false)))
        environment = we->environment.get();
    // The water stays null unless the ocean's first surface has a shader material, so its users
    // must test it, as build() does.
    if (auto* ocean = dynamic_cast<eng::MeshInstance3D*>(find_child("Ocean", false))) {
        if (ocean->mesh() && ocean->mesh()->surface_count() > 0)
            water = dynamic_cast<eng::ShaderMaterial*>(ocean->mesh()->surface_material(0).get());
    }
    hud.layer = find_child("HUD", false);
    // A scene lacking these is reported but still adopted, which is why later steps such as
    // place_boat() test their pointers again.
    if (!boat || !camera || !hud.layer)
        eng::log_error("world: the scene lacks its boat, camera or HUD layer");
}

// Both copies change together, so flags should be changed here and not in the record directly. An
// unknown name changes nothing, not even the node flag.
void World::set_flag(std::string_view name, bool on) {
    if (name == "menu_active") voyage.menu_active = on;
    else if (name == "photo_active") voyage.photo_active = on;
    else if (name == "ui_guide_active") voyage.ui_guide_active = on;
    else return;
    set_meta(std::string(name), on);
}

GameSettings* World::settings() const { return GameSettings::find(this); }

std::string World::launch_mode() const {
    GameSettings* s = settings();
    return s ? s->launch_mode : std::string("menu");
}

// A world built ahead skips this, so its owner has to call build() at the hand-over.
void World::ready() {
    if (!built_ && !build_ahead) build();
}

// The result points into build_trace and is good only until another step is recorded, since the
// vector may move its contents.
const World::BuildRecord* World::build_record(std::string_view name) const {
    for (const BuildRecord& r : build_trace)
        if (r.name == name) return &r;
    return nullptr;
}

// The record is also the build's progress: run_steps() continues at the index equal to
// build_trace's size, so each finished step must add exactly one entry.
void World::record_step(const char* name, bool made) {
    build_trace.push_back({name, made});
    step_done.emit(build_trace.back().name);
}

bool World::step_due(const char* name) {
    // Tested before the clock, so a slice stops at the hand-over step even with time to spare. A
    // plain build() leaves the hold off and runs through it.
    if (hold_handover_ && std::string_view(name) == HANDOVER_STEP) {
        at_handover_ = true;
        return false;
    }
    // The limit is checked between steps only, and never before the first of a slice, so every
    // slice makes progress. With an 8 ms slice and 5 ms steps, the steps at 0 and 5 ms run and the
    // one due at 10 ms waits.
    if (slice_end_us_ > 0 && slice_ran_ && eng::ticks_usec() >= slice_end_us_) return false;
    slice_ran_ = true;
    return true;
}

bool World::build_for(double ms) {
    if (built_) return true;
    const uint64_t slice_us = uint64_t(std::max(ms, 0.0) * 1000.0);
    // Zero means no limit, so the end time is kept at 1 or more. A negative length counts as 0 ms
    // and still runs one step.
    slice_end_us_ = std::max<uint64_t>(1, eng::ticks_usec() + slice_us);
    slice_ran_ = at_handover_ = false;
    // Assumed true until run_steps() reaches the end of the table and clears it; a slice that
    // stops early leaves it set.
    hold_handover_ = steps_left_ = true;
    run_build();
    // Both limits are lifted again, so that a later build() runs all remaining steps, the
    // hand-over included. The at_handover_ flag stays for ready_for_handover().
    slice_end_us_ = 0;
    hold_handover_ = false;
    return at_handover_ || !steps_left_;
}

void World::build() {
    if (built_) return;
    // Set before the steps run, so a nested call to build() returns at once. It therefore means
    // that the final run has started; build_finished tells that it has ended.
    built_ = true;
    run_build();
    // Without the curved world the islands stay flat: the sea stays flat with them.
    if (!has<WorldCurve>()) {
        if (water) water->set_param("curve_strength", 0.0f);
        eng::shader_globals::set("ocean_travel", sea_travel);
    }
    build_finished.emit();
}

// --- the world's own build steps -------------------------------------------------------

// The title-menu flag holds through the whole build: nothing saves or steps under it.
void World::raise_menu_flag() { set_flag("menu_active", true); }

void World::build_home_island() {
    auto* island = add_child<HomeIsland>();
    // Registered before setup(), so whatever setup() calls can already find the island in the
    // component table.
    components.add(*island);
    island->setup();
}

void World::place_boat() {
    if (!boat) return;
    boat->set_position(SPAWN);
    set_boat_heading(SPAWN_HEADING);
    boat->velocity = glm::vec3(0.0f);
    // Pushes the new pose to the physics body once position, heading and velocity are all set.
    boat->sync_transform();
}

void World::start_weather() { voyage.weather = 1; }

void World::build_collisions() {
    eng::PhysicsWorld* pw = eng::PhysicsSpace::world_of(this);
    if (!pw) return;
    for (const char* name : {"Harbor", "Regions"})
        if (eng::Node* n = find_child(name, false)) collision_build::build_collisions(n, *pw);
}

void World::build_fleet() {
    auto* fleet = add_child<BoatFleet>();
    components.add(*fleet);
    fleet->setup(*this);
}

void World::build_scenery_batches() { scenery_batch::build(*this); }

void World::build_curved_world() {
    auto* curve = add_child<WorldCurve>();
    components.add(*curve);
    curve->setup(*this, tree() && !tree()->headless());
}

void World::start_daylight() {
    // The light starts from the clock's own time, so the first daylight is not worked out from an
    // older value.
    voyage.daylight_time = voyage.world_time;
    apply_daylight();
}

void World::start_hull_condition() { update_hull_feedback(0.0); }

void World::attach_settings() {
    GameSettings* s = settings();
    if (!s) return;
    s->attach_world(this);
    // Esc reaches the world instead of opening the book while these hold it.
    s->set_escape_guard([life = lifetime(), this] {
        return life.expired() ||
               !(fishing || trade_busy() || chart_open() || showcase_timer > 0.0);
    });
}

void World::make_camera_current() {
    // The sailing camera is the one drawn, not whichever camera the tree finds first.
    if (camera) camera->make_current();
    update_camera(1.0);
}

void World::schedule_menu_decision() {
    // Deferred, so the decision comes after the current build call has returned. The token covers
    // a world destroyed in the meantime.
    if (tree()) tree()->call_deferred([life = lifetime(), this] {
        if (!life.expired()) show_main_menu();
    });
}

void World::show_main_menu() {
    GameSettings* s = settings();
    // A launch mode other than "menu" wins over the switches and is used up here, so the next
    // world made under the same settings gets the title menu.
    if (s && s->launch_mode != "menu") {
        s->launch_mode = "menu";
        enter_voyage();
    } else if (script_switch || test_switch) {
        set_flag("menu_active", false);
    } else {
        // Under the title menu the fixed step stands still and the HUD is hidden; enter_voyage()
        // undoes both.
        set_fixed_step(false);
        if (hud.root) hud.root->hide();
        open_title_menu();
    }
    menu_decided.emit();
}

// The order matters: the menu flag is cleared first because nothing is saved under it, and the
// story is marked as started before the save so that the mark is in it.
void World::enter_voyage() {
    set_flag("menu_active", false);
    if (!voyage.story.is_object()) voyage.story = json::object();
    voyage.story["voyage_started"] = true;
    set_fixed_step(true);
    if (hud.root) hud.root->show();
    save_game_now();
    voyage_entered.emit();
}

// A missing chapter counts as 0, and only a boolean true counts as seen. So an empty record is
// due, {"chapter": 0, "intro_seen": true} is not, and neither is any record at chapter 1.
bool World::opening_due() const {
    const json& story = voyage.story;
    if (!story.is_object()) return true;
    const json& ch = story.contains("chapter") ? story["chapter"] : json(0);
    const bool chapter0 = ch.is_number() && std::floor(ch.get<double>()) == 0.0;
    const bool seen = story.contains("intro_seen") && story["intro_seen"].is_boolean() &&
                      story["intro_seen"].get<bool>();
    return chapter0 && !seen;
}

// --- save hooks ------------------------------------------------------------------------

World::json World::quest_state() const {
    if (voyage.island_quest.is_object() && !voyage.island_quest.empty()) return voyage.island_quest;
    return json::object();
}

World::json World::storage_state() const {
    return StorageState::make(voyage.ship_reserves.value("fuel", 0.0), voyage.ship_reserves.value("hunger", 0.0),
                              voyage.ship_reserves.value("thirst", 0.0), voyage.reserve_level,
                              double(BoatCatalog::boat(voyage.active_boat_id).cargo));
}

World::json World::clock_state() const {
    return ClockState::make(voyage.day_number, voyage.world_time, voyage.weather, voyage.weather_clock, voyage.night_event_day);
}

World::json World::navigation_state() const {
    glm::vec3 p = boat_position();
    return NavigationState::make(p.x, p.z, boat_heading(), voyage.waypoint.x, voyage.waypoint.z, voyage.has_waypoint,
                                 yaw, pitch, distance);
}

// The index is derived from the record and reset first, so a quest without a numeric island leaves
// -1 and not the previous quest's island.
void World::restore_quest(const json& value) {
    voyage.island_quest = value.is_object() ? value : json::object();
    voyage.island_quest_index = -1;
    if (voyage.island_quest.contains("island") && voyage.island_quest["island"].is_number())
        voyage.island_quest_index = int(voyage.island_quest["island"].get<double>());
}

// Panels held by a registered PanelHold decide alone; the HUD's modal stack is asked only when
// there is none. close_trade_panel() makes the same choice, so both act on the same panels.
bool World::trade_busy() const {
    const PanelHold* panels = component<PanelHold>();
    return panels ? panels->panels_held() : hud.modals.held();
}

void World::close_trade_panel() {
    if (PanelHold* panels = component<PanelHold>()) panels->close_top_panel();
    else hud.modals.close_top();
}

std::string World::fishing_restriction(const glm::vec3& point) const {
    const FishingWaters* waters = component<FishingWaters>();
    return waters ? waters->cast_refusal(point) : std::string();
}

bool World::chart_open() const {
    const ChartView* chart = component<ChartView>();
    return chart && chart->chart_open();
}

void World::set_chart_open(bool on) {
    if (ChartView* chart = component<ChartView>()) chart->set_chart_open(on);
}

void World::restore_story(const json& value) {
    voyage.story = story_merged(value);
    // Sent after the merged story is in place, so listeners read the new one.
    events.emit(StoryRestored{});
}

int World::ship_reserve(std::string_view kind) const {
    return voyage.ship_reserves.value(std::string(kind), 0);
}

void World::set_ship_reserve(std::string_view kind, int units) {
    voyage.ship_reserves[std::string(kind)] = std::max(0, units);
}

void World::set_waypoint(const glm::vec3& point) {
    // Wrapped into the sea's map range and laid at height 0, so a point picked beyond the edge
    // names the same place inside it.
    voyage.waypoint = map_position({point.x, 0.0f, point.z});
    voyage.has_waypoint = true;
}

// Missing keys fall back to the first day's values, while a value that is no object leaves the
// clock as it was. Whole numbers are read as doubles and then cut, so 3.0 gives day 3.
void World::restore_clock(const json& state) {
    if (!state.is_object()) return;
    voyage.day_number = int(state.value("day", 1.0));
    voyage.world_time = state.value("time", 0.32);
    voyage.daylight_time = voyage.world_time;
    voyage.weather = int(state.value("weather", 1.0));
    voyage.weather_clock = state.value("weather_clock", 0.0);
    voyage.night_event_day = int(state.value("night_slot", -1.0));
}

void World::restore_navigation(const json& state) {
    if (!state.is_object()) return;
    if (state.contains("position") && state["position"].is_array() && boat) {
        const json& p = state["position"];
        boat->set_position(map_position({p[0].get<float>(), 0.0f, p[1].get<float>()}));
        boat->velocity = glm::vec3(0.0f);
        boat->sync_transform();
    }
    set_boat_heading(state.value("heading", double(SPAWN_HEADING)));
    if (state.contains("waypoint") && state["waypoint"].is_array()) {
        const json& w = state["waypoint"];
        voyage.waypoint = {w[0].get<float>(), 0.0f, w[1].get<float>()};
    }
    voyage.has_waypoint = state.value("has_waypoint", false);
    yaw = state.value("camera_yaw", yaw);
    // Takes off whole turns: a yaw of 4.0 gives floor(7.14 / 6.28) = 1, hence 4.0 - 6.28 = -2.28,
    // the same direction.
    yaw -= 2.0 * M_PI * std::floor((yaw + M_PI) / (2.0 * M_PI));  // into [-pi, pi)
    pitch = std::clamp(state.value("camera_pitch", pitch), MIN_PITCH, MAX_PITCH);
    distance = std::clamp(state.value("camera_distance", distance), MIN_DISTANCE, MAX_DISTANCE);
    // Driving starts afresh from the restored view: an old reference direction, drag or speed
    // would otherwise act on the boat in its new place.
    drive_yaw = yaw;
    drive_reference_active = false;
    dragging = false;
    speed = 0.0;
}


double World::supply(std::string_view name) const {
    if (name == "scrap") return voyage.scrap;
    if (name == "fuel") return voyage.fuel;
    if (name == "hunger") return voyage.hunger;
    if (name == "thirst") return voyage.thirst;
    if (name == "hull") return voyage.hull;
    if (name == "medicines") return voyage.medicines;
    if (name == "hull_damage") return voyage.hull_damage;
    return 0.0;
}

void World::set_supply(std::string_view name, double value) {
    // Infinity and NaN are refused before the clamp, because NaN passes through it and has no
    // defined conversion to int.
    if (!std::isfinite(value)) return;
    const double v = std::clamp(value, 0.0, supply_capacity(name));
    if (name == "scrap") voyage.scrap = int(v);
    else if (name == "fuel") voyage.fuel = v;
    else if (name == "hunger") voyage.hunger = v;
    else if (name == "thirst") voyage.thirst = v;
    else if (name == "hull") voyage.hull = v;
    else if (name == "medicines") voyage.medicines = int(std::min(value, 999.0));
    else if (name == "hull_damage") restore_hull_damage(value);
}

World::json World::bait_stock() const {
    return json::array({voyage.bait_stock_counts[0], voyage.bait_stock_counts[1], voyage.bait_stock_counts[2]});
}

// Only numeric entries replace a count, each held to 0..99. From 12, 5, 0 the input [120, "x"]
// gives 99, 5, 0.
void World::set_bait_stock(const json& counts) {
    if (!counts.is_array()) return;
    for (size_t i = 0; i < 3 && i < counts.size(); ++i)
        if (counts[i].is_number())
            voyage.bait_stock_counts[i] = std::clamp(int(counts[i].get<double>()), 0, 99);
}

void World::set_fish_hold(const json& records) {
    // Anything but an array empties the hold, so fish_count() always counts the entries of an
    // array.
    voyage.hold = records.is_array() ? records : json::array();
    // A sale happens while the shop holds the main loop: the line must not wait for it.
    refresh_catch_line();
}

void World::set_gear_level(int level) { voyage.gear = std::clamp(level, 0, 3); }

}  // namespace game
