#pragma once
// The fishing view's camera: the eye, where it looks in each phase, the close-up on a distant
// breach, the field of view, the head fade, and the shake with the events that raise it. The
// view's presentation step runs it (FishingStudio::update_camera, fishing_camera.cpp); the rules
// that tests pin down are the free functions here.
#include <glm/mat3x3.hpp>
#include <glm/vec3.hpp>

#include "fishing/fishing_camera_path.h"
#include "fishing/fishing_session.h"

namespace eng {
class Camera3D;
}

namespace game {

struct FishingCameraShake {
    static constexpr double DECAY = 0.16;  // per second
    static constexpr double CAP = 0.035;
    static constexpr double POWER_CAP = 0.065;

    double shake = 0.0;
    double camera_rattle = 0.0;
    glm::vec3 camera_kick{0.0f};
    glm::vec3 camera_shake_offset{0.0f};
    glm::mat3 camera_shake_basis{1.0f};

    // `shake` becomes at least `amount`.
    void raise(double amount);
    // Takes last step's offset and rotation back out of the camera.
    void shed(eng::Camera3D& camera);
    void reset();
};

// Aiming: INTRO, READY, CHARGE.
bool is_aiming(Phase p);
// Phases in which the camera never shakes.
bool shake_muted(Phase p);
double shake_cap(Phase p, bool power_haul);
// A = min(cap, rattle + shake) × setting × lerp(1, 0.1, w); 0 where shake is muted.
double shake_amplitude(Phase p, bool power_haul, double rattle, double shake, double setting,
                       double focus_weight);
// The kick and shake rotation at elapsed time e for amplitude A.
glm::vec3 shake_kick(double e, double amplitude);
glm::vec3 shake_euler(double e, double amplitude);
// What a feedback raises `shake` to (at least), or < 0 for none; `exact` when it is set.
double feedback_shake(FeedbackKind kind, bool* exact = nullptr);

// The field of view the camera eases toward.
struct FovInputs {
    Phase phase = Phase::READY;
    bool touch = false;
    double mobile_fov = 82.0;
    double focus_weight = 0.0;
    double closeup_fov = 40.0;
    bool power_haul = false;
    bool has_fish = false;
    double fish_radius = 0.0;      // half the body box diagonal
    double focus_distance = 1.0;   // eye to the landing focus
};
double fov_goal(const FovInputs& in);
// 2·atan(diameter/2 ÷ max(1, distance)) in degrees, within 4..40.
double closeup_fov(double diameter, double distance);
// 2·asin(r ÷ max(r + 0.1, distance)) + 14 in degrees, within 86..110.
double landing_fit_fov(double radius, double distance);

// The camera's own state between steps: the shake, the breach close-up's blend, the hosted
// intro's path and the player's camera settings.
struct FishingCameraState {
    FishingCameraShake cam;
    double breach_focus_weight = 0.0;
    glm::vec3 breach_focus_point{0.0f};
    glm::mat3 intro_target_basis{1.0f};
    glm::vec3 intro_live_eye{0.0f};
    FishingCameraPath camera_path;
    double shake_setting = 1.0;  // the "shake" setting, 0..1
    double sensitivity = 1.0;
    double camera_fov_goal = 82.0;
};

}  // namespace game
