// The presentation step: landing key points, the cast's lift, the float and ripple while
// aiming, the hosted eye height and the breach's rules.
#include <gtest/gtest.h>

#include <cmath>

#include "fishing/fishing_presentation.h"
#include "studio_fixture.h"

using namespace studio_test;
using namespace game::FishingPresentation;

namespace {

// A view with a prepared fish and its landing anchors at `distance` straight ahead.
void prepare_landing(Studio& s, Finisher f, double distance = 20.0, bool vertical = false) {
    FishingStudio& v = *s.view;
    v.session.species = 3;
    v.session.fish_length = 40.0;
    v.session.weight = 1.2;
    v.prepare_fish_actor();
    v.session.bearing = 0.0;
    v.session.distance = distance;
    v.session.fish_depth = 0.5;
    v.session.finisher = f;
    v.session.vertical_landing = vertical;
    v.presentation.target = v.rig_position() + bearing_direction(0.0) * float(distance);
    v.take_landing_anchors();
}

}  // namespace

TEST(FishingPresentation, CastLiftAtMidFlight) {
    EXPECT_NEAR(cast_lift(0.5, 1.0, 1.0), 4.0, 1e-9);
    EXPECT_NEAR(cast_lift(0.5, 0.0, 0.1), 1.3 * 0.595, 1e-9);
    EXPECT_NEAR(cast_lift(0.0, 1.0, 1.0), 0.0, 1e-9);
}

TEST(FishingPresentation, LandingKeyPoints) {
    Studio s;
    s.standalone(true);
    FishingStudio& v = *s.view;
    prepare_landing(s, Finisher::POWER);
    const double L = v.session.landing_launch(), F = v.session.landing_flight_end();
    // Starts at the fish's depth under the float, breaks out at the surface by L.
    EXPECT_LT(glm::length(v.landing_position(0.0) - v.presentation.landing_origin), 1e-5f);
    EXPECT_LT(glm::length(v.landing_position(L - 1e-9) - v.presentation.landing_breakout), 1e-3f);
    EXPECT_NEAR(v.presentation.landing_breakout.y - v.presentation.landing_origin.y, 0.51f, 1e-4f);
    // POWER rises 4.2 m above the straight path a third of the way, with an ease-out.
    double u = 1.0 / 3.0, tu = L + u * (F - L);
    glm::vec3 end = v.rig_position() +
                    bearing_direction(0.0) * float(std::max(3.5, 1.05 * glm::length(v.presentation.fish_body_bounds.size))) +
                    glm::vec3(0, 1.1f, 0);
    double travel = 1.0 - std::pow(1.0 - u, 3.0);
    glm::vec3 straight = glm::mix(v.presentation.landing_breakout, end, float(travel));
    EXPECT_NEAR(v.landing_position(tu).y - straight.y, 4.2, 1e-3);
    // At the flight's end it hangs in front of the rod.
    EXPECT_LT(glm::length(v.landing_position(F) - end), 1e-3f);

    prepare_landing(s, Finisher::SWEEP);
    const double L2 = v.session.landing_launch(), F2 = v.session.landing_flight_end();
    tu = L2 + u * (F2 - L2);
    glm::vec3 straight_q = glm::mix(v.presentation.landing_breakout, end, float(quintic(u)));
    glm::vec3 p = v.landing_position(tu);
    EXPECT_NEAR(p.y - straight_q.y, 2.4, 1e-3);
    EXPECT_NEAR(p.x - straight_q.x, 0.65, 1e-3);  // swings to the side (bearing 0: +x)

    // A vertical landing ends higher above the rig for a long fish.
    prepare_landing(s, Finisher::LIFT, 20.0, true);
    v.session.fish_length = 200.0;
    EXPECT_NEAR(v.landing_position(F2).y, v.rig_position().y + 0.52 * 1.4 * 2.0, 1e-3);
}

TEST(FishingPresentation, AimingFloatDanglesAndRippleMarksTheLanding) {
    Studio s;
    s.standalone(true);
    FishingStudio& v = *s.view;
    s.step(3);
    glm::vec3 tip = v.global_transform().inverse().xform(v.rig->tip()->global_position());
    EXPECT_NEAR(v.float_root->position().y, tip.y - 0.5f, 1e-4f);
    ASSERT_TRUE(v.ripple->visible());
    EXPECT_NEAR(v.ripple->transform().basis[0].x, 2.0f, 1e-5f);
    glm::vec3 predicted = v.rig_position() + bearing_direction(v.session.predicted_bearing()) *
                                                 float(v.session.predicted_distance());
    EXPECT_NEAR(v.ripple->position().x, predicted.x, 1e-4f);
    EXPECT_NEAR(v.ripple->position().z, predicted.z, 1e-4f);
}

TEST(FishingPresentation, HostedAimingEyeStaysAtCabinHeightWhileTheDeckBobs) {
    Studio s;
    s.hosted();
    FishingStudio& v = *s.view;
    std::array<int, 3> stock{3, 3, 3};
    ASSERT_TRUE(v.set_host_active(true, s.world_camera));
    v.configure_host_equipment(stock, 2);
    ASSERT_TRUE(s.until(Phase::READY));
    for (float bob : {0.0f, 0.3f, -0.2f}) {
        s.host.deck_bob = bob;
        s.step(2);
        EXPECT_NEAR(v.camera->position().y, 2.245f, 1e-4f);
        EXPECT_NEAR(v.rig->position().y, 0.975f + bob, 1e-4f);
    }
    // In LAND it follows the rig.
    s.host.deck_bob = 0.3f;
    v.session.change(Phase::LAND);
    s.step(1);
    EXPECT_NEAR(v.eye_point().y, v.rig->position().y + 1.27f, 1e-4f);
}

TEST(FishingPresentation, BreachWaitsForItsCooldownAndIsVettedByTheValidator) {
    Studio s;
    s.standalone(true);
    FishingStudio& v = *s.view;
    prepare_landing(s, Finisher::LIFT, 40.0);
    v.session.change(Phase::FIGHT);
    v.session.fish_depth = 0.3;
    v.session.stamina = 0.8;
    v.session.move = Move::CRUISE;
    v.presentation.breach_cooldown = 2.0;
    for (int i = 0; i < 100; ++i) v.update_breach(DT);
    EXPECT_LT(v.presentation.breach_time, 0.0);  // 1.67 s: still cooling down
    // A refusal anywhere on the path stops the leap for 3 s.
    int asks = 0;
    v.cast_validator = [&](const glm::vec3&) {
        ++asks;
        return std::string("落点不是可垂钓水面");
    };
    for (int i = 0; i < 60 && asks == 0; ++i) v.update_breach(DT);
    EXPECT_LT(v.presentation.breach_time, 0.0);
    EXPECT_EQ(asks, 1);
    EXPECT_DOUBLE_EQ(v.presentation.breach_cooldown, 3.0);
    // Allowed: 25 questions, then the leap; beyond 30 m it gets the close-up.
    asks = 0;
    v.cast_validator = [&](const glm::vec3&) {
        ++asks;
        return std::string();
    };
    v.presentation.breach_cooldown = 0.0;
    v.update_breach(DT);
    EXPECT_EQ(asks, 25);
    EXPECT_GE(v.presentation.breach_time, 0.0);
    EXPECT_TRUE(v.presentation.breach_focus_active);
    EXPECT_DOUBLE_EQ(v.presentation.breach_focus_cooldown, 10.0);
    // A diving fish never leaps; a pending landing cuts a leap off at once.
    v.session.landing_pending = true;
    v.update_breach(DT);
    EXPECT_LT(v.presentation.breach_time, 0.0);
    EXPECT_NEAR(v.presentation.fish_actor->scale().x, v.presentation.fish_base_scale.x, 1e-4f);
}

TEST(FishingPresentation, LandedResultHidesTheSceneAndStopsTheShake) {
    Studio s;
    s.standalone(true);
    FishingStudio& v = *s.view;
    prepare_landing(s, Finisher::LIFT);
    v.camera_state.cam.shake = 0.05;
    v.session.change(Phase::RESULT);
    v.session.landed = true;
    s.step(1);
    EXPECT_FALSE(v.rig->visible());
    EXPECT_FALSE(v.float_root->visible());
    EXPECT_FALSE(v.line->visible());
    EXPECT_FALSE(v.ripple->visible());
    EXPECT_FALSE(v.presentation.fish_actor->visible());
    EXPECT_DOUBLE_EQ(v.camera_state.cam.shake, 0.0);
}

// Each bite of a new species loads its model: a day of many keeps the fish on the line and
// the one before it, not one model (with its glow) per species ever hooked.
TEST(FishingPresentation, ManySpeciesKeepTwoFishModels) {
    Studio s;
    s.standalone(true);
    FishingStudio& v = *s.view;
    auto actors_in_tree = [&] {
        int n = 0;
        for (const auto& c : v.children()) n += c->name().rfind("FishActor_", 0) == 0 ? 1 : 0;
        return n;
    };
    for (int species = 0; species < 6; ++species) {
        v.session.species = species;
        v.session.shiny = true;
        v.prepare_fish_actor();
        s.tree.advance(DT);  // the tree frees what was let go
        EXPECT_LE(actors_in_tree(), 2) << species;
        EXPECT_LE(v.presentation.fish_actors.size(), 2u) << species;
        ASSERT_NE(v.presentation.fish_actor, nullptr);
        EXPECT_TRUE(v.presentation.fish_actor->is_inside_tree()) << species;
        EXPECT_EQ(v.presentation.fish_motions.size(), v.presentation.fish_actors.size());
    }
    // The one before is kept: the same model again.
    eng::Node3D* last = v.presentation.fish_actor;
    v.session.species = 4;
    v.prepare_fish_actor();
    v.session.species = 5;
    v.prepare_fish_actor();
    EXPECT_EQ(v.presentation.fish_actor, last);
}
