// The fishing camera's rules: the shake cap and its muted phases, what feedback raises, and the
// field of view's range in each case.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/scene/camera3d.h"
#include "fishing/fishing_camera.h"

using namespace game;

// The amplitude is rattle plus shake, cut to the cap and then scaled by the close-up weight w and
// the setting. The cap has to come before the damping: at w = 1 a shake of 0.06 becomes 0.035 and
// then 0.0035, while damping first would give 0.006 and never meet the cap. The higher cap needs
// both LAND and power, and the still phases give exactly 0 whatever is stored.
TEST(FishingCamera, ShakeIsCappedMutedAndScaledBySetting) {
    struct Case {
        const char* what;
        Phase phase;
        bool power;
        double rattle, shake, setting, w;
        double amplitude;
    } cases[] = {
        {"a snap is capped at 0.035", Phase::FIGHT, false, 0.0, 0.06, 1.0, 0.0, 0.035},
        {"under the cap it passes", Phase::FIGHT, false, 0.01, 0.014, 1.0, 0.0, 0.024},
        {"the power haul allows 0.065", Phase::LAND, true, 0.0, 0.085, 1.0, 0.0, 0.065},
        {"an ordinary landing keeps 0.035", Phase::LAND, false, 0.0, 0.085, 1.0, 0.0, 0.035},
        {"setting 0: no shake", Phase::FIGHT, false, 0.02, 0.06, 0.0, 0.0, 0.0},
        {"half setting", Phase::HOOK, false, 0.0, 0.028, 0.5, 0.0, 0.014},
        {"full close-up damps to a tenth", Phase::FIGHT, false, 0.0, 0.06, 1.0, 1.0, 0.0035},
        {"a bite shakes in BITE", Phase::BITE, false, 0.0, 0.014, 1.0, 0.0, 0.014},
        {"READY is still", Phase::READY, false, 0.03, 0.06, 1.0, 0.0, 0.0},
        {"CHARGE is still", Phase::CHARGE, false, 0.03, 0.06, 1.0, 0.0, 0.0},
        {"CAST is still", Phase::CAST, false, 0.03, 0.06, 1.0, 0.0, 0.0},
        {"WAIT is still", Phase::WAIT, false, 0.03, 0.06, 1.0, 0.0, 0.0},
        {"NIBBLE is still", Phase::NIBBLE, false, 0.03, 0.06, 1.0, 0.0, 0.0},
        {"INTRO is still", Phase::INTRO, false, 0.03, 0.06, 1.0, 0.0, 0.0},
    };
    // The row's text is streamed into the failure message, since the loop gives every row the same
    // line number.
    for (const auto& c : cases)
        EXPECT_NEAR(shake_amplitude(c.phase, c.power, c.rattle, c.shake, c.setting, c.w),
                    c.amplitude, 1e-12)
            << c.what;
    // A snap's 0.06 falls below the cap after (0.06 − 0.035) / 0.16 s.
    EXPECT_NEAR((0.06 - FishingCameraShake::CAP) / FishingCameraShake::DECAY, 0.156, 0.001);
}

// The value says how strong the shake is; the flag says whether it replaces the current shake or
// only sets a floor under it through raise().
TEST(FishingCamera, FeedbackRaisesShakeAtLeastOrExactly) {
    FishingCameraShake s;
    bool exact = false;
    s.shake = 0.02;
    double v = feedback_shake(FeedbackKind::BITE, &exact);
    EXPECT_FALSE(exact);
    s.raise(v);
    EXPECT_DOUBLE_EQ(s.shake, 0.02);  // "at least": a bite does not lower it
    EXPECT_DOUBLE_EQ(feedback_shake(FeedbackKind::SNAP, &exact), 0.06);
    EXPECT_TRUE(exact);
    EXPECT_DOUBLE_EQ(feedback_shake(FeedbackKind::QUICK_HOOK, &exact), 0.035);
    EXPECT_TRUE(exact);
    // The flag pointer may be left out, so from here on only the strengths are checked.
    EXPECT_DOUBLE_EQ(feedback_shake(FeedbackKind::HOOK), 0.028);
    EXPECT_DOUBLE_EQ(feedback_shake(FeedbackKind::RUN), 0.028);
    EXPECT_DOUBLE_EQ(feedback_shake(FeedbackKind::STRAIN), 0.015);
    EXPECT_DOUBLE_EQ(feedback_shake(FeedbackKind::EMERGE), 0.055);
    EXPECT_DOUBLE_EQ(feedback_shake(FeedbackKind::SHARK), 0.06);
    // Only the sign is pinned for a catch: it is negative, unlike the strengths above.
    EXPECT_LT(feedback_shake(FeedbackKind::CATCH), 0.0);
}

// The shake is put on by hand, then shed() must restore the resting pose.
TEST(FishingCamera, ShedTakesTheShakeBackOut) {
    eng::Camera3D cam;
    eng::Transform3D rest(eng::rotation_y(0.4f), {1, 2, 3});
    cam.set_transform(rest);
    FishingCameraShake s;
    s.camera_shake_offset = {0.01f, -0.02f, 0.005f};
    s.camera_shake_basis = eng::basis_from_euler(shake_euler(1.3, 0.035));
    eng::Transform3D t = cam.transform();
    // The offset is added in the parent's space and the rotation multiplied on the right. Undoing
    // it needs the inverse on the right too, because rotations do not commute.
    t.origin += s.camera_shake_offset;
    t.basis = t.basis * s.camera_shake_basis;
    cam.set_transform(t);
    s.shed(cam);
    EXPECT_TRUE(cam.transform().is_equal_approx(rest, 1e-5f));
    // A cleared offset cannot be subtracted again by a second shed.
    EXPECT_EQ(s.camera_shake_offset, glm::vec3(0.0f));
}

// One input struct is carried through the landing checks, so each step inherits the fields set
// before it.
TEST(FishingCamera, FieldOfViewRange) {
    FovInputs in;
    in.phase = Phase::WAIT;
    EXPECT_DOUBLE_EQ(fov_goal(in), 82.0);
    in.touch = true;
    in.mobile_fov = 55.0;
    EXPECT_DOUBLE_EQ(fov_goal(in), 55.0);  // touch follows the pinch outside LAND
    in.phase = Phase::LAND;
    EXPECT_DOUBLE_EQ(fov_goal(in), 86.0);  // but not in LAND
    in.touch = false;
    in.power_haul = true;
    EXPECT_DOUBLE_EQ(fov_goal(in), 94.0);
    // A big fish close to the eye widens the landing up to 110, never beyond.
    in.power_haul = false;
    in.has_fish = true;
    // A radius of 3 at distance 0.5 spans about 2·atan(6) = 161°, well over the limit.
    in.fish_radius = 3.0;
    in.focus_distance = 0.5;
    EXPECT_DOUBLE_EQ(fov_goal(in), 110.0);
    // This fish spans under 6°, so the ordinary landing's 86 holds as the lower bound.
    in.fish_radius = 0.2;
    in.focus_distance = 4.0;
    EXPECT_DOUBLE_EQ(fov_goal(in), 86.0);
    // The breach close-up: 4..40 degrees, blended in by its weight.
    EXPECT_DOUBLE_EQ(closeup_fov(5.0, 1.0), 40.0);
    // Size 5 at 500 spans about 0.57°, raised to 4; at 40 it spans about 7.15°, inside the range
    // and returned as it is.
    EXPECT_DOUBLE_EQ(closeup_fov(5.0, 500.0), 4.0);
    EXPECT_NEAR(closeup_fov(5.0, 40.0), 2 * std::atan(2.5 / 40.0) * 180 / M_PI, 1e-9);
    FovInputs fight;
    fight.phase = Phase::FIGHT;
    fight.focus_weight = 1.0;
    fight.closeup_fov = 12.0;
    EXPECT_DOUBLE_EQ(fov_goal(fight), 12.0);
    // Half weight lands midway between the usual 82 and the close-up's 12: 82 + 0.5 · (12 − 82) =
    // 47.
    fight.focus_weight = 0.5;
    EXPECT_DOUBLE_EQ(fov_goal(fight), 47.0);
}
