// The seal contract at its edges: which reeling charges it, what starts a guard, how a guard
// eases the line and how its last step is shared.
#include <gtest/gtest.h>

#include "fishing/henglan_contract.h"

namespace game {
namespace {

constexpr double DT = 1.0 / 60.0;

TEST(HenglanContract, ChargesOnlyUnderSteadyReelingInsideTheBand) {
    struct Case {
        double desired, tension;
        bool reeling;
        bool gains;
    };
    const Case cases[] = {
        {0.5, 0.5, true, true},   {0.5, 0.2, true, true},    {0.7, 0.7, true, true},
        {0.5, 0.19, true, false}, {0.5, 0.71, true, false},  {0.71, 0.5, true, false},
        {0.5, 0.5, false, false}, {0.78, 0.5, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.desired << " " << c.tension << " " << c.reeling);
        HenglanContract k;
        EXPECT_EQ(k.resolve(DT, c.desired, c.tension, c.reeling), c.desired);
        EXPECT_EQ(k.seals > 0.0, c.gains);
        EXPECT_FALSE(k.triggered);
    }
}

TEST(HenglanContract, AFullChargeTakes180TicksAndWaitsForADangerousPull) {
    HenglanContract k;
    for (int i = 0; i < 179; ++i) k.resolve(DT, 0.5, 0.5, true);
    EXPECT_LT(k.seals, 30.0);
    k.resolve(DT, 0.5, 0.5, true);
    EXPECT_EQ(k.seals, 30.0);
    // Held, and 0.78 is not yet a dangerous pull.
    for (int i = 0; i < 100; ++i) EXPECT_EQ(k.resolve(DT, 0.78, 0.9, false), 0.78);
    EXPECT_EQ(k.seals, 30.0);
    EXPECT_NEAR(k.resolve(DT, 0.7801, 0.9, false), 0.7801 * 0.7, 1e-15);
    EXPECT_TRUE(k.triggered);
    EXPECT_EQ(k.seals, 0.0);
    EXPECT_EQ(k.guard_time, 2.0 - DT);
}

TEST(HenglanContract, AGuardNeitherRestartsNorChargesAndItsLastStepIsShared) {
    HenglanContract k;
    k.seals = 30.0;
    k.resolve(DT, 1.0, 0.5, true);
    // Steady reeling during the guard gains nothing, and a second pull starts nothing.
    for (int i = 0; i < 60; ++i) {
        EXPECT_NEAR(k.resolve(DT, 0.5, 0.5, true), 0.35, 1e-12);
        EXPECT_FALSE(k.triggered);
    }
    EXPECT_EQ(k.seals, 0.0);
    k.guard_time = 0.005;
    EXPECT_NEAR(k.resolve(DT, 1.0, 0.5, false), 1.0 - 0.3 * 0.3, 1e-9);
    EXPECT_EQ(k.guard_time, 0.0);
    EXPECT_EQ(k.resolve(DT, 1.0, 0.5, false), 1.0);
    // A step of no length is not guarded.
    k.seals = 30.0;
    k.resolve(DT, 0.9, 0.5, false);
    const double left = k.guard_time;
    EXPECT_EQ(k.resolve(0.0, 0.5, 0.5, false), 0.5);
    EXPECT_EQ(k.guard_time, left);
    k.reset();
    EXPECT_EQ(k.seals + k.guard_time, 0.0);
    EXPECT_FALSE(k.triggered);
}

}  // namespace
}  // namespace game
