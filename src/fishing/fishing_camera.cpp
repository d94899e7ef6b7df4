/*
 * Places the fishing camera and shakes it. update_camera() builds an eye point and an aim for the
 * phase, blends in a close-up while a hooked fish leaps, writes position, rotation and field of
 * view, fades the head, and adds the shake last. The shake it adds is remembered so that
 * FishingCameraShake::shed() can take it off again; that has to happen before the next update,
 * because landing blends from the camera's current rotation. The free functions hold the shake and
 * field-of-view formulas and keep no state.
 */
#include "fishing/fishing_camera.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/camera3d.h"
#include "engine/scene/mesh_instance3d.h"
#include "fishing/fishing_host.h"
#include "fishing/fishing_presentation.h"
#include "fishing/fishing_studio.h"

namespace game {

using FishingPresentation::ease;
using FishingPresentation::smoothstep;

// Takes the larger value instead of adding, so repeated hits do not pile up and a weak one cannot
// shorten a strong one.
void FishingCameraShake::raise(double amount) { shake = std::max(shake, amount); }

// Undoes the last step of update_camera(): the offset is subtracted, and the rotation, multiplied
// on the right there, is cancelled on the right here. Clearing the stored values makes a second
// call change nothing. The strengths shake and camera_rattle stay.
void FishingCameraShake::shed(eng::Camera3D& camera) {
    eng::Transform3D t = camera.transform();
    t.origin -= camera_shake_offset;
    t.basis = t.basis * glm::inverse(camera_shake_basis);
    camera.set_transform(t);
    camera_shake_offset = glm::vec3(0.0f);
    camera_kick = glm::vec3(0.0f);
    camera_shake_basis = glm::mat3(1.0f);
}

// Forgets the shake without moving the camera, so an offset still on the camera has to be shed
// first or it stays there.
void FishingCameraShake::reset() {
    shake = 0.0;
    camera_rattle = 0.0;
    camera_kick = glm::vec3(0.0f);
    camera_shake_offset = glm::vec3(0.0f);
    camera_shake_basis = glm::mat3(1.0f);
}

bool is_aiming(Phase p) { return p == Phase::INTRO || p == Phase::READY || p == Phase::CHARGE; }

bool shake_muted(Phase p) {
    return p == Phase::INTRO || p == Phase::READY || p == Phase::CHARGE || p == Phase::CAST ||
           p == Phase::WAIT || p == Phase::NIBBLE;
}

double shake_cap(Phase p, bool power_haul) {
    return p == Phase::LAND && power_haul ? FishingCameraShake::POWER_CAP : FishingCameraShake::CAP;
}

// Caps the sum of rattle and shake before the player's setting scales it. A full close-up leaves
// 10 %, a half-blended one 55 %.
double shake_amplitude(Phase p, bool power_haul, double rattle, double shake, double setting,
                       double focus_weight) {
    if (shake_muted(p)) return 0.0;
    double w = std::clamp(focus_weight, 0.0, 1.0);
    return std::min(shake_cap(p, power_haul), rattle + shake) * std::clamp(setting, 0.0, 1.0) *
           (1.0 + (0.1 - 1.0) * w);
}

// Sines of different frequencies per axis, driven by elapsed time rather than random numbers, so
// equal inputs give equal shake. Sideways it reaches at most 0.65 of the amplitude.
glm::vec3 shake_kick(double e, double a) {
    return glm::vec3(float(0.65 * std::sin(31 * e)), float(0.45 * std::sin(43 * e + 0.7)),
                     float(0.3 * std::sin(27 * e))) *
           float(a);
}

glm::vec3 shake_euler(double e, double a) {
    return glm::vec3(float(0.3 * std::sin(29 * e)), float(0.22 * std::sin(37 * e)),
                     float(0.45 * std::sin(41 * e))) *
           float(a);
}

// Returns -1 for kinds that have no shake. The exact pointer may be null; when given, it is
// written for every kind.
double feedback_shake(FeedbackKind kind, bool* exact) {
    bool set = false;
    double v = -1.0;
    switch (kind) {
        case FeedbackKind::BITE: v = 0.014; break;
        case FeedbackKind::HOOK:
        case FeedbackKind::RUN: v = 0.028; break;
        case FeedbackKind::STRAIN: v = 0.015; break;
        case FeedbackKind::QUICK_HOOK: v = 0.035, set = true; break;
        case FeedbackKind::EMERGE: v = 0.055, set = true; break;
        case FeedbackKind::SNAP:
        case FeedbackKind::SHARK: v = 0.06, set = true; break;
        default: break;
    }
    if (exact) *exact = set;
    return v;
}

// The angle that a given diameter fills at a distance: 5 at 10 gives about 28 degrees. Distances
// under 1 count as 1, which also avoids dividing by zero.
double closeup_fov(double diameter, double distance) {
    double deg = 2.0 * std::atan(diameter / 2.0 / std::max(1.0, distance)) * 180.0 / M_PI;
    return std::clamp(deg, 4.0, 40.0);
}

double landing_fit_fov(double r, double distance) {
    // Uses the arcsine because the view must touch a sphere, not a flat disc; 14 degrees are added
    // as margin. A radius of 1 at distance 1.5 gives about 97.6. Keeping the distance above the
    // radius covers an eye inside the sphere.
    double deg = 2.0 * std::asin(std::min(1.0, r / std::max(r + 0.1, distance))) * 180.0 / M_PI + 14.0;
    return std::clamp(deg, 86.0, 110.0);
}

// Order matters, as later rules win: the close-up blends the base value, a power haul replaces it,
// and a landed fish can only widen it. With a base of 82, a close-up of 30 at weight 0.5 gives 56.
double fov_goal(const FovInputs& in) {
    double goal = in.phase == Phase::LAND ? 86.0 : 82.0;
    if (in.touch && in.phase != Phase::LAND) goal = in.mobile_fov;
    if (in.focus_weight > 0.001) goal += (in.closeup_fov - goal) * in.focus_weight;
    if (in.phase == Phase::LAND && in.power_haul) goal = 94.0;
    if (in.phase == Phase::LAND && in.has_fish)
        goal = std::max(goal, landing_fit_fov(in.fish_radius, in.focus_distance));
    return goal;
}

glm::vec3 FishingStudio::eye_point() const {
    glm::vec3 eye = rig_position() + glm::vec3(0.0f, 1.27f, 0.04f);
    Phase ph = session.phase;
    if (hosted && host && ph != Phase::INTRO && ph != Phase::LAND) eye.y = host->fishing_eye_height();
    return eye;
}

void FishingStudio::update_camera(double delta) {
    if (!camera) return;
    const Phase ph = session.phase;
    const double t = session.phase_time, e = session.elapsed;
    const bool power = session.finisher == Finisher::POWER;
    const double setting = std::clamp(camera_state.shake_setting, 0.0, 1.0);
    glm::vec3 eye = eye_point();
    glm::vec3 focus = presentation.target + glm::vec3(0.0f, 0.45f, 0.0f);
    if (is_aiming(ph)) focus.y += float(1.6 * (session.loft - 0.5));
    const bool fish = presentation.fish_actor && presentation.fish_prepared;
    // Only for use when fish is true, as it dereferences the actor. The bounds centre is rotated
    // but not scaled, since the basis is orthonormalized first.
    auto body_centre = [&] {
        glm::mat3 r = eng::orthonormalized(presentation.fish_actor->basis());
        return presentation.fish_actor->position() + r * presentation.fish_body_bounds.center();
    };
    if (ph == Phase::LAND && fish) {
        focus = body_centre();
        const double L = session.landing_launch();
        eye.x -= float(0.16 * smoothstep(0.0, 0.4, t));
        // A jolt at launch that drops to about 30 % after 0.1 s. Before launch the exponent would
        // be positive and throw the eye far off, hence the condition.
        if (t >= L) eye += glm::vec3(0.0f, 0.06f, 0.08f) * float(std::exp(-12.0 * (t - L)));
        if (power) {
            // The eye dips forward while bracing and is thrown up and back by the strike, which
            // holds until launch and then decays. The shake setting scales the strike but not the
            // dip.
            double brace = smoothstep(0.0, 0.28, t), strike = smoothstep(0.28, 0.42, t);
            eye += glm::vec3(0.0f, -0.1f, -0.06f) * float(brace * (1.0 - strike));
            eye += glm::vec3(0.0f, 0.08f, 0.15f) *
                   float(strike * std::exp(-7.0 * std::max(0.0, t - L)) * setting);
        }
    } else if (ph == Phase::RECALL) {
        focus = rig_position() + FishingPresentation::bearing_direction(session.bearing) *
                                     float(std::max(7.0, session.distance));
        focus.y = 0.5f;
    } else if (!hosted && ph == Phase::INTRO) {
        // Starts away from the rig and reaches the plain eye point exactly when the intro duration
        // ends.
        eye += glm::vec3(-0.7f, 0.3f, 1.4f) * float(1.0 - smoothstep(0.0, session.intro_duration, t));
    }
    glm::mat3 aim;
    if (ph == Phase::LAND || ph == Phase::RESULT || (!hosted && ph == Phase::INTRO))
        aim = eng::Transform3D::looking_at(eye, focus).basis;
    else
        aim = eng::basis_from_euler(glm::vec3(float(controls.look_pitch), float(controls.look_yaw), 0.0f));

    // Breach close-up.
    double envelope = 0.0;
    if (ph == Phase::FIGHT && presentation.breach_time >= 0.0 && presentation.breach_focus_active && fish) {
        // Leap progress, allowed to run to 1.12 so that the close-up fades out shortly after the
        // leap instead of ending with it.
        double j = std::clamp(presentation.breach_time / presentation.leap.duration, 0.0, 1.12);
        envelope = smoothstep(0.02, 0.23, j) * (1.0 - smoothstep(0.93, 1.12, j));
        glm::vec3 c = body_centre();
        float s = water_level_local(c);
        // Follows only 55 % of the height above the water: 2 above becomes 1.1, and a body below
        // the surface is held at the surface.
        c.y = s + (std::max(s, c.y) - s) * 0.55f;
        // Kept in the state because the weight eases out after the envelope has reached zero, and
        // the view still needs a point to look at.
        camera_state.breach_focus_point = c;
    }
    // Eased during a fight, but dropped to zero at once in any other phase.
    camera_state.breach_focus_weight = ph == Phase::FIGHT
                              ? camera_state.breach_focus_weight + (envelope - camera_state.breach_focus_weight) * ease(12.0, delta)
                              : 0.0;
    const double w = camera_state.breach_focus_weight;
    if (w > 0.001) {
        aim = blend_rotation(aim, eng::Transform3D::looking_at(eye, camera_state.breach_focus_point).basis, float(w));
        if (rig) rig->set_visible(w < 0.1);
    }

    // Placement.
    if (hosted && ph == Phase::INTRO && camera_state.camera_path.prepared()) {
        // The path works in world space, so the local aim and eye are converted, and again each
        // frame because the node may move.
        camera_state.intro_target_basis = eng::orthonormalized(global_transform().basis) * aim;
        camera_state.intro_live_eye = global_transform().xform(eye);
        camera_state.camera_path.apply(*camera, t, camera_state.intro_target_basis, camera_state.intro_live_eye);
    } else {
        camera->set_position(eye);
        if (ph == Phase::LAND)
            camera->set_basis(blend_rotation(camera->basis(), aim, float(ease(24.0, delta))));
        else
            camera->set_basis(aim);
        FovInputs in;
        in.phase = ph;
        in.touch = touch_device;
        in.mobile_fov = controls.mobile_fov;
        in.focus_weight = w;
        if (w > 0.001) {
            // Takes the largest of a floor of 5, the body's size and the leap's height, so that
            // both a small fish and a high leap fit the view.
            double diameter = std::max({5.0, 1.6 * glm::length(presentation.fish_body_bounds.size),
                                        1.65 * (presentation.leap.peak + presentation.leap.radius)});
            in.closeup_fov = closeup_fov(diameter, glm::length(eye - camera_state.breach_focus_point));
        }
        in.power_haul = power;
        in.has_fish = ph == Phase::LAND && fish;
        in.fish_radius = glm::length(presentation.fish_body_bounds.size) * 0.5;
        in.focus_distance = glm::length(focus - eye);
        camera_state.camera_fov_goal = fov_goal(in);
        // Twice as quick in a close-up, so the zoom keeps up with a short leap.
        camera->fov += float((camera_state.camera_fov_goal - camera->fov) * ease(w > 0.01 ? 12.0 : 6.0, delta));
    }

    // Head fade.
    if (rig && rig->head()) {
        float d = glm::length(camera->global_position() - rig->head()->global_position());
        // Fully faded at 0.6 or nearer and solid from 1.25; at 0.925 it is half faded.
        float fade = 1.0f - float(smoothstep(0.6, 1.25, double(d)));
        rig->head()->set_visible(ph == Phase::INTRO && fade < 0.99f);
        for (eng::MeshInstance3D* m : head_meshes_) m->transparency = fade;
    }

    // Shake.
    camera_state.cam.shake = std::max(0.0, camera_state.cam.shake - FishingCameraShake::DECAY * delta);
    // Unlike the decaying hits in shake, the rattle follows a goal: up to 0.04 with struggle and
    // tug both at 1, plus a little while the reel is heard.
    double rattle_goal = ph == Phase::FIGHT ? 0.03 * session.struggle + 0.01 * session.tug : 0.0;
    if (presentation.reel_audible)
        rattle_goal += ph == Phase::FIGHT ? 0.003 + 0.006 * std::clamp(session.tension, 0.0, 1.0) : 0.002;
    camera_state.cam.camera_rattle += (rattle_goal - camera_state.cam.camera_rattle) * ease(14.0, delta);
    // Emptied as well as muted, so nothing stored in a quiet phase bursts out when the next one
    // begins.
    if (shake_muted(ph)) {
        camera_state.cam.shake = 0.0;
        camera_state.cam.camera_rattle = 0.0;
    }
    double a = shake_amplitude(ph, power, camera_state.cam.camera_rattle, camera_state.cam.shake, setting, w);
    if (hosted && ph == Phase::INTRO && camera_state.camera_path.prepared()) a = 0.0;
    camera_state.cam.camera_kick = shake_kick(e, a);
    // The kick is in camera axes and is turned by the basis before the shake rotation is applied,
    // so it matches what shed() subtracts.
    camera_state.cam.camera_shake_offset = camera->basis() * camera_state.cam.camera_kick;
    camera_state.cam.camera_shake_basis = eng::basis_from_euler(shake_euler(e, a));
    eng::Transform3D ct = camera->transform();
    ct.origin += camera_state.cam.camera_shake_offset;
    ct.basis = ct.basis * camera_state.cam.camera_shake_basis;
    camera->set_transform(ct);
}

}  // namespace game
