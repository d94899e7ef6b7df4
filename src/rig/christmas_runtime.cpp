/*
 * Poses the whole angler from baked frames while rod 6 is in hand. Each tick animate() binds the
 * rod if it is new, picks a frame from the running inspection, the cast or an eased spot in the
 * cast clip, and lets a pending return replace it. That frame is written to the rod, body,
 * sleeves, hands and rod parts. The fight's extra bend comes next, then reel() takes over the
 * right arm, and update_lines() strings the line through the guides as they finally stand.
 * begin_return() relies on the clip, time and pose that the last tick left behind.
 */
#include "rig/christmas_runtime.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "content/rig/christmas_poses.h"
#include "engine/assets/asset_library.h"
#include "engine/scene/camera3d.h"
#include "engine/scene/math3d.h"
#include "rig/casting_rig.h"
#include "rig/christmas_motion.h"
#include "rig/christmas_rod_audio.h"
#include "rig/christmas_sleigh.h"
#include "rig/christmas_snow.h"
#include "rig/baked_motion.h"
#include "rig/dragon_rod_effect.h"
#include "rig/fishing_line.h"
#include "rig/frontier_rod_effect.h"
#include "rig/henglan_rod_effect.h"

namespace game {

namespace {

constexpr float PI = eng::PI;
constexpr const char* TIP_LAG_SHAPE = "Elastic tip lag";
constexpr int CAST_CLIP = 4;

// Without a library the shared empty object is returned, a reference that stays valid. Its frames
// have no transforms, so animate() skips the placing and leaves the nodes where they are.
const ChristmasMotion& motion_of(const CastingRig& rig) {
    static const ChristmasMotion none;
    eng::AssetLibrary* lib = eng::AssetLibrary::of(&rig);
    return lib ? ChristmasMotion::of(*lib) : none;
}

}  // namespace

// Takes the inspection's own seconds, not the remapped gift time. For the music box the parts
// therefore stay on through the long hold and go at 23.32, where musicbox_time() starts moving
// again.
bool ChristmasRuntime::snow_parts_shown(int clip, float s) {
    if (clip == ChristmasMotion::GIFT) return s > 2.65f && s < 4.42f;
    if (clip == ChristmasMotion::MUSIC_BOX) return s > 2.65f && s < 23.32f;
    return false;
}

// Gives a time in the cast clip, used as a pose dial rather than as playback. A fight at tension
// 0.5 asks for 0.735 s, or 0.815 s with lift. The hook swings to 0.8 and back within 0.45 s,
// landing holds 0.95 between 0.7 and 1.8 s, and a recall stays at 0.6 until stow_time starts to
// run.
float ChristmasRuntime::pose_target(const FishingSession& s, bool lift) {
    const float t = float(s.phase_time);
    switch (s.phase) {
        case Phase::FIGHT: return 0.6f + 0.27f * float(s.tension) + (lift ? 0.08f : 0.0f);
        case Phase::HOOK: return 0.8f * std::sin(PI * std::clamp(t / 0.45f, 0.0f, 1.0f));
        case Phase::LAND: return 0.95f * eng::smoothstep(0.0f, 0.7f, t) * (1.0f - eng::smoothstep(1.8f, 2.7f, t));
        case Phase::RECALL: return 0.6f * (1.0f - eng::smoothstep(0.0f, 0.8f, float(s.stow_time)));
        default: return 0.0f;
    }
}

// Runs every tick but does its work only when the rod node has changed, since the cached pointers
// belong to one rod instance.
void ChristmasRuntime::bind(CastingRig& rig) {
    if (!rig.rod || rig.rod == bound_rod) return;
    bound_rod = rig.rod;
    snow = rig.christmas_snow;
    sleigh = rig.christmas_sleigh;
    const ChristmasMotion& motion = motion_of(rig);
    locals.clear();
    snow_.clear();
    for (const std::string& n : motion.locals()) {
        // A name that is not found is kept as null, because locals[i] must stay in step with
        // transform LOCALS_FIRST + i of each frame. snow_ runs parallel to it.
        locals.push_back(find_node3d(rig.rod, n));
        snow_.push_back(n.rfind("SnowFX", 0) == 0);
    }
    morphs.clear();
    baked_motion::meshes_with_shape(rig.rod, TIP_LAG_SHAPE, morphs);
    for (size_t i = 0; i < GUIDE_IDS.size(); ++i) {
        char n[16];
        std::snprintf(n, sizeof n, "LineGuide%02d", GUIDE_IDS[i]);
        guides[i] = find_node3d(rig.rod, n);
    }
    if (eng::Node3D* baked = find_node3d(rig.rod, "BakedLine")) baked->hide();
    knob = find_node3d(rig.rod, "CrankKnob");
    if (auto* coat = rig.part("CoatBody")) {
        body_root = dynamic_cast<eng::Node3D*>(coat->parent());
        // Taken as the root stands now, so a root already moved by a clip has to go through
        // reset_body() before another rod is bound.
        if (body_root) body_home = body_root->transform();
    }
    // The line nodes hang on the rig, not on the rod, so they are made once and serve every later
    // bind.
    if (!made_lines_) {
        made_lines_ = true;
        for (size_t i = 0; i < lines.size(); ++i) {
            lines[i] = rig.add_child<FishingLine>("ChristmasLine" + std::to_string(i));
            lines[i]->set_layers(2);
            lines[i]->hide();
        }
    }
    current_pose = motion.clip(CAST_CLIP, 0.0);
    crank_rest = rig.crank ? rig.crank->transform() : eng::Transform3D();
    rotor_rest = rig.rotor ? rig.rotor->transform() : eng::Transform3D();
    using namespace christmas_poses;
    // The first cast frame gives the rest placement of crank and rotor; the nodes' current
    // transforms are only the fallback for a frame that is too short.
    if (current_pose.xforms.size() >= XFORM_COUNT) {
        crank_rest = current_pose.xforms[LOCALS_FIRST + CRANK];
        rotor_rest = current_pose.xforms[LOCALS_FIRST + ROTOR];
    }
    // The knob's resting place in rod space, against which reel() measures how far the crank has
    // carried it.
    knob_rest = crank_rest.xform(knob ? knob->position() : KNOB_LOCAL);
}

// Call it while active_clip and active_time still describe the action being left. The clip then
// runs backwards at double speed, so an inspection left at 3 s needs 1.5 s. The music box returns
// through the gift clip: left at 10 s, it starts back from 3.25. A cast is not rewound; −1 shows
// its first frame until the time has run out.
void ChristmasRuntime::begin_return() {
    if (current_pose.xforms.empty()) return;
    return_pose = current_pose;
    return_from = "return";
    if (active_clip == ChristmasMotion::MUSIC_BOX) {
        return_clip = ChristmasMotion::GIFT;
        return_time = float(ChristmasMotion::musicbox_time(active_time));
    } else {
        return_clip = active_clip == CAST_CLIP ? -1 : active_clip;
        return_time = active_time;
    }
}

void ChristmasRuntime::animate(CastingRig& rig, const FishingSession& s, bool reeling, bool lift,
                               float delta) {
    bind(rig);
    const ChristmasMotion& motion = motion_of(rig);
    const float t = float(s.phase_time);
    if (s.phase != Phase::READY && rig.inspection >= 0) rig.cancel_inspection();
    if (s.phase != Phase::CAST) cast_audio_started = false;
    rig.previous_phase = int(s.phase);

    // This tick's action and its frame.
    int action = CAST_CLIP;
    float action_time = 0.0f;
    if (rig.inspection >= 0) {
        action = rig.inspection;
        const float dur = ChristmasMotion::DURATIONS[size_t(std::clamp(action, 0, 5))];
        // Capped at the duration, so the last tick samples exactly the clip's end before the
        // inspection is closed.
        rig.inspection_time = std::min(rig.inspection_time + delta, dur);
        action_time = rig.inspection_time;
        motion.clip_into(action, action_time, frame_);
        if (rig.inspection_time >= dur) {
            // Run to its end: no return.
            rig.inspection = -1;
            if (rig.christmas_audio) rig.christmas_audio->cancel();
        }
    } else if (s.phase == Phase::CAST) {
        action_time = t;
        motion.clip_into(CAST_CLIP, t, frame_);
    } else {
        // Exponential easing, which keeps the same pace at any tick length: at 1/60 s about 15% of
        // the remaining gap is closed per tick.
        pose_time += (pose_target(s, lift) - pose_time) * (1.0f - std::exp(-10.0f * delta));
        motion.clip_into(CAST_CLIP, pose_time, frame_);
        if (rig.christmas_audio && rig.christmas_audio->mode >= 0) rig.christmas_audio->cancel();
    }
    active_clip = action;
    active_time = action_time;
    const bool returning = !return_from.empty();
    // The return overwrites the frame chosen above, but active_clip and action keep the chosen
    // action. With no inspection running, the snow parts thus stay hidden while the gift clip
    // plays backwards.
    if (returning) {
        return_time = std::max(0.0f, return_time - 2.0f * delta);
        if (return_clip >= 0) motion.clip_into(return_clip, return_time, frame_);
        else motion.clip_into(CAST_CLIP, 0.0, frame_);
        if (return_time <= 0.0f) {
            return_from.clear();
            return_clip = -1;
        }
    }
    current_pose = frame_;

    using namespace christmas_poses;
    const BakedFrame& f = current_pose;
    const eng::Transform3D rig_world = rig.global_transform();
    // A rod swap lowers the rod, sleeves and hands by up to 0.45, while the body root uses
    // rig_world and stays up.
    const eng::Transform3D dipped =
        rig_world * eng::Transform3D::translated({0.0f, -0.45f * rig.swap_lowering, 0.08f * rig.swap_lowering});
    const size_t L = locals.size();
    // Checked as a whole before any indexing: a short or empty frame places nothing, and the bend
    // keeps its last value.
    const bool whole = f.xforms.size() >= LOCALS_FIRST + L && f.reals.size() >= 2;
    float bend = rig.current_bend;
    if (whole) {
        if (rig.rod) rig.rod->set_global_transform(dipped * f.xforms[ROD]);
        const char* sleeves[4] = {"UpperArmR", "ForearmR", "UpperArmL", "ForearmL"};
        for (int i = 0; i < 4; ++i)
            if (auto* p = rig.part(sleeves[i])) p->set_global_transform(dipped * f.xforms[size_t(UPPER_ARM_R + i)]);
        if (body_root) body_root->set_global_transform(rig_world * f.xforms[BODY_ROOT]);
        const eng::Transform3D right = dipped * f.xforms[HAND_R], left = dipped * f.xforms[HAND_L];
        if (rig.detailed_hand_r) {
            rig.detailed_hand_r->set_global_transform(right);
            rig.detailed_hand_r->set_opening(std::clamp(f.reals[OPENING], 0.0f, 1.0f));
            rig.detailed_hand_r->set_support(0.0f);
        }
        if (rig.detailed_hand_l) {
            rig.detailed_hand_l->set_global_transform(left);
            rig.detailed_hand_l->set_opening(0.0f);
            rig.detailed_hand_l->set_support(0.0f);
        }
        if (auto* g = rig.part("GloveR")) g->set_global_transform(right);
        if (auto* g = rig.part("GloveL")) g->set_global_transform(left);
        const bool snow_on = snow_parts_shown(action, action_time);
        for (size_t i = 0; i < L; ++i) {
            if (!locals[i]) continue;
            locals[i]->set_transform(f.xforms[LOCALS_FIRST + i]);
            if (snow_[i]) locals[i]->set_visible(snow_on);
        }
        bend = f.reals[TIP_LAG];
    }
    // The body's motion is carried by the coat's parent, so the coat itself goes back to its home
    // place; otherwise an offset left on it would add to the clip's.
    if (auto* coat = rig.part("CoatBody")) coat->set_transform({glm::mat3(1.0f), rig.body_home});
    if (rig.head) rig.head->set_transform({glm::mat3(1.0f), rig.head_home});

    // The fight flexes the rod beyond the clip's bend.
    float flex = 0.0f;
    // For example, tension 0.8 and tug 0.5 give 0.24 + 0.04 = 0.28; the cap is 0.4.
    if (s.phase == Phase::FIGHT) flex = std::clamp(0.3f * float(s.tension) + 0.08f * float(s.tug), 0.0f, 0.4f);
    rig.current_bend = bend + flex;
    if (flex > 0.0f) {
        for (auto* g : guides) {
            if (!g) continue;
            eng::Transform3D gt = g->transform();
            const float u = bend_share(gt.origin.y);
            // Must follow the loop over locals, which rewrites the guides listed there; without
            // that fresh start the offset would grow every tick. It rises with the square of u:
            // flex 0.28 at u = 0.5 moves a guide by 0.07.
            gt.origin.z -= flex * u * u;
            // The old basis is replaced outright, so the tilt needs the full current_bend, while
            // the position above adds only the flex to the frame's placement. The angle is the
            // slope of bend · u² along the rod.
            gt.basis = eng::rotation_x(-std::atan(2.0f * rig.current_bend * u / BEND_LENGTH));
            g->set_transform(gt);
        }
    }
    for (auto* m : morphs) m->set_blend_shape_value(TIP_LAG_SHAPE, rig.current_bend);

    baked_motion::settle_pose_state(rig, 1.0f);

    // Has to come after the frame is applied, because it overwrites the right hand and right
    // sleeves set above.
    reel(rig, s, motion, reeling, delta);
    update_lines(rig);

    if (rig.christmas_snow) rig.christmas_snow->tick_rod(rig, delta);
    if (rig.christmas_sleigh)
        rig.christmas_sleigh->tick(rig, active_clip, active_time, s.phase == Phase::CAST && return_from.empty(), delta);
    if (rig.frontier_effect) rig.frontier_effect->cancel();
    if (rig.henglan_effect) rig.henglan_effect->cancel();
    if (rig.dragon_effect) rig.dragon_effect->cancel();
    rig.frontier_pulse = 0.0f;
    if (rig.frontier_particles) rig.frontier_particles->stop();
    if (rig.henglan_particles) rig.henglan_particles->stop();
    if (rig.night_particles) rig.night_particles->stop();
    if (!rig.active) {
        if (rig.christmas_audio) rig.christmas_audio->cancel();
        if (rig.bait_visual) rig.bait_visual->hide();
        if (rig.bait_tether) rig.bait_tether->hide();
        for (auto* l : lines)
            if (l) l->hide();
    }
    // Read after update_lines(), which moves the tip onto its guide ring.
    if (rig.tip) rig.previous_tip = rig.tip->global_position();
}

void ChristmasRuntime::reel(CastingRig& rig, const FishingSession& s, const ChristmasMotion& motion,
                            bool reeling, float delta) {
    const bool fight = s.phase == Phase::FIGHT, recall = s.phase == Phase::RECALL;
    // An inspection, a return or any phase but fight and recall drops the hand from the knob at
    // once, with no easing out.
    if (!rig.active || rig.inspection >= 0 || !return_from.empty() || !(fight || recall)) {
        rig.reel_velocity = 0.0f;
        reel_engagement = 0.0f;
        return;
    }
    const bool retrieving = (fight && reeling) || (recall && s.stow_time <= 0.0);
    // The whole fight holds the knob, reeling or not: the cast clip's fight poses keep the
    // right hand on the grip, away from where the fitted sleeve would reach.
    const bool holding = retrieving || fight;
    const float goal = holding ? 1.0f : 0.0f;
    const float step = KNOB_RATE * delta;
    reel_engagement = goal > reel_engagement ? std::min(goal, reel_engagement + step)
                                             : std::max(goal, reel_engagement - step);
    float speed = retrieving ? 4.5f + 8.0f * float(s.reel_speed) : 0.0f;
    // The crank stays still until the hand has nearly arrived: no speed up to engagement 0.85,
    // full speed at 1. With reel_speed 0.5 that is 8.5 radians per second.
    speed *= eng::smoothstep(0.85f, 1.0f, reel_engagement);
    rig.reel_velocity = speed;
    rig.reel_phase = std::fmod(rig.reel_phase + speed * delta, eng::TAU);
    if (rig.reel_phase < 0.0f) rig.reel_phase += eng::TAU;
    if (rig.crank) rig.crank->set_transform({crank_rest.basis * eng::rotation_z(rig.reel_phase), crank_rest.origin});
    // Both parts are set from their rest placement, so no error piles up. The rotor turns twice
    // per crank turn, and when reel_phase wraps it has made two whole turns, so nothing jumps.
    if (rig.rotor) rig.rotor->set_transform({rotor_rest.basis * eng::rotation_z(2.0f * rig.reel_phase), rotor_rest.origin});
    if (reel_engagement <= 0.0f || !rig.rod) return;

    // The right hand from the reel clip, carried round with the knob.
    using namespace christmas_poses;
    const float a = 1.35f * reel_engagement;
    motion.clip_into(1, a, reel_frame_);
    if (reel_frame_.xforms.size() <= HAND_R || reel_frame_.reals.empty()) return;
    // The hand relative to the rod in the reel clip, so that it can be put on the rod as the cast
    // clip holds it now.
    eng::Transform3D rel = reel_frame_.xforms[ROD].affine_inverse() * reel_frame_.xforms[HAND_R];
    const eng::Transform3D rod_world = rig.rod->global_transform();
    const glm::vec3 knob_now =
        knob ? rod_world.affine_inverse().xform(knob->global_position()) : knob_rest;
    // The crank was turned above, so knob_now includes this tick. The hand first follows the clip
    // alone and takes on the knob's travel between a = 0.55 and 1.3, which avoids a jump when the
    // crank stands away from rest. Only its position is carried, not its rotation.
    rel.origin += (knob_now - knob_rest) * eng::smoothstep(0.55f, 1.3f, a);
    const eng::Transform3D hand = rod_world * rel;
    if (rig.detailed_hand_r) {
        rig.detailed_hand_r->set_global_transform(hand);
        rig.detailed_hand_r->set_opening(std::clamp(reel_frame_.reals[OPENING], 0.0f, 1.0f));
    }
    if (auto* g = rig.part("GloveR")) g->set_global_transform(hand);
    // Two bones of 0.45 m from the shoulder to the wrist, the elbow out and down.
    if (!body_root) return;
    const glm::vec3 shoulder = body_root->global_transform().xform({0.23f, 0.85f, 0.13f});
    const glm::vec3 wrist =
        rig.detailed_hand_r ? rig.detailed_hand_r->global_transform().xform(rig.detailed_hand_r->wrist_position())
                            : hand.origin;
    const glm::vec3 span = wrist - shoulder;
    const float d = glm::length(span);
    const glm::vec3 dir = d > 1e-6f ? span / d : glm::vec3(0.0f, -1.0f, 0.0f);
    const eng::Transform3D rx = rig.global_transform();
    glm::vec3 pole = rx.basis * glm::vec3(1.2f, -0.8f, 0.1f);
    // Removing the part along the arm leaves a direction square to it, so the elbow moves sideways
    // without changing the distances to either end.
    pole -= dir * glm::dot(pole, dir);
    pole = glm::length(pole) > 1e-6f ? glm::normalize(pole) : glm::vec3(0.0f, -1.0f, 0.0f);
    // Half the span and the bend height form a right triangle with the 0.45 bone: d = 0.6 gives
    // about 0.335. From 0.9 on, the floor keeps the root real and the arm is practically straight.
    const float h = std::sqrt(std::max(0.000001f, 0.45f * 0.45f - d * d / 4.0f));
    const glm::vec3 elbow = (shoulder + wrist) * 0.5f + pole * h;
    rig.fit_sleeve(rig.part("UpperArmR"), shoulder, elbow, glm::normalize(rx.basis[0]));
    rig.fit_sleeve(rig.part("ForearmR"), elbow, wrist, glm::normalize(hand.basis[0]));
}

void ChristmasRuntime::update_lines(CastingRig& rig) {
    if (!bound_rod || !rig.rod) return;
    using christmas_poses::RING_OUT;
    auto ring = [](eng::Node3D* g) { return g->global_transform().xform({0.0f, 0.0f, RING_OUT}); };
    if (rig.tip && guides[5]) rig.tip->set_global_position(ring(guides[5]));
    for (auto* l : rig.guide_lines)
        if (l) l->hide();
    const eng::Camera3D* cam = eng::Camera3D::find_current(eng::world_owner(&rig));
    glm::vec3 start = rig.rod->global_transform().xform(christmas_poses::SPOOL);
    auto dry = [](const glm::vec3&) { return -100.0f; };
    for (size_t i = 0; i < guides.size(); ++i) {
        FishingLine* l = lines[i];
        // start is not advanced here, so the next segment spans the gap from the last guide that
        // was found.
        if (!guides[i] || !l) continue;
        const glm::vec3 end = ring(guides[i]);
        if (cam) {
            l->set_night(rig.night_strength);
            l->update_path(start, end, cam, dry, 1);
        }
        // Without a camera the path was not updated, so the segment is hidden instead of showing
        // an old one.
        l->set_visible(rig.active && cam);
        start = end;
    }
}

// Clears a pending return and the eased values, so the rod starts from its rest pose next time.
// bound_rod is kept: showing the same node again needs no new lookup.
void ChristmasRuntime::deactivate() {
    if (snow) snow->cancel();
    if (sleigh) sleigh->cancel();
    for (auto* l : lines)
        if (l) l->hide();
    reset_body();
    return_from.clear();
    return_clip = -1;
    cast_audio_started = false;
    pose_time = 0.0f;
    reel_engagement = 0.0f;
}

void ChristmasRuntime::reset_body() {
    if (body_root) body_root->set_transform(body_home);
}

}  // namespace game
