#include "data/fishing_bait.h"

#include <gtest/gtest.h>

#include <vector>

using game::FishingBait;

TEST(FishingBait, SettlesEachCastOnce) {
    FishingBait bait(1);
    EXPECT_EQ(bait.resolve(true), -1);  // nothing armed

    bait.begin(2);
    EXPECT_EQ(bait.resolve(true), 2);  // a hooked fish always costs its bait
    EXPECT_EQ(bait.active, -1);
    EXPECT_EQ(bait.resolve(true), -1);  // already settled

    bait.begin(1);
    bait.free_cast = true;
    bait.wet = true;
    EXPECT_EQ(bait.resolve(true), -1);

    bait.begin(0);
    EXPECT_EQ(bait.resolve(false), -1);  // never reached the water
    bait.wet = true;                     // begin clears these flags
    bait.free_cast = true;
    bait.begin(0);
    EXPECT_FALSE(bait.wet);
    EXPECT_FALSE(bait.free_cast);
}

TEST(FishingBait, DryAndHookedCastsTakeNoDraw) {
    // Two baits on one seed see the same wet-cast losses only if nothing else draws.
    FishingBait a(42);
    FishingBait b(42);
    std::vector<int> losses_a, losses_b;
    for (int n = 0; n < 400; ++n) {
        a.begin(1);
        a.resolve(false);  // dry
        a.begin(1);
        a.wet = true;
        a.resolve(true);  // hooked
        a.begin(1);
        a.wet = true;
        a.free_cast = true;
        a.resolve(false);  // free
        a.begin(1);
        a.wet = true;
        losses_a.push_back(a.resolve(false));

        b.begin(1);
        b.wet = true;
        losses_b.push_back(b.resolve(false));
    }
    EXPECT_EQ(losses_a, losses_b);
}

TEST(FishingBait, WetMissLosesAboutOneInTwenty) {
    FishingBait bait(7);
    int lost = 0;
    for (int n = 0; n < 20000; ++n) {
        bait.begin(2);
        bait.wet = true;
        const int r = bait.resolve(false);
        ASSERT_TRUE(r == -1 || r == 2);
        lost += r == 2 ? 1 : 0;
    }
    EXPECT_NEAR(lost / 20000.0, FishingBait::UNHOOKED_LOSS_CHANCE, 0.006);
}
