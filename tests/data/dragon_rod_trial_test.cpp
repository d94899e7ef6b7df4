/*
 * Follows a limited stock of trial casts through granting, casting and restoring. begin_cast takes
 * one from remaining and sets cast_active, which keeps the rod available until finish_cast; grant
 * adds ten and restore replaces the count.
 */
#include "data/dragon_rod_trial.h"

#include <gtest/gtest.h>

#include <cmath>

using game::DragonRodTrial;
using nlohmann::json;

TEST(DragonRodTrial, CastsAndRefusals) {
    DragonRodTrial trial;
    EXPECT_FALSE(trial.available());
    EXPECT_FALSE(trial.begin_cast(3, 0));  // no casts left

    trial.restore(json(1));
    EXPECT_TRUE(trial.begin_cast(3, 2));
    EXPECT_EQ(trial.remaining, 0);
    EXPECT_TRUE(trial.available());        // the cast under way keeps the rod
    EXPECT_FALSE(trial.begin_cast(3, 2));  // one trial cast at a time
    trial.finish_cast();
    EXPECT_FALSE(trial.available());

    trial.restore(json(5));
    // A second argument of 3 or more refuses the cast, and a refusal must leave both the count and
    // cast_active untouched.
    EXPECT_FALSE(trial.begin_cast(3, 3));  // owns the rod
    EXPECT_FALSE(trial.begin_cast(3, 4));
    EXPECT_FALSE(trial.begin_cast(2, 0));  // another rod
    EXPECT_EQ(trial.remaining, 5);
    EXPECT_FALSE(trial.cast_active);

    EXPECT_TRUE(trial.begin_cast(3, 0));
    trial.restore(json(5));  // a load ends the cast
    EXPECT_FALSE(trial.cast_active);
}

TEST(DragonRodTrial, GrantAndSavedCounts) {
    DragonRodTrial trial;
    trial.grant();
    EXPECT_EQ(trial.remaining, 10);
    trial.restore(json(999995));
    // Adding ten would give 1000005, so the count stops at 999999.
    trial.grant();
    EXPECT_EQ(trial.remaining, 999999);

    struct Case {
        json value;
        bool valid;
        int64_t restored;
    };
    // restore is more lenient than valid: 12.5 is cut to 12, out-of-range numbers are clamped, and
    // text, null and NaN become 0.
    const Case cases[] = {
        {json(12.0), true, 12},         {json(0), true, 0},    {json(999999), true, 999999},
        {json(12.5), false, 12},        {json(-1), false, 0},  {json(1000000), false, 999999},
        {json(1e300), false, 999999},   {json("3"), false, 0}, {json(nullptr), false, 0},
        {json(std::nan("")), false, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DragonRodTrial::valid(c.value), c.valid) << c.value.dump();
        trial.restore(c.value);
        EXPECT_EQ(trial.remaining, c.restored) << c.value.dump();
    }
}
