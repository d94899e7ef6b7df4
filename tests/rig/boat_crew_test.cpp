// The crew walk's clocks: the quintic ramp and the six-step foot track.
#include <gtest/gtest.h>

#include "rig/boat_crew.h"

namespace game {
namespace {

TEST(BoatCrew, RampIsFlatAtBothEnds) {
    EXPECT_EQ(BoatCrew::ramp(1.0f, 2.0f, 0.5f), 0.0f);
    EXPECT_EQ(BoatCrew::ramp(1.0f, 2.0f, 2.5f), 1.0f);
    EXPECT_NEAR(BoatCrew::ramp(1.0f, 2.0f, 1.5f), 0.5f, 1e-6f);
    float slope = (BoatCrew::ramp(0, 1, 0.001f) - BoatCrew::ramp(0, 1, 0.0f)) / 0.001f;
    EXPECT_LT(slope, 1e-4f);
}

TEST(BoatCrew, FeetTakeTurnsInSixSteps) {
    struct Stop {
        float progress;
        float left, right;
    };
    // At the end of each step: left 0 → 2/6 → 4/6 → 1, right 0 → 3/6 → 5/6 → 1.
    const Stop stops[] = {{0.0f, 0.0f, 0.0f},          {1.0f / 6, 2.0f / 6, 0.0f},
                          {2.0f / 6, 2.0f / 6, 3.0f / 6}, {3.0f / 6, 4.0f / 6, 3.0f / 6},
                          {4.0f / 6, 4.0f / 6, 5.0f / 6}, {5.0f / 6, 1.0f, 5.0f / 6},
                          {1.0f, 1.0f, 1.0f}};
    for (const Stop& s : stops) {
        SCOPED_TRACE(s.progress);
        auto [l, ll] = BoatCrew::foot_track(0, s.progress);
        auto [r, rl] = BoatCrew::foot_track(1, s.progress);
        EXPECT_NEAR(l, s.left, 1e-4f);
        EXPECT_NEAR(r, s.right, 1e-4f);
        EXPECT_NEAR(ll, 0.0f, 1e-4f);
        EXPECT_NEAR(rl, 0.0f, 1e-4f);
    }
    // Mid-step the moving foot is lifted 6.5 cm and the other stays planted.
    auto [l, lift] = BoatCrew::foot_track(0, 0.5f / 6);
    EXPECT_NEAR(lift, 0.065f, 1e-5f);
    EXPECT_NEAR(l, 1.0f / 6, 1e-5f);
    auto [r, rlift] = BoatCrew::foot_track(1, 0.5f / 6);
    EXPECT_EQ(r, 0.0f);
    EXPECT_EQ(rlift, 0.0f);
    // One foot is never behind the other by more than a step.
    for (int i = 0; i <= 600; ++i) {
        float p = i / 600.0f;
        EXPECT_LE(std::fabs(BoatCrew::foot_track(0, p).first - BoatCrew::foot_track(1, p).first),
                  2.0f / 6 + 1e-4f);
    }
}

TEST(BoatCrew, DeckPointsAreTheModelPointsScaled) {
    EXPECT_NEAR(BoatCrew::BERTH.y, 0.975f, 1e-6f);
    EXPECT_NEAR(BoatCrew::BERTH.z, -3.8775f, 1e-6f);
    EXPECT_NEAR(BoatCrew::INSIDE.z, -1.848f, 1e-6f);
}

}  // namespace
}  // namespace game
