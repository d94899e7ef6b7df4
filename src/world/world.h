#pragma once
// The world root: the shared game state of the voyage, the build of its components in their
// fixed order, the 60 Hz main loop with boat driving, the wrap-around sea, supplies and the
// hull condition, the fishing-spot rings and the world HUD.
//
// Components of higher game folders are members that stay null until their folder fills them
// in; the build records every step and skips what is missing, and the main loop reaches those
// components only through the virtual calls below, whose defaults stand for an absent
// component. The assembly of higher components lives in src/voyage/ (a subclass).
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>
#include <nlohmann/json.hpp>

#include "engine/core/signal.h"
#include "engine/scene/node3d.h"
#include "data/home_island.h"
#include "world/world_save_hooks.h"

namespace eng {
class Button;
class Camera3D;
class CanvasLayer;
class Control;
class KinematicBody3D;
class Label;
class MeshInstance3D;
class OmniLight3D;
class ProgressBar;
class ShaderMaterial;
struct Environment;
}  // namespace eng

namespace game {

namespace day_clock {
struct LightSample;
}

class GameSettings;
// Components that later folders supply (declared only; each stays null until it exists).
class BoatCrew;
class BoatFleet;
class RegionalWeather;
class CastBait;
class DeveloperMode;
class ImpactHandler;
class SeaChart;
class SternWake;
class FishingStudio;
class FishingRig;
class CatchShowcase;
class WeatherParticles;
class SettlementLighting;
class IslandLighthouses;
class Atmosphere;
class SeaTrade;
class HullFeedback;
class IslanderQuests;
class VoyageGuides;
class LiveFishingLesson;
class BoatStorage;
class SeaEvents;
class SeaGulls;
class IslandStory;
class WorldCurve;
class VoyageSave;
class VoyageActivities;
class FishAdvice;
class VoyageLog;
class DailyTasks;
class TaskHub;
class SailingHud;
class InterfaceGuide;
class TaskGuidance;
class SurvivalRescue;
class PhotoCamera;
class CodexPanel;
class OpeningFilm;
class QuestCatchNotice;
class HomeIsland;
class BoatExhaust;

struct Region {
    const char* title;
    glm::vec3 center;
    glm::vec3 fish;  // the fishing spot
    float radius;
};

// Answers the save's title-menu question from the world's flag field of the same name.
class WorldHookBase : public WorldSaveHooks {
  public:
    bool menu_active() const override { return title_menu_holds(); }

  protected:
    virtual bool title_menu_holds() const = 0;
};

class World : public eng::Node3D, public WorldHookBase {
  public:
    using json = nlohmann::json;

    // --- constants -----------------------------------------------------------------------
    static constexpr glm::vec3 SPAWN = home_island::BERTH + glm::vec3(0.0f, 0.0f, 5.0f);
    static constexpr float SPAWN_HEADING = 3.14159265358979f + 0.35f;
    static constexpr double BOOST_MULTIPLIER = 1.5;
    static constexpr double BOOST_ACCELERATION = 5.2;
    static constexpr double DEFAULT_ACCELERATION = 3.5;
    static constexpr double INFINITE_BOOST_ACCELERATION = 12.0;
    static constexpr double BRAKE_DECELERATION = 12.0;
    static constexpr double RUDDER_TURN_RATE = 1.05;
    static constexpr float WORLD_LIMIT = 380.0f;
    static constexpr float ISLAND_NO_FISH_RADIUS = 24.0f;
    static constexpr double HUNGER_DRAIN = 0.0075;
    static constexpr double THIRST_DRAIN = 0.0116666667;
    static constexpr double WEATHER_SECONDS = 180.0;
    static constexpr double ENGINE_SPEED_FACTOR = 1.25;
    static constexpr double FUEL_PER_METRE = 0.018;
    static constexpr double BOOST_FUEL_PER_METRE = 0.03;
    static constexpr double HULL_CAPACITY = 100.0;
    static constexpr double REINFORCED_HULL_CAPACITY = 135.0;
    static constexpr double LEAST_HULL_CAPACITY = 25.0;
    static constexpr double DRIFTWOOD_CHANCE = 0.45;
    static constexpr double EVENT_SECONDS = 4.0;
    static constexpr double WAYPOINT_REACHED = 7.0;
    static constexpr double KNOTS = 1.94;
    static constexpr double DEAD_BAND = 0.01;
    static constexpr float CAMERA_FOCUS_HEIGHT = 1.3f;
    static constexpr double MIN_PITCH = 0.22, MAX_PITCH = 1.12;
    static constexpr double MIN_DISTANCE = 18.0, MAX_DISTANCE = 100.0;
    static constexpr int BUILD_STEPS = 46;
    static const std::array<Region, 5> REGIONS;
    static const std::array<const char*, 4> WEATHER_NAMES;
    // Key commands, known by the code of their default key.
    enum Command : int {
        CMD_FORWARD = 87, CMD_BACK = 83, CMD_LEFT = 65, CMD_RIGHT = 68,
        CMD_FISH = 32, CMD_BRAKE = 67, CMD_INTERACT = 69, CMD_NEARBY = 70, CMD_CHART = 77,
        CMD_JOURNAL = 74, CMD_WAREHOUSE = 66, CMD_EAT = 72, CMD_REPAIR = 88, CMD_REST = 82,
    };
    // The names of the build steps, in order (index 0 is step 1).
    static const std::array<const char*, BUILD_STEPS> BUILD_STEP_NAMES;

    World();
    ~World() override;

    // Takes over the children of a built world scene (its root node is discarded).
    void adopt_scene(std::unique_ptr<eng::Node> scene);

    // --- world flags: real bools, mirrored as node flags for the shell's readers ----------
    bool menu_active = false;
    bool photo_active = false;
    bool ui_guide_active = false;
    void set_flag(std::string_view name, bool on);

    // --- shared game state ---------------------------------------------------------------
    json hold = json::array();  // `fish_hold`
    int fish_count() const { return int(hold.size()); }
    int scrap = 2;
    double fuel = 100.0;
    double hunger = 100.0;
    double thirst = 100.0;
    double hull = 100.0;
    double hull_max = 100.0;
    double hull_damage = 0.0;
    int engine_level = 0;
    int medicines = 0;
    std::array<int, 3> bait_stock_counts{12, 5, 0};
    int gear = 0;
    json ship_reserves = json{{"fuel", 0}, {"hunger", 0}, {"thirst", 0}};
    int reserve_level = 0;
    json island_quest = json::object();
    int island_quest_index = -1;
    json story = json::object();  // `story_state`
    int day_number = 1;
    double world_time = 0.32;
    double daylight_time = 0.32;
    bool night = false;
    int weather = 0;
    double weather_clock = 0.0;
    int night_event_day = -1;
    glm::vec3 waypoint{0.0f};
    bool has_waypoint = false;
    json habitat_marker = json::object();
    std::string active_boat_id = "starter";  // the fleet's active boat, kept by the fleet
    bool reinforced_plates = false;

    // --- running simulation and driving --------------------------------------------------
    double clock = 0.0;
    double speed = 0.0;
    double yaw = SPAWN_HEADING;
    double pitch = 0.56;
    double distance = 54.0;
    double drive_yaw = SPAWN_HEADING;
    bool drive_reference_active = false;
    bool dragging = false;
    double mobile_rudder = 0.0;
    double quest_refresh_clock = 0.0;
    double chart_redraw_clock = 0.0;
    int hull_warning_level = 0;
    double event_timer = 0.0;
    bool fishing = false;
    int hooked_species = 0;
    std::string hooked_name = "普通鱼";
    int hooked_reward = 1;
    double showcase_timer = 0.0;
    bool braking = false;
    bool boosting = false;
    // The sea pattern's travel across wraps (kept here while there is no curved world).
    glm::vec3 sea_travel{0.0f};
    // Random draws of the driftwood roll (0..1); a test seam.
    std::function<double()> random_unit;
    // Clock and daylight (world_daylight.cpp).
    bool capture_mode = false;
    double daylight_refresh = 0.0;
    eng::OmniLight3D* region_warning_light = nullptr;
    std::unique_ptr<RegionalWeather> regional_weather_owner;
    void apply_daylight();
    void toggle_night(bool value);
    void set_night(bool value);
    void build_region_lights();
    void build_atmosphere_particles();
    void update_rain_view(eng::Camera3D* view);

    // --- scene nodes ---------------------------------------------------------------------
    eng::KinematicBody3D* boat = nullptr;
    eng::Node3D* visual = nullptr;
    eng::Camera3D* camera = nullptr;
    eng::Environment* environment = nullptr;
    eng::ShaderMaterial* water = nullptr;
    eng::Node* hud_layer = nullptr;

    // --- components (null until their step has run and the component exists) -----------
    BoatCrew* boat_crew = nullptr;
    BoatFleet* fleet = nullptr;
    RegionalWeather* regional_weather = nullptr;
    CastBait* cast_bait = nullptr;
    DeveloperMode* developer = nullptr;
    ImpactHandler* impact = nullptr;
    HomeIsland* home_island_node = nullptr;  // "HomeIsland"
    SeaChart* chart = nullptr;
    SternWake* stern_wake = nullptr;
    FishingStudio* boat_fishing = nullptr;
    FishingRig* fishing_rig = nullptr;
    CatchShowcase* showcase = nullptr;
    WeatherParticles* weather_particles = nullptr;
    SettlementLighting* settlement_lighting = nullptr;
    IslandLighthouses* lighthouses = nullptr;
    Atmosphere* atmosphere = nullptr;
    SeaTrade* trade = nullptr;
    HullFeedback* hull_feedback = nullptr;
    IslanderQuests* quests = nullptr;
    VoyageGuides* guides = nullptr;
    LiveFishingLesson* live_lesson = nullptr;
    BoatStorage* storage = nullptr;
    SeaEvents* sea_events = nullptr;
    SeaGulls* sea_gulls = nullptr;
    IslandStory* story_component = nullptr;  // `story`
    WorldCurve* world_curve = nullptr;
    VoyageSave* voyage_save = nullptr;
    VoyageActivities* activities = nullptr;
    FishAdvice* fish_advice = nullptr;
    VoyageLog* voyage_log = nullptr;
    DailyTasks* daily_tasks = nullptr;
    TaskHub* task_hub = nullptr;
    SailingHud* sailing_hud = nullptr;
    InterfaceGuide* ui_guide = nullptr;
    TaskGuidance* task_guidance = nullptr;
    SurvivalRescue* survival_rescue = nullptr;
    PhotoCamera* photo_camera = nullptr;
    CodexPanel* codex_panel = nullptr;
    OpeningFilm* opening = nullptr;
    BoatExhaust* exhaust = nullptr;  // engine sound and smoke (`boat_exhaust`)

    // --- HUD pieces ----------------------------------------------------------------------
    eng::CanvasLayer* alerts_layer = nullptr;
    QuestCatchNotice* quest_catch_notice = nullptr;
    eng::Control* hud_root = nullptr;
    eng::Control* header = nullptr;
    eng::Control* footer = nullptr;
    eng::Label* status_label = nullptr;
    eng::Label* survival_label = nullptr;
    eng::Label* event_label = nullptr;
    eng::Label* region_label = nullptr;
    eng::Label* wallet_label = nullptr;
    eng::Label* navigation_label = nullptr;
    eng::Label* day_label = nullptr;
    eng::Label* weather_label = nullptr;
    eng::Label* catch_label = nullptr;
    eng::Label* fishing_hint = nullptr;
    eng::ProgressBar* fishing_bar = nullptr;
    eng::Button* fish_button = nullptr;
    eng::Button* save_button = nullptr;
    eng::Button* settings_button = nullptr;
    eng::Button* chart_button = nullptr;
    eng::Button* codex_button = nullptr;
    std::vector<std::pair<std::string, eng::ProgressBar*>> resource_bars;
    eng::ProgressBar* resource_bar(std::string_view name) const;
    std::vector<eng::MeshInstance3D*> fish_markers;

    // --- the build -----------------------------------------------------------------------
    struct BuildRecord {
        int step;
        std::string name;
        bool made;  // the step's component exists after it ran
    };
    std::vector<BuildRecord> build_trace;
    eng::Signal<int> step_done;
    eng::Signal<> build_finished;
    eng::Signal<> menu_decided;
    bool built() const { return built_; }
    // Whether the fixed-rate step runs (stopped under the title menu and the opening film).
    bool fixed_step_enabled() const { return fixed_step_; }
    void set_fixed_step(bool on) { fixed_step_ = on; }

    // Runs the whole build now (ready() does it once when the world enters the tree).
    void build();
    void show_main_menu();
    void enter_voyage();
    void play_opening(bool arrival = false);

    // --- main loop and driving -----------------------------------------------------------
    void physics_process(double dt) override;
    void unhandled_input(eng::InputEvent& ev) override;
    void physics_step(double delta);
    glm::vec3 sailing_direction(glm::vec2 axis, double delta = 0.0);
    void update_camera(double delta);
    glm::vec2 drive_axis() const;
    void handle_input(eng::InputEvent& ev);
    std::string sailing_state() const;
    std::string status_text() const;
    std::string navigation_text() const;
    std::string current_region() const;
    std::string weather_region() const;
    double boat_heading() const;
    void set_boat_heading(double h);
    glm::vec3 boat_position() const;
    glm::vec3 boat_velocity() const;
    void set_boat_velocity(const glm::vec3& v);

    // --- wrap-around sea -----------------------------------------------------------------
    static float wrap(float v);
    static glm::vec3 navigation_offset(const glm::vec3& origin, const glm::vec3& target);
    static glm::vec3 map_position(const glm::vec3& point);
    void apply_world_bounds();

    // --- supplies and hull ---------------------------------------------------------------
    double sailing_speed() const;
    double sailing_acceleration(bool boosting_now) const;
    double sailing_fuel_rate(bool boosting_now, double actual_speed) const;
    double supply_capacity(std::string_view id) const override;
    void restore_hull_damage(double value) override;
    void update_survival(double delta);
    void update_hull_warning();
    std::string hull_status_tooltip() const;
    void update_hull_feedback(double delta);
    void return_to_port();
    void show_event(const std::string& text);
    std::string survival_text() const;
    static int night_slot(int day, double time_of_day);

    // --- fishing spots -------------------------------------------------------------------
    void build_fishing_spot();
    void add_fishing_spot(const glm::vec3& point);
    void update_fishing_spots();

    // --- HUD -----------------------------------------------------------------------------
    void build_hud();
    eng::Label* make_label(const std::string& text, int size, const std::string& color);
    void refresh_key_texts();
    std::string save_button_text() const;
    std::string photo_shortcut_hint() const;
    void destination_selected(const glm::vec3& point);
    void destination_cleared();

    // --- residents (world_residents.cpp) -------------------------------------------------
    static constexpr int RESIDENT_COUNT = 6;
    static constexpr int FOG_RESIDENT = 5;
    static constexpr float RESIDENT_REACH = 18.0f;
    static std::string resident_model_path(int index);
    static std::string resident_name(int index);
    eng::Node3D* residents_group = nullptr;  // "IslandResidents"
    void build_islanders();
    eng::Node3D* resident(int index) const;
    int nearby_resident() const;
    void interact_resident(int index);

    // --- save hooks ----------------------------------------------------------------------
    bool offers(std::string_view hook) const override;
    bool is_world_root() const override { return true; }
    bool title_menu_holds() const override { return menu_active; }
    json fleet_state() const override;
    json quest_state() const override;
    json storage_state() const override;
    json clock_state() const override;
    json navigation_state() const override;
    json story_state() const override { return story; }
    void restore_fleet(const json& state) override;
    void restore_quest(const json& value) override;
    void restore_storage(const json& state) override;
    void restore_story(const json& value) override;
    void restore_clock(const json& state) override;
    void restore_navigation(const json& state) override;
    void reset_boat_upgrades() override;
    void apply_boat_upgrade(const std::string& id) override;
    void reset_impact() override;
    double supply(std::string_view name) const override;
    void set_supply(std::string_view name, double value) override;
    json fish_hold() const override { return hold; }
    void set_fish_hold(const json& records) override;
    json bait_stock() const override;
    void set_bait_stock(const json& counts) override;
    int gear_level() const override { return gear; }
    void set_gear_level(int level) override;
    void observe_money() override {}

    GameSettings* settings() const;
    // The game's own switches, read at the build (tests set them directly).
    bool script_switch = false;
    bool test_switch = false;
    std::string launch_mode() const;

  protected:
    friend class BoatFleet;
    void ready() override;

    // --- the assembly of higher components (src/voyage fills these in) ----------------
    // Runs after the world's own part of each build step.
    virtual void assemble(int step) { (void)step; }
    // Whether the component that a step makes exists now.
    virtual bool step_made(int step) const;
    virtual void save_game_now() {}
    virtual json story_merged(const json& saved) const { return saved; }
    virtual void set_window_title(const std::string& title) { (void)title; }
    virtual void open_title_menu() { enter_voyage(); }
    virtual void start_opening(bool arrival) { (void)arrival; }
    virtual void set_story_auto_letter(bool on) { (void)on; }

    // --- calls into components that may be absent (a default stands for the absent one) --
    virtual bool can_play() const { return true; }
    virtual bool check_exhaustion() { return false; }
    virtual bool rescue_active() const { return false; }
    virtual void crew_return_tick(double) {}
    virtual void crew_follow_deck() {}
    virtual void impact_tick(double delta);
    virtual void trade_tick(double) {}
    virtual bool trade_busy() const { return false; }
    virtual void close_trade_panel() {}
    virtual void refresh_tracker() {}
    virtual void set_warehouse_button(bool) {}
    virtual void refresh_wallet() {}
    virtual bool codex_visible() const { return false; }
    virtual bool landed_fish_waiting() const { return false; }
    virtual void update_fishing(double) {}
    virtual void advance_showcase(double) {}
    virtual void end_showcase() { showcase_timer = 0.0; }
    virtual void update_time_and_weather(double delta);
    // The developer's forced weather 0..3, or -1; the midnight save request.
    virtual int forced_weather() const { return -1; }
    virtual void request_midnight_save() {}
    virtual bool rig_returning() const { return false; }
    virtual bool dev_switch(std::string_view) const { return false; }
    virtual double boost_multiplier(bool held) const { return held ? BOOST_MULTIPLIER : 1.0; }
    virtual double drive_factor() const;
    // The collision move; without the collision component the body slides itself.
    virtual void collision_move(const glm::vec3& velocity, double delta);
    virtual void curve_update_origin();
    virtual void sea_events_tick(double) {}
    virtual void hull_apply_pose();
    virtual void lighthouses_update(double) {}
    // Each daylight application hands its sample to the sky, the town lights and the
    // atmosphere (none without them).
    virtual void daylight_components(const day_clock::LightSample&, double, bool) {}
    virtual void chart_redraw() {}
    virtual bool chart_expanded() const { return chart_expanded_; }
    virtual void set_chart_expanded(bool on);
    virtual void shift_world_components(const glm::vec3& displacement);
    virtual std::string fishing_restriction_at(const glm::vec3& point) const;
    virtual void finish_fishing(bool instant) { (void)instant; fishing = false; }
    virtual void begin_fishing() {}
    virtual void interact();
    virtual void interact_nearby();
    virtual void open_journal() {}
    virtual void open_warehouse() {}
    virtual void eat_fish();
    virtual void repair_boat() {}
    virtual void open_sleep() {}
    virtual void toggle_codex() {}
    virtual void open_photo() {}
    virtual double hull_flooding() const;
    virtual void interrupt_companion() {}
    virtual void clear_stern_wake();
    // The trade posts in shop order, the dock behaviour of a resident, the companion aboard,
    // the resident conversation and the fishing tutorial's entry.
    virtual eng::Node3D* trade_post(int index) const { (void)index; return nullptr; }
    virtual void setup_dock_resident(eng::Node3D&, eng::Node3D&, int) {}
    virtual bool companion_aboard() const { return false; }
    virtual bool tutorial_is_primary() const { return false; }
    virtual void open_tutorial_entry() {}
    virtual void open_resident_panel(int) {}
    virtual bool trade_has_target() const { return false; }
    virtual void trade_interact() { show_event("附近没有可交互的码头、商船或藏宝点"); }

  private:
    // The boat's feel: collisions, hull feedback, wake and engine (world_boat_feel.cpp).
    friend class ImpactHandler;
    friend class BoatExhaust;
    void build_boat_feel(int step);
    void update_hull_condition(double delta);
    void apply_impact_shake();
    bool touch_enabled() const;
    void refresh_hud_texts();
    // The catch line and the fishing button, at once whenever the hold changes.
    void refresh_catch_line();
    void apply_hull_bar(double flooding);
    eng::Node3D* resident_dock(int index) const;
    std::array<eng::Node3D*, RESIDENT_COUNT> residents_{};
    bool built_ = false;
    bool fixed_step_ = true;
    bool chart_expanded_ = false;
    eng::Button* close_chart_ = nullptr;
    int settings_conn_ = 0;
};

}  // namespace game
