#include "world/world.h"

#include <algorithm>
#include <cmath>

#include "data/boat_catalog.h"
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
#include "world/home_island_node.h"
#include "world/navigation_state.h"
#include "world/regional_weather.h"
#include "world/scenery_batch.h"
#include "world/storage_state.h"
#include "world/world_curve.h"

namespace game {

const std::array<Region, 5> World::REGIONS = {{
    {"雾港", {0, 0, -18}, {15, 0, -4}, 95.0f},
    {"橘香街岛", {-205, 0, -165}, {-205, 0, -107}, 120.0f},
    {"铁锚港", {205, 0, -165}, {200, 0, -110}, 120.0f},
    {"青岬渡口", {205, 0, 185}, {205, 0, 245}, 120.0f},
    {"珊瑚灯岛", {-205, 0, 185}, {-205, 0, 250}, 120.0f},
}};

const std::array<const char*, 4> World::WEATHER_NAMES = {"薄雾", "晴朗", "骤雨", "浓雾"};

const std::array<const char*, World::BUILD_STEPS> World::BUILD_STEP_NAMES = {
    "menu_active",       "home_island",     "boat_placement",   "weather",
    "collisions",        "hud",             "stern_wake",       "fishing_spots",
    "fishing_view",      "fleet",           "catch_showcase",   "rain",
    "region_lights",     "lighthouses",     "atmosphere",       "trade_and_save",
    "hull_feedback",     "residents",       "commissions",      "voyage_guides",
    "live_lesson",       "warehouse",       "sea_encounters",   "gulls",
    "shore_sound",       "story",           "scenery_batching", "curved_world",
    "daylight",          "hull_condition",  "save_slots",       "settings",
    "developer_mode",    "voyage_activities", "fish_advice",    "trip_log",
    "daily_tasks",       "task_centre",     "sailing_hud",      "interface_guide",
    "task_guidance",     "rescue",          "photo_mode",       "window_title",
    "camera",            "menu_decision",
};

World::World() : eng::Node3D("FogHarbor") {
    regional_weather_owner = std::make_unique<RegionalWeather>();
    regional_weather = regional_weather_owner.get();
    set_flag("menu_active", false);
    set_flag("photo_active", false);
    set_flag("ui_guide_active", false);
}

World::~World() = default;

void World::adopt_scene(std::unique_ptr<eng::Node> scene) {
    if (!scene) return;
    while (scene->child_count() > 0) add_child(scene->remove_child(scene->child(0)));
    boat = dynamic_cast<eng::KinematicBody3D*>(find_child("Boat", false));
    visual = boat ? dynamic_cast<eng::Node3D*>(boat->find_child("Visual", false)) : nullptr;
    for (const auto& c : children())
        if (auto* cam = dynamic_cast<eng::Camera3D*>(c.get())) {
            camera = cam;
            break;
        }
    if (auto* we = dynamic_cast<eng::WorldEnvironment*>(find_child("Environment", false)))
        environment = we->environment.get();
    if (auto* ocean = dynamic_cast<eng::MeshInstance3D*>(find_child("Ocean", false))) {
        if (ocean->mesh() && ocean->mesh()->surface_count() > 0)
            water = dynamic_cast<eng::ShaderMaterial*>(ocean->mesh()->surface_material(0).get());
    }
    hud_layer = find_child("HUD", false);
    if (!boat || !camera || !hud_layer)
        eng::log_error("world: the scene lacks its boat, camera or HUD layer");
}

void World::set_flag(std::string_view name, bool on) {
    if (name == "menu_active") menu_active = on;
    else if (name == "photo_active") photo_active = on;
    else if (name == "ui_guide_active") ui_guide_active = on;
    else return;
    set_meta(std::string(name), on);
}

GameSettings* World::settings() const { return GameSettings::find(this); }

std::string World::launch_mode() const {
    GameSettings* s = settings();
    return s ? s->launch_mode : std::string("menu");
}

void World::ready() {
    if (!built_) build();
}

bool World::step_made(int step) const {
    switch (step) {
    case 2: return home_island_node != nullptr;
    case 6: return hud_root != nullptr;
    case 7: return stern_wake != nullptr;
    case 8: return fish_markers.size() == REGIONS.size();
    case 9: return boat_fishing != nullptr;
    case 11: return showcase != nullptr;
    case 12: return weather_particles != nullptr;
    case 13: return settlement_lighting != nullptr;
    case 14: return lighthouses != nullptr;
    case 15: return atmosphere != nullptr;
    case 16: return trade != nullptr;
    case 17: return hull_feedback != nullptr;
    case 19: return quests != nullptr;
    case 20: return guides != nullptr;
    case 21: return live_lesson != nullptr;
    case 22: return storage != nullptr;
    case 23: return sea_events != nullptr;
    case 24: return sea_gulls != nullptr;
    case 26: return story_component != nullptr;
    case 28: return world_curve != nullptr;
    case 31: return voyage_save != nullptr;
    case 34: return activities != nullptr;
    case 35: return fish_advice != nullptr;
    case 36: return voyage_log != nullptr;
    case 37: return daily_tasks != nullptr;
    case 38: return task_hub != nullptr;
    case 39: return sailing_hud != nullptr;
    case 40: return ui_guide != nullptr;
    case 41: return task_guidance != nullptr;
    case 42: return survival_rescue != nullptr;
    case 43: return photo_camera != nullptr;
    case 10: return fleet != nullptr;
    case 33: return developer != nullptr;
    case 18: return residents_group != nullptr;
    case 25: return false;  // shore sound: not yet
    default: return true;                     // the world's own steps
    }
}

void World::build() {
    if (built_) return;
    built_ = true;
    build_trace.clear();
    for (int step = 1; step <= BUILD_STEPS; ++step) {
        switch (step) {
        case 1:
            set_flag("menu_active", true);
            break;
        case 2:
            home_island_node = add_child<HomeIsland>();
            home_island_node->setup();
            break;
        case 3:
            if (boat) {
                boat->set_position(SPAWN);
                set_boat_heading(SPAWN_HEADING);
                boat->velocity = glm::vec3(0.0f);
                boat->sync_transform();
            }
            break;
        case 4:
            weather = 1;
            break;
        case 5:
            if (eng::PhysicsWorld* pw = eng::PhysicsSpace::world_of(this)) {
                for (const char* name : {"Harbor", "Regions"})
                    if (eng::Node* n = find_child(name, false))
                        collision_build::build_collisions(n, *pw);
            }
            break;
        case 6:
            build_hud();
            break;
        case 10:
            fleet = add_child<BoatFleet>();
            fleet->setup(*this);
            break;
        case 18:
            build_islanders();
            break;
        case 8:
            build_fishing_spot();
            break;
        case 12:
            build_atmosphere_particles();
            break;
        case 13:
            build_region_lights();
            break;
        case 27:
            scenery_batch::build(*this);
            break;
        case 28: {
            auto curve = std::make_unique<WorldCurve>();
            world_curve = static_cast<WorldCurve*>(add_child(std::move(curve)));
            world_curve->setup(*this, tree() && !tree()->headless());
            break;
        }
        case 29:
            daylight_time = world_time;
            apply_daylight();
            break;
        case 30:
            update_hull_feedback(0.0);
            break;
        case 32:
            if (GameSettings* s = settings()) {
                s->attach_world(this);
                // Esc reaches the world instead of opening the book while these hold it.
                s->set_escape_guard([life = lifetime(), this] {
                    return life.expired() ||
                           !(fishing || trade_busy() || chart_expanded() || codex_visible() ||
                             showcase_timer > 0.0);
                });
            }
            break;
        case 44:
            set_window_title("澪舟 - rado");
            break;
        case 45:
            // The sailing camera is the one drawn, not whichever camera the tree finds first.
            if (camera) camera->make_current();
            update_camera(1.0);
            break;
        case 46:
            if (tree()) tree()->call_deferred([life = lifetime(), this] {
                if (!life.expired()) show_main_menu();
            });
            break;
        default:
            break;
        }
        build_boat_feel(step);
        assemble(step);
        build_trace.push_back({step, BUILD_STEP_NAMES[size_t(step - 1)], step_made(step)});
        step_done.emit(step);
    }
    // Without the curved world the islands stay flat: the sea stays flat with them.
    if (!world_curve) {
        if (water) water->set_param("curve_strength", 0.0f);
        eng::shader_globals::set("ocean_travel", sea_travel);
    }
    build_finished.emit();
}

void World::show_main_menu() {
    GameSettings* s = settings();
    if (s && s->launch_mode != "menu") {
        s->launch_mode = "menu";
        enter_voyage();
    } else if (script_switch || test_switch) {
        set_flag("menu_active", false);
    } else {
        set_fixed_step(false);
        if (hud_root) hud_root->hide();
        open_title_menu();
    }
    menu_decided.emit();
}

void World::enter_voyage() {
    set_flag("menu_active", false);
    if (!story.is_object()) story = json::object();
    story["voyage_started"] = true;
    set_fixed_step(true);
    if (hud_root) hud_root->show();
    save_game_now();
    const json& ch = story.contains("chapter") ? story["chapter"] : json(0);
    const bool chapter0 = ch.is_number() && std::floor(ch.get<double>()) == 0.0;
    const bool seen = story.contains("intro_seen") && story["intro_seen"].is_boolean() &&
                      story["intro_seen"].get<bool>();
    if (chapter0 && !seen) play_opening(true);
    else set_story_auto_letter(false);
}

void World::play_opening(bool arrival) {
    if (opening || fishing || trade_busy()) return;
    start_opening(arrival);
}

// --- save hooks ------------------------------------------------------------------------

bool World::offers(std::string_view hook) const {
    (void)hook;
    return true;
}

World::json World::quest_state() const {
    if (island_quest.is_object() && !island_quest.empty()) return island_quest;
    return json::object();
}

World::json World::storage_state() const {
    return StorageState::make(ship_reserves.value("fuel", 0.0), ship_reserves.value("hunger", 0.0),
                              ship_reserves.value("thirst", 0.0), reserve_level,
                              double(BoatCatalog::boat(active_boat_id).cargo));
}

World::json World::clock_state() const {
    return ClockState::make(day_number, world_time, weather, weather_clock, night_event_day);
}

World::json World::navigation_state() const {
    glm::vec3 p = boat_position();
    return NavigationState::make(p.x, p.z, boat_heading(), waypoint.x, waypoint.z, has_waypoint,
                                 yaw, pitch, distance);
}

void World::restore_quest(const json& value) {
    island_quest = value.is_object() ? value : json::object();
    island_quest_index = -1;
    if (island_quest.contains("island") && island_quest["island"].is_number())
        island_quest_index = int(island_quest["island"].get<double>());
}

void World::restore_story(const json& value) { story = story_merged(value); }

void World::restore_clock(const json& state) {
    if (!state.is_object()) return;
    day_number = int(state.value("day", 1.0));
    world_time = state.value("time", 0.32);
    daylight_time = world_time;
    weather = int(state.value("weather", 1.0));
    weather_clock = state.value("weather_clock", 0.0);
    night_event_day = int(state.value("night_slot", -1.0));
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
        waypoint = {w[0].get<float>(), 0.0f, w[1].get<float>()};
    }
    has_waypoint = state.value("has_waypoint", false);
    yaw = state.value("camera_yaw", yaw);
    yaw -= 2.0 * M_PI * std::floor((yaw + M_PI) / (2.0 * M_PI));  // into [-pi, pi)
    pitch = std::clamp(state.value("camera_pitch", pitch), MIN_PITCH, MAX_PITCH);
    distance = std::clamp(state.value("camera_distance", distance), MIN_DISTANCE, MAX_DISTANCE);
    drive_yaw = yaw;
    drive_reference_active = false;
    dragging = false;
    speed = 0.0;
}


double World::supply(std::string_view name) const {
    if (name == "scrap") return scrap;
    if (name == "fuel") return fuel;
    if (name == "hunger") return hunger;
    if (name == "thirst") return thirst;
    if (name == "hull") return hull;
    if (name == "medicines") return medicines;
    if (name == "hull_damage") return hull_damage;
    return 0.0;
}

void World::set_supply(std::string_view name, double value) {
    if (!std::isfinite(value)) return;
    const double v = std::clamp(value, 0.0, supply_capacity(name));
    if (name == "scrap") scrap = int(v);
    else if (name == "fuel") fuel = v;
    else if (name == "hunger") hunger = v;
    else if (name == "thirst") thirst = v;
    else if (name == "hull") hull = v;
    else if (name == "medicines") medicines = int(std::min(value, 999.0));
    else if (name == "hull_damage") restore_hull_damage(value);
}

World::json World::bait_stock() const {
    return json::array({bait_stock_counts[0], bait_stock_counts[1], bait_stock_counts[2]});
}

void World::set_bait_stock(const json& counts) {
    if (!counts.is_array()) return;
    for (size_t i = 0; i < 3 && i < counts.size(); ++i)
        if (counts[i].is_number())
            bait_stock_counts[i] = std::clamp(int(counts[i].get<double>()), 0, 99);
}

void World::set_fish_hold(const json& records) {
    hold = records.is_array() ? records : json::array();
    // A sale happens while the shop holds the main loop: the line must not wait for it.
    refresh_catch_line();
}

void World::set_gear_level(int level) { gear = std::clamp(level, 0, 3); }

}  // namespace game
