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
#include "engine/ui/geometry.h"

#include "fishing/quest_cast_hud.h"

namespace eng {
class BoxContainer;
class Button;
class Camera3D;
class CanvasLayer;
class Control;
class HSlider;
class Label;
class MeshInstance3D;
class OptionButton;
class PanelContainer;
class ProgressBar;
class ShaderMaterial;
class StandardMaterial;
class StyleBoxFlat;
class SubViewport;
class TextureRect;
class Tween;
}  // namespace eng

namespace game {

class BiteCue;
class CastDepthHud;
class CastDistanceHud;
class CatchShowcase;
class DragonRodTrial;
class FightCues;
class FishHealthHud;
class FishMotion;
class FishingActionIcon;
class FishingAudio;
class FishingHost;
class FishingSplash;
class FishingViewHint;
class RareFireflies;

class FishingStudio : public eng::Node3D {
  public:
    static constexpr float FOV = 68.0f;
    static constexpr float NEAR = 0.035f;
    static constexpr const char* STANDALONE_TITLE = "澪舟 - 独立钓场";
    static constexpr const char* TEST_SWITCH = "--test-studio";
    static constexpr const char* NO_ROOM = "船边空间不足，请驶向开阔水面再抛竿";
    static constexpr const char* NO_BAIT = "饵料耗尽，请先补充";
    static constexpr const char* RETRACT_FIRST = "先收回钓组，再检视或切竿";
    static constexpr const char* NO_OTHER_ROD = "尚未拥有其他鱼竿";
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
    FishingAudio* fishing_audio = nullptr;
    CatchShowcase* showcase = nullptr;
    bool float_watch = true;  // the HUD's "观察鱼漂" switch
    bool float_panel_shown = false;
    eng::ShaderMaterial* water_material = nullptr;

    // ---- equipment (fishing_equipment.cpp) -------------------------------------------------
    std::vector<EquipmentSelector> settings;
    EquipmentSelector line_reel_menu;
    std::string reel_stats;
    std::string reel_stats_tooltip;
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
    void ready() override;
    // The phase reaction and the feedback reaction (fishing_reactions.cpp).
    void on_phase_changed();
    void on_feedback(FeedbackKind kind);
    void feedback(const std::string& kind);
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
    // Lets go of every held press (reel, lift, aim drag, charge) and recalls a charging cast:
    // for whatever takes the input away, a lost focus or the settings book.
    void release_held_inputs();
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
    // Loaded fish models and their animators by model key; kept for the view's life.
    std::map<std::string, eng::Node3D*> fish_actors;
    std::map<std::string, std::unique_ptr<FishMotion>> fish_motions;
    FishMotion* fish_motion = nullptr;
    std::vector<eng::MeshInstance3D*> active_fish_meshes;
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

    // ---- reactions, feedback and the catch decision (fishing_reactions.cpp) ----------------
    // What the view asks of the world root about commissions and the second volume; null
    // standalone (and until the world provides it).
    const CastAdviceWorld* advice_world() const;
    bool is_quest_catch(const nlohmann::json& caught) const;
    bool is_volume_two_catch(const nlohmann::json& caught) const;
    bool teaching_active() const;
    void show_action_feedback(const std::string& icon, const std::string& title,
                              const std::string& detail, const eng::Color& tint, double duration);
    void layout_action_feedback();
    // The "鱼线断裂" popup's detail for the session's break cause.
    std::string snap_detail() const;
    // The landed fish's showcase details and the quest badge text (empty: no badge).
    std::string catch_details(const nlohmann::json& caught, bool first_discovery) const;
    std::string quest_badge_text(const nlohmann::json& caught) const;
    static std::string journal_text_of(const std::vector<CatchJournalEntry>& journal);
    void play_sound(const std::string& kind);
    void setup_rarity_fx(eng::Node3D* actor, const std::string& rarity, bool shiny = false);
    void update_shark_attack();
    eng::Node3D* shark_prey = nullptr;
    glm::vec3 shark_prey_scale{1.0f};
    glm::vec3 shark_bite_point{0.0f};
    bool quality_fx_shown = false;
    std::string journal_text = "暂无渔获";
    std::string result_text;  // the result line's text while it shows

    // ---- the fishing HUD (fishing_hud.cpp) ---------------------------------------------------
    void update_ui();
    // The key bound to a command by its default key, as the settings name it.
    std::string key_label(int command) const;
    // The rod hint's text and tooltip for the current state (empty text: hidden).
    std::string rod_upgrade_text() const;
    // The world root's upgrade line for an owned rod level (the tutorial's); unset: none.
    std::function<std::string(int)> upgrade_text;
    QuestCastHud quest_cast_state;
    eng::Label* phase_label = nullptr;
    eng::Label* fish_label = nullptr;
    eng::Label* event_label = nullptr;
    eng::BoxContainer* gear_row = nullptr;
    std::vector<eng::OptionButton*> setting_menus;  // zone, bait, rod drop-downs
    eng::OptionButton* line_reel_button = nullptr;
    eng::Label* equipment_hint = nullptr;
    eng::Label* reel_stats_label = nullptr;
    CastDepthHud* depth_meter = nullptr;
    eng::BoxContainer* reel_row = nullptr;
    eng::BoxContainer* depth_row = nullptr;
    // Beside the reel drop-down where the window leaves room clear of the centre's distance
    // gauge, else on a row of its own under the reel's stats.
    void layout_depth_readout();
    eng::Label* rod_upgrade_hint = nullptr;
    eng::BoxContainer* quest_cast_hint = nullptr;
    eng::Label* quest_cast_lines[4] = {nullptr, nullptr, nullptr, nullptr};
    eng::BoxContainer* combat_hud = nullptr;
    FishHealthHud* health_hud = nullptr;
    eng::ProgressBar* tension_bar = nullptr;
    eng::Label* tension_caption = nullptr;
    std::shared_ptr<eng::StyleBoxFlat> drag_style;
    eng::BoxContainer* cast_gauge = nullptr;
    eng::Label* cast_readout = nullptr;
    eng::ProgressBar* cast_meter = nullptr;
    eng::Label* cast_max_label = nullptr;
    CastDistanceHud* cast_distance = nullptr;
    BiteCue* bite_cue = nullptr;
    eng::Control* float_frame = nullptr;
    eng::TextureRect* float_picture = nullptr;
    FightCues* fight_cues = nullptr;
    eng::Label* result_label = nullptr;
    eng::TextureRect* break_icon = nullptr;
    eng::BoxContainer* recast_hint = nullptr;
    eng::Button* recast_key = nullptr;
    eng::Label* cast_warning_label = nullptr;
    eng::BoxContainer* bottom_row = nullptr;
    eng::Button* action = nullptr;
    eng::Button* recall_button = nullptr;
    eng::Button* exit_button = nullptr;
    eng::PanelContainer* tuning_panel = nullptr;
    eng::HSlider* drag_slider = nullptr;
    eng::Label* drag_label = nullptr;
    eng::Label* record_label = nullptr;
    eng::ProgressBar* condition_bar = nullptr;
    eng::Control* journal_panel = nullptr;
    eng::Label* journal_label = nullptr;
    RareFireflies* rare_fireflies = nullptr;
    eng::Label* quest_catch_badge = nullptr;
    eng::BoxContainer* result_actions = nullptr;
    eng::PanelContainer* action_feedback = nullptr;
    FishingActionIcon* action_feedback_icon = nullptr;
    eng::Label* action_feedback_title = nullptr;
    eng::Label* action_feedback_detail = nullptr;
    std::shared_ptr<eng::Tween> action_feedback_tween;
    std::shared_ptr<eng::Tween> break_icon_tween;

  private:
    void build_world();
    void build_equipment();
    void build_ui();
    void build_fish_widgets();
    void reset_transient();
    std::vector<eng::MeshInstance3D*> head_meshes_;
    std::shared_ptr<eng::StandardMaterial> glow_material_;
    std::shared_ptr<eng::StandardMaterial> ripple_material_;
    bool frontier_owned_ = false;
    bool henglan_owned_ = false;
    bool christmas_owned_ = false;
    // The colours last given to the rod menu, the equipment hint and the tension fill.
    std::string rod_menu_color_;
    std::string equipment_hint_color_;
    std::string tension_fill_;

    friend class FishingStudioTestAccess;
};

}  // namespace game
