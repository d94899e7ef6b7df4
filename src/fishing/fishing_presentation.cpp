/*
 * Turns the fishing session's state into what is seen and heard: rod, float, line, leader, ripple,
 * fish and splashes. update_visuals is the per-step entry and its order matters: the rig is posed
 * first, the target is laid from the rig, the float from the target, then the fish, which may move
 * the float again, and last the line that joins them. The session supplies phase, distance,
 * bearing and timings, while the presentation struct carries what must last between steps, such as
 * eased angles, one-shot flags and the leap. prepare_fish_actor has to run before a fish can be
 * posed, and take_landing_anchors before a landing is flown. Positions are mostly worked out in
 * the studio's local frame and turned global for splashes, the line and the host's sea.
 */
#include "fishing/fishing_presentation.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "data/fish_catalog.h"
#include "engine/assets/asset_library.h"
#include "engine/core/log.h"
#include "engine/render/material.h"
#include "engine/scene/camera3d.h"
#include "engine/scene/math3d.h"
#include "engine/scene/mesh_instance3d.h"
#include "engine/scene/sub_viewport.h"
#include "engine/ui/widgets.h"
#include "fishing/fishing_host.h"
#include "fishing/fishing_splash.h"
#include "fishing/fishing_studio.h"
#include "fishing/cast_gauges.h"
#include "fishing/catch_showcase.h"
#include "fishing/fish_health_hud.h"
#include "fishing/fish_motion.h"
#include "fishing/fishing_audio.h"

namespace game {

namespace FishingPresentation {

// Eases from 0 to 1 with zero speed and zero acceleration at both ends, so motion built on it
// starts and stops without a jerk. An input of 0.25 gives about 0.10 and 0.5 gives 0.5. Input
// outside 0 to 1 is clamped.
double quintic(double u) {
    u = std::clamp(u, 0.0, 1.0);
    return u * u * u * (u * (6.0 * u - 15.0) + 10.0);
}

// Height added to the float's straight flight at fraction u. The sine is zero at both ends, so the
// arc cannot shift the start or the landing point. At mid-flight full loft and power give 4.0, and
// none of either gives 1.3 * 0.55 = 0.715.
double cast_lift(double u, double loft, double power) {
    return std::sin(M_PI * u) * (1.3 + (4.0 - 1.3) * loft) * (0.55 + (1.0 - 0.55) * power);
}

// Takes the Finisher value as an int. landing_position multiplies the result by a curve that peaks
// at 1, so these numbers are the arc's greatest added height.
double landing_arc_height(int finisher) {
    switch (finisher) {
        case 1: return 2.4;
        case 2: return 3.1;
        case 3: return 4.2;
        default: return 2.8;
    }
}

}  // namespace FishingPresentation

using namespace FishingPresentation;

namespace {

// The phases before a cast leaves the rod. In them the rig follows the aim and the target is a
// prediction; afterwards both follow the session's bearing.
bool aiming(Phase p) { return p == Phase::INTRO || p == Phase::READY || p == Phase::CHARGE; }

// Angles are in radians. The z turn acts on the model first, then x, then y, so yaw swings a body
// that is already tilted; another order would give different poses for the same angles.
glm::mat3 euler(double x, double y, double z) {
    return eng::rotation_y(float(y)) * eng::rotation_x(float(x)) * eng::rotation_z(float(z));
}

// A rotation that turns +y onto `dir`.
glm::mat3 y_onto(glm::vec3 dir) {
    // A direction of almost no length cannot be normalized, so it yields no rotation.
    float len = glm::length(dir);
    if (len < 1e-6f) return glm::mat3(1.0f);
    glm::vec3 y = dir / len;
    // The helper axis must not be parallel to y, or the cross product would vanish. When y lies
    // close to the x axis, z is used instead.
    glm::vec3 ref = std::abs(y.x) < 0.9f ? glm::vec3(1, 0, 0) : glm::vec3(0, 0, 1);
    glm::vec3 z = glm::normalize(glm::cross(ref, y));
    return glm::mat3(glm::cross(y, z), y, z);
}

// Every mesh's box under a model, in the model's own frame.
eng::Aabb model_bounds(eng::Node3D& model) {
    eng::Aabb box;
    bool any = false;
    std::function<void(eng::Node&, const eng::Transform3D&)> grow = [&](eng::Node& n,
                                                                        const eng::Transform3D& xf) {
        eng::Transform3D here = xf;
        // The model's own transform is left out, so the box does not depend on the scale or pose
        // it was last given. Nodes that are not Node3D pass their parent's frame through
        // unchanged.
        if (auto* n3 = dynamic_cast<eng::Node3D*>(&n); n3 && n3 != &model) here = xf * n3->transform();
        if (auto* m = dynamic_cast<eng::MeshInstance3D*>(&n); m && m->mesh()) {
            eng::Aabb b = here.xform(m->mesh()->aabb());
            box = any ? box.merged(b) : b;
            any = true;
        }
        for (const auto& c : n.children()) grow(*c, here);
    };
    grow(model, eng::Transform3D());
    // With no mesh to measure, a centred box of 1 by 0.2 by 0.1 stands in, which keeps the size
    // handed to body_scale away from zero.
    if (!any) box = eng::Aabb{{-0.5f, -0.1f, -0.05f}, {1.0f, 0.2f, 0.1f}};
    return box;
}

}  // namespace

// Once the rig exists its own position wins. The berth or the fixed spot answers until then, so
// distances can be laid out before the rig is built.
glm::vec3 FishingStudio::rig_position() const {
    if (rig) return rig->position();
    return hosted && host ? host->fishing_berth() : glm::vec3(0.0f, 0.62f, -1.3f);
}

// Hosted, the height comes from the host's sea at that point; otherwise the water is a flat plane
// at the studio's own height. Both get the same 0.015 lift.
float FishingStudio::water_level_global(const glm::vec3& point) const {
    if (hosted && host) return host->sea_height(point) + 0.015f;
    return global_position().y + 0.015f;
}

// The sea is sampled in world space, so the local point is taken out, given the water's height and
// brought back. The y passed in does not choose the level: it is overwritten before the return
// trip.
float FishingStudio::water_level_local(const glm::vec3& point) const {
    eng::Transform3D g = global_transform();
    glm::vec3 p = g.xform(point);
    p.y = water_level_global(p);
    return g.inverse().xform(p).y;
}

double FishingStudio::fish_splash_size() const {
    return FishCatalog::surface_size(session.fish_length, session.weight);
}

// Makes the session's fish ready to pose: fetches or loads its model, updates the cache, sizes the
// body and finds mouth and tail. It leaves the model hidden, and pose_fish decides when it shows.
// Call it after species, length, weight and shiny are set, since all four are read here.
void FishingStudio::prepare_fish_actor() {
    // Keeps an out-of-range species inside the table before it is used as an index.
    int idx = std::clamp(session.species, 0, FishCatalog::SPECIES_COUNT - 1);
    const auto& row = FishCatalog::SPECIES[size_t(idx)];
    std::string key = FishCatalog::model_key(row.id, session.shiny);
    if (presentation.fish_actor) presentation.fish_actor->hide();
    eng::Node3D* model = nullptr;
    if (auto it = presentation.fish_actors.find(key); it != presentation.fish_actors.end()) {
        model = it->second;
    } else {
        std::string err = "no asset library";
        eng::AssetLibrary* library = eng::AssetLibrary::of(this);
        auto inst = library ? library->instantiate("assets/models/fish_refined/" + key + ".glb", &err)
                            : nullptr;
        if (!inst) {
            // A plain body keeps the fight visible when the model is missing.
            eng::log_warning("fishing view: no model for %s: %s", key, err);
            inst = std::make_unique<eng::Node3D>("Fish");
        }
        inst->set_name("FishActor_" + key);
        model = inst.get();
        add_child(std::move(inst));
        presentation.fish_actors[key] = model;
        // The motion is set up once per cached model and stored under the same key, so both maps
        // must gain and lose entries together.
        auto motion = std::make_unique<FishMotion>();
        motion->setup(model, session.shiny);
        presentation.fish_motions[key] = std::move(motion);
    }
    presentation.fish_actor = model;
    presentation.fish_motion = presentation.fish_motions[key].get();
    // Least recently used order: the key just asked for moves to the back and the front leaves
    // first. With A, B, C held and A asked for again, the order becomes B, C, A, so B is the next
    // to go.
    auto& order = presentation.fish_actor_order;
    order.erase(std::remove(order.begin(), order.end(), key), order.end());
    order.push_back(key);
    while (order.size() > FishingPresentationState::FISH_ACTORS_KEPT) {
        const std::string old = order.front();
        order.erase(order.begin());
        // Its glow sees the model leave and goes with it.
        presentation.fish_motions.erase(old);
        if (auto it = presentation.fish_actors.find(old); it != presentation.fish_actors.end()) {
            if (it->second) it->second->queue_free();
            presentation.fish_actors.erase(it);
        }
    }
    const std::string rarity(row.rarity);
    setup_rarity_fx(model, rarity, session.shiny);
    // These pointers belong to the current model's nodes, so the list is rebuilt whenever the fish
    // changes; keeping the old ones could outlive a model freed above.
    presentation.active_fish_meshes.clear();
    for (eng::Node* n : model->find_children("*"))
        if (auto* m = dynamic_cast<eng::MeshInstance3D*>(n)) presentation.active_fish_meshes.push_back(m);
    if (presentation.fish_motion) presentation.fish_motion->set_quality(rarity, session.shiny);
    // A model from the cache may still carry the pose and fade of its last use.
    model->set_transform({});
    for (eng::MeshInstance3D* m : presentation.active_fish_meshes) m->transparency = 0.0f;
    eng::Aabb raw = model_bounds(*model);
    // The raw box is in the model's own units. The scale fits it to this fish's length and weight,
    // and the box is kept again in scaled units for leap and landing distances.
    glm::vec3 sc = FishCatalog::body_scale(row, session.fish_length, session.weight, raw.size);
    presentation.fish_base_scale = sc;
    presentation.fish_body_bounds = eng::Aabb{raw.position * sc, raw.size * sc};
    model->set_transform(eng::Transform3D(scaled(glm::mat3(1.0f), sc), glm::vec3(0.0f)));
    presentation.fish_mouth = dynamic_cast<eng::Node3D*>(model->find_child("MouthAttachment", false));
    if (!presentation.fish_mouth) {
        presentation.fish_mouth = model->add_child<eng::Node3D>("MouthAttachment");
        presentation.fish_mouth->set_position({raw.end().x, raw.center().y, raw.center().z});
    }
    presentation.fish_tail = dynamic_cast<eng::Node3D*>(model->find_child("TailPivot"));
    model->hide();
    presentation.fish_prepared = true;
    double diag = glm::length(presentation.fish_body_bounds.size);
    // Larger bodies are landed from further out, within limits: a diagonal of 10 gives 8.2, while
    // one of 4 gives 3.28 and is raised to 5.5.
    session.body_landing_distance = std::clamp(diag * 0.82, 5.5, 12.0);
}

// Freezes where the landing begins so that the flight does not drift with later session changes.
// The target must already be placed, because the water level is read there. It also rearms the
// one-shot splash and sound of fly_landed_fish.
void FishingStudio::take_landing_anchors() {
    float w = water_level_local(presentation.target);
    glm::vec3 p = rig_position() + bearing_direction(session.bearing) * float(session.distance);
    presentation.landing_origin = {p.x, w - float(session.fish_depth), p.z};
    presentation.landing_breakout = {p.x, w + 0.01f, p.z};
    // The scale is stripped so that the rotation can be blended; fly_landed_fish puts the scale
    // back.
    presentation.landing_rotation = presentation.fish_actor ? eng::orthonormalized(presentation.fish_actor->basis()) : glm::mat3(1.0f);
    // The float's height above the fish as the fight left it, ignoring swell and dip: at depth 1.0
    // and tug 0.5 it is 1.0 - 0.04 - 0.05 = 0.91. It never falls below 0.04.
    presentation.landing_float_offset = {0.0f, float(std::max(0.04, session.fish_depth - 0.04 - 0.1 * session.tug)),
                            0.0f};
    presentation.landing_splashed = false;
    presentation.power_sounded = false;
}

// The fish's path in three stretches: a rise to the surface until L, an arc to the rig until F,
// then a settling sway until D. Neighbouring stretches agree where they meet, so a change to one
// end point or fade must keep that or the fish will jump.
glm::vec3 FishingStudio::landing_position(double time) const {
    const double L = session.landing_launch(), F = session.landing_flight_end(),
                 D = session.landing_duration();
    const glm::vec3 side_dir = bearing_side(session.bearing);
    if (time < L) {
        double r = std::clamp(time / L, 0.0, 1.0);
        // The sideways weave is zero at both ends of the rise, so the fish starts on its origin
        // and leaves the water exactly at the breakout point. The climb itself waits until 0.22
        // seconds.
        double sway = 0.22 * std::sin(2.0 * M_PI * r) * std::pow(std::sin(M_PI * r), 2.0);
        return glm::mix(presentation.landing_origin, presentation.landing_breakout, float(eng::smoothstep(0.22, L, time))) +
               side_dir * float(sway);
    }
    glm::vec3 rp = rig_position();
    // The end point lies in front of the rig, further for a bigger body: at least 3.5 away, and
    // 10.5 for a diagonal of 10.
    glm::vec3 end = rp + bearing_direction(session.bearing) *
                             float(std::max(3.5, 1.05 * glm::length(presentation.fish_body_bounds.size))) +
                    glm::vec3(0.0f, 1.1f, 0.0f);
    // A fish shown upright needs room below its centre, so its height follows its length instead
    // of the fixed 1.1.
    if (session.vertical_landing)
        end.y = rp.y + float(std::max(1.0, 0.52 * FishCatalog::DISPLAY_SCALE * session.fish_length / 100.0));
    double u = std::clamp((time - L) / (F - L), 0.0, 1.0);
    bool power = session.finisher == Finisher::POWER;
    // The power finisher starts fast and slows down: halfway through it has covered 0.875 of the
    // way, where the others have covered 0.5.
    double travel = power ? 1.0 - std::pow(1.0 - u, 3.0) : quintic(u);
    // Peaks at exactly 1 when u is one third (6.75 * 1/3 * 4/9) and is zero at both ends, so the
    // highest point comes early in the flight.
    double arc = 6.75 * u * (1.0 - u) * (1.0 - u);
    // Sideways drift as a share of the arc. Because it is multiplied by the arc, even the constant
    // 0.65 of a sweep bulges out and returns to the same end point.
    double k = 0.16 * std::sin(2.0 * M_PI * u);
    if (session.finisher == Finisher::SWEEP) k = 0.65;
    if (session.finisher == Finisher::SPIRAL) k = 0.38 * std::sin(2.0 * M_PI * u);
    glm::vec3 pos = glm::mix(presentation.landing_breakout, end, float(travel)) +
                    glm::vec3(0.0f, float(arc * landing_arc_height(int(session.finisher))), 0.0f) +
                    side_dir * float(arc * k);
    if (time > F) {
        double s = time - F;
        double damping = 1.0 - eng::smoothstep(0.0, D - F, s);
        // The sway fades in over 0.22 seconds so there is no step at F, then calms to 0.45 of its
        // strength by D.
        pos += glm::vec3(float(0.1 * std::sin(13 * s)), float(-0.075 * std::sin(17 * s)),
                         float(0.05 * std::sin(11 * s))) *
               float((0.45 + 0.55 * damping) * eng::smoothstep(0.0, 0.22, s));
    }
    return pos;
}

// A negative breach_time means no leap is running. The leap may have enlarged the fish, so a
// running one is closed by restoring the base scale. Calling it with none running just resets the
// markers.
void FishingStudio::end_breach() {
    if (presentation.breach_time >= 0.0 && presentation.fish_actor)
        presentation.fish_actor->set_basis(scaled(eng::orthonormalized(presentation.fish_actor->basis()), presentation.fish_base_scale));
    presentation.breach_time = -1.0;
    presentation.breach_focus_active = false;
}

// Runs one leap from start to cooldown, or looks for the chance to begin one. It works on
// breach_time, which pose_fish and pose_fish_in_water read right afterwards to choose the pose.
void FishingStudio::update_breach(double delta) {
    const Phase ph = session.phase;
    // A fish that is spent, about to be landed or out of the fight must not leap, and a leap
    // already under way is cut short.
    if (ph != Phase::FIGHT || session.landing_pending || session.stamina <= 0.001) {
        end_breach();
        return;
    }
    const float w_here = water_level_local(presentation.target);
    if (presentation.breach_time >= 0.0) {
        // The leap moves with the target while it runs, so the reeling in of the fish carries on
        // through the air.
        presentation.breach_origin = {presentation.target.x, w_here, presentation.target.z};
        presentation.leap.origin = presentation.breach_origin;
        presentation.breach_time += delta;
        double f = presentation.breach_time / presentation.leap.duration;
        eng::Transform3D g = global_transform();
        // Compares with a threshold and a flag, not an exact time, so a long step cannot skip the
        // splash or play it twice. Re-entry below works the same way.
        if (!presentation.breach_takeoff && f >= presentation.leap.takeoff) {
            presentation.breach_takeoff = true;
            if (splash)
                splash->burst(g.xform(presentation.leap.contact(presentation.leap.takeoff)), 1.5, session.fish_length,
                              session.weight, g.xform_dir(presentation.breach_direction));
            presentation.sound_log.push_back("breach");
            if (fishing_audio)
                fishing_audio->play_breach(session.distance, false, session.fish_length, session.weight);
        }
        if (!presentation.breach_reentry && f >= presentation.leap.reentry) {
            presentation.breach_reentry = true;
            if (splash)
                splash->burst(g.xform(presentation.leap.contact(presentation.leap.reentry)), 1.8, session.fish_length,
                              session.weight, g.xform_dir(presentation.breach_direction));
            presentation.sound_log.push_back("breach_reentry");
            if (fishing_audio)
                fishing_audio->play_breach(session.distance, true, session.fish_length, session.weight);
            camera_state.cam.raise(0.012 + 0.006 * fish_splash_size());
        }
        // Runs a little past the leap's nominal end before handing the fish back to its swimming
        // pose.
        if (f >= 1.12) {
            end_breach();
            presentation.breach_cooldown = 3.5 + presentation.breach_rng.randd() * 2.0;
        }
        return;
    }
    presentation.breach_cooldown = std::max(0.0, presentation.breach_cooldown - delta);
    // Leaps start near the surface: a dive or a depth over 0.6 rules them out without resetting
    // the cooldown.
    if (presentation.breach_cooldown > 0.0 || session.move == Move::DIVE || session.fish_depth > 0.6) return;
    presentation.breach_origin = {presentation.target.x, w_here, presentation.target.z};
    presentation.breach_direction = bearing_side(session.bearing);
    if (session.pull_side < 0.0) presentation.breach_direction = -presentation.breach_direction;
    presentation.leap.setup(presentation.fish_body_bounds, presentation.breach_origin, presentation.breach_direction, fish_splash_size());
    if (cast_validator) {
        eng::Transform3D g = global_transform();
        // Tests five points along the leap, each at its centre and four offsets one radius out. A
        // non-empty answer from the validator is a refusal, and the next try waits 3 seconds so
        // the probes do not repeat every step.
        for (int k = 0; k <= 4; ++k) {
            glm::vec3 c = presentation.breach_origin + presentation.leap.direction * float(presentation.leap.travel * k / 4.0);
            float r = float(presentation.leap.radius);
            for (const glm::vec3& off : {glm::vec3(0), glm::vec3(r, 0, 0), glm::vec3(-r, 0, 0),
                                         glm::vec3(0, 0, r), glm::vec3(0, 0, -r)}) {
                if (!cast_validator(g.xform(c + off)).empty()) {
                    presentation.breach_cooldown = 3.0;
                    return;
                }
            }
        }
    }
    presentation.breach_time = 0.0;
    // Camera focus is kept for leaps beyond 30 and at most one in 10 seconds, counted from the
    // start of the focused leap by step_cue_timers.
    presentation.breach_focus_active = session.distance > 30.0 && presentation.breach_focus_cooldown <= 0.0;
    if (presentation.breach_focus_active) presentation.breach_focus_cooldown = 10.0;
    presentation.breach_takeoff = presentation.breach_reentry = false;
}

// Expects rig, float_root, line, leader and ripple to be built, as the steps below use them
// unchecked. Lifting counts during the fight alone, whatever the input says.
void FishingStudio::update_visuals(double delta, bool lift_input) {
    const Phase ph = session.phase;
    step_cue_timers(delta);
    // A landed fish on show: only the showcase moves.
    if (ph == Phase::RESULT && session.landed) {
        show_landed_catch(delta);
        return;
    }
    // Splashes and the water go on in every other phase.
    const bool lift = lift_input && ph == Phase::FIGHT;
    if (splash) splash->tick(delta);
    if (!hosted && water_material) water_material->set_param("sim_time", float(session.elapsed));
    // Each step uses results of those before it, so keep this order. In particular show_tackle and
    // draw_main_line need the float where pose_fish may have pinned it.
    pose_rig(delta, lift);
    aim_target();
    pose_float();
    stir_wake(delta);
    const bool fish_shows = pose_fish(delta);
    const bool line_shown = show_tackle(delta, fish_shows);
    draw_main_line(delta, line_shown, fish_shows);
    update_camera(delta);
    step_float_view(delta);
    hud.step_fades(session, delta);
}

void FishingStudio::step_cue_timers(double delta) {
    const Phase ph = session.phase;
    presentation.breach_focus_cooldown = std::max(0.0, presentation.breach_focus_cooldown - delta);
    controls.cast_warning_timer = std::max(0.0, controls.cast_warning_timer - delta);
    controls.cast_warning_visible = controls.cast_warning_timer > 0.0;
    // Reeling is silent while a gear switch is pending, marked by a time of zero or more. A recall
    // sounds by itself until stowing begins.
    presentation.reel_audible = (ph == Phase::FIGHT && controls.gear_switch_time < 0.0 && is_reeling()) ||
                                (ph == Phase::RECALL && session.stow_time <= 0.0);
    if (hud.bite_cue) hud.bite_cue->update_state(session, delta);
    if (fishing_audio) fishing_audio->tick(session, presentation.reel_audible, delta);
    // The shake of last step.
    if (camera) camera_state.cam.shed(*camera);
    if (hud.health_hud) hud.health_hud->update_state(session, delta);
}

// Replaces the rest of update_visuals once a catch is shown. The fight's props are hidden here
// because the steps that normally set their visibility no longer run.
void FishingStudio::show_landed_catch(double delta) {
    camera_state.cam.shake = 0.0;
    camera_state.cam.camera_rattle = 0.0;
    for (eng::Node3D* n : {static_cast<eng::Node3D*>(rig), static_cast<eng::Node3D*>(line),
                           static_cast<eng::Node3D*>(leader), float_root,
                           static_cast<eng::Node3D*>(ripple), presentation.fish_actor})
        if (n) n->hide();
    if (hud.showcase) hud.showcase->animate(session.phase_time, true);
    if (presentation.fish_motion) presentation.fish_motion->animate(session.elapsed, 0.1);
    if (splash) splash->tick(delta);
    hud.count_down_event(delta);
}

void FishingStudio::pose_rig(double delta, bool lift) {
    const Phase ph = session.phase;
    const double t = session.phase_time;
    rig->set_visible(!(hosted && ph == Phase::INTRO && t < RIG_SHOW_TIME));
    // The hook adds a half sine that rises to 0.13 at 0.225 seconds and is back to zero at 0.45.
    double lift_offset = (lift ? 0.11 : 0.0) + (ph == Phase::HOOK ? 0.13 * std::sin(t * M_PI / 0.45) : 0.0);
    // Eased even when hosted, because the heading below uses it in both cases.
    presentation.visual_side += (controls.side - presentation.visual_side) * ease(18.0, delta);
    double heading = aiming(ph) ? session.aim : session.bearing;
    if (ph == Phase::FIGHT) heading += 0.12 * presentation.visual_side;
    if (hosted && host) {
        rig->set_global_transform(host->deck_transform(host->fishing_berth(), float(-heading)));
    } else {
        double pull = ph == Phase::FIGHT ? session.pull_side : 0.0;
        float k = float(ease(18.0, delta));
        glm::vec3 goal(float(lift_offset), float(-heading), float(-0.1 * presentation.visual_side + 0.045 * pull));
        presentation.rig_euler.x += (goal.x - presentation.rig_euler.x) * k;
        // Yaw takes the short way round: from 3.1 to -3.1 it moves about 0.08 forward, not 6.2
        // back. Plain subtraction would spin the rod through a full turn.
        presentation.rig_euler.y += eng::angle_difference(presentation.rig_euler.y, goal.y) * k;
        presentation.rig_euler.z += (goal.z - presentation.rig_euler.z) * k;
        rig->set_basis(euler(presentation.rig_euler.x, presentation.rig_euler.y, presentation.rig_euler.z));
    }
    rig->active = true;
    rig->night_strength = hosted && host ? host->night_strength() : 0.0f;
    glow_float(delta);
    rig->animate_session(session, is_reeling(), lift, delta);
}

void FishingStudio::glow_float(double delta) {
    // The float's band follows the night, a little behind it.
    presentation.float_glow += (rig->night_strength - presentation.float_glow) * ease(3.0, delta);
    if (!glow_material_) return;
    glow_material_->emission_energy = float(2.4 * presentation.float_glow);
    glm::vec3 a(0.984f, 0.867f, 0.463f), b(0.624f, 1.0f, 0.761f);
    glow_material_->emission = glm::mix(a, b, float(presentation.float_glow));
}

// While aiming, the target is where the cast is predicted to fall; from the cast on it is the
// session's real spot. The height is set last because the water level depends on x and z.
void FishingStudio::aim_target() {
    const glm::vec3 rp = rig_position();
    if (aiming(session.phase))
        presentation.target = rp + bearing_direction(session.predicted_bearing()) * float(session.predicted_distance());
    else
        presentation.target = rp + bearing_direction(session.bearing) * float(session.distance);
    presentation.target.y = water_level_local(presentation.target) + 0.025f;
}

void FishingStudio::pose_float() {
    const Phase ph = session.phase;
    const double t = session.phase_time, e = session.elapsed;
    const eng::Transform3D g = global_transform();
    const glm::vec3 rp = rig_position();
    // The tip is brought into the local frame, as the float is posed there. Without one, a point
    // above and ahead of the rig is used.
    glm::vec3 tip = rig->tip() ? g.inverse().xform(rig->tip()->global_position()) : rp + glm::vec3(0, 1.6f, -2);
    glm::vec3 fp;
    const double release = session.cast_release_time(), duration = session.cast_duration();
    if (ph == Phase::CAST) {
        if (!presentation.cast_sounded && t >= release - 0.1) {
            presentation.cast_sounded = true;
            // Rods 4 to 6 sound their own cast through the rig.
            if (session.gear >= 4) presentation.sound_log.push_back("rod_cast");
            else play_sound("cast");
        }
        if (t < release) {
            fp = tip - glm::vec3(0.0f, 0.25f, 0.0f);
        } else {
            // The start is latched at the first step after release. Following the tip any longer
            // would drag the whole flight path along with the rod's follow-through.
            if (!presentation.cast_released) {
                presentation.cast_released = true;
                presentation.cast_start = tip - glm::vec3(0.0f, 0.25f, 0.0f);
            }
            double u = std::clamp((t - release) / std::max(1e-6, duration - release), 0.0, 1.0);
            fp = glm::mix(presentation.cast_start, presentation.target, float(u)) +
                 glm::vec3(0.0f, float(cast_lift(u, session.loft, session.power)), 0.0f);
        }
    } else if (aiming(ph)) {
        fp = tip + glm::vec3(float(0.04 * std::sin(2 * e)), -0.5f, 0.03f);
    } else {
        const glm::vec3& at = presentation.target;
        // A small bob on top of the water level, at most 0.027 either way; the float then sits
        // 0.04 lower, plus whatever dip the session reports.
        double swell = 0.015 * std::sin(0.45 * at.x + 1.2 * e) + 0.012 * std::cos(0.36 * at.z + 0.8 * e);
        fp = {at.x, float(water_level_local(at) + swell - 0.04 - session.float_dip()), at.z};
        // Stowing lifts the float from the water to its hanging place under the tip, so it ends
        // where the aiming pose holds it, apart from small sway.
        if (ph == Phase::RECALL && session.stow_time > 0.0)
            fp = glm::mix(fp, tip - glm::vec3(0.0f, 0.5f, 0.0f),
                          float(eng::smoothstep(0.0, FishingSession::STOW_DURATION, session.stow_time)));
    }
    double tilt = 0.055 * std::sin(1.7 * e);
    if (ph == Phase::NIBBLE) tilt += 0.16 * std::sin(8 * t);
    if (ph == Phase::BITE || ph == Phase::HOOK) tilt = 0.3;
    float_root->set_transform(eng::Transform3D(eng::rotation_z(float(tilt)), fp));
    bool bait_shown = ph == Phase::READY || ph == Phase::CHARGE || (ph == Phase::CAST && t < release);
    rig->update_bait_attachment(g.xform(fp), bait_shown);
    // The fight adds pull and struggle after the bait has been placed, so the float is posed a
    // second time. For a landing, fly_landed_fish later overrides this position.
    if (ph == Phase::FIGHT) {
        tilt += 0.35 * session.pull_side + 0.22 * session.struggle * std::sin(14 * e);
        fp.y -= float(0.1 * session.tug);
        float_root->set_transform(eng::Transform3D(eng::rotation_z(float(tilt)), fp));
    }
}

void FishingStudio::stir_wake(double delta) {
    if (session.phase != Phase::FIGHT) return;
    presentation.fish_wake_timer = std::max(0.0, presentation.fish_wake_timer - delta);
    // Splashes need a fish near the surface that struggles, tugs hard or is reeled in for landing.
    // The timer spaces them 0.68 seconds apart in a hard struggle and 1.0 otherwise.
    bool stir = session.struggle > 0.5 || session.tug > 0.22 || (session.landing_pending && is_reeling());
    if (presentation.fish_wake_timer <= 0.0 && presentation.breach_time < 0.0 && session.fish_depth < 0.4 && stir &&
        splash) {
        const eng::Transform3D g = global_transform();
        glm::vec3 v = session.swim_velocity;
        // A still fish gives a zero direction, since normalizing zero velocity would produce
        // invalid numbers.
        glm::vec3 dir = glm::length(v) > 0.0f ? glm::normalize(v) : glm::vec3(0.0f);
        splash->burst(g.xform(presentation.target), 0.35 + 0.35 * session.struggle, session.fish_length,
                      session.weight, g.xform_dir(dir));
        presentation.fish_wake_timer = session.struggle > 0.5 ? 0.68 : 1.0;
    }
}

// Returns whether the fish is visible this step. It is posed even while hidden under water, so a
// leap or landing continues from a current rotation. update_breach goes first so that the pose
// matches the leap's new time.
bool FishingStudio::pose_fish(double delta) {
    if (!presentation.fish_prepared || !presentation.fish_actor) return false;
    const Phase ph = session.phase;
    const double t = session.phase_time, e = session.elapsed;
    if (presentation.fish_motion) {
        double intensity = presentation.breach_time >= 0.0 ? 0.1 : ph == Phase::FIGHT ? 0.035 : 0.14;
        presentation.fish_motion->animate(e, intensity);
    }
    update_breach(delta);
    const bool breaching = presentation.breach_time >= 0.0;
    const bool fish_shows = (ph == Phase::LAND && t >= session.landing_launch()) ||
                            (ph == Phase::FIGHT && (breaching || session.shark_active));
    if (ph != Phase::LAND) pose_fish_in_water(delta, breaching);
    else fly_landed_fish(fish_shows);
    if (presentation.fish_tail && ph != Phase::LAND)
        presentation.fish_tail->set_rotation({0.0f, float(0.25 * std::sin(16 * e)), 0.0f});
    presentation.fish_actor->set_visible(fish_shows);
    // Read after posing, so the clipping level belongs to the place the fish has just moved to.
    if (presentation.fish_motion)
        presentation.fish_motion->set_water_clip(true, water_level_global(presentation.fish_actor->global_position()));
    if (ph == Phase::HOOK && session.shark_active) update_shark_attack();
    return fish_shows;
}

// Puts the float 0.38 from the mouth towards the rod tip. The fish's transform must be set first.
// If mouth and tip almost coincide there is no direction, and the float stays put.
void FishingStudio::pin_float_to_mouth() {
    if (!presentation.fish_mouth || !rig->tip()) return;
    glm::vec3 m = presentation.fish_mouth->global_position();
    glm::vec3 d = rig->tip()->global_position() - m;
    if (glm::length(d) > 1e-4f) float_root->set_global_position(m + glm::normalize(d) * 0.38f);
}

void FishingStudio::pose_fish_in_water(double delta, bool breaching) {
    const double e = session.elapsed;
    const glm::vec3& target = presentation.target;
    if (breaching) {
        double f = presentation.breach_time / presentation.leap.duration;
        eng::Transform3D pose = presentation.leap.pose(f);
        glm::vec3 pos = pose.origin;
        // The leap's path was built from the water at its origin; adding the difference in level
        // keeps it riding on the waves below the fish.
        pos.y += water_level_local(pos) - water_level_local(presentation.breach_origin);
        // A near leap is drawn larger: up to distance 8 the scale is 1.24, at 44 it is 1.12 and
        // from 80 on it is 1.0.
        double p = std::clamp(1.0 - (session.distance - 8.0) / 72.0, 0.0, 1.0);
        presentation.fish_actor->set_transform(
            eng::Transform3D(scaled(pose.basis, presentation.fish_base_scale * float(1.0 + 0.24 * p)), pos));
        pin_float_to_mouth();
        return;
    }
    glm::vec3 at(target.x, float(water_level_local(target) - session.fish_depth), target.z);
    glm::vec3 sv(session.swim_velocity.x, 0.0f, session.swim_velocity.z);
    // Below a horizontal speed of 0.2 the velocity gives no dependable heading, so the bearing is
    // used. A heading of 0 faces -z and the model's nose is +x, hence the quarter turn in the next
    // line.
    double h = glm::dot(sv, sv) > 0.04f ? std::atan2(sv.x, -sv.z) : session.bearing;
    presentation.fish_yaw += eng::angle_difference(float(presentation.fish_yaw), float(M_PI / 2 - h)) * ease(7.0, delta);
    double nose = std::sin(8 * e) * (0.06 + 0.12 * session.tug) + 0.1 * session.direction_hint;
    double roll = 0.16 * session.pull_side;
    glm::mat3 r = euler(roll, presentation.fish_yaw, nose);
    presentation.fish_actor->set_transform(eng::Transform3D(scaled(r, presentation.fish_base_scale), at));
}

// Poses the fish, tail and float for a landing. Position comes from landing_position, rotation is
// built here, and both use the same L and F so the spin stays in step with the arc.
void FishingStudio::fly_landed_fish(bool fish_shows) {
    const double t = session.phase_time, e = session.elapsed;
    const double L = session.landing_launch(), F = session.landing_flight_end();
    double u = std::clamp((t - L) / (F - L), 0.0, 1.0);
    double ez = quintic(u);
    // Kicking builds up around the moment of launch, from 0.27 seconds before it to 0.18 after.
    double strug = eng::smoothstep(L - 0.27, L + 0.18, t);
    double kick = (0.35 + 0.65 * std::pow(0.5 + 0.5 * std::sin(6 * t), 2.0)) * strug;
    double gx = 0.45 * std::sin(2 * M_PI * ez) + 0.24 * kick * std::sin(19 * t);
    double gy = -0.15 - session.bearing + 0.32 * std::sin(2 * M_PI * ez) + 0.3 * kick * std::sin(16 * t);
    double gz = -0.25 + 1.15 * std::sin(M_PI * ez) + 0.26 * kick * std::sin(21 * t);
    // The extra turns vanish by the end of the flight, or add up to one full roll for the spiral,
    // so each finisher settles into the same final pose.
    switch (session.finisher) {
        case Finisher::SWEEP: gy += 1.1 * std::sin(M_PI * u); break;
        case Finisher::SPIRAL: gx += 2 * M_PI * ez; break;
        case Finisher::POWER:
            gz += 1.8 * std::sin(M_PI * u);
            gx += 0.85 * std::sin(2 * M_PI * u);
            break;
        default: break;
    }
    glm::mat3 goal = euler(gx, gy, gz);
    if (session.vertical_landing) {
        int idx = std::clamp(session.species, 0, FishCatalog::SPECIES_COUNT - 1);
        bool seahorse = FishCatalog::SPECIES[size_t(idx)].id == "seahorse";
        // A quarter turn about z points the nose up. The seahorse skips it because its model is
        // taken as upright already.
        glm::mat3 up = euler(0.14 * std::sin(12 * t), -session.bearing + 0.18 * std::sin(9 * t),
                             (seahorse ? 0.0 : M_PI / 2) + 0.12 * std::sin(16 * t));
        goal = blend_rotation(goal, up, float(eng::smoothstep(0.05, 0.65, u)));
    }
    // Blends out of the rotation held when the landing began, over 0.65 seconds, so the fish does
    // not snap into the flight pose.
    glm::mat3 rot = blend_rotation(presentation.landing_rotation, goal, float(eng::smoothstep(0.0, 0.65, t)));
    glm::vec3 pos = landing_position(t);
    presentation.fish_actor->set_transform(eng::Transform3D(scaled(rot, presentation.fish_base_scale), pos));
    if (presentation.fish_tail)
        presentation.fish_tail->set_rotation({0.0f, float((0.25 + 0.6 * kick) * std::sin(23 * e)), 0.0f});
    glm::vec3 target_off(float(-0.12 * std::sin(M_PI * ez)), 0.3f, 0.02f);
    // Slides the float from its fight offset to one close above the body by launch. It remains in
    // effect whenever the pin to the mouth does not apply.
    glm::vec3 fl = pos + glm::mix(presentation.landing_float_offset, target_off, float(eng::smoothstep(0.0, L, t)));
    float_root->set_position(fl);
    if (fish_shows) pin_float_to_mouth();
    if (session.finisher == Finisher::POWER && t >= 0.28 && !presentation.power_sounded) {
        presentation.power_sounded = true;
        play_sound("cast");
    }
    if (t >= L && !presentation.landing_splashed) {
        presentation.landing_splashed = true;
        if (splash)
            splash->burst(global_transform().xform(presentation.landing_breakout),
                          session.finisher == Finisher::POWER ? 1.4 : 1.1, session.fish_length, session.weight);
        on_feedback(FeedbackKind::EMERGE);
        if (session.finisher == Finisher::POWER) camera_state.cam.shake = 0.085;
    }
}

// Decides which tackle is visible and returns whether the main line is, because the line can
// outlast the float: a deep pull hides the float but not the line, and a broken line lingers for
// 0.8 seconds.
bool FishingStudio::show_tackle(double delta, bool fish_shows) {
    const Phase ph = session.phase;
    const double e = session.elapsed;
    bool float_shown = ph != Phase::RESULT && ph != Phase::INTRO;
    bool line_shown = float_shown;
    if (ph == Phase::FIGHT && session.float_submerge > 0.4) float_shown = false;
    if (ph == Phase::RESULT && session.line_broken) {
        presentation.break_time += delta;
        line_shown = presentation.break_time < 0.8;
    }
    float_root->set_visible(float_shown);
    line->set_visible(line_shown);
    bool leader_shown = ph == Phase::FIGHT && fish_shows && presentation.fish_mouth;
    if (leader_shown) {
        glm::vec3 a = float_root->position(), b = global_transform().inverse().xform(presentation.fish_mouth->global_position());
        glm::vec3 span = b - a;
        float len = glm::length(span);
        // The leader is stretched to the gap's length and centred between its ends. A gap under
        // 0.01 keeps the last transform, avoiding a collapsed scale.
        if (len >= 0.01f)
            leader->set_transform(eng::Transform3D(scaled(y_onto(span), {0.65f, len, 0.65f}), (a + b) * 0.5f));
    }
    leader->set_visible(leader_shown);
    bool ripple_shown = ph == Phase::READY || ph == Phase::CHARGE || ph == Phase::WAIT ||
                        ph == Phase::NIBBLE || ph == Phase::BITE || ph == Phase::HOOK || ph == Phase::FIGHT;
    ripple->set_visible(ripple_shown);
    if (ripple_shown) {
        // Grows from 1.0 to 2.2 and starts again about every 1.43 seconds, using the fraction of
        // 0.7 * e: at e = 2 that is 0.4, so the scale is 1.48. While aiming it stays at 2.
        float s = aiming(ph) ? 2.0f : float(1.0 + 1.2 * (0.7 * e - std::floor(0.7 * e)));
        const glm::vec3& target = presentation.target;
        glm::vec3 at(target.x, water_level_local(target) + 0.012f, target.z);
        ripple->set_transform(eng::Transform3D(glm::mat3(glm::vec3(s, 0, 0), glm::vec3(0, 1, 0), glm::vec3(0, 0, s)), at));
    }
    return line_shown;
}

void FishingStudio::draw_main_line(double delta, bool line_shown, bool fish_shows) {
    const Phase ph = session.phase;
    if (line_shown && rig->tip()) {
        glm::vec3 from = rig->tip()->global_position();
        glm::vec3 to = float_root->global_position() + glm::vec3(0.0f, 0.08f, 0.0f);
        if (ph == Phase::LAND && fish_shows && presentation.fish_mouth) to = presentation.fish_mouth->global_position();
        if (ph == Phase::RESULT && session.line_broken) {
            // After a break the loose end springs back towards the rod, from a length of 2.2 to
            // 0.65 in 0.55 seconds, while dropping faster and faster. If the broken tip coincides
            // with the rod tip, it hangs straight down.
            glm::vec3 d = presentation.broken_line_tip - from;
            glm::vec3 dir = glm::length(d) > 1e-5f ? glm::normalize(d) : glm::vec3(0, -1, 0);
            float bt = float(presentation.break_time);
            to = from + dir * float(2.2 + (0.65 - 2.2) * eng::smoothstep(0.0, 0.55, presentation.break_time)) -
                 glm::vec3(0.0f, 2.0f * bt * bt, 0.0f);
        }
        line->night_strength = rig->night_strength;
        line->update_path(from, to, [this](const glm::vec3& p) { return water_level_global(p); });
    }
    const eng::Transform3D g = global_transform();
    // Called even when the line is hidden, with no points, so the rod's effects keep advancing. It
    // follows update_path so that visible line points are this step's.
    rig->tick_rod_effects(session, line_shown ? line->sampled_points() : std::vector<glm::vec3>{},
                          float_root->global_position(), g.xform(presentation.cast_start), g.xform(presentation.target),
                          delta);
}

void FishingStudio::step_float_view(double delta) {
    const Phase ph = session.phase;
    hud.float_panel_shown = hud.float_watch && (ph == Phase::WAIT || ph == Phase::NIBBLE ||
                                                ph == Phase::BITE || ph == Phase::HOOK);
    if (float_camera) {
        const eng::Transform3D g = global_transform();
        float_camera->look_at_from_position(g.xform(presentation.target + glm::vec3(0.45f, 0.43f, 1.4f)),
                                            g.xform(presentation.target + glm::vec3(0.0f, 0.06f, 0.0f)));
    }
    // The clock runs while the panel is closed too, so in economy mode a panel opened after a long
    // pause draws at once instead of waiting a full interval.
    presentation.float_refresh += delta;
    bool economy = touch_device && mobile_economy;
    if (!float_view) return;
    // A hidden panel costs no drawing. Economy mode asks for a single frame each FLOAT_REFRESH
    // seconds, and otherwise the view is drawn continuously.
    if (!hud.float_panel_shown) {
        float_view->update_mode = eng::SubViewport::UpdateMode::DISABLED;
    } else if (economy) {
        if (presentation.float_refresh >= FLOAT_REFRESH) {
            presentation.float_refresh = 0.0;
            float_view->update_mode = eng::SubViewport::UpdateMode::ONCE;
        }
    } else {
        float_view->update_mode = eng::SubViewport::UpdateMode::ALWAYS;
    }
    presentation.float_view_drawing = float_view->update_mode != eng::SubViewport::UpdateMode::DISABLED;
}

}  // namespace game
