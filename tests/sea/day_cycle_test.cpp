#include "sea/day_cycle.h"

#include <gtest/gtest.h>

#include <string>

#include "sea/regional_weather.h"

namespace {

using game::DayCycle;
using game::RegionalWeather;

struct SampleCase {
    const char* what;
    double time, sun, night;
};

TEST(DayCycle, SampleEasesBetweenKeysBySmoothstep) {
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

TEST(RegionalWeather, WeightedSampleByRoll) {
    const struct {
        const char* area;
        double roll;
        int weather;
    } cases[] = {{"家", 0.0, 0},       {"雾港", 0.0, 0},   {"外海航道", 0.0, 0}, {"家", 0.95, 2},
                 {"家", 1.0, 3},       {"雾港", 1.0, 3},   {"家", 0.04, 1},      {"雾港", 0.5, 1},
                 {"未知海域", 0.92, 2}, {"铁锚港", 0.89, 1}};
    for (const auto& c : cases)
        EXPECT_EQ(RegionalWeather::sample(c.area, c.roll), c.weather) << c.area << " " << c.roll;
}

TEST(RegionalWeather, PickNextSharesRenormaliseWithoutTheCurrent) {
    const struct {
        const char* area;
        int current;
        double expected[4];
    } cases[] = {
        {"家", 1, {0.4, 0.0, 0.5, 0.1}},
        {"雾港", 1, {0.48 / 0.83, 0.0, 0.08 / 0.83, 0.27 / 0.83}},
        {"雾港", 0, {0.0, 0.17 / 0.52, 0.08 / 0.52, 0.27 / 0.52}},
        {"外海航道", 2, {0.04 / 0.91, 0.86 / 0.91, 0.0, 0.01 / 0.91}},
    };
    constexpr int N = 20000;
    for (const auto& c : cases) {
        int counts[4] = {};
        for (int i = 0; i < N; ++i) ++counts[RegionalWeather::pick_next_with(c.area, c.current, (i + 0.5) / N)];
        EXPECT_EQ(counts[c.current], 0) << c.area;
        for (int w = 0; w < 4; ++w)
            EXPECT_NEAR(counts[w] / double(N), c.expected[w], 1e-3) << c.area << " weather " << w;
    }
    // The last roll that floating point can give still never repeats the current weather.
    EXPECT_EQ(RegionalWeather::pick_next_with("家", 3, 1.0), 2);
    RegionalWeather live;
    for (int i = 0; i < 500; ++i) EXPECT_NE(live.pick_next("家", 1), 1);
}

TEST(RegionalWeather, CrossingNeedsThreeSecondsInTheNewArea) {
    RegionalWeather w;
    EXPECT_FALSE(w.crossed("家", 0.5));
    EXPECT_EQ(w.region, "家");
    for (int i = 0; i < 29; ++i) EXPECT_FALSE(w.crossed("雾港", 0.1));  // 2.9 s
    EXPECT_FALSE(w.crossed("家", 0.1));                                 // back: the count resets
    EXPECT_TRUE(w.pending_region.empty());
    for (int i = 0; i < 5; ++i) EXPECT_FALSE(w.crossed("雾港", 0.5));
    EXPECT_FALSE(w.crossed("雾港", -4.0));  // negative time counts as nothing
    EXPECT_TRUE(w.crossed("雾港", 0.5));    // 3.0 s
    EXPECT_EQ(w.region, "雾港");
    EXPECT_FALSE(w.crossed("雾港", 5.0));   // once only
    // A third area restarts the count instead of adding to the pending one.
    EXPECT_FALSE(w.crossed("铁锚港", 2.0));
    EXPECT_FALSE(w.crossed("青岬渡口", 2.0));
    EXPECT_FALSE(w.crossed("青岬渡口", 0.5));
    EXPECT_TRUE(w.crossed("青岬渡口", 0.5));
}

}  // namespace
