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
// Its state lives in parts that each own their fields: the HUD (fishing_hud.h), what the player
// holds (fishing_input.h), the equipment (fishing_equipment.h), the presentation with the breach
// (fishing_presentation.h) and the camera (fishing_camera.h). The view's members that drive them
// are spread over the same modules' .cpp files, construction and hosting in fishing_studio.cpp.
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
#include "fishing/fishing_hud.h"
#include "fishing/fishing_input.h"
#include "fishing/fishing_presentation.h"
#include "fishing/fishing_rig_port.h"
#include "fishing/fishing_session.h"
#include "engine/ui/geometry.h"

#include "fishing/quest_cast_hud.h"

namespace eng {
class Camera3D;
class MeshInstance3D;
class ShaderMaterial;
class StandardMaterial;
class SubViewport;
}  // namespace eng

namespace game {

class DragonRodTrial;
class FishingAudio;
class FishingHost;
class FishingSplash;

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
    // The float close-up draws at half size at quality 0 or in battery saver.
    void apply_quality(int tier, bool economy);

    // The angler rig and its main line; unset: the plain stand-ins. Set before the view enters
    // the scene (the rig subsystem provides the real ones).
    std::function<std::unique_ptr<CastingRigPort>()> rig_factory;
    std::function<std::unique_ptr<FishingLinePort>()> line_factory;
    // Hosted: makes the overlay that rings the water to fish (it belongs to the world's
    // guidance); the HUD puts it on its layer beneath everything else. Unset: none.
    std::function<std::unique_ptr<eng::Control>(FishingStudio&)> spot_markers_factory;

    // ---- signals --------------------------------------------------------------------------
    eng::Signal<> exit_requested;
    eng::Signal<> cast_requested;
    eng::Signal<bool> catch_decided;

    // ---- the view's parts, each with its own state -----------------------------------------
    FishingHud hud;
    FishingInputState controls;
    FishingEquipmentState equipment;
    FishingPresentationState presentation;
    FishingCameraState camera_state;

    // ---- scene nodes ----------------------------------------------------------------------
    CastingRigPort* rig = nullptr;
    eng::Camera3D* camera = nullptr;
    eng::Node3D* float_root = nullptr;
    FishingLinePort* line = nullptr;
    eng::MeshInstance3D* leader = nullptr;
    eng::MeshInstance3D* ripple = nullptr;
    FishingSplash* splash = nullptr;
    eng::Camera3D* float_camera = nullptr;
    eng::SubViewport* float_view = nullptr;
    FishingAudio* fishing_audio = nullptr;
    eng::ShaderMaterial* water_material = nullptr;

    // ---- equipment (fishing_equipment.cpp) -------------------------------------------------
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

    // ---- input and fixed step (fishing_input.cpp) ---------------------------------------------
    // The two handlers; hosted they run only while the view is on.
    void early_input(eng::InputEvent& ev);
    void late_input(eng::InputEvent& ev);
    void input(eng::InputEvent& ev) override { early_input(ev); }
    void unhandled_input(eng::InputEvent& ev) override { late_input(ev); }
    void primary_down();
    void primary_up();
    void request_recall();
    void show_cast_warning(const std::string& reason);
    bool is_reeling() const { return controls.is_reeling(); }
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
    void update_visuals(double delta, bool lift);
    glm::vec3 landing_position(double time) const;
    float water_level_global(const glm::vec3& point) const;
    float water_level_local(const glm::vec3& point) const;
    glm::vec3 rig_position() const;
    // Loads (once per model key) and prepares the hooked fish's model.
    void prepare_fish_actor();
    void take_landing_anchors();

    // ---- breach ------------------------------------------------------------------------------
    double fish_splash_size() const;
    void update_breach(double delta);
    void end_breach();

    // ---- camera (fishing_camera.cpp) ---------------------------------------------------------
    void update_camera(double delta);
    glm::vec3 eye_point() const;
    void raise_shake(double amount) { camera_state.cam.raise(amount); }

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

    // ---- the fishing HUD (fishing_hud.cpp) ---------------------------------------------------
    void update_ui();
    // The key bound to a command by its default key, as the settings name it.
    std::string key_label(int command) const;
    // The rod hint's text and tooltip for the current state (empty text: hidden).
    std::string rod_upgrade_text() const;
    // The world root's upgrade line for an owned rod level (the tutorial's); unset: none.
    std::function<std::string(int)> upgrade_text;
    // Beside the reel drop-down where the window leaves room clear of the centre's distance
    // gauge, else on a row of its own under the reel's stats.
    void layout_depth_readout();
    // Lays the HUD out again when the window's size has changed.
    void fit_hud_to_window();

  private:
    void build_world();
    void build_equipment();
    void build_ui();
    void build_fish_widgets();
    void reset_transient();
    // The presentation step's parts, in the order update_visuals runs them.
    void step_cue_timers(double delta);
    void show_landed_catch(double delta);
    void pose_rig(double delta, bool lift);
    void glow_float(double delta);
    void aim_target();
    void pose_float();
    void stir_wake(double delta);
    // Whether the fish is out of the water and drawn.
    bool pose_fish(double delta);
    void pose_fish_in_water(double delta, bool breaching);
    void fly_landed_fish(bool fish_shows);
    void pin_float_to_mouth();
    // Float, line, leader and ripple shown or hidden; whether the line shows.
    bool show_tackle(double delta, bool fish_shows);
    void draw_main_line(double delta, bool line_shown, bool fish_shows);
    void step_float_view(double delta);
    std::vector<eng::MeshInstance3D*> head_meshes_;
    std::shared_ptr<eng::StandardMaterial> glow_material_;
    std::shared_ptr<eng::StandardMaterial> ripple_material_;

    friend class FishingStudioTestAccess;
};

}  // namespace game
