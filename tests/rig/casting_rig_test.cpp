// The casting rig without its models: phase targets, the shaft curve, easing and the
// inspection choice rules.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "fishing/power_haul.h"
#include "rig/casting_rig.h"

namespace game {
namespace {

constexpr float PI = 3.14159265f;

struct RigFixture : testing::Test {
    CastingRig rig;
    FishingSession session{7};
    void SetUp() override {
        rig.visual_gear = 1;
        session.gear = 1;
    }
};

TEST_F(RigFixture, PhaseTargets) {
    struct Case {
        Phase phase;
        float time;
        float pitch, bend, support, curl;
        glm::vec3 grip;
    };
    session.power = 1.0;
    session.tension = 0.0;
    session.tug = 0.0;
    session.struggle = 0.0;
    session.pull_side = 0.0;
    session.elapsed = 0.0;
    const glm::vec3 rest(0.24f, 0.91f, -0.69f);
    const glm::vec3 drawn(0.255f, 1.085f, -0.52f);  // D at full charge
    const Case cases[] = {
        {Phase::READY, 1.0f, -1.14f, 0.055f, 0.0f, 0.0f, rest},
        {Phase::WAIT, 1.0f, -1.14f, 0.055f, 0.0f, 0.0f, rest},
        {Phase::NIBBLE, 0.2f, -1.14f, 0.055f, 0.0f, 0.0f, rest},
        {Phase::BITE, 0.2f, -1.14f, 0.055f, 0.0f, 0.0f, rest},
        {Phase::RESULT, 3.0f, -1.14f, 0.055f, 0.0f, 0.0f, rest},
        {Phase::CHARGE, 0.5f, 0.15f, 0.08f, 1.0f, -2.65f, drawn},
        {Phase::CAST, 0.0f, 0.15f, 0.0f, 1.0f, -2.65f, drawn},
        // The swing ends at 0.45 s at pitch -1.35, the recoil at 1.6 s rests at -1.14.
        {Phase::CAST, 0.45f, -1.35f, 0.0f, 1.0f, 0.0f, {0.17f, 1.005f, -0.67f}},
        {Phase::CAST, 1.6f, -1.14f, 0.055f, 1.0f, 0.0f, {0.17f, 1.005f, -0.67f}},
        {Phase::CAST, 2.4f, -1.14f, 0.055f, 1.0f, 0.0f, {0.17f, 1.005f, -0.67f}},
        {Phase::HOOK, 0.225f, -0.74f, 0.28f, 0.0f, 0.0f, rest + glm::vec3(0, 0.08f, 0)},
        {Phase::INTRO, 0.0f, -0.6f, 0.055f, 1.0f, 0.0f, rest},
        {Phase::INTRO, 1.1f, -1.14f, 0.055f, 0.0f, 0.0f, rest},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.phase) << " at " << c.time);
        session.phase = c.phase;
        session.phase_time = c.time;
        PoseTargets t = rig.targets(session);
        EXPECT_NEAR(t.pitch, c.pitch, 1e-4f);
        EXPECT_NEAR(t.bend, c.bend, 1e-4f);
        EXPECT_NEAR(t.support, c.support, 1e-4f);
        EXPECT_NEAR(t.curl, c.curl, 1e-4f);
        EXPECT_NEAR(glm::length(t.grip - c.grip), 0.0f, 1e-4f);
    }
}

TEST_F(RigFixture, WeakChargeNeitherCurlsNorLeans) {
    session.phase = Phase::CHARGE;
    session.power = 0.25;
    PoseTargets t = rig.targets(session);
    EXPECT_EQ(t.curl, 0.0f);
    EXPECT_EQ(t.lean, 0.0f);
    EXPECT_NEAR(t.pitch, -0.84f + 0.99f * 0.25f, 1e-5f);
}

TEST_F(RigFixture, FightAndLandingTargets) {
    session.phase = Phase::FIGHT;
    session.tension = 0.5;
    session.tug = 0.0;
    session.struggle = 0.0;
    session.reel_speed = 0.5;
    PoseTargets t = rig.targets(session, true, true);
    EXPECT_NEAR(t.bend, 0.055f + 0.29f, 1e-5f);
    EXPECT_NEAR(t.pitch, -1.14f + 0.075f + 0.12f, 1e-5f);
    EXPECT_NEAR(t.grip.y, 0.91f + 0.035f, 1e-5f);
    EXPECT_NEAR(t.reel_rate, 8.5f, 1e-5f);
    EXPECT_EQ(rig.targets(session, false, false).reel_rate, 0.0f);
    // Landing: SWEEP swings the grip sideways, up to 0.18 m at f = 0.5.
    session.phase = Phase::LAND;
    rig.landing_grip = {0.24f, 0.91f, -0.69f};
    rig.landing_angle = -1.14f;
    rig.landing_bend = 0.055f;
    session.finisher = Finisher::LIFT;
    session.phase_time = 0.83;  // f = smoothstep(0.72, 0.94) = 0.5
    float lift_x = rig.targets(session).grip.x;
    session.finisher = Finisher::SWEEP;
    EXPECT_NEAR(rig.targets(session).grip.x - lift_x, 0.18f, 1e-3f);
    // At the end of the landing the rod stands high, grip at the shoulder.
    session.finisher = Finisher::SPIRAL;
    session.phase_time = 3.0;
    t = rig.targets(session);
    EXPECT_NEAR(t.pitch, -0.24f + 0.035f * std::sin(20.0f * (3.0f - 0.82f)), 1e-4f);
    // POWER takes its pose from the power haul.
    session.finisher = Finisher::POWER;
    session.phase_time = 0.5;
    PowerHaulPose ph = PowerHaul::pose(0.5, rig.landing_grip, rig.landing_angle, rig.landing_bend);
    t = rig.targets(session);
    EXPECT_NEAR(t.pitch, float(ph.angle), 1e-5f);
    EXPECT_NEAR(t.crouch, float(ph.crouch), 1e-5f);
}

TEST_F(RigFixture, RecallRaisesTheRodAsTheLineComesIn) {
    session.phase = Phase::RECALL;
    session.distance = 1.0;
    session.stow_time = 0.0;
    session.reel_speed = 0.0;
    PoseTargets near = rig.targets(session);
    EXPECT_NEAR(near.pitch, -0.68f, 1e-5f);
    EXPECT_NEAR(near.reel_rate, 5.0f, 1e-5f);
    session.stow_time = 0.8;
    EXPECT_NEAR(rig.targets(session).reel_rate, 0.0f, 1e-5f);
    EXPECT_NEAR(rig.targets(session).support, 1.0f, 1e-5f);
    session.distance = 9.0;
    EXPECT_NEAR(rig.targets(session).pitch, -1.14f, 1e-5f);
}

TEST_F(RigFixture, SpecialRodsChargeAlongTheirOwnKeys) {
    session.phase = Phase::CHARGE;
    session.phase_time = 1.0;
    rig.visual_gear = 3;
    PoseTargets dragon = rig.targets(session);
    EXPECT_NEAR(dragon.pitch, -1.14f + 0.32f, 1e-4f);
    EXPECT_NEAR(dragon.yaw, -0.72f, 1e-4f);
    EXPECT_EQ(dragon.curl, 0.0f);
    EXPECT_NEAR(dragon.grip.x, 0.205f + 0.19f, 1e-4f);
    rig.visual_gear = 4;
    PoseTargets frontier = rig.targets(session);
    EXPECT_NEAR(frontier.yaw, -0.85f, 1e-4f);
    EXPECT_NEAR(frontier.bend, 0.075f, 1e-6f);
    // The dragon rod's default grip sits lower and farther out.
    session.phase = Phase::WAIT;
    rig.visual_gear = 3;
    EXPECT_NEAR(glm::length(rig.targets(session).grip - glm::vec3(0.255f, 0.85f, -0.82f)), 0.0f, 1e-6f);
}

TEST_F(RigFixture, RodPointFollowsBendCurlAndExtension) {
    // Straight shaft with a tip bend.
    glm::vec3 tip = rig.rod_point(1.0f, 0.2f);
    EXPECT_NEAR(glm::length(tip - glm::vec3(0, 0.24f + 3.15f, -0.2f)), 0.0f, 1e-5f);
    EXPECT_NEAR(rig.rod_point(0.5f, 0.2f).z, -0.05f, 1e-6f);
    // A curl of -2.65 rad is an arc of 152°: the tip's tangent has turned that far.
    rig.current_curl = -2.65f;
    glm::vec3 a = rig.rod_point(0.999f, 0.0f), b = rig.rod_point(1.0f, 0.0f);
    glm::vec3 d = glm::normalize(b - a);
    float turned = std::acos(std::clamp(d.y, -1.0f, 1.0f));
    EXPECT_NEAR(turned * 180.0f / PI, 151.8f, 0.3f);
    EXPECT_GT(rig.rod_point(1.0f, 0.0f).z, 0.0f);  // back over the shoulder
    // Below 0.001 the curl counts as none.
    rig.current_curl = 0.0009f;
    EXPECT_NEAR(rig.rod_point(1.0f, 0.0f).y, 0.24f + 3.15f, 1e-5f);
    rig.current_curl = 0.0f;
    rig.rod_extension = 0.1f;
    EXPECT_NEAR(rig.rod_point(1.0f, 0.0f).y, 0.24f + 0.315f, 1e-5f);
    rig.rod_extension = 1.0f;
    // Rod 5's lowest 0.2 m does not bend; rod 6 is shorter.
    rig.visual_gear = 5;
    EXPECT_EQ(rig.rod_point(0.09f, 0.5f).z, 0.0f);
    EXPECT_NEAR(rig.rod_point(1.0f, 0.5f).z, -0.5f, 1e-6f);
    EXPECT_NEAR(rig.rod_point(1.0f, 0.5f).y, 2.34f, 1e-6f);
    rig.visual_gear = 6;
    EXPECT_NEAR(glm::length(rig.rod_point(1.0f, 0.3f) - glm::vec3(0, 2.31f, -0.3f)), 0.0f, 1e-5f);
}

TEST_F(RigFixture, SettlingCallMovesEveryValueAlmostAllTheWay) {
    rig.current_angle = 0.0f;
    rig.current_bend = 1.0f;
    rig.support = 1.0f;
    session.phase = Phase::READY;
    session.elapsed = 0.0;
    rig.animate_session(session, false, false, 0.5f);
    float k = 1.0f - std::exp(-13.0f * 0.5f);
    EXPECT_NEAR(k, 0.9985f, 1e-4f);
    EXPECT_NEAR(rig.current_angle, -1.14f * k, 1e-4f);
    EXPECT_NEAR(rig.current_bend, 1.0f + (0.055f - 1.0f) * k, 1e-4f);
    EXPECT_NEAR(rig.support, 1.0f - k, 1e-4f);
}

TEST_F(RigFixture, InspectionsNeverRepeatAndSpecialsFollowTheRod) {
    // A second request while one runs starts nothing.
    rig.visual_gear = 0;
    std::string first = rig.inspect_rod();
    EXPECT_FALSE(first.empty());
    int running = rig.inspection;
    EXPECT_EQ(rig.inspect_rod(), "");
    EXPECT_EQ(rig.inspection, running);
    // Two ordinary inspections of one rod in a row are never the same.
    for (int gear = 0; gear < 7; ++gear) {
        rig.visual_gear = gear;
        rig.cancel_inspection();
        std::set<int> seen;
        int last = -1;
        for (int i = 0; i < 60; ++i) {
            ASSERT_FALSE(rig.inspect_rod().empty());
            EXPECT_NE(rig.inspection, last);
            EXPECT_GE(rig.inspection, 0);
            EXPECT_LE(rig.inspection, 2);
            last = rig.inspection;
            seen.insert(last);
            rig.cancel_inspection();
        }
        EXPECT_EQ(seen.size(), 3u) << gear;
    }
    // Rods 0 to 2 have no special; 3 to 5 always give 3; rod 6 alternates 5, 3, 5.
    for (int gear = 0; gear < 3; ++gear) {
        rig.visual_gear = gear;
        rig.inspect_rod(true);
        EXPECT_LE(rig.inspection, 2);
        rig.cancel_inspection();
    }
    for (int gear = 3; gear < 6; ++gear) {
        rig.visual_gear = gear;
        EXPECT_EQ(rig.inspect_rod(true), std::string(RodInspection::name(gear, 3)));
        EXPECT_EQ(rig.inspection, 3);
        rig.cancel_inspection();
    }
    rig.visual_gear = 6;
    for (int expect : {5, 3, 5, 3}) {
        rig.inspect_rod(true);
        EXPECT_EQ(rig.inspection, expect);
        rig.cancel_inspection();
        rig.inspect_rod(false);  // ordinary ones in between change nothing of the order
        rig.cancel_inspection();
    }
    // After a special any of the three may follow: the last recorded is 3.
    rig.visual_gear = 3;
    rig.inspect_rod(true);
    rig.cancel_inspection();
    EXPECT_EQ(rig.last_inspections[3], 3);
}

TEST_F(RigFixture, AnyPhaseButReadyEndsAnInspectionAndItsClockEndsIt) {
    rig.visual_gear = 1;
    session.phase = Phase::READY;
    ASSERT_FALSE(rig.inspect_rod().empty());
    for (int i = 0; i < 215; ++i) rig.animate_session(session, false, false, 1.0f / 60.0f);
    EXPECT_GE(rig.inspection, 0);  // 3.58 s in
    for (int i = 0; i < 2; ++i) rig.animate_session(session, false, false, 1.0f / 60.0f);
    EXPECT_EQ(rig.inspection, -1);  // 3.6 s reached
    ASSERT_FALSE(rig.inspect_rod().empty());
    session.phase = Phase::CAST;
    rig.animate_session(session, false, false, 1.0f / 60.0f);
    EXPECT_EQ(rig.inspection, -1);
}

}  // namespace
}  // namespace game
