#pragma once
// The first-person fishing view. It owns the game's one fishing session for its whole life and
// everything that drives or shows it: the angler rig, its own camera, float, line, leader,
// ripple ring, splash pool, fish actors and the float close-up. It turns input into session
// calls, ticks the session in its fixed step and shows the result.
//
// Two modes, fixed before it enters the scene: hosted (the world root adds it under the boat as
// "BoatFishing" with `hosted` set and a FishingHost, switches it on and off with set_host_active
// and calls physics_step itself) or standalone (its own range with sky, sun, water and platform;
// it starts fishing at once, or runs the compiled-in studio check).
//
// The members are spread over the view's modules: construction and hosting here
// (fishing_studio.cpp), input and the fixed step (fishing_input.cpp), equipment
// (fishing_equipment.cpp), presentation (fishing_presentation.cpp), the breach
// (fish_leap.cpp's companion in fishing_presentation.cpp) and the camera (fishing_camera.cpp).
#include <array>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <glm/mat3x3.hpp>
#include <glm/vec3.hpp>

#include "engine/core/rng.h"
#include "engine/core/signal.h"
#include "engine/scene/node3d.h"
#include "fishing/fish_leap.h"
#include "fishing/fishing_camera.h"
#include "fishing/fishing_camera_path.h"
#include "fishing/fishing_equipment.h"
#include "fishing/fishing_rig_port.h"
#include "fishing/fishing_session.h"

namespace eng {
class Camera3D;
class CanvasLayer;
class Control;
class MeshInstance3D;
class ShaderMaterial;
class StandardMaterial;
class SubViewport;
}  // namespace eng

namespace game {

class DragonRodTrial;
class FishingHost;
class FishingSplash;
class FishingViewHint;

class FishingStudio : public eng::Node3D {
  public:
    static constexpr float FOV = 68.0f;
    static constexpr float NEAR = 0.035f;
    static constexpr const char* STANDALONE_TITLE = "澪舟 - 独立钓场";
    static constexpr const char* TEST_SWITCH = "--test-studio";
    static constexpr const char* NO_ROOM = "船边空间不足，请驶向开阔水面再抛竿";
    static constexpr const char* NO_BAIT = "饵料耗尽，请先补充";
    static constexpr const char* RETRACT_FIRST = "先收回钓组，再检视或切竿";
    static constexpr const char* REFUSAL_TOUCH = "\n缩短蓄力或滑动水面转向";
    static constexpr const char* REFUSAL_DESKTOP = "\n缩短蓄力或转向 · Esc 退出垂钓";
    static constexpr const char* CAST_KIT_MODEL = "assets/models/fishing_cast_kit.glb";
    static constexpr const char* PLATFORM_MODEL = "assets/models/fishing_platform.glb";
    static constexpr const char* WATER_SHADER = "fishing_water.glsl";
    static constexpr uint32_t RIG_LAYER = 1u << 1;  // render layer 2
    static const std::array<const char*, 12> PHASE_NAMES;

    FishingStudio();
    ~FishingStudio() override;

    // ---- mode and host links ------------------------------------------------------------
    bool hosted = false;
    bool host_active = false;
    FishingHost* host = nullptr;  // set with `hosted` before the view enters the scene
    FishingSession session;
    std::function<std::string(const glm::vec3&)> cast_validator;
    std::function<std::string(const glm::vec3&, const glm::vec3&)> cast_path_validator;
    std::array<int, 3>* host_bait_stock = nullptr;  // the host's own list, not a copy
    int owned_gear_level = 0;
    DragonRodTrial* dragon_trial = nullptr;
    bool bypass_bait = false;
    std::string environment_text;
    bool simulation_paused = false;
    // Standalone with "--test-studio": the check to run instead of the intro.
    std::function<void(FishingStudio&)> studio_check;
    bool test_studio = false;
    // Touch device, and its battery saver (the touch controls report both).
    bool touch_device = false;
    bool mobile_economy = false;
    // Switches the window's pointer between captured and visible; unset in headless runs.
    std::function<void(bool captured)> pointer_mode;
    bool pointer_captured = false;
    // The float close-up draws at half size at quality 0 or in battery saver.
    void apply_quality(int tier, bool economy);

    // The angler rig and its main line; unset: the plain stand-ins. Set before the view enters
    // the scene (the rig subsystem provides the real ones).
    std::function<std::unique_ptr<CastingRigPort>()> rig_factory;
    std::function<std::unique_ptr<FishingLinePort>()> line_factory;

    // ---- signals --------------------------------------------------------------------------
    eng::Signal<> exit_requested;
    eng::Signal<> cast_requested;
    eng::Signal<bool> catch_decided;

    // ---- parts ----------------------------------------------------------------------------
    CastingRigPort* rig = nullptr;
    eng::Camera3D* camera = nullptr;
    eng::Node3D* float_root = nullptr;
    FishingLinePort* line = nullptr;
    eng::MeshInstance3D* leader = nullptr;
    eng::MeshInstance3D* ripple = nullptr;
    FishingSplash* splash = nullptr;
    eng::Camera3D* float_camera = nullptr;
    eng::SubViewport* float_view = nullptr;
    eng::CanvasLayer* hud_layer = nullptr;
    eng::Control* ui = nullptr;
    FishingViewHint* view_hint = nullptr;
    // Come with the fishing show: the sounds, the showcase and the HUD widgets.
    eng::Node* fishing_audio = nullptr;
    eng::Node* showcase = nullptr;
    bool float_watch = true;  // the HUD's "观察鱼漂" switch
    bool float_panel_shown = false;
    float float_view_scale = 1.0f;  // the display settings' shrink of the close-up frame
    eng::ShaderMaterial* water_material = nullptr;

    // ---- equipment (fishing_equipment.cpp) -------------------------------------------------
    std::vector<EquipmentSelector> settings;
    EquipmentSelector line_reel_menu;
    std::string reel_stats;
    std::string reel_stats_tooltip;
    double reel_flash = 0.0;  // seconds left of the selector's flash
    bool action_enabled = true;
    std::string action_tooltip;
    void configure_host_equipment(std::array<int, 3>& stock, int owned_gear,
                                  bool preserve_choice = false, bool frontier_owned = false,
                                  bool henglan_owned = false, bool christmas_owned = false);
    bool has_bait() const;
    void configure_line_reels();
    void select_line_reel(int level);
    void quick_switch_line_reel();
    // The rod drop-down's choice: lowers the rod, swaps at 0.3 s, done at 0.8 s.
    void request_rod_switch(int rod);
    void quick_switch_rod();
    void enable_selectors();

    // ---- hosting (fishing_studio.cpp) -------------------------------------------------------
    bool set_host_active(bool enabled, eng::Camera3D* source_camera = nullptr);
    void enter_tree() override;
    void ready() override;
    void exit_tree() override;
    // The presentation part of the phase reaction and the feedback reaction (the HUD, sounds
    // and showcase parts come with the fishing show).
    void on_phase_changed();
    void on_feedback(FeedbackKind kind);
    // The player's decision about a landed fish (the showcase's buttons; Esc standalone).
    void finish_catch(bool keep);
    // Shows the event line for `seconds`.
    void show_event(const std::string& text, double seconds = 1.5);
    std::string event_text;
    double event_timer = 0.0;
    double hud_opacity = 1.0;
    double cast_gauge_opacity = 0.0;

    // ---- input and fixed step (fishing_input.cpp) ---------------------------------------------
    bool mouse_reel = false;
    bool space_reel = false;
    bool space_charging = false;
    bool mouse_lift = false;
    bool ui_lift = false;
    bool aim_drag = false;
    double ui_side = 0.0;
    double side = 0.0;
    double look_yaw = 0.0;
    double look_pitch = -0.08;
    bool pointer_ui = false;
    bool recall_queued = false;
    double gear_switch_time = -1.0;
    int pending_gear = -1;
    std::string cast_warning;
    double cast_warning_timer = 0.0;
    bool cast_warning_visible = false;
    double mobile_fov = 82.0;
    double intro_clock = 0.0;
    bool input_on = false;
    // The two handlers; hosted they run only while the view is on.
    void early_input(eng::InputEvent& ev);
    void late_input(eng::InputEvent& ev);
    void input(eng::InputEvent& ev) override { early_input(ev); }
    void unhandled_input(eng::InputEvent& ev) override { late_input(ev); }
    void primary_down();
    void primary_up();
    void request_recall();
    void show_cast_warning(const std::string& reason);
    bool is_reeling() const { return mouse_reel || space_reel; }
    void sync_pointer();
    void focus_lost();
    void physics_step(double delta);
    void physics_process(double delta) override;
    void process(double delta) override { frame_update(delta); }
    void frame_update(double delta);
    // The game's pause as the view sees it (the tree's, or a test's).
    bool game_paused() const;

    // ---- presentation (fishing_presentation.cpp) -------------------------------------------
    glm::vec3 target{0.0f, 0.05f, -14.0f};
    glm::vec3 cast_start{0.0f};
    bool cast_released = false;
    bool cast_sounded = false;
    double visual_side = 0.0;
    double float_glow = 0.0;
    eng::Node3D* fish_actor = nullptr;
    eng::Node3D* fish_mouth = nullptr;
    eng::Node3D* fish_tail = nullptr;
    glm::vec3 fish_base_scale{1.0f};
    eng::Aabb fish_body_bounds;
    bool fish_prepared = false;
    glm::vec3 landing_origin{0.0f};
    glm::vec3 landing_breakout{0.0f};
    glm::mat3 landing_rotation{1.0f};
    glm::vec3 landing_float_offset{0.0f};
    bool landing_splashed = false;
    bool power_sounded = false;
    double fish_wake_timer = 0.0;
    double break_time = 0.0;
    glm::vec3 broken_line_tip{0.0f};
    double float_refresh = 0.0;
    bool float_view_drawing = false;
    bool reel_audible = false;
    std::vector<std::string> sound_log;  // sounds asked for (the audio comes later)
    void update_visuals(double delta, bool lift);
    glm::vec3 landing_position(double time) const;
    float water_level_global(const glm::vec3& point) const;
    float water_level_local(const glm::vec3& point) const;
    glm::vec3 rig_position() const;
    // Loads (once per model key) and prepares the hooked fish's model.
    void prepare_fish_actor();
    void take_landing_anchors();
    std::map<std::string, eng::Node3D*> fish_models;
    double fish_yaw = 0.0;
    glm::vec3 rig_euler{0.0f};

    // ---- breach ------------------------------------------------------------------------------
    FishLeap leap;
    double breach_time = -1.0;
    double breach_cooldown = 0.0;
    glm::vec3 breach_origin{0.0f};
    glm::vec3 breach_direction{1.0f, 0.0f, 0.0f};
    bool breach_takeoff = false;
    bool breach_reentry = false;
    bool breach_focus_active = false;
    double breach_focus_cooldown = 0.0;
    eng::Rng breach_rng;
    double fish_splash_size() const;
    void update_breach(double delta);
    void end_breach();

    // ---- camera (fishing_camera.cpp) ---------------------------------------------------------
    FishingCameraShake cam;
    double breach_focus_weight = 0.0;
    glm::vec3 breach_focus_point{0.0f};
    glm::mat3 intro_target_basis{1.0f};
    glm::vec3 intro_live_eye{0.0f};
    FishingCameraPath camera_path;
    double shake_setting = 1.0;  // the "shake" setting, 0..1
    double sensitivity = 1.0;
    double camera_fov_goal = 82.0;
    void update_camera(double delta);
    glm::vec3 eye_point() const;
    void raise_shake(double amount) { cam.raise(amount); }

  private:
    void build_world();
    void build_equipment();
    void build_ui();
    void reset_transient();
    std::vector<eng::MeshInstance3D*> head_meshes_;
    std::shared_ptr<eng::StandardMaterial> glow_material_;
    std::shared_ptr<eng::StandardMaterial> ripple_material_;
    bool frontier_owned_ = false;
    bool henglan_owned_ = false;
    bool christmas_owned_ = false;
    bool input_consumed_ = false;

    friend class FishingStudioTestAccess;
};

}  // namespace game
