// The special rods on the generated angler: the henglan rod's baked clips and their frame
// layout, its runtime's pose, crank and lines, the effect timelines of rods 3, 4 and 5, the
// voices' levels and the inspection choice of rods 5 and 6.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "content/content_registry.h"
#include "content/rig/henglan_poses.h"
#include "engine/assets/asset_library.h"
#include "engine/audio/audio_player.h"
#include "engine/core/scene_tree.h"
#include "fishing/fishing_session.h"
#include "rig/casting_rig.h"
#include "content/rod_rig_fixture.h"
#include "rig/dragon_rod_effect.h"
#include "rig/fishing_line.h"
#include "rig/frontier_rod_effect.h"
#include "rig/henglan_motion.h"
#include "rig/henglan_rod_effect.h"
#include "rig/henglan_runtime.h"

namespace game {
namespace {

// One frame at 60 Hz. Tick counts in the tests are seconds times 60, so 120 ticks make 2 s.
constexpr float DT = 1.0f / 60.0f;

// The tests write the session's fields by hand and then tick the rig, which is handed the session
// to pose from. No test steps the session itself, so a change of phase has to go through phase().
struct Rods : RodRigFixture {
    FishingSession session{11};
    // The session's gear and the rig's visual are set separately, so both must be given the same
    // number or the rig would animate one rod while showing another.
    void equip(int gear) {
        session.gear = gear;
        rig->set_equipment_visual(0, gear);
    }
    void tick(float dt = DT, bool reeling = false) { rig->animate_session(session, reeling, false, dt); }
    void phase(Phase p, double t = 0.0) {
        session.phase = p;
        session.phase_time = t;
    }
    // The cast is unchecked: the rig's henglan_runtime must already hold a HenglanRuntime when a
    // test calls this.
    HenglanRuntime& runtime() { return *static_cast<HenglanRuntime*>(rig->henglan_runtime.get()); }
    const HenglanMotion& motion() { return HenglanMotion::of(*library_); }
};

TEST_F(Rods, HenglanClipsHaveTheirLayoutAndLengths) {
    BakedClipSet set;
    std::string bytes;
    ASSERT_TRUE(library_->load_bytes(henglan_poses::PATH, bytes));
    ASSERT_TRUE(baked_clips::decode(bytes, set));
    ASSERT_EQ(set.clips.size(), 2u);
    // Both end frames are stored, so 5 s at 60 frames a second gives 300 steps and 301 frames; the
    // 6 s inspection gives 361 in the same way.
    EXPECT_EQ(set.clips.at("swing").size(), 301u);
    EXPECT_EQ(set.clips.at("inspect").size(), 361u);
    for (const auto& [id, clip] : set.clips)
        for (const BakedFrame& f : clip) {
            // Later tests index into this layout without checks: xforms[0] is compared with the
            // rod's transform and reals[0] is the baked bend.
            ASSERT_EQ(f.xforms.size(), 15u) << id;
            ASSERT_EQ(f.reals.size(), 1u) << id;
        }
    // The rest pose opens and closes the swing; the line leaves at 58/24 s with the seal open.
    EXPECT_TRUE(same_frame(motion().clip("swing", 0.0), motion().clip("swing", 5.0)));
    // At 60 frames a second, 58/24 s is 145 frames, so the release falls on a baked frame and not
    // between two.
    BakedFrame release = motion().clip("swing", HenglanMotion::CAST_RELEASE);
    EXPECT_GT(release.xforms[henglan_poses::SEAL_LIFT].origin.z, henglan_poses::SEAL_LIFT_HOME.z + 0.01f);
    EXPECT_EQ(HenglanMotion::CAST_RELEASE, 58.0 / 24.0);
    EXPECT_EQ(HenglanMotion::CAST_DURATION, 5.0);
}

TEST_F(Rods, HenglanInspectionVariantsSampleTheirClips) {
    struct Case {
        int variant;
        double t;
        const char* clip;
        double at;
    };
    // Variant 2 sways around 0.95 s of the swing. At 1.5 s, sin(9) is about 0.412, so the clip is
    // sampled near 1.012 s.
    const double wobble = 0.95 + 0.15 * std::sin(6.0 * 1.5);
    // Variants 0 and 2 start and end at clip time 0, so they join the rest pose at both ends.
    // Variant 3 passes its time straight through, even past the clip's end: 9.0 stays 9.0, and the
    // clamping happens only when the clip is sampled.
    const Case cases[] = {
        {0, 0.0, "inspect", 0.0},  {0, 1.6, "inspect", 1.2},   {0, 3.2, "inspect", 0.0},
        {1, 1.7, "swing", 1.35},   {2, 0.0, "swing", 0.0},     {2, 3.0, "swing", 0.0},
        {2, 1.5, "swing", wobble}, {3, 2.5, "inspect", 2.5},   {3, 9.0, "inspect", 9.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.variant << " at " << c.t);
        // Starts at a time no case expects, so a call that failed to write it would be caught
        // below.
        double at = -1.0;
        EXPECT_STREQ(HenglanMotion::inspection_clip(c.variant, c.t, at), c.clip);
        EXPECT_NEAR(at, c.at, 1e-9);
        EXPECT_TRUE(same_frame(motion().inspection_pose(c.variant, c.t), motion().clip(c.clip, c.at)));
    }
    // Past its end the seal inspection holds the clip's last frame.
    EXPECT_TRUE(same_frame(motion().inspection_pose(3, 9.0), motion().clip("inspect", 6.0)));
}

TEST_F(Rods, InspectionChoiceOfRodsFiveAndSix) {
    for (int gear : {5, 6}) {
        equip(gear);
        int last = rig->last_inspections[size_t(gear)];
        // If repeats were allowed among three equally likely variants, forty draws would show none
        // with odds of (2/3)^40, about 1 in 11 million, so a pass is no accident.
        for (int i = 0; i < 40; ++i) {
            rig->cancel_inspection();
            ASSERT_FALSE(rig->inspect_rod(false).empty());
            EXPECT_GE(rig->inspection, 0);
            EXPECT_LE(rig->inspection, 2);
            EXPECT_NE(rig->inspection, last);
            last = rig->inspection;
        }
    }
    equip(5);
    rig->cancel_inspection();
    EXPECT_EQ(rig->inspect_rod(true), "潮契归印");
    EXPECT_EQ(rig->inspection, 3);
    equip(6);
    // On gear 6 repeated special presses take turns, 5 then 3 then 5 again, whereas gear 5 gave 3.
    int specials[4];
    for (int& s : specials) {
        rig->cancel_inspection();
        rig->inspect_rod(true);
        s = rig->inspection;
    }
    EXPECT_EQ(specials[0], 5);
    EXPECT_EQ(specials[1], 3);
    EXPECT_EQ(specials[2], 5);
}

TEST_F(Rods, HenglanInspectionRunsItsLengthTurnsTheCrankOnceAndEndsCleanly) {
    equip(5);
    phase(Phase::READY);
    rig->inspect_rod(false);
    // The rig picks the regular variant itself, so the test redraws until it gets 1, whose length,
    // sound and crank turn are checked below.
    while (rig->inspection != 1) {
        rig->cancel_inspection();
        rig->inspect_rod(false);
    }
    HenglanRodEffect* fx = rig->henglan_effect;
    EXPECT_EQ(fx->mode(), "regular");
    EXPECT_EQ(fx->voice_sound, HenglanRodEffect::REGULAR[1]);
    int ticks = 0;
    glm::vec3 crank_mid(1.0f, 0.0f, 0.0f);
    // The cap of 1000 ticks, about 16.7 s, keeps an inspection that never ends from hanging the
    // run; the tick count check then fails instead.
    while (rig->inspection >= 0 && ticks < 1000) {
        tick();
        ++ticks;
        if (ticks == 120) crank_mid = rig->crank->basis()[0];
        // A regular inspection in READY has no seals: motes and arcs stay dark.
        EXPECT_FALSE(fx->motes->visible());
        EXPECT_FALSE(fx->arcs[0]->visible());
    }
    // 3.4 * 60 = 204; the spare tick allows for rounding when 1/60 is summed in floating point.
    EXPECT_NEAR(ticks, 204, 1);  // 3.4 s
    // 2 s in, the crank has gone most of its one turn; at the end none is left.
    const float turn = -2.0f * eng::PI * eng::smoothstep(0.8f, 2.3f, 2.0f);
    // With the usual cubic smoothstep, (2.0 - 0.8) / 1.5 = 0.8 gives 0.896 of the turn, about -323
    // degrees, so the axis should be near (0.79, 0.61, 0).
    EXPECT_NEAR(glm::length(crank_mid - glm::vec3(std::cos(turn), std::sin(turn), 0.0f)), 0.0f, 0.02f);
    // The end cancels through the rig: no effect, no inspection turn left on the crank.
    EXPECT_TRUE(fx->mode().empty());
    EXPECT_TRUE(fx->voice_sound.empty());
    EXPECT_NEAR(glm::length(rig->crank->basis()[0] - glm::vec3(1, 0, 0)), 0.0f, 1e-4f);
}

TEST_F(Rods, APrimaryPressJumpsToTheChargePoseAndTheCastPlaysItsSwing) {
    equip(5);
    phase(Phase::READY);
    rig->inspect_rod(true);
    // Runs 1.5 s into the seal inspection, so that the rig is away from the swing's first frame
    // before the press.
    for (int i = 0; i < 90; ++i) tick();
    rig->cancel_inspection();
    phase(Phase::CHARGE, 0.2);
    tick();
    // Clip transforms are relative to the rig, hence the product with its global transform. One
    // tick must land within 1e-5 of the charge pose, which leaves no room for a gradual blend out
    // of the inspection.
    EXPECT_TRUE(rig->rod->global_transform().is_equal_approx(
        rig->global_transform() * motion().clip("swing", 0.0).xforms[0], 1e-5f));
    phase(Phase::CAST, 0.0);
    tick();
    EXPECT_EQ(rig->henglan_effect->mode(), "cast");
    EXPECT_EQ(rig->henglan_effect->voice_sound, HenglanRodEffect::SWING);
    // Just past the line's release at 58/24 s, about 2.417 s, when the pulse is full and the trail
    // shows.
    phase(Phase::CAST, 2.5);
    tick();
    EXPECT_NEAR(rig->henglan_effect->pulse, 1.0f, 1e-5f);
    EXPECT_TRUE(rig->henglan_effect->trail->visible());
    phase(Phase::WAIT, 0.0);
    tick();
    EXPECT_TRUE(rig->henglan_effect->mode().empty());
    EXPECT_TRUE(rig->henglan_effect->voice_sound.empty());
}

TEST_F(Rods, FightFlexesTheRodTurnsTheCrankWhileReelingAndShowsTheSeals) {
    equip(5);
    phase(Phase::FIGHT, 1.0);
    session.tension = 0.6;
    session.tug = 0.5;
    session.henglan_contract.seals = 12.5;
    // Two seconds let the pose time settle on its target, which follows the tension: 0.65 + 0.22 *
    // 0.6 = 0.782.
    for (int i = 0; i < 120; ++i) tick();
    const float pose = runtime().pose_time;
    EXPECT_NEAR(pose, 0.65f + 0.22f * 0.6f, 1e-3f);
    // The load adds 0.21 from tension and 0.05 from the tug, so the rod bends 0.26 more than the
    // clip's own bend at this pose.
    const float flex = 0.35f * 0.6f + 0.1f * 0.5f;
    EXPECT_NEAR(rig->current_bend, motion().clip("swing", pose).reals[0] + flex, 1e-4f);
    ASSERT_FALSE(runtime().morphs.empty());
    EXPECT_NEAR(runtime().morphs[0]->blend_shape_value("Tip recoil"), rig->current_bend, 1e-6f);
    // Compared exactly after a tick without reeling: the crank may not creep at all unless the
    // player reels.
    const float before = rig->reel_phase;
    tick();
    EXPECT_EQ(rig->reel_phase, before);
    tick(DT, true);
    EXPECT_NEAR(rig->reel_phase - before, (4.5f + 8.0f * float(session.reel_speed)) * DT, 1e-5f);
    // One mote per seal: 0–11 full, 12 at half, the rest dark.
    HenglanRodEffect* fx = rig->henglan_effect;
    ASSERT_TRUE(fx->motes->visible());
    // Reads a mote's scale as the length of its first basis column, which holds however the mote
    // is rotated.
    auto size = [&](int i) { return glm::length(fx->motes->multimesh->instance_transform(size_t(i)).basis[0]); };
    EXPECT_NEAR(size(0), 0.65f, 1e-4f);
    EXPECT_NEAR(size(11), 0.65f, 1e-4f);
    EXPECT_NEAR(size(12), 0.325f, 1e-4f);
    // A bound rather than zero, since a dark mote may keep a tiny scale.
    EXPECT_LT(size(13), 0.001f);
    EXPECT_FALSE(fx->arcs[0]->visible());
    EXPECT_NEAR(fx->pulse, 0.125f, 1e-5f);
    // A guard: all motes at 0.8, arcs at 0.9, the glow's pulse at 0.8.
    session.henglan_contract.guard_time = 1.0;
    tick();
    // Mote 29 lies well past 12.5 seals, so its size shows that the guard overrides the seal
    // count.
    EXPECT_NEAR(size(29), 0.8f, 1e-4f);
    EXPECT_TRUE(fx->arcs[2]->visible());
    EXPECT_NEAR(fx->pulse, 0.8f, 1e-5f);
}

TEST_F(Rods, TheGuardSoundIsCutByAnyInspectionCancel) {
    equip(5);
    phase(Phase::FIGHT, 1.0);
    tick();
    // No inspection has been started here, so the cancel has to stop this voice even with no
    // inspection to end.
    rig->henglan_effect->play_guard();
    EXPECT_TRUE(rig->henglan_effect->guard_voice->is_playing());
    rig->cancel_inspection();  // what every primary press does
    EXPECT_FALSE(rig->henglan_effect->guard_voice->is_playing());
}

TEST_F(Rods, SpecialInspectionTimelineOfTheSeal) {
    equip(5);
    phase(Phase::READY);
    rig->inspect_rod(true);
    HenglanRodEffect* fx = rig->henglan_effect;
    EXPECT_EQ(fx->voice_sound, HenglanRodEffect::INSPECT);
    struct Key {
        float t, flash;
        bool motes;
    };
    // The times must rise, because the loop below only ticks forward. Its 1e-4 slack keeps
    // rounding in the summed time from costing an extra tick.
    const Key keys[] = {{1.0f, 0.0f, false}, {2.65f, 1.0f, true}, {3.2f, 1.0f, true}, {3.96f, 0.0f, false}};
    for (const Key& k : keys) {
        while (rig->inspection_time < k.t - 1e-4f) tick();
        SCOPED_TRACE(k.t);
        EXPECT_NEAR(fx->flash, k.flash, 0.02f);
        EXPECT_NEAR(fx->pulse, k.flash, 0.02f);
        EXPECT_EQ(fx->motes->visible(), k.motes);
    }
}

TEST_F(Rods, ACastCancelledEarlyKeepsNoTrail) {
    equip(5);
    // Ticks the effect directly, so that the cast times can be chosen freely. The two late ticks
    // each leave a trail point; 0.5 s is too early to add one, so any length after the second
    // start would be left over from the first cast.
    rig->henglan_effect->start_cast();
    rig->henglan_effect->tick(*rig, 2.1f, DT);
    rig->henglan_effect->tick(*rig, 2.12f, DT);
    EXPECT_EQ(rig->henglan_effect->trail_length(), 2u);
    rig->henglan_effect->cancel();
    EXPECT_EQ(rig->henglan_effect->trail_length(), 0u);
    rig->henglan_effect->start_cast();
    rig->henglan_effect->tick(*rig, 0.5f, DT);
    EXPECT_EQ(rig->henglan_effect->trail_length(), 0u);
}

TEST_F(Rods, LeavingTheRodAndSwitchingOffPutTheAnglerBack) {
    equip(5);
    phase(Phase::FIGHT, 1.0);
    for (int i = 0; i < 30; ++i) tick();
    ASSERT_NE(runtime().body_root, nullptr);
    EXPECT_TRUE(runtime().extra_line->visible());
    // No tick follows the switch, so changing the equipment must by itself hide the extra line and
    // undo the body movement of the fight.
    equip(2);
    EXPECT_FALSE(runtime().extra_line->visible());
    EXPECT_TRUE(runtime().body_root->transform().is_equal_approx(runtime().body_home));
    equip(5);
    // With the rig switched off the pose time is still worked out, but the extra line and the bait
    // must stay hidden.
    rig->active = false;
    phase(Phase::LAND, 0.7);
    tick(0.5f);
    EXPECT_NEAR(runtime().pose_time, 1.2f, 0.012f);
    EXPECT_FALSE(runtime().extra_line->visible());
    EXPECT_FALSE(rig->bait_visual->visible());
}

TEST_F(Rods, DragonFliesFromTheReleaseAndWeavesEvenAlongItsRightAxis) {
    equip(3);
    DragonRodEffect* d = rig->dragon_effect;
    // 0.28 s and 0.31 s lie on either side of the launch.
    phase(Phase::CAST, 0.28);
    tick();
    EXPECT_FALSE(d->flying());
    phase(Phase::CAST, 0.31);
    tick();
    EXPECT_TRUE(d->flying());
    EXPECT_TRUE(d->roar->is_playing());
    // A recall within its flight ends it at once.
    phase(Phase::RECALL, 0.0);
    tick();
    EXPECT_FALSE(d->flying());
    EXPECT_FALSE(d->visible());
    // Launched along its own right axis it still weaves, across the side of world up.
    d->launch({0, 1, 0}, {1, 0, 0}, {1, 0, 0});
    EXPECT_NEAR(glm::dot(d->across(), glm::vec3(1, 0, 0)), 0.0f, 1e-5f);
    EXPECT_NEAR(glm::length(d->across()), 1.0f, 1e-5f);
    // A straight flight would be at exactly (5, 1, 0) after 5 units; the distance from there is
    // the weave.
    EXPECT_GT(glm::length(d->path(5.0f, 0.3f) - glm::vec3(5, 1, 0)), 0.01f);
    // Makes the elapsed time nonzero, so that the zero after the next launch proves a restart.
    d->tick(1.0f);
    d->launch({0, 2, 0}, {0, 0, -1}, {1, 0, 0});
    EXPECT_EQ(d->elapsed(), 0.0f);
    d->tick(DragonRodEffect::LIFETIME);
    EXPECT_FALSE(d->flying());
}

TEST_F(Rods, FrontierWhooshOnceAndTheRingAndPulseOnTheirTimes) {
    equip(4);
    FrontierRodEffect* f = rig->frontier_effect;
    phase(Phase::CHARGE, 0.1);
    tick();
    phase(Phase::CAST, 0.02);
    tick();
    EXPECT_EQ(f->mode(), "cast");
    EXPECT_FALSE(f->cast_sound_played());
    phase(Phase::CAST, 0.05);
    tick();
    EXPECT_TRUE(f->cast_sound_played());
    EXPECT_EQ(f->voice_sound, FrontierRodEffect::SWING);
    // Cleared by hand so that a second whoosh in the same cast would show up as a new name.
    f->voice_sound.clear();
    phase(Phase::CAST, 0.2);
    tick();
    EXPECT_TRUE(f->voice_sound.empty());
    EXPECT_NEAR(rig->frontier_pulse, 1.0f, 1e-5f);
    phase(Phase::CAST, 0.8);
    tick();
    EXPECT_EQ(rig->frontier_pulse, 0.0f);
    phase(Phase::READY);
    tick();
    EXPECT_TRUE(f->mode().empty());
    rig->inspect_rod(true);
    EXPECT_EQ(f->voice_sound, FrontierRodEffect::FULL);
    while (rig->inspection_time < 1.8f) tick();
    EXPECT_TRUE(f->ring->visible());
    while (rig->inspection_time < 3.1f) tick();
    EXPECT_FALSE(f->ring->visible());
    EXPECT_NEAR(rig->frontier_pulse, 1.0f, 1e-5f);
}

TEST_F(Rods, VoicesFollowTheEffectsVolumeDownToTheFloor) {
    EXPECT_NEAR(RodEffectNode::level_db(3.0, 1.0), 3.0, 1e-12);
    // Volume is added as 20 * log10(v): half volume is -6.02 dB, so -5 becomes about -11.02. Zero
    // volume has no finite level, which is why the voices stop at -80.
    EXPECT_NEAR(RodEffectNode::level_db(-5.0, 0.5), -5.0 - 6.0206, 1e-3);
    rig->henglan_effect->volume_override = 0.0;
    rig->henglan_effect->refresh_levels();
    EXPECT_EQ(rig->henglan_effect->voice->volume_db(), -80.0f);
    EXPECT_EQ(rig->henglan_effect->guard_voice->volume_db(), -80.0f);
    rig->frontier_effect->volume_override = 0.0;
    rig->frontier_effect->refresh_levels();
    EXPECT_EQ(rig->frontier_effect->voice->volume_db(), -80.0f);
    rig->dragon_effect->volume_override = 0.0;
    EXPECT_EQ(rig->dragon_effect->roar_db(), -80.0);
    rig->dragon_effect->volume_override = 1.0;
    EXPECT_EQ(rig->dragon_effect->roar_db(), -7.0);
}

}  // namespace
}  // namespace game
