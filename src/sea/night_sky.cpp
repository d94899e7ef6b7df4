/*
 * Feeds the sky shader with where the sun and moon stand, the colours of the hour and how clear
 * the air is. setup has to come first, since it creates the material; without one, set_daylight
 * and set_weather log an error and change nothing. After that the two may come in either order:
 * both store their results in the fields, push them to the material and end in choose_variant.
 * That last step reads the results of both, because the stars depend on darkness and clarity
 * together.
 */
#include "sea/night_sky.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/render/environment.h"
#include "engine/render/material.h"

namespace game {

namespace {
constexpr double TAU = 6.283185307179586;

double smoothstep(double e0, double e1, double x) {
    const double u = std::clamp((x - e0) / (e1 - e0), 0.0, 1.0);
    return u * u * (3.0 - 2.0 * u);
}
}  // namespace

glm::vec3 NightSky::orbit(double turn) {
    // A turn of 0.25 gives angle 0, the body on the horizon at +x; 0.5 puts it at its highest,
    // leaning toward -z, and 0.75 on the horizon at -x.
    const double a = (turn - 0.25) * TAU;
    glm::dvec3 d{std::cos(a), 0.9 * std::sin(a), -0.38 * std::sin(a)};
    return glm::vec3(glm::normalize(d));
}

double NightSky::twilight(const glm::vec3& direction) {
    const double y = direction.y;
    // The first factor fades the glow as the body leaves the horizon either way, and the second
    // cuts it below. At y = 0 both are 1; at 0.34 or above, or -0.18 or below, the glow is exactly
    // 0, which choose_variant tests for.
    return (1.0 - smoothstep(0.04, 0.34, std::abs(y))) * smoothstep(-0.18, -0.04, y);
}

double NightSky::phase_of(double time, int day) {
    // Days count from 1, so day 1 at time 0 is phase 0 and day 15 is 14 / 28 = 0.5. fmod keeps the
    // sign of its input, hence the shift for earlier days.
    double p = std::fmod(double(day - 1) + time, double(MOON_DAYS));
    if (p < 0.0) p += MOON_DAYS;
    p /= MOON_DAYS;
    // A tiny negative remainder plus 28 can round to 28 itself, so 1 folds back to 0.
    return p >= 1.0 ? 0.0 : p;
}

double NightSky::clarity_target(int weather) {
    static constexpr double TARGETS[4] = {0.42, 1.0, 0.08, 0.14};
    return TARGETS[std::clamp(weather, 0, 3)];
}

void NightSky::setup(eng::Environment& environment) {
    material = std::make_shared<eng::ShaderMaterial>();
    material->shader = SHADER;
    material->name = "night_sky";
    // The scene's gradient sky hands its colours over; a shader sky keeps the defaults.
    if (!environment.sky_material) {
        material->set_param("sky_top_color", glm::vec4(environment.sky_top_color, 1.0f));
        material->set_param("sky_horizon_color", glm::vec4(environment.sky_horizon_color, 1.0f));
        material->set_param("ground_bottom_color",
                            glm::vec4(environment.ground_bottom_color, 1.0f));
    }
    material->set_param("clear_amount", float(clear_amount));
    material->set_param("night_amount", float(night_amount));
    material->set_param("sun_direction", sun_direction);
    material->set_param("moon_direction", moon_direction);
    material->set_param("moon_phase", float(moon_phase));
    material->set_param("sunset_amount", float(twilight_amount));
    material->set_param("celestial_turn", 0.0f);
    material->set_param("sun_lens_scale", 1.0f);
    environment.background = eng::Environment::Background::SKY;
    // The renderer redraws the sky and its radiance every frame.
    environment.sky_material = material;
}

void NightSky::set_daylight(const LightSample& light, double time, int day) {
    if (!material) {
        eng::log_error("night sky: daylight before setup");
        return;
    }
    const double turn = DayCycle::wrap_time(time);
    material->set_param("celestial_turn", float(turn));
    night_amount = std::clamp(light.night, 0.0, 1.0);
    material->set_param("sky_top_color", light.top);
    material->set_param("sky_horizon_color", light.horizon);
    material->set_param("night_amount", float(night_amount));
    sun_direction = orbit(turn);
    moon_phase = phase_of(turn, day);
    // At phase 0 the moon stands half a turn from the sun; it falls 1/28 of a turn further behind
    // per day, until at 0.5 both share one direction.
    moon_direction = orbit(turn - 0.5 - moon_phase);
    material->set_param("moon_direction", moon_direction);
    material->set_param("moon_phase", float(moon_phase));
    material->set_param("sun_direction", sun_direction);
    twilight_amount = twilight(sun_direction);
    material->set_param("sunset_amount", float(twilight_amount));
    choose_variant();
}

void NightSky::choose_variant() {
    // Every step asks: the wanted list is compared in place and built only when it differs.
    std::array<const char*, 4> d{};
    size_t n = 0;
    if (night_amount * clear_amount <= 0.0) d[n++] = "WITHOUT_STARS";
    if (moon_direction.y < MOON_GONE) d[n++] = "WITHOUT_MOON";
    if (sun_direction.y < SUN_GONE) d[n++] = "WITHOUT_SUN";
    if (twilight_amount <= 0.0) d[n++] = "WITHOUT_SUNSET";
    std::vector<std::string>& now = material->defines;
    if (now.size() == n && std::equal(now.begin(), now.end(), d.begin())) return;
    now.assign(d.begin(), d.begin() + std::ptrdiff_t(n));
}

void NightSky::set_weather(int weather, double weight) {
    if (!material) {
        eng::log_error("night sky: weather before setup");
        return;
    }
    // A weight of 0 keeps the clarity, 1 jumps to the target, and repeated small weights close in
    // on it gradually.
    clear_amount += (clarity_target(weather) - clear_amount) * std::clamp(weight, 0.0, 1.0);
    material->set_param("clear_amount", float(clear_amount));
    choose_variant();
}

}  // namespace game
