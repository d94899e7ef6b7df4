#pragma once
// The world root: the voyage's own state (a plain record), the HUD's nodes, and the table of
// components that the build registers step by step; the 60 Hz main loop with boat driving, the
// wrap-around sea, supplies and the hull condition, the fishing-spot rings.
//
// The world knows no component of a higher folder by a member: the game's world (src/voyage/)
// owns the build table, and each component registers itself into `components` and joins the
// loop's `phases` it takes part in. A component that does not exist yet is simply absent.
#include <array>
#include <functional>
#include <span>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>
#include <nlohmann/json.hpp>

#include "engine/core/signal.h"
#include "engine/scene/node3d.h"
#include "data/home_island.h"
#include "shell/key_names.h"
#include "world/toast_queue.h"
#include "world/voyage_state.h"
#include "world/world_components.h"
#include "world/world_events.h"
#include "world/world_hud.h"
#include "world/world_phases.h"
#include "world/world_save_hooks.h"
#include "world/ship_deck.h"

namespace eng {
class Camera3D;
class KinematicBody3D;
class Label;
class OmniLight3D;
class ShaderMaterial;
struct Environment;
}  // namespace eng

namespace game {

namespace day_clock {
struct LightSample;
}

class DockResident;
class GameSettings;
class RegionalWeather;

struct Region {
    const char* title;
    glm::vec3 center;
    glm::vec3 fish;  // the fishing spot
    float radius;
};

class World : public eng::Node3D, public WorldSaveHooks, public ShipDeck {
  public:
    using json = nlohmann::json;

    // --- constants -----------------------------------------------------------------------
    static constexpr glm::vec3 SPAWN = home_island::BERTH + glm::vec3(0.0f, 0.0f, 5.0f);
    static constexpr float SPAWN_HEADING = 3.14159265358979f + 0.35f;
    static constexpr double BOOST_MULTIPLIER = 1.5;
    static constexpr double BOOST_ACCELERATION = 5.2;
    static constexpr double DEFAULT_ACCELERATION = 3.5;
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
    static const std::array<Region, 5> REGIONS;
    static const std::array<const char*, 4> WEATHER_NAMES;
    // Key commands, known by the code of their default key.
    enum Command : int {
        CMD_FORWARD = 87, CMD_BACK = 83, CMD_LEFT = 65, CMD_RIGHT = 68,
        CMD_FISH = 32, CMD_BRAKE = 67, CMD_INTERACT = 69, CMD_NEARBY = 70, CMD_CHART = 77,
        CMD_JOURNAL = 74, CMD_WAREHOUSE = 66, CMD_EAT = 72, CMD_REPAIR = 88, CMD_REST = 82,
    };

    World();
    ~World() override;

    // Takes over the children of a built world scene (its root node is discarded).
    void adopt_scene(std::unique_ptr<eng::Node> scene);

    // --- the voyage's state, the HUD's nodes and the components -------------------------
    VoyageState voyage;
    WorldHud hud;
    WorldComponents components;
    // The parts of the loop the components joined: the fixed step's points, the hold checks,
    // the wrap shift and the daylight.
    WorldPhases phases;
    // What happened that others hear of: fish hooked, landed, settled, sold; orders delivered,
    // the day turned, story steps.
    WorldEvents events;
    template <class T>
    T* component() const {
        return components.get<T>();
    }
    template <class T>
    bool has() const {
        return components.has<T>();
    }
    // A panel or an activity holds the world (without the trade controller: the modal stack).
    bool trade_busy() const;
    // Closes the top panel, else ends the activity that holds the world.
    void close_trade_panel();
    // The full-screen chart, through the chart's part (closed while there is none).
    bool chart_open() const;
    void set_chart_open(bool on);
    // Sets a flag of the voyage and mirrors it as a node flag for the shell's readers.
    void set_flag(std::string_view name, bool on);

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
    double chart_redraw_clock = 0.0;
    int hull_warning_level = 0;
    // The event line's toasts, one at a time, each for its whole time on screen.
    ToastQueue toasts;
    bool fishing = false;
    int hooked_species = 0;
    std::string hooked_name = "普通鱼";
    int hooked_reward = 1;
    double showcase_timer = 0.0;
    // The camera distance and the HUD's visibility the showcase gives back when it ends.
    double showcase_start_distance = 54.0;
    bool showcase_hud_was_visible = true;
    // The showcase's clock, at the points of the step it runs at; it ends by itself.
    void advance_showcase(double delta);
    void end_showcase();
    bool braking = false;
    bool boosting = false;
    // The sea pattern's travel across wraps (kept here while there is no curved world).
    glm::vec3 sea_travel{0.0f};
    // Random draws of the driftwood roll (0..1); a test seam.
    std::function<double()> random_unit;
    // Clock and daylight (world_daylight.cpp).
    bool capture_mode = false;
    double daylight_refresh = 0.0;
    // What the last daylight application showed: the clock step applies again only when
    // something of it would show.
    struct LightShown {
        double daylight_time = -1.0;
        int weather = -1;
        int day_number = -1;
        int minute = -1;
        const char* phase = nullptr;
        bool night = false;
        bool atmosphere = false;
        bool operator==(const LightShown&) const = default;
    };
    LightShown light_shown;
    LightShown light_now() const;
    // The atmosphere switch as last read, and the settings stamp it was read at.
    mutable uint64_t atmosphere_stamp_ = 0;
    mutable bool atmosphere_read_ = true;
    // What the speed and waypoint lines show, so each step formats them only when it changes.
    struct HudLinesShown {
        std::array<char, 16> knots{};  // the speed as the line prints it
        double knots_value = -1.0;      // the speed that figure was printed from
        std::string state;
        bool braking = false, touch = false;
        int brake_key = -1;
        int waypoint_metres = -2;  // -1: no waypoint; -3: reached
        const eng::Label* status = nullptr;
        const eng::Label* navigation = nullptr;
        int fish_count = -1;
        std::string restriction;
        const eng::Label* catch_line = nullptr;
        const eng::Control* fish_button = nullptr;
        const char* region = nullptr;
        const eng::Label* region_line = nullptr;
    };
    HudLinesShown hud_lines_shown;
    // The brake key's name as the status line prints it, named again when the key is rebound.
    BoundKeyNames key_names_;
    // What the survival line and the hull bar's tooltip show, formatted only when it changes.
    struct SupplyLinesShown {
        std::array<int, 5> survival{-1, -1, -1, -1, -1};
        const eng::Label* survival_label = nullptr;
        std::array<int, 3> hull_tip{-1, -1, -1};
        const eng::Control* hull_bar = nullptr;
        // The hull ratio the bar's fill was coloured for, and that bar.
        double hull_fill_ratio = -1.0;
        const eng::Control* hull_fill_bar = nullptr;
    };
    SupplyLinesShown supply_lines_shown;
    void refresh_survival_line();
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

    // --- the build -----------------------------------------------------------------------
    // One line of a build table: its name, what it builds, and whether its component was made
    // (null for a step of the world's own that makes no component).
    template <class W>
    struct BuildStep {
        const char* name;
        void (W::*build)();
        bool (W::*made)() const;
    };
    struct BuildRecord {
        std::string name;
        bool made;  // the step's component exists after it ran
    };
    std::vector<BuildRecord> build_trace;
    // The record of the step of that name, or null.
    const BuildRecord* build_record(std::string_view name) const;
    eng::Signal<const std::string&> step_done;
    eng::Signal<> build_finished;
    eng::Signal<> menu_decided;
    // The voyage has begun (the title menu left it, or the launch went straight in).
    eng::Signal<> voyage_entered;
    // The boat has moved and its hull has taken its pose for this step.
    eng::Signal<> boat_posed;
    bool built() const { return built_; }
    // Whether the fixed-rate step runs (stopped under the title menu and the opening film).
    bool fixed_step_enabled() const { return fixed_step_; }
    void set_fixed_step(bool on) { fixed_step_ = on; }

    // A build step of a component that needs only the world: made, registered under its type
    // and set up with the world (where it joins its phases and registers its interfaces).
    template <class T>
    void build_component() {
        if (has<T>()) return;
        T* made = add_child<T>();
        components.add(*made);
        made->setup(*this);
    }
    // Runs the whole build now, or what is left of it (ready() does it once when the world
    // enters the tree, unless the world is built ahead).
    void build();
    // Built a few steps at a time while something else shows (the launch film), not all at
    // once when the world enters the tree; build() finishes it at the hand-over.
    bool build_ahead = false;
    // Runs build steps for about `ms` (at least one), stopping before the step that hands the
    // world to the player. True when only that step is left.
    bool build_for(double ms);
    // The step a world built ahead waits at until it is the scene.
    static constexpr const char* HANDOVER_STEP = "menu_decision";
    // Built up to that step (or wholly): what is left is the hand-over's.
    bool ready_for_handover() const { return built_ || at_handover_ || !steps_left_; }
    void show_main_menu();
    void enter_voyage();
    // A story record still in its first chapter whose opening was never seen.
    bool opening_due() const;
    // The running opening film, null otherwise.
    eng::Node* opening = nullptr;
    // Whether the window draws this world's 3D (off while the opening film shows its own).
    bool draw_3d = true;

    // --- main loop and driving -----------------------------------------------------------
    void physics_process(double dt) override;
    void unhandled_input(eng::InputEvent& ev) override;
    void physics_step(double delta);
    // The angler at the rod, as the fishing side answers it (false while none is registered).
    bool rig_returning() const;
    bool landed_fish_waiting() const;
    // The developer switches the loop reads ("infinite_boost", "freeze_time", "free_bait"), the
    // boost factor and the forced weather (-1: natural), from the DeveloperSwitches component.
    double boost_multiplier(bool held) const;
    bool developer_switch(std::string_view flag) const;
    int forced_weather() const;
    glm::vec3 sailing_direction(glm::vec2 axis, double delta = 0.0);
    void update_camera(double delta);
    glm::vec2 drive_axis() const;
    void handle_input(eng::InputEvent& ev);
    std::string sailing_state() const;
    std::string status_text() const;
    std::string status_line(const char* knots, const std::string& brake_name) const;
    // The speed in knots as the status line prints it.
    std::array<char, 16> knots_figure() const;
    // Whether two speeds in knots surely print the same figure: both well inside one tenth.
    static bool same_tenths(double a, double b);
    std::string navigation_text() const;
    std::string current_region() const;
    // The same title, as the table holds it.
    const char* region_title() const;
    std::string weather_region() const;
    double boat_heading() const;
    void set_boat_heading(double h);
    glm::vec3 boat_position() const override;
    glm::vec3 boat_velocity() const;
    void set_boat_velocity(const glm::vec3& v);

    // --- wrap-around sea -----------------------------------------------------------------
    static float wrap(float v);
    static glm::vec3 navigation_offset(const glm::vec3& origin, const glm::vec3& target);
    static glm::vec3 map_position(const glm::vec3& point);
    void apply_world_bounds();
    // "" where fishing is allowed at the point, else the reason.
    std::string fishing_restriction(const glm::vec3& point) const;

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
    // Told first whenever the boat is sent back to port.
    std::function<void()> before_port_return;
    void show_event(const std::string& text, double seconds = EVENT_SECONDS);
    // Every save's outcome. A failed one shows its text, which then stays on the event line
    // until a save succeeds; later events show beside it with UNSAVED_BADGE in front, so the
    // player never loses sight of a voyage that is not on disk.
    void save_result(bool ok, const std::string& failure_text);
    bool unsaved() const { return !unsaved_text_.empty(); }
    // The event line shows the head of `toasts`, else the standing failure line, else nothing.
    void refresh_event_line();
    static constexpr const char* UNSAVED_BADGE = "未保存";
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
    // The behaviour that walks and greets with that resident's model, or null.
    DockResident* dock_resident(int index) const;
    int nearby_resident() const;
    // A resident who is away from his stand (sailing with the player) is never nearby.
    std::function<bool(int)> resident_away;
    void interact_resident(int index);

    // --- save hooks ----------------------------------------------------------------------
    bool is_world_root() const override { return true; }
    // Nothing is saved under the title menu.
    bool menu_active() const override { return voyage.menu_active; }
    json fleet_state() const override;
    json quest_state() const override;
    json storage_state() const override;
    json clock_state() const override;
    json navigation_state() const override;
    json story_state() const override { return voyage.story; }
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
    json fish_hold() const override { return voyage.hold; }
    void set_fish_hold(const json& records) override;
    json bait_stock() const override;
    void set_bait_stock(const json& counts) override;
    int gear_level() const override { return voyage.gear; }
    void set_gear_level(int level) override;

    // --- the deck as the ledger and the trials see it -----------------------------------
    int ship_reserve(std::string_view kind) const override;
    void set_ship_reserve(std::string_view kind, int units) override;
    std::string active_boat() const override { return voyage.active_boat_id; }
    json* live_story_state() override { return &voyage.story; }
    double boat_speed() const override { return speed; }
    bool is_fishing() const override { return fishing; }
    void set_waypoint(const glm::vec3& point) override;
    void announce(const std::string& text) override { show_event(text); }

    GameSettings* settings() const;
    // The game's own switches, read at the build (tests set them directly).
    bool script_switch = false;
    bool test_switch = false;
    std::string launch_mode() const;

  protected:
    friend class BoatFleet;
    void ready() override;
    // Runs the game's build table (every line in order, each recorded with its made-check).
    virtual void run_build() = 0;
    // Resumes after the steps already recorded; build_for() may stop it between two steps.
    template <class W>
    void run_steps(W& self, std::span<const BuildStep<W>> steps) {
        for (size_t i = build_trace.size(); i < steps.size(); ++i) {
            const BuildStep<W>& s = steps[i];
            if (!step_due(s.name)) return;
            (self.*s.build)();
            record_step(s.name, s.made ? (self.*s.made)() : true);
        }
        steps_left_ = false;
    }

    // --- the world's own build steps, in the order the game's table runs them ------------
    void raise_menu_flag();
    void build_home_island();
    void place_boat();
    void start_weather();
    void build_collisions();
    void build_impact();
    void build_stern_wake();
    void build_fleet();
    void build_hull_feedback();
    void build_scenery_batches();
    void build_curved_world();
    void start_daylight();
    void start_hull_condition();
    void attach_settings();
    void build_engine();
    void make_camera_current();
    void schedule_menu_decision();
    bool hud_made() const { return hud.root != nullptr; }
    bool fishing_spots_made() const { return hud.fish_markers.size() == REGIONS.size(); }
    bool residents_made() const { return residents_group != nullptr; }

    // --- what the game answers for its components (src/voyage) ---------------------------
    virtual void save_game_now() = 0;
    virtual json story_merged(const json& saved) const = 0;
    virtual void set_window_title(const std::string& title) = 0;
    virtual void open_title_menu() = 0;

    // --- the world's own parts of the loop -----------------------------------------------
    void impact_tick(double delta);
    void update_time_and_weather(double delta);
    double drive_factor() const;
    // The collision move; without the collision handler the body slides itself.
    void collision_move(const glm::vec3& velocity, double delta);
    void curve_update_origin();
    void hull_apply_pose();
    void shift_world_components(const glm::vec3& displacement);
    void interact_nearby();
    void eat_fish();
    double hull_flooding() const;
    void clear_stern_wake();

  private:
    // The boat's feel: collisions, hull feedback, wake and engine (world_boat_feel.cpp).
    friend class ImpactHandler;
    friend class BoatExhaust;
    void record_step(const char* name, bool made);
    // Whether the build goes on to the step of that name now (false leaves it for later).
    bool step_due(const char* name);
    void update_hull_condition(double delta);
    void apply_impact_shake();
    bool touch_enabled() const;
    void refresh_hud_texts();
    // The catch line and the fishing button, at once whenever the hold changes.
    void refresh_catch_line();
    void apply_hull_bar(double flooding);
    eng::Node3D* resident_dock(int index) const;
    std::array<eng::Node3D*, RESIDENT_COUNT> residents_{};
    // Each resident's dock figure as last found (asked several times a frame).
    mutable std::array<eng::WeakRef<DockResident>, RESIDENT_COUNT> dock_residents_{};
    bool built_ = false;
    // The build in slices: when the current one ends, and whether it stops at the hand-over.
    uint64_t slice_end_us_ = 0;  // on the engine's monotonic clock; 0 = no limit
    bool slice_ran_ = false;
    bool hold_handover_ = false;
    bool at_handover_ = false;  // the last slice stopped at the hand-over step
    bool steps_left_ = true;
    bool fixed_step_ = true;
    std::string unsaved_text_;
    int settings_conn_ = 0;
};

}  // namespace game
