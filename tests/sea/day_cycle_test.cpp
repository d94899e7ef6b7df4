/*
 * Checks that DayCycle::sample blends sun, night and colours between the key rows of a day, that
 * phase_name splits the day at fixed hours, and that day_clock::sample gives the same light. Times
 * are fractions of a day and wrap, so 0 and 1 are both midnight and -0.25 is 18:00. The expected
 * numbers follow from the rows and the easing, so changing either means working them out again.
 */
#include "sea/day_cycle.h"

#include <gtest/gtest.h>

#include <string>


namespace {

using game::DayCycle;

struct SampleCase {
    const char* what;
    double time, sun, night;
};

TEST(DayCycle, SampleEasesBetweenKeysBySmoothstep) {
    // At 04:30 the time is a quarter of the way from the 4-hour to the 6-hour row; smoothstep
    // makes that 0.25 x 0.25 x (3 - 0.5) = 0.15625, so sun is 0.24 + 0.41 x 0.15625 = 0.3040625
    // and night 1 - 0.5 x 0.15625 = 0.921875.
    const SampleCase cases[] = {
        {"06:00 is the 6-hour row", 0.25, 0.65, 0.5},
        {"04:30 eases, not linear", 4.5 / 24.0, 0.3040625, 0.921875},
        {"05:00 half way", 5.0 / 24.0, 0.445, 0.75},
        {"midnight", 0.0, 0.24, 1.0},
        {"1.0 is midnight again", 1.0, 0.24, 1.0},
        {"-0.25 is 18:00", -0.25, 0.72, 0.45},
        {"18:00", 0.75, 0.72, 0.45},
        {"noon", 0.5, 1.95, 0.0},
        {"20:00", 20.0 / 24.0, 0.26, 1.0},
    };
    for (const auto& c : cases) {
        const game::LightSample s = DayCycle::sample(c.time);
        EXPECT_NEAR(s.sun, c.sun, 1e-9) << c.what;
        EXPECT_NEAR(s.night, c.night, 1e-9) << c.what;
    }
}

TEST(DayCycle, KeyRowColoursComeBackExactly) {
    const game::LightSample dawn = DayCycle::sample(0.25);
    EXPECT_NEAR(dawn.horizon.r, 0xe6 / 255.0f, 1e-6f);
    EXPECT_NEAR(dawn.horizon.g, 0x9a / 255.0f, 1e-6f);
    EXPECT_NEAR(dawn.horizon.b, 0x48 / 255.0f, 1e-6f);
    const game::LightSample a = DayCycle::sample(0.0), b = DayCycle::sample(1.0);
    EXPECT_EQ(a.top, b.top);
    EXPECT_EQ(a.tint, b.tint);
    // Colours ease on the stored sRGB values: half way in weight is the plain average.
    const game::LightSample mid = DayCycle::sample(10.0 / 24.0);  // weight 0.5 between 8 and 12
    EXPECT_NEAR(mid.top.r, (0x61 + 0x52) / 2.0f / 255.0f, 1e-6f);
}

TEST(DayCycle, PhaseNamesAtTheirBoundaries) {
    // Each boundary is tried at the minute before it and on the hour itself, which belongs to the
    // phase it opens.
    const struct {
        int h, m;
        const char* name;
    } cases[] = {{4, 59, "深夜"}, {5, 0, "早晨"},  {9, 59, "早晨"}, {10, 0, "中午"},
                 {13, 59, "中午"}, {14, 0, "午后"}, {16, 59, "午后"}, {17, 0, "傍晚"},
                 {19, 59, "傍晚"}, {20, 0, "夜晚"}, {21, 59, "夜晚"}, {22, 0, "深夜"},
                 {0, 0, "深夜"}};
    for (const auto& c : cases)
        EXPECT_EQ(DayCycle::phase_name((c.h * 60 + c.m) / 1440.0), c.name) << c.h << ":" << c.m;
    EXPECT_EQ(DayCycle::phase_name(1.0 + 12.0 / 24.0), "中午");
}


}  // namespace

namespace {

// The world's clock lights the scene from the same table and the same easing as the sky.
TEST(DayCycle, TheWorldClockSamplesTheSameTable) {
    // Compared exactly, so the two must share their arithmetic as well as their rows.
    for (double hour : {0.0, 3.0, 4.5, 5.0, 6.0, 7.3, 12.0, 17.0, 18.0, 19.5, 23.9}) {
        const game::LightSample s = DayCycle::sample(hour / 24.0);
        const game::day_clock::LightSample w = game::day_clock::sample(hour / 24.0);
        EXPECT_EQ(s.sun, w.sun) << hour;
        EXPECT_EQ(s.night, w.night) << hour;
        EXPECT_EQ(glm::vec3(s.horizon), w.horizon) << hour;
        EXPECT_EQ(glm::vec3(s.tint), w.tint) << hour;
    }
    EXPECT_NEAR(game::day_clock::sample(4.5 / 24.0).sun, 0.3040625, 1e-12);
    EXPECT_NEAR(game::day_clock::sample(5.0 / 24.0).night, 0.75, 1e-12);
}

}  // namespace
