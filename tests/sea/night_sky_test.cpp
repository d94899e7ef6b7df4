/*
 * Pins the sky's arithmetic and what it hands to the sky shader. The static functions orbit,
 * twilight and phase_of are checked against fixed values first. Later tests run a whole NightSky:
 * setup() ties it to an environment's material, then set_weather() and set_daylight() update its
 * fields, the shader parameters and the defines. Times are fractions of a day, with 0 at midnight
 * and 0.5 at noon.
 */
#include "sea/night_sky.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/render/environment.h"
#include "engine/render/material.h"

namespace {

using game::NightSky;

void expect_vec(const glm::vec3& a, const glm::vec3& b, float eps, const char* what) {
    EXPECT_NEAR(a.x, b.x, eps) << what;
    EXPECT_NEAR(a.y, b.y, eps) << what;
    EXPECT_NEAR(a.z, b.z, eps) << what;
}

// The -1 for a missing parameter lies outside the values expected here, so a parameter that was
// never written fails the comparison instead of passing as 0.
float param_f(const eng::ShaderMaterial& m, const char* n) {
    const auto* v = m.param(n);
    return v ? std::get<float>(*v) : -1.0f;
}

// East is +x and north is -z. The noon vector has length 1, and midnight is its exact opposite, so
// the sun then stands at height -0.92125. Times past 1 wrap round.
TEST(NightSky, OrbitCrossesTheSkyEastToWest) {
    expect_vec(NightSky::orbit(0.25), {1, 0, 0}, 1e-6f, "06:00 east");
    expect_vec(NightSky::orbit(0.5), {0, 0.92125f, -0.38897f}, 1e-5f, "noon north, high");
    expect_vec(NightSky::orbit(0.75), {-1, 0, 0}, 1e-6f, "18:00 west");
    expect_vec(NightSky::orbit(0.0), -NightSky::orbit(0.5), 1e-6f, "midnight lowest");
    expect_vec(NightSky::orbit(1.25), NightSky::orbit(0.25), 1e-6f, "a turn later");
}

// The glow is full within 0.04 of the horizon and fades unevenly: it is gone at 0.18 below but
// still 0.4501 at 0.2 above. Above the horizon the figures fit a smoothstep from 0.34 down to
// 0.04: height 0.1 gives 0.24 / 0.3 = 0.8, and 0.8² · (3 - 1.6) = 0.896.
TEST(NightSky, TwilightSpansTheSunHeightsAroundTheHorizon) {
    const struct {
        float y;
        double glow;
    } cases[] = {{-0.04f, 1.0}, {0.0f, 1.0},   {0.04f, 1.0}, {-0.1f, 0.5433}, {0.1f, 0.896},
                 {0.2f, 0.4501}, {-0.18f, 0.0}, {-0.5f, 0.0}, {0.34f, 0.0},    {0.9f, 0.0}};
    for (const auto& c : cases)
        EXPECT_NEAR(NightSky::twilight({0.0f, c.y, 0.0f}), c.glow, 5e-4) << c.y;
}

// The phase is the fraction of (day - 1 + time) / 28, so day 29 starts again at 0. Day 0 must wrap
// upwards to 27/28 and not go negative.
TEST(NightSky, MoonPhaseRunsTwentyEightDays) {
    const struct {
        int day;
        double time, phase;
    } cases[] = {{1, 0.0, 0.0}, {1, 0.5, 0.5 / 28.0}, {15, 0.0, 0.5}, {29, 0.0, 0.0},
                 {28, 0.999, 27.999 / 28.0}, {0, 0.0, 27.0 / 28.0}};
    for (const auto& c : cases)
        EXPECT_NEAR(NightSky::phase_of(c.time, c.day), c.phase, 1e-9) << c.day << " " << c.time;
}

TEST(NightSky, DaylightWritesSunMoonAndGlow) {
    eng::Environment env;
    env.sky_top_color = {0.1f, 0.2f, 0.3f};
    NightSky sky;
    sky.setup(env);
    ASSERT_EQ(env.sky_material, sky.material);
    EXPECT_EQ(std::get<glm::vec4>(*sky.material->param("sky_top_color")),
              glm::vec4(0.1f, 0.2f, 0.3f, 1.0f));

    // A time of 1.0 has to count as 0.0 of the same day; unwrapped, the phase would come out as
    // 1/28.
    sky.set_daylight(game::DayCycle::sample(0.0), 1.0, 1);  // day 1 midnight, time wrapped
    EXPECT_FLOAT_EQ(param_f(*sky.material, "celestial_turn"), 0.0f);
    EXPECT_DOUBLE_EQ(sky.moon_phase, 0.0);
    expect_vec(sky.moon_direction, -sky.sun_direction, 1e-6f, "phase 0: moon opposite the sun");
    EXPECT_DOUBLE_EQ(sky.night_amount, 1.0);

    // Day 3 at 18:00 is 2.75 days into the cycle. The sun is at height 0, which puts the twilight
    // on its full plateau.
    sky.set_daylight(game::DayCycle::sample(0.75), 0.75, 3);
    expect_vec(sky.sun_direction, {-1, 0, 0}, 1e-6f, "dusk sun");
    EXPECT_NEAR(sky.twilight_amount, 1.0, 1e-9);
    EXPECT_FLOAT_EQ(param_f(*sky.material, "sunset_amount"), 1.0f);
    EXPECT_NEAR(param_f(*sky.material, "moon_phase"), (2.75 / 28.0), 1e-6);
    EXPECT_NEAR(param_f(*sky.material, "night_amount"), 0.45f, 1e-6f);
}

// The weight moves clarity from its present value toward the weather's target: 0.08 + 0.25 · (1 -
// 0.08) = 0.31. Indices out of range take the nearest end, so -3 reaches 0.42 as weather 0 would.
TEST(NightSky, ClarityEasesTowardTheWeather) {
    eng::Environment env;
    const struct {
        int weather;
        double weight, from, to;
    } cases[] = {{2, 1.0, 1.0, 0.08}, {2, 0.0, 1.0, 1.0}, {7, 1.0, 1.0, 0.14},
                 {0, 0.5, 1.0, 0.71}, {-3, 1.0, 1.0, 0.42}, {1, 0.25, 0.08, 0.31}};
    for (const auto& c : cases) {
        NightSky sky;
        sky.setup(env);
        sky.clear_amount = c.from;
        sky.set_weather(c.weather, c.weight);
        EXPECT_NEAR(sky.clear_amount, c.to, 1e-9) << c.weather << " " << c.weight;
        EXPECT_NEAR(param_f(*sky.material, "clear_amount"), c.to, 1e-6);
    }
}

TEST(NightSky, ShaderSkyKeepsItsDefaultColours) {
    eng::Environment env;
    env.sky_material = std::make_shared<eng::ShaderMaterial>();
    NightSky sky;
    sky.setup(env);
    EXPECT_EQ(sky.material->param("sky_top_color"), nullptr);
    EXPECT_EQ(env.sky_material, sky.material);
}

}  // namespace

// The sky's program leaves out only what cannot show at the hour: the stars by day, the sun
// and its halo deep in the night, the sunset glow away from dusk, the moon below the horizon.
TEST(NightSky, ProgramKeepsWhatTheHourShows) {
    // The defines name what is left out, so a part is drawn when its define is absent; hence the
    // negations below.
    const auto has = [](const NightSky& s, const char* d) {
        const auto& v = s.material->defines;
        return std::find(v.begin(), v.end(), d) != v.end();
    };
    const struct {
        double time;
        int weather;
        bool stars, sun, sunset;
    } cases[] = {{0.5, 1, false, true, false},    // noon
                 {22.0 / 24.0, 1, true, false, false},  // the night bench's hour
                 {22.0 / 24.0, 2, true, false, false},  // a squall keeps a few stars
                 {0.75, 1, true, true, true},     // dusk: sun at the horizon, first stars
                 {0.0, 1, true, false, false}};   // midnight
    for (const auto& c : cases) {
        eng::Environment env;
        NightSky sky;
        sky.setup(env);
        // Weight 1 puts the clarity straight on the weather's target, so a case does not depend on
        // easing.
        sky.set_weather(c.weather, 1.0);
        sky.set_daylight(game::DayCycle::sample(c.time), c.time, 1);
        EXPECT_EQ(!has(sky, "WITHOUT_STARS"), c.stars) << c.time;
        EXPECT_EQ(!has(sky, "WITHOUT_SUN"), c.sun) << c.time;
        EXPECT_EQ(!has(sky, "WITHOUT_SUNSET"), c.sunset) << c.time;
        EXPECT_EQ(has(sky, "WITHOUT_MOON"), sky.moon_direction.y < NightSky::MOON_GONE) << c.time;
        // The sun is left out only where even its halo is gone.
        if (!c.sun) {
            EXPECT_LT(sky.sun_direction.y, NightSky::SUN_GONE) << c.time;
        }
    }
}
