#pragma once
// The one angler of the game: the rig base with the seven rods, baits, detailed hands and
// sleeves, the bent shaft with its guides and the line through them, the pose of every
// fishing phase, the rod inspections and the night glows. The fishing view creates it,
// places it and drives it every physics tick.
#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "data/rod_styles.h"
#include "engine/core/rng.h"
#include "fishing/fishing_session.h"
#include "rig/fisher_hand.h"
#include "rig/fishing_line.h"
#include "rig/fishing_rig.h"
#include "rig/rod_inspection.h"
#include "rig/rod_night_glow.h"
#include "rig/rod_runtime.h"

namespace game {

class ChristmasRodAudio;
class ChristmasSleigh;
class ChristmasSnow;
class DragonRodEffect;
class FrontierRodEffect;
class HenglanRodEffect;

// Every target one pose call works out.
struct PoseTargets {
    glm::vec3 grip{0.24f, 0.91f, -0.69f};
    float pitch = -1.14f;
    float bend = 0.055f;
    float support = 0.0f;
    float finger = 0.0f;
    float bail = 0.0f;
    float reel_rate = 0.0f;
    float curl = 0.0f;
    float lean = 0.0f;
    float yaw = 0.0f;
    float roll = 0.0f;
    float crank_extra = 0.0f;
    float power_roll = 0.0f;
    float crouch = 0.0f;
    float extension = 1.0f;  // an inspection's shaft length factor
    float spin = 0.0f;       // an inspection's turn about the rod's own z
    bool has_bend_override = false;
};

class CastingRig : public FishingRig {
  public:
    static constexpr float SHAFT_LENGTH = 3.15f;
    static constexpr float SLEEVE_BONE = 0.38f;

    CastingRig();
    ~CastingRig() override;

    // Set by the host.
    float night_strength = 0.0f;
    float swap_lowering = 0.0f;

    // Pose state (also written by the runtimes of rods 5 and 6).
    glm::vec3 current_grip{0.19f, 0.985f, -0.63f};
    float current_angle = -1.12f;
    float current_bend = 0.06f;
    float current_curl = 0.0f;
    float support = 0.0f;
    float body_lean = 0.0f;
    float reel_velocity = 0.0f;
    int previous_phase = -1;
    glm::vec3 landing_grip{0.24f, 0.91f, -0.69f};
    float landing_angle = -1.14f;
    float landing_bend = 0.055f;
    float inspection_yaw = 0.0f;
    float inspection_roll = 0.0f;
    float rod_extension = 1.0f;
    float inspection_spin = 0.0f;
    glm::mat3 spin_hand_basis{1.0f};
    glm::vec3 body_home{0.0f};
    glm::vec3 head_home{0.0f};

    // Inspections.
    int inspection = -1;
    float inspection_time = 0.0f;
    eng::Rng inspection_rng;
    std::array<int, ROD_LEVELS> last_inspections{-1, -1, -1, -1, -1, -1, -1};
    int last_christmas_special = 3;
    bool dragon_fired = false;

    // Shown equipment.
    int visual_gear = -1;
    int visual_bait = -1;
    std::vector<eng::Node3D*> rod_models;
    std::vector<std::string> rod_model_paths;  // the file each rod instance came from
    eng::Node3D* bait_visual = nullptr;
    std::vector<eng::Node3D*> bait_models;
    eng::MeshInstance3D* bait_tether = nullptr;
    eng::Node3D* finger = nullptr;
    eng::Node3D* bail = nullptr;
    eng::Node3D* rotor = nullptr;
    std::array<FishingLine*, 4> guide_lines{};
    glm::vec3 previous_tip{0.0f};

    eng::Node3D* detailed_hands = nullptr;
    FisherHand* detailed_hand_r = nullptr;
    FisherHand* detailed_hand_l = nullptr;
    eng::MeshRef upper_sleeve_mesh, fore_sleeve_mesh;

    // Night glows of rods 3, 4 and 5; material lights of rods 3 and 4.
    RodNightGlow* night_particles = nullptr;
    RodNightGlow* frontier_particles = nullptr;
    RodNightGlow* henglan_particles = nullptr;
    std::vector<std::shared_ptr<eng::StandardMaterial>> royal_materials;
    std::vector<std::shared_ptr<eng::StandardMaterial>> frontier_materials;
    float frontier_pulse = 0.0f;  // the frontier effect's pulse; 0 while it has none
    float henglan_seals = 0.0f;
    float henglan_guard = 0.0f;

    // The special rods' sounds and lights.
    HenglanRodEffect* henglan_effect = nullptr;
    DragonRodEffect* dragon_effect = nullptr;
    FrontierRodEffect* frontier_effect = nullptr;
    ChristmasRodAudio* christmas_audio = nullptr;
    ChristmasSleigh* christmas_sleigh = nullptr;
    ChristmasSnow* christmas_snow = nullptr;

    // Runtime slots of the baked-clip rods, empty until their runtimes exist.
    std::unique_ptr<RodRuntime> henglan_runtime;
    std::unique_ptr<RodRuntime> christmas_runtime;

    // Set by the crew walk.
    CrewChoreography* crew_choreography = nullptr;
    float walk_amount = 0.0f;

    void set_equipment_visual(int bait_level, int gear_level);
    void update_bait_attachment(const glm::vec3& float_position, bool show_bait);
    glm::vec3 rod_point(float t, float bend) const;
    glm::vec3 guide_center(int index) const;
    glm::mat3 hand_basis(const std::string& side) const;
    void update_attachments(float bend, float support_weight = 0.0f) override;
    void pose_arm(const std::string& side, const glm::vec3& hand, float sign_value) override;
    glm::vec3 shoulder_position(float sign_value) const override;
    void fit_sleeve(eng::Node3D* mesh, const glm::vec3& start, const glm::vec3& finish,
                    const glm::vec3& across);

    // The pose this tick works toward before easing (grip, rod pitch and bend, hands, lean,
    // crouch), without advancing the inspection clock: for tests and the pose itself.
    PoseTargets targets(const FishingSession& session, bool reeling = false,
                        bool lift = false) const;
    void animate_session(const FishingSession& session, bool reeling, bool lift, float delta);

    std::string inspect_rod(bool special = false);
    void cancel_inspection();

    // The rod level on show, 0 when none yet.
    int shown_gear() const { return visual_gear < 0 ? 0 : visual_gear; }
    RodRuntime* runtime_for(int gear) const;

  protected:
    void build() override;

  private:
    void update_guides();
    void light_materials();
    void place_hands();
    void pose_body_and_head(float crouch, float power_roll);
    void run_rod_effects(const FishingSession& session, float delta);
};

}  // namespace game
