#pragma once
// The fishing view's presentation step (FishingStudio::update_visuals and the breach step, in
// fishing_presentation.cpp): where rig, float, line, leader, ripple and fish are each step, and
// when their splashes fire. The shared conventions live here.
#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <glm/mat3x3.hpp>
#include <glm/vec3.hpp>

#include "engine/core/rng.h"
#include "engine/scene/math3d.h"
#include "fishing/fish_leap.h"

namespace eng {
class MeshInstance3D;
class Node3D;
}  // namespace eng

namespace game {

class FishMotion;

namespace FishingPresentation {

// A bearing b (radians, right positive) points along (sin b, 0, −cos b).
inline glm::vec3 bearing_direction(double b) {
    return {float(std::sin(b)), 0.0f, float(-std::cos(b))};
}
// Its sideways direction (cos b, 0, sin b).
inline glm::vec3 bearing_side(double b) { return {float(std::cos(b)), 0.0f, float(std::sin(b))}; }
// The share of the gap an eased value covers in dt at rate k.
inline double ease(double k, double dt) { return 1.0 - std::exp(-k * dt); }
using eng::smoothstep;
// A rotation basis with its columns scaled by s.
inline glm::mat3 scaled(const glm::mat3& r, const glm::vec3& s) {
    return glm::mat3(r[0] * s.x, r[1] * s.y, r[2] * s.z);
}
// u³(u(6u − 15) + 10) on u clamped to 0..1.
double quintic(double u);
// The float's lift above the straight cast path at flight fraction u.
double cast_lift(double u, double loft, double power);
// The landing arc height of a finisher (LIFT, SWEEP, SPIRAL, POWER).
double landing_arc_height(int finisher);

inline constexpr double RIG_SHOW_TIME = 1.22;     // hosted intro: the angler appears
inline constexpr double FLOAT_REFRESH = 1.0 / 15.0;  // the close-up in battery saver

}  // namespace FishingPresentation

// Where the cast, the float, the hooked fish, its landing, its breach and the shark's strike are
// between steps, and the fish models loaded so far.
struct FishingPresentationState {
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
    // Loaded fish models and their animators by model key: the fish on the line and the one
    // before it (a second bite of either loads nothing), most recent last in fish_actor_order.
    // A day of many species keeps no more than these.
    static constexpr size_t FISH_ACTORS_KEPT = 2;
    std::map<std::string, eng::Node3D*> fish_actors;
    std::map<std::string, std::unique_ptr<FishMotion>> fish_motions;
    std::vector<std::string> fish_actor_order;
    FishMotion* fish_motion = nullptr;
    std::vector<eng::MeshInstance3D*> active_fish_meshes;
    double fish_yaw = 0.0;
    glm::vec3 rig_euler{0.0f};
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
    eng::Node3D* shark_prey = nullptr;
    glm::vec3 shark_prey_scale{1.0f};
    glm::vec3 shark_bite_point{0.0f};
    bool quality_fx_shown = false;
};

}  // namespace game
