// The Christmas rod on the generated angler: its baked clips and model parts, the reverse
// return of an interrupted inspection, the knob reel, the sleigh's two flights, the snow on
// the rod and on the line, its voice and the music box's tune.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>

#include "content/content_registry.h"
#include "content/rig/christmas_poses.h"
#include "content/sound/christmas_sounds.h"
#include "engine/assets/asset_library.h"
#include "engine/audio/audio_player.h"
#include "engine/core/scene_tree.h"
#include "engine/scene/mesh_instance3d.h"
#include "fishing/fishing_session.h"
#include "rig/casting_rig.h"
#include "content/rod_rig_fixture.h"
#include "rig/christmas_motion.h"
#include "rig/christmas_rod_audio.h"
#include "rig/christmas_runtime.h"
#include "rig/christmas_sleigh.h"
#include "rig/christmas_snow.h"
#include "rig/fishing_line.h"
#include "support/test_mixer.h"

namespace game {
namespace {

// One tick is also one clip frame: the baked clips hold 60 frames a second, so frame 195 lies at
// 3.25 s.
constexpr float DT = 1.0f / 60.0f;

// Puts the generated angler on the Christmas rod in READY. The tests write the session's phase,
// clock and fight values by hand, then tick the rig and read what its runtime, sleigh, snow and
// voice made of them.
struct Christmas : RodRigFixture {
    FishingSession session{12};
    void SetUp() override {
        RodRigFixture::SetUp();
        // A fatal failure in the base SetUp returns from that function alone, so it is checked
        // here before rig is used.
        if (HasFatalFailure()) return;
        // The session and the rig each hold the equipped rod, so both must be set to the same one.
        session.gear = 6;
        rig->set_equipment_visual(0, 6);
        phase(Phase::READY);
        tick();
    }
    // Leaves session.phase_time where it is. Inspections and returns move on by dt alone, but
    // anything timed by the phase needs run().
    void tick(float dt = DT, bool reeling = false) { rig->animate_session(session, reeling, false, dt); }
    // Ticks the session's clock along with the rig.
    void run(float seconds, bool reeling = false) {
        // Rounded, not truncated, so that a quotient a hair under a whole number doesn't lose a
        // tick: run(DT) is one tick and run(0.1f) is six.
        const int n = int(std::lround(seconds / DT));
        for (int i = 0; i < n; ++i) {
            session.phase_time += DT;
            tick(DT, reeling);
        }
    }
    // Jumps straight to a moment of a phase, with no transition: phase(Phase::CAST, 2.5) starts
    // two and a half seconds into the cast.
    void phase(Phase p, double t = 0.0) {
        session.phase = p;
        session.phase_time = t;
    }
    // Starts inspection 0..3 or 5 (the music box).
    void inspect(int variant) {
        while (!runtime().return_from.empty()) tick();
        // The two special inspections take turns, so naming the other one as the last shown makes
        // the next one the wanted one: 3 is recorded to get 5, and 5 to get 3.
        if (variant >= 3) {
            rig->last_christmas_special = variant == 5 ? 3 : 5;
            rig->inspect_rod(true);
        } else {
            // inspect_rod picks among the ordinary inspections itself, so this draws again until
            // the wanted one comes up. Each draw is cancelled first and its return played out,
            // since inspect_rod starts nothing while a return is running.
            do {
                rig->cancel_inspection();
                while (!runtime().return_from.empty()) tick();
                rig->inspect_rod(false);
            } while (rig->inspection != variant);
        }
        ASSERT_EQ(rig->inspection, variant);
    }
    // The cast is unchecked: it holds as long as the rig's runtime is the one made for this rod.
    ChristmasRuntime& runtime() { return *static_cast<ChristmasRuntime*>(rig->christmas_runtime.get()); }
    const ChristmasMotion& motion() { return ChristmasMotion::of(*library_); }
    eng::Node3D* rod_part(const char* name) { return find_node3d(rig->rod, name); }
};

TEST_F(Christmas, ClipsHaveTheirLayoutLengthsAndParts) {
    // The file is decoded a second time here, apart from ChristmasMotion, so that the motion's
    // clips can be compared with the raw frames.
    BakedClipSet set;
    std::string bytes;
    ASSERT_TRUE(library_->load_bytes(christmas_poses::PATH, bytes));
    ASSERT_TRUE(baked_clips::decode(bytes, set));
    // Both end frames are stored, so a clip has 60 frames a second plus one: 217 is 3.6 s, 397 is
    // 6.6 s for the gift and 313 is 5.2 s for the cast.
    const size_t frames[5] = {217, 241, 253, 397, 313};
    for (size_t i = 0; i < ChristmasMotion::IDS.size(); ++i) {
        const BakedClip& c = set.clips.at(std::string(ChristmasMotion::IDS[i]));
        EXPECT_EQ(c.size(), frames[i]) << ChristmasMotion::IDS[i];
        for (const BakedFrame& f : c) {
            // The number of transforms in a frame follows from the number of named parts, so a
            // clip baked against another part list fails here.
            ASSERT_EQ(f.xforms.size(), ChristmasMotion::xform_count(set.locals.size()));
            ASSERT_EQ(f.reals.size(), 2u);
        }
    }
    // Every part the clips move is on the rod, the crank, the rotor and the snow parts among them.
    int snow = 0;
    for (const std::string& n : set.locals) {
        EXPECT_NE(rod_part(n.c_str()), nullptr) << n;
        // rfind from position 0 can match at the very start and nowhere else, which makes it a
        // prefix test.
        snow += n.rfind("SnowFX", 0) == 0;
    }
    EXPECT_GE(snow, 1);
    EXPECT_NE(std::find(set.locals.begin(), set.locals.end(), "ReelCrank"), set.locals.end());
    EXPECT_NE(std::find(set.locals.begin(), set.locals.end(), "ReelRotor"), set.locals.end());
    for (int g : ChristmasRuntime::GUIDE_IDS) {
        // Guide numbers are padded to two digits in the node names, so 3 gives LineGuide03.
        char n[16];
        std::snprintf(n, sizeof n, "LineGuide%02d", g);
        EXPECT_NE(rod_part(n), nullptr) << n;
    }
    EXPECT_NE(rod_part("CrankKnob"), nullptr);
    // The rod's own line is hidden once the runtime has it; the blank bends by its shape.
    ASSERT_NE(rod_part("BakedLine"), nullptr);
    EXPECT_FALSE(rod_part("BakedLine")->visible());
    EXPECT_FALSE(runtime().morphs.empty());
    // The cast clip starts and ends at rest; the music box at 10 s is the gift's frame 195.
    EXPECT_TRUE(same_frame(motion().clip(4, 0.0), motion().clip(4, 5.2)));
    EXPECT_TRUE(same_frame(motion().clip(ChristmasMotion::MUSIC_BOX, 10.0), set.clips.at("04_gift")[195]));
}

TEST_F(Christmas, AnInterruptedInspectionPlaysBackAtDoubleSpeed) {
    struct Case {
        int variant;
        float cancel_at;
        int clip;      // what the return plays backwards
        float from;    // from where in that clip
    };
    // The music box has no clip of its own to rewind; it returns through the gift clip from the
    // pose it was showing. At 10 s that is gift frame 195, or 195 / 60 = 3.25 s, while at 2 s the
    // two still run together. The others rewind their own clip from the moment of the cancel.
    const Case cases[] = {{5, 10.0f, 3, 3.25f}, {5, 2.0f, 3, 2.0f}, {3, 5.0f, 3, 5.0f}, {1, 1.5f, 1, 1.5f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "inspection " << c.variant << " cancelled at " << c.cancel_at);
        inspect(c.variant);
        run(c.cancel_at);
        ASSERT_EQ(rig->inspection, c.variant);
        rig->cancel_inspection();
        ChristmasRuntime& rt = runtime();
        ASSERT_FALSE(rt.return_from.empty());
        EXPECT_EQ(rt.return_clip, c.clip);
        EXPECT_NEAR(rt.return_time, c.from, 1e-3f);
        // Kept aside because return_time runs down with every tick.
        const float from = rt.return_time;
        // No new inspection while it plays; the first tick shows the clip 2 ticks further back.
        EXPECT_TRUE(rig->inspect_rod(false).empty());
        tick();
        EXPECT_TRUE(same_frame(rt.current_pose, motion().clip(c.clip, from - 2.0f * DT)));
        // The tick above already counts as the first. The limit of 2000 ends the loop should the
        // return never finish.
        int ticks = 1;
        while (!rt.return_from.empty() && ticks < 2000) {
            tick();
            ++ticks;
        }
        // At double speed a return takes half the time it rewinds: from 5.0 s it lasts 2.5 s, or
        // 150 ticks. From 3.25 s it would be 97.5 ticks, hence a tolerance of more than one tick.
        EXPECT_NEAR(float(ticks) * DT, c.from / 2.0f, 1.5f * DT);
        EXPECT_EQ(rt.return_clip, -1);
        // Snow parts go with the cancel.
        EXPECT_FALSE(rod_part("SnowFXCrown")->visible());
    }
}

TEST_F(Christmas, AnInspectionRunToItsEndStopsWithoutAReturnOrItsSound) {
    inspect(0);
    EXPECT_EQ(rig->christmas_audio->mode, 0);
    int ticks = 0;
    // Plain ticks are enough, as the inspection keeps its own time apart from the session's clock.
    while (rig->inspection >= 0 && ticks < 1000) {
        tick();
        ++ticks;
    }
    // The 217 frames of clip 0 have 216 steps between them, one per tick.
    EXPECT_NEAR(ticks, 216, 1);
    EXPECT_TRUE(runtime().return_from.empty());
    EXPECT_EQ(rig->christmas_audio->mode, -1);
    tick();
    // The first frame of the cast clip serves as the rest pose, so the angler must be back in it
    // one tick after the end.
    EXPECT_TRUE(same_frame(runtime().current_pose, motion().clip(4, 0.0)));
}

TEST_F(Christmas, SwitchingRodsDuringAReturnEndsItAndRestoresTheBody) {
    inspect(3);
    run(3.0f);
    rig->cancel_inspection();
    tick();
    // A return from 3 s lasts 1.5 s, so after one tick it is still well under way when the rod is
    // switched.
    ASSERT_FALSE(runtime().return_from.empty());
    ASSERT_NE(runtime().body_root, nullptr);
    session.gear = 1;
    rig->set_equipment_visual(0, 1);
    // No tick comes between the switch and these checks: set_equipment_visual itself must end the
    // return and put the body back, or the next rod would start from a displaced body.
    EXPECT_TRUE(runtime().return_from.empty());
    EXPECT_TRUE(runtime().body_root->transform().is_equal_approx(runtime().body_home, 1e-6f));
    for (FishingLine* l : runtime().lines) EXPECT_FALSE(l->visible());
}

TEST_F(Christmas, SnowPartsShowOnlyInTheGiftAndMusicBoxWindows) {
    struct Case {
        int clip;
        float t;
        bool shown;
    };
    // The times sit closely on either side of each edge: the gift's parts appear between 2.65 and
    // 2.7 s and go between 4.4 and 4.42 s. The music box opens at the same moment but keeps them
    // until just after 23.3 s.
    const Case cases[] = {{3, 2.65f, false}, {3, 2.7f, true},  {3, 4.4f, true},    {3, 4.42f, false},
                          {5, 2.7f, true},   {5, 23.3f, true}, {5, 23.32f, false}, {4, 3.0f, false},
                          {0, 3.0f, false}};
    for (const Case& c : cases)
        EXPECT_EQ(ChristmasRuntime::snow_parts_shown(c.clip, c.t), c.shown) << c.clip << " at " << c.t;
    inspect(3);
    run(3.0f);
    EXPECT_TRUE(rod_part("SnowFXBurst")->visible());
    // This brings the inspection to 4.5 s, past the gift's closing edge.
    run(1.5f);
    EXPECT_FALSE(rod_part("SnowFXBurst")->visible());
}

TEST_F(Christmas, TheHandGoesToTheKnobAndTheCrankTurnsOnceItIsThere) {
    phase(Phase::FIGHT, 0.0);
    session.tension = 0.5;
    session.reel_speed = 0.5;
    ChristmasRuntime& rt = runtime();
    int to_knob = 0;
    bool turned_early = false;
    while (rt.reel_engagement < 1.0f && to_knob < 100) {
        run(DT, true);
        ++to_knob;
        // The crank must stand still until the hand is at least 0.85 of the way to the knob, or it
        // would turn with nobody holding it.
        if (rt.reel_engagement < 0.85f && rig->reel_velocity > 0.0f) turned_early = true;
    }
    // Engagement rises by 3.5 a second, so the full way takes about 0.286 s, or 18 ticks.
    EXPECT_NEAR(float(to_knob) * DT, 1.0f / 3.5f, 1.5f * DT);
    EXPECT_FALSE(turned_early);
    EXPECT_NEAR(rig->reel_velocity, 4.5f + 8.0f * 0.5f, 1e-4f);
    // On the knob, wherever the crank has it.
    run(0.4f, true);
    const glm::vec3 knob = rod_part("CrankKnob")->global_position();
    EXPECT_LT(glm::length(rig->detailed_hand_r->global_position() - knob), 0.002f);
    // Letting go stops the crank but the hand stays for the fight.
    const float phase_before = rig->reel_phase;
    run(0.5f, false);
    EXPECT_EQ(rig->reel_velocity, 0.0f);
    EXPECT_EQ(rig->reel_phase, phase_before);
    EXPECT_EQ(rt.reel_engagement, 1.0f);
    // In the recall the hand leaves as soon as the line is in.
    phase(Phase::RECALL, 0.0);
    // Set by hand because the session itself is not updated in these tests; a stow time above zero
    // stands for the line being in.
    session.stow_time = 0.1;
    run(0.3f);
    EXPECT_EQ(rt.reel_engagement, 0.0f);
}

TEST_F(Christmas, TheMusicBoxSleighCrossesTheViewAndGoesWithTheCancel) {
    ChristmasSleigh& sl = *rig->christmas_sleigh;
    // The path runs from u = 0 at the left to u = 1 at the right, mirrored about the middle, where
    // it is highest and farthest away.
    EXPECT_EQ(ChristmasSleigh::box_point(0.0f), glm::vec3(-5.5f, 1.15f, -5.3f));
    EXPECT_LT(glm::length(ChristmasSleigh::box_point(0.5f) - glm::vec3(0.0f, 1.95f, -6.0f)), 1e-5f);
    EXPECT_LT(glm::length(ChristmasSleigh::box_point(1.0f) - glm::vec3(5.5f, 1.15f, -5.3f)), 1e-5f);
    inspect(5);
    // The flight lasts from 3.6 s to 20.8 s of the inspection. These two runs stop at 3.55 s and
    // 3.65 s, just before and just after it begins.
    run(3.55f);
    EXPECT_FALSE(sl.visible());
    run(0.1f);
    ASSERT_TRUE(sl.visible());
    EXPECT_EQ(sl.mode(), "musicbox");
    // Without a camera it flies from the rig raised to eye height.
    const float u = (rig->inspection_time - 3.6f) / 17.2f;
    const glm::vec3 eye = rig->global_transform().xform({0.0f, 1.27f, 0.0f});
    EXPECT_LT(glm::length(sl.global_position() - (eye + ChristmasSleigh::box_point(u))), 1e-3f);
    // Faded in over its first 1.03 s, out over its last 1.72 s.
    EXPECT_NEAR(ChristmasSleigh::flight_fade(1.03f / 17.2f), 1.0f, 1e-3f);
    EXPECT_GT(ChristmasSleigh::flight_fade(0.5f / 17.2f), 0.0f);
    EXPECT_LT(ChristmasSleigh::flight_fade(0.5f / 17.2f), 1.0f);
    EXPECT_EQ(ChristmasSleigh::flight_fade(1.0f - 1.72f / 17.2f), 1.0f);
    // Runs up to 20.7 s, a tenth of a second before the flight ends; the next 0.2 s carry it past
    // the end. The music goes on without the sleigh until the cancel.
    run(20.7f - rig->inspection_time);
    EXPECT_TRUE(sl.visible());
    run(0.2f);
    EXPECT_FALSE(sl.visible());
    EXPECT_EQ(rig->christmas_audio->mode, ChristmasRodAudio::MUSIC_BOX);
    rig->cancel_inspection();
    EXPECT_FALSE(sl.visible());
    EXPECT_EQ(rig->christmas_audio->mode, -1);
    // A second round cancels in mid-flight, at about a quarter of the way, where the sleigh would
    // otherwise stay in view.
    inspect(5);
    run(8.0f);
    ASSERT_TRUE(sl.visible());
    rig->cancel_inspection();
    EXPECT_FALSE(sl.visible());
}

TEST_F(Christmas, TheCastSleighStartsThePianoOnceAndRidesDownToTheFloat) {
    const glm::vec3 launch(0.3f, 1.8f, -1.0f), landing(0.5f, -0.9f, -12.0f);
    ChristmasSleigh& sl = *rig->christmas_sleigh;
    phase(Phase::CAST, 0.0);
    int piano_starts = 0;
    bool seen = false;
    glm::vec3 float_at = launch;
    // Stops just short of 5.2 s, when the float lands, but late enough to see the sleigh gone
    // after 5.1 s.
    for (int k = 0; k < int(5.2f / DT) - 1; ++k) {
        session.phase_time += DT;
        tick();
        const float t = float(session.phase_time);
        // The float waits at the launch point until 2.38 s, then moves evenly and would land at
        // 2.38 + 2.82 = 5.2 s.
        float_at = launch + (landing - launch) * std::clamp((t - 2.38f) / 2.82f, 0.0f, 1.0f);
        // Read before tick_cast so that a change into the piano can be told from a piano already
        // playing.
        const int before = rig->christmas_audio->mode;
        sl.tick_cast(*rig, session, float_at, launch, landing);
        if (rig->christmas_audio->mode == ChristmasRodAudio::CAST_PIANO && before != ChristmasRodAudio::CAST_PIANO)
            ++piano_starts;
        // The flight spans 2.38 s to 5.10 s. The ticks nearest its two edges are left unchecked,
        // since summed tick times don't fall exactly on them.
        if (t < 2.37f || t > 5.11f) {
            EXPECT_FALSE(sl.visible()) << t;
        }
        if (t > 2.4f && t < 5.08f) {
            ASSERT_TRUE(sl.visible()) << t;
            seen = true;
            // Progress through the 2.72 s flight: at 3.74 s it is 0.5. The expected point is taken
            // relative to where the float is on this same tick.
            const float u = (t - 2.38f) / 2.72f;
            EXPECT_LT(glm::length(sl.global_position() - ChristmasSleigh::cast_point(u, float_at, sl.entry_offset)), 1e-3f);
        }
    }
    EXPECT_TRUE(seen);
    EXPECT_EQ(piano_starts, 1);
    // The sleigh may come in from either side, so the sign is left out.
    EXPECT_NEAR(std::abs(sl.entry_offset.x), 7.0f, 1e-3f);
    // Past the swoop it rides 0.75 m over the float; at the top of its arc 0.65 m higher.
    EXPECT_LT(glm::length(ChristmasSleigh::cast_point(0.8f, landing, sl.entry_offset) - (landing + glm::vec3(0, 0.75f, 0))), 1e-5f);
    // A zero entry offset leaves just the ride height and the arc: 0.75 + 0.65 = 1.4 m over the
    // float.
    EXPECT_NEAR(ChristmasSleigh::cast_point(0.325f, landing, glm::vec3(0)).y, landing.y + 1.4f, 1e-4f);
    // The first tick of WAIT stops the piano.
    phase(Phase::WAIT, 0.0);
    run(DT);
    sl.tick_cast(*rig, session, landing, launch, landing);
    EXPECT_EQ(rig->christmas_audio->mode, -1);
    EXPECT_FALSE(sl.visible());
}

TEST_F(Christmas, ACastWaitingForAReturnKeepsTheSleighAway) {
    inspect(3);
    run(4.0f);
    rig->cancel_inspection();
    // 2.5 s lies inside the sleigh's flight, so nothing but the running return, about 2 s long,
    // can keep it hidden and silent.
    phase(Phase::CAST, 2.5);
    tick();
    ASSERT_FALSE(runtime().return_from.empty());
    rig->christmas_sleigh->tick_cast(*rig, session, {0, 0, -8}, {0, 1, -1}, {0, -1, -10});
    EXPECT_FALSE(rig->christmas_sleigh->visible());
    EXPECT_EQ(rig->christmas_audio->mode, -1);
}

TEST_F(Christmas, RodSnowFollowsTheNightAndHidesByDay) {
    ChristmasSnow& snow = *rig->christmas_snow;
    rig->night_strength = 1.0f;
    run(1.0f);
    // The strength closes in on the night's value at a rate of 3 a second: after 1 s it is 1 -
    // exp(-3), or about 0.9502.
    EXPECT_NEAR(snow.strength, 0.95f, 0.005f);
    EXPECT_TRUE(snow.orbit->visible());
    EXPECT_EQ(snow.orbit->multimesh->instance_count(), size_t(ChristmasSnow::ORBIT_COUNT));
    ASSERT_FALSE(snow.glow_materials().empty());
    float brightest = 0.0f;
    for (const auto& m : snow.glow_materials()) brightest = std::max(brightest, m->emission_energy);
    EXPECT_NEAR(brightest, 0.65f * snow.strength, 1e-4f);
    // A flake mid-rod is widest and brightest; one at the ends fades out.
    const auto mid = ChristmasSnow::orbit_flake(18, 0.0f, 0.0f, 1.0f);
    // Flake 18 sits halfway along the 1.91 m it covers, at a height of 0.4 + 0.955 = 1.355 m.
    EXPECT_NEAR(mid.at.y, 0.4f + 1.91f * 0.5f, 1e-4f);
    EXPECT_NEAR(glm::length(glm::vec2(mid.at.x, mid.at.z)), 0.135f, 1e-4f);
    EXPECT_NEAR(mid.alpha, 0.85f, 1e-4f);
    EXPECT_NEAR(ChristmasSnow::orbit_flake(0, 0.0f, 0.0f, 1.0f).alpha, 0.0f, 1e-5f);
    rig->night_strength = 0.0f;
    int ticks = 0;
    while (snow.orbit->visible() && ticks < 600) {
        run(DT);
        ++ticks;
    }
    EXPECT_LE(snow.strength, 0.015f);
    // By day the strength decays at the same rate from 0.9502 and the snow is hidden at 0.015:
    // ln(63.3) / 3 is about 1.38 s, or 83 ticks.
    EXPECT_NEAR(float(ticks) * DT, std::log(0.9502f / 0.015f) / 3.0f, 0.05f);
}

TEST_F(Christmas, LineSnowStreamsInTheCastAndSinksAwayInTheWait) {
    ChristmasSnow& snow = *rig->christmas_snow;
    // The line as a single straight segment, so that the distance of a flake from it is easy to
    // work out.
    const std::vector<glm::vec3> two = {{0.0f, 2.0f, -1.0f}, {0.0f, -0.8f, -11.0f}};
    phase(Phase::CAST, 3.0);
    tick();
    snow.tick_line(*rig, session, two, DT);
    ASSERT_TRUE(snow.flight->visible());
    // Every flake lies near that one segment, within its spiral's reach.
    const glm::vec3 a = two[0], d = glm::normalize(two[1] - two[0]);
    for (const glm::vec3& p : snow.flight_positions()) {
        // Taking away the part along the segment leaves the flake's offset straight out from the
        // line.
        const glm::vec3 off = (p - a) - d * glm::dot(p - a, d);
        EXPECT_LE(glm::length(off), 0.035f + 0.26f + 1e-4f);
        EXPECT_GE(glm::dot(p - a, d), -0.3f);
    }
    // A hidden line streams nothing.
    phase(Phase::CAST, 3.1);
    snow.tick_line(*rig, session, {}, DT);
    EXPECT_FALSE(snow.flight->visible());
    // Streams again after the hidden line, so that there are flakes in the air for WAIT to sink.
    phase(Phase::CAST, 3.2);
    snow.tick_line(*rig, session, two, DT);
    // After the cast the flakes sink and are gone within 0.65 s.
    phase(Phase::WAIT, 0.0);
    const glm::vec3 first = snow.flight_positions()[0];
    int ticks = 0;
    while (snow.flight->visible() && ticks < 200) {
        // phase_time stays at 0 through this loop, so the sinking must be timed by the dt handed
        // in.
        snow.tick_line(*rig, session, two, DT);
        ++ticks;
    }
    EXPECT_NEAR(float(ticks) * DT, 0.65f, 1.5f * DT);
    EXPECT_LT(snow.flight_positions()[0].y, first.y - 0.09f);
}

TEST_F(Christmas, TheVoiceFollowsTheEffectsVolume) {
    ChristmasRodAudio& audio = *rig->christmas_audio;
    audio.volume_override = 1.0;
    audio.refresh_levels();
    // Full volume leaves the voice at its own level of -2 dB. Zero has no finite value in
    // decibels, so it is given the floor of -80 dB.
    EXPECT_NEAR(audio.voice->volume_db(), -2.0f, 1e-4f);
    audio.volume_override = 0.0;
    audio.refresh_levels();
    EXPECT_EQ(audio.voice->volume_db(), -80.0f);
}

// The rod's voice heard through the mixer's capture tap.
struct ChristmasHeard : Christmas {
    std::shared_ptr<eng::AudioCapture> cap = std::make_shared<eng::AudioCapture>(30.0);
    void SetUp() override {
        // The mixer goes in before the base SetUp builds the rig, so the rod's voice plays into it
        // from the start. It yields sound just when the test calls render, which keeps it in step
        // with the ticks.
        test_support::install_manual_mixer(tree);
        Christmas::SetUp();
        rig->christmas_audio->volume_override = 1.0;
        rig->christmas_audio->refresh_levels();
        test_support::mixer().add_capture(cap);
    }
    void TearDown() override {
        rig->christmas_audio->cancel();
        test_support::mixer().remove_capture(cap.get());
    }
    // Loudness of the next `seconds` of rig ticks, each followed by its share of the mix.
    float heard(float seconds, bool reeling = false) {
        cap->clear();
        // 800 stereo frames to a tick, which is 48000 a second at 60 ticks.
        std::vector<float> buf(800 * 2);
        const int n = int(std::lround(seconds / DT));
        for (int i = 0; i < n; ++i) {
            session.phase_time += DT;
            tick(DT, reeling);
            test_support::mixer().render(buf.data(), 800);
        }
        double e = 0.0;
        size_t count = 0;
        for (const eng::StereoFrame& f : cap->take()) {
            e += double(f.left) * f.left + double(f.right) * f.right;
            count += 2;
        }
        return count ? float(std::sqrt(e / double(count))) : 0.0f;
    }
};

TEST_F(ChristmasHeard, EachInspectionIsHeardUntilItEndsOrIsCancelled) {
    // 4 is left out because it numbers the cast's clip, not an inspection.
    for (int variant : {0, 1, 2, 3, 5}) {
        SCOPED_TRACE(variant);
        inspect(variant);
        EXPECT_GT(heard(1.5f), 0.002f);
        rig->cancel_inspection();
        heard(2.0f * DT);  // what the device had queued
        EXPECT_LT(heard(0.3f), 1e-4f) << "still heard after the cancel";
    }
    // The cast's piano is not cut by a cancel while the angler is on duty; WAIT ends it.
    while (!runtime().return_from.empty()) tick();
    phase(Phase::CAST, 2.5);
    rig->christmas_sleigh->tick_cast(*rig, session, {0, 0, -8}, {0, 1, -1}, {0, -1, -10});
    ASSERT_EQ(rig->christmas_audio->mode, ChristmasRodAudio::CAST_PIANO);
    rig->cancel_inspection();
    EXPECT_GT(heard(0.5f), 0.01f);
    phase(Phase::WAIT, 0.0);
    // heard() ticks the rig without the test calling tick_cast, so the piano must end here through
    // the rig's own tick. These two ticks let the queued sound drain before silence is measured.
    heard(2.0f * DT);
    EXPECT_LT(heard(0.3f), 1e-4f);
}

TEST(ChristmasSounds, TheMusicBoxPlaysTheSleighRideSong) {
    // The chorus's first line, by the notes' pitch classes and lengths.
    const std::vector<christmas_sounds::Note> notes = christmas_sounds::music_box_melody();
    // Notes from 84 up carry the tune and lower ones are skipped. The remainder by 12 drops the
    // octave, so 88 becomes 4, an E.
    std::vector<int> tune;
    for (const auto& n : notes)
        if (n.midi >= 84) tune.push_back(int(n.midi) % 12);
    const int E = 4, G = 7, C = 0, D = 2, F = 5;
    const std::vector<int> first = {E, E, E, E, E, E, E, G, C, D, E, F, F, F, F, F, E, E, E, E, E, D, D, E, D, G};
    // Must be fatal: the range built on the next line would run past the end of a shorter tune.
    ASSERT_GE(tune.size(), first.size());
    EXPECT_EQ(std::vector<int>(tune.begin(), tune.begin() + long(first.size())), first);
    EXPECT_EQ(tune.back(), C);
    // Rendered, each note's onset rings at its own pitch: the comb is in tune.
    SoundRecipe box;
    for (const SoundRecipe& r : christmas_sounds::recipes())
        if (r.path.find("06_musicbox") != std::string::npos) box = r;
    // If no recipe's path matched, box is still empty and calling its render would throw.
    ASSERT_TRUE(box.render);
    const synth::Stereo s = box.render();
    EXPECT_NEAR(double(s.frames()) / synth::RATE, 25.6, 0.01);
    // Goertzel's method: the strength of one frequency in n samples of the two channels summed,
    // without a full transform. The recurrence resonates at hz, and the last line turns its final
    // two states into power.
    auto power = [&](size_t from, size_t n, double hz) {
        const double k = 2.0 * std::cos(2.0 * M_PI * hz / synth::RATE);
        double s1 = 0.0, s2 = 0.0;
        for (size_t i = from; i < from + n && i < s.frames(); ++i) {
            const double v = s.left[i] + s.right[i] + k * s1 - s2;
            s2 = s1;
            s1 = v;
        }
        return s1 * s1 + s2 * s2 - k * s1 * s2;
    };
    int in_tune = 0, melody = 0;
    for (const auto& n : notes) {
        if (n.midi < 84) continue;
        ++melody;
        // Listens for 42 ms, starting 3 ms after the onset. That tells apart pitches about 24 Hz
        // from each other, and the closest semitones tried, near 830 Hz, are some 49 Hz apart.
        const size_t at = size_t((n.start + 0.003) * synth::RATE), len = size_t(0.042 * synth::RATE);
        int best = 0;
        // Below any real power, so the first pitch tried always takes the lead.
        double top = -1.0;
        for (int m = 80; m < 95; ++m) {
            // Equal temperament from A at 440 Hz, note 69: note 84 gives 440 * 2^(15/12), about
            // 1046.5 Hz.
            const double p = power(at, len, 440.0 * std::pow(2.0, (m - 69) / 12.0));
            if (p > top) {
                top = p;
                best = m;
            }
        }
        in_tune += best == int(n.midi);
    }
    // Four notes in five must be loudest at their own pitch among the fifteen tried.
    EXPECT_GE(in_tune, melody * 8 / 10) << in_tune << " of " << melody;
}

}  // namespace
}  // namespace game
