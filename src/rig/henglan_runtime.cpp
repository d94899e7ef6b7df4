/*
 * Poses the angler for one tick from a single baked frame. animate picks the frame by inspection,
 * cast or eased swing time, writes it to rod, sleeves, body, seal parts and guides, then adds what
 * the clip does not hold: hands, fight flex, crank, line and lights. The order counts, since hands
 * and line are placed from the rod and guides already moved, and the effect reads the tip that the
 * line step moves. Nodes that were not found are skipped.
 */
#include "rig/henglan_runtime.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "data/rod_styles.h"
#include "engine/assets/asset_library.h"
#include "engine/scene/math3d.h"
#include "rig/casting_rig.h"
#include "rig/baked_motion.h"
#include "rig/dragon_rod_effect.h"
#include "rig/fishing_line.h"
#include "rig/frontier_rod_effect.h"
#include "rig/henglan_motion.h"
#include "rig/henglan_rod_effect.h"

namespace game {

namespace {

constexpr float PI = eng::PI;
constexpr const char* TIP_RECOIL = "Tip recoil";
// The rings hang this far below their guide's binding, along the rod's -z.
constexpr float RING_DROP = 0.085f;

}  // namespace

void HenglanRuntime::bind(CastingRig& rig) {
    // Called every tick; it waits until the rig has a rod and then runs once, so the extra line is
    // added a single time.
    if (bound || !rig.rod) return;
    bound = true;
    extra_line = rig.add_child<FishingLine>("HenglanExtraLine");
    extra_line->set_layers(2);
    extra_line->hide();
    for (size_t i = 0; i < GUIDE_IDS.size(); ++i) {
        char n[16];
        std::snprintf(n, sizeof n, "LineGuide%02d", GUIDE_IDS[i]);
        guides[i] = find_node3d(rig.rod, n);
    }
    const char* seal[4] = {"SealLift", "SealDoor_L", "SealDoor_R", "Henglan_ReleaseLatch"};
    for (size_t i = 0; i < 4; ++i) mechanism[i] = find_node3d(rig.rod, seal[i]);
    baked_motion::meshes_with_shape(rig.rod, TIP_RECOIL, morphs);
    if (auto* coat = rig.part("CoatBody")) {
        // The coat's parent carries the baked body motion. Its transform is saved before the first
        // frame is applied, because reset_body returns to it.
        body_root = dynamic_cast<eng::Node3D*>(coat->parent());
        if (body_root) body_home = body_root->transform();
    }
}

// Gives seconds into the swing clip, not a blend weight. In a fight, tension 0.5 without lift aims
// at 0.76 s. Landing climbs to 1.2 s within 0.7 s, holds until 1.8 and returns to 0 at 2.7. Phases
// not listed aim at the clip's start.
float HenglanRuntime::pose_target(const FishingSession& s, bool lift) {
    const float t = float(s.phase_time);
    switch (s.phase) {
        case Phase::FIGHT: return 0.65f + 0.22f * float(s.tension) + (lift ? 0.1f : 0.0f);
        // Half a sine wave: it peaks at 0.8 after 0.225 s and is back at 0 after 0.45, where the
        // clamp holds it.
        case Phase::HOOK: return 0.8f * std::sin(PI * std::clamp(t / 0.45f, 0.0f, 1.0f));
        case Phase::RECALL: return 0.55f * (1.0f - eng::smoothstep(0.0f, 0.8f, float(s.stow_time)));
        case Phase::LAND: return 1.2f * eng::smoothstep(0.0f, 0.7f, t) * (1.0f - eng::smoothstep(1.8f, 2.7f, t));
        default: return 0.0f;
    }
}

void HenglanRuntime::animate(CastingRig& rig, const FishingSession& s, bool reeling, bool lift,
                             float delta) {
    bind(rig);
    const float t = float(s.phase_time);
    if (s.phase != Phase::READY && rig.inspection >= 0) rig.cancel_inspection();
    const int phase = int(s.phase);
    // Compares with the phase of the last tick, so the cast effect starts once on entry.
    // previous_phase may only be updated after this test.
    if (s.phase == Phase::CAST && rig.previous_phase != phase && rig.henglan_effect)
        rig.henglan_effect->start_cast();
    rig.previous_phase = phase;

    eng::AssetLibrary* lib = eng::AssetLibrary::of(&rig);
    // Named so that it outlives the reference below; without a library its empty clips give an
    // empty frame.
    const HenglanMotion none;
    const HenglanMotion& motion = lib ? HenglanMotion::of(*lib) : none;
    BakedFrame& f = frame;
    const bool inspecting = rig.inspection >= 0;
    bool crank_turn = false;
    if (inspecting) {
        const float dur = HenglanMotion::duration(rig.inspection);
        // Time stops at the duration and the pose is sampled before the cancel, so the last tick
        // still shows the closing pose.
        rig.inspection_time = std::min(rig.inspection_time + delta, dur);
        motion.inspection_pose_into(rig.inspection, rig.inspection_time, f);
        crank_turn = rig.inspection == 1;
        if (rig.inspection_time >= dur) {
            rig.cancel_inspection();
            crank_turn = false;
        }
        // Inspections and casts bypass the eased time; zeroing it lets the next eased phase set
        // out from the start of the swing.
        pose_time = 0.0f;
    } else if (s.phase == Phase::CAST) {
        motion.clip_into("swing", t, f);
        pose_time = 0.0f;
    } else {
        // The exponential step makes the easing nearly independent of tick length: 0.1 s covers
        // about 63 percent of the remaining way, in one tick or in ten if the target holds.
        pose_time += (pose_target(s, lift) - pose_time) * (1.0f - std::exp(-10.0f * delta));
        motion.clip_into("swing", pose_time, f);
    }

    // Rig space after the swap's dip, then the world.
    const eng::Transform3D rig_world = rig.global_transform();
    // Rod and sleeves sink with the swap, while the body root below uses the undipped rig
    // transform and stays up.
    const eng::Transform3D dipped =
        rig_world * eng::Transform3D::translated({0.0f, -0.45f * rig.swap_lowering, 0.08f * rig.swap_lowering});
    // A short or empty frame is not applied at all, which also keeps the indexing below in range.
    const bool whole = f.xforms.size() >= HenglanMotion::XFORMS && !f.reals.empty();
    if (whole) {
        using namespace henglan_poses;
        if (rig.rod) rig.rod->set_global_transform(dipped * f.xforms[ROD]);
        const char* sleeves[4] = {"UpperArmR", "ForearmR", "UpperArmL", "ForearmL"};
        for (int i = 0; i < 4; ++i)
            if (auto* p = rig.part(sleeves[i])) p->set_global_transform(dipped * f.xforms[size_t(UPPER_ARM_R + i)]);
        if (body_root) body_root->set_global_transform(rig_world * f.xforms[BODY_ROOT]);
        for (size_t i = 0; i < mechanism.size(); ++i)
            if (mechanism[i]) mechanism[i]->set_transform(f.xforms[SEAL_LIFT + i]);
        for (size_t i = 0; i < guides.size(); ++i)
            if (guides[i]) guides[i]->set_transform(f.xforms[GUIDE_FIRST + i]);
        rig.current_bend = f.reals[BEND];
    }
    // The coat itself goes to its plain home; the baked motion reaches it through its parent, the
    // body root.
    if (auto* coat = rig.part("CoatBody")) coat->set_transform({glm::mat3(1.0f), rig.body_home});
    if (rig.head) rig.head->set_transform({glm::mat3(1.0f), rig.head_home});

    // Both hands ride on the rod.
    if (rig.rod) {
        // With the rod's scale removed the grips are true distances along its y axis: right hand
        // 0.1 below the origin, left hand 0.24 above.
        const eng::Transform3D rx = rig.rod->global_transform().orthonormalized();
        const eng::Transform3D right = rx * eng::Transform3D::translated({0.0f, -0.1f, 0.0f});
        const eng::Transform3D left = rx * eng::Transform3D::translated({0.0f, 0.24f, 0.0f});
        if (rig.detailed_hand_r) {
            rig.detailed_hand_r->set_global_transform(right);
            rig.detailed_hand_r->set_opening(0.0f);
            rig.detailed_hand_r->set_support(0.0f);
        }
        if (rig.detailed_hand_l) {
            rig.detailed_hand_l->set_global_transform(left);
            rig.detailed_hand_l->set_opening(0.0f);
            rig.detailed_hand_l->set_support(0.0f);
        }
        if (auto* g = rig.part("GloveR")) g->set_global_transform(right);
        if (auto* g = rig.part("GloveL")) g->set_global_transform(left);
    }

    // The fight flexes the rod further.
    if (s.phase == Phase::FIGHT) {
        // Tension 0.6 and tug 0.5 give 0.21 + 0.05 = 0.26; tension and tug of 1 just reach the cap
        // of 0.45.
        const float flex = std::clamp(0.35f * float(s.tension) + 0.1f * float(s.tug), 0.0f, 0.45f);
        rig.current_bend += flex;
        for (auto* g : guides) {
            if (!g) continue;
            eng::Transform3D gt = g->transform();
            const float a = henglan_poses::bend_share(gt.origin.y);
            // The origin moves by the added flex alone, since the clip has placed the guide for
            // its own bend. The tilt is rebuilt from the whole bend, with 2 * a as the slope of a
            // squared, and replaces the baked rotation.
            gt.origin.z -= flex * a * a;
            gt.basis = eng::rotation_x(-std::atan(2.0f * rig.current_bend * a / 1.9f));
            g->set_transform(gt);
        }
    }
    // Set after the flex is added, so the tip shape follows the same total bend as the guides.
    for (auto* m : morphs) m->set_blend_shape_value(TIP_RECOIL, rig.current_bend);

    baked_motion::settle_pose_state(rig, 0.0f);

    // The reel.
    if (s.phase == Phase::FIGHT && reeling) rig.reel_velocity = 4.5f + 8.0f * float(s.reel_speed);
    else if (s.phase == Phase::RECALL) rig.reel_velocity = 5.0f;
    else rig.reel_velocity = 0.0f;
    // The phase is kept when the velocity drops to 0, so the crank stops where it is. Reeling at
    // speed 0.5 turns it 8.5 radians a second.
    rig.reel_phase += rig.reel_velocity * delta;
    if (rig.crank) {
        float a = -rig.reel_phase;
        // Variant 1 adds one full turn between 0.8 and 2.3 s. It ends on a whole turn, so dropping
        // the term when the inspection closes does not make the crank jump.
        if (crank_turn) a -= 2.0f * PI * eng::smoothstep(0.8f, 2.3f, rig.inspection_time);
        rig.crank->set_basis(eng::rotation_z(a));
    }

    update_lines(rig);

    if (rig.active) {
        HenglanRodEffect* fx = rig.henglan_effect;
        if (fx) {
            // Ends the sound and mode left by an inspection or cast that is over. The tick still
            // follows, because guard and seals are drawn without a mode.
            if (rig.inspection < 0 && s.phase != Phase::CAST && !fx->mode().empty()) fx->cancel();
            fx->tick(rig, rig.inspection >= 0 ? rig.inspection_time : t, delta);
        }
        // Runs after the effect's tick to use this tick's pulse; the stronger of night and pulse
        // wins.
        if (rig.henglan_particles)
            rig.henglan_particles->tick(rig, delta, std::max(0.8f * rig.night_strength, 0.8f * (fx ? fx->pulse : 0.0f)));
    } else {
        if (rig.henglan_effect) rig.henglan_effect->cancel();
        if (rig.henglan_particles) rig.henglan_particles->stop();
        if (rig.bait_visual) rig.bait_visual->hide();
        if (rig.bait_tether) rig.bait_tether->hide();
        if (extra_line) extra_line->hide();
    }
    if (rig.frontier_effect) rig.frontier_effect->cancel();
    if (rig.dragon_effect) rig.dragon_effect->cancel();
    rig.frontier_pulse = 0.0f;
    if (rig.frontier_particles) rig.frontier_particles->stop();
    if (rig.night_particles) rig.night_particles->stop();
    if (rig.tip) rig.previous_tip = rig.tip->global_position();
}

void HenglanRuntime::update_lines(CastingRig& rig) {
    if (!bound || !rig.rod) return;
    auto ring = [](eng::Node3D* g) { return g->global_transform().xform({0.0f, 0.0f, -RING_DROP}); };
    // The tip marker is moved to the ring of the last guide, so what reads it afterwards agrees
    // with the end of the drawn line.
    if (rig.tip && guides[4]) rig.tip->set_global_position(ring(guides[4]));
    glm::vec3 start = rig.rod->global_transform().xform(ROD_STYLES[5].spool);
    auto dry = [](const glm::vec3&) { return -100.0f; };
    for (size_t i = 0; i < guides.size(); ++i) {
        // A missing guide leaves start where it was, so the next segment spans the gap.
        if (!guides[i]) continue;
        const glm::vec3 end = ring(guides[i]);
        // Guide i uses the rig's own line i while there is one; past that the extra line takes the
        // segment. With four rig lines, the fifth goes to it.
        FishingLine* l = i < rig.guide_lines.size() ? rig.guide_lines[i] : extra_line;
        if (l) {
            l->set_night(rig.night_strength);
            l->update_path(start, end, nullptr, dry, 1);
        }
        start = end;
    }
    if (extra_line) extra_line->set_visible(rig.active);
}

void HenglanRuntime::deactivate() {
    // The eased time is cleared as well, so the rod does not come back in the middle of an old
    // pose.
    if (extra_line) extra_line->hide();
    reset_body();
    pose_time = 0.0f;
}

void HenglanRuntime::reset_body() {
    if (body_root) body_root->set_transform(body_home);
}

}  // namespace game
