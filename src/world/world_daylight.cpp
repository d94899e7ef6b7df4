// The world's clock step, its daylight application, the rain and the region's warning light.
#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/render/environment.h"
#include "engine/render/material.h"
#include "engine/scene/camera3d.h"
#include "engine/scene/light3d.h"
#include "engine/ui/label.h"
#include "shell/game_settings.h"
#include "world/day_clock.h"
#include "world/regional_weather.h"
#include "world/weather_particles.h"
#include "world/world.h"
#include "world/world_curve.h"

namespace game {

class Atmosphere;  // the sea folder's sky and fog, when it is built

namespace {

glm::vec3 hex(unsigned rgb) {
    return {float((rgb >> 16) & 0xff) / 255.0f, float((rgb >> 8) & 0xff) / 255.0f,
            float(rgb & 0xff) / 255.0f};
}

// The fog's thickness by weather while there is no atmosphere to blend it (mist, clear, rain,
// dense fog), thickened a little at night.
constexpr std::array<float, 4> FOG_DENSITY = {0.0085f, 0.0042f, 0.0068f, 0.0135f};

// How far the light's hour moves before the sun, the sky and the sea are lit again: half a
// minute of the game's day (half a second of play), a sixteenth of a degree of the sun.
constexpr double LIGHT_STEP = 0.5 / 1440.0;

// The same light to the eye: everything but the hour equal, the hour within a step.
bool looks_the_same(const World::LightShown& a, const World::LightShown& b) {
    World::LightShown moved = b;
    moved.daylight_time = a.daylight_time;
    return moved == a && std::abs(a.daylight_time - b.daylight_time) < LIGHT_STEP;
}

}  // namespace

void World::update_time_and_weather(double delta) {
    if (capture_mode) return;
    const double dt = std::isfinite(delta) ? std::max(delta, 0.0) : 0.0;
    day_clock::Clock c{voyage.day_number, voyage.world_time, voyage.daylight_time, voyage.weather, voyage.weather_clock};
    const std::string area = weather_region();
    if (auto* c = component<RegionalWeather>()) c->crossed(area, dt);
    const day_clock::StepResult r = day_clock::step(
        c, dt, developer_switch("freeze_time"), forced_weather(), [&](int current) {
            return component<RegionalWeather>() ? component<RegionalWeather>()->pick_next(area, current)
                                    : RegionalWeather::pick_with(area, current, 0.5);
        });
    voyage.day_number = c.day_number;
    voyage.world_time = c.world_time;
    voyage.daylight_time = c.daylight_time;
    voyage.weather = c.weather;
    voyage.weather_clock = c.weather_clock;
    if (auto* rain = component<WeatherParticles>()) rain->emitting = voyage.weather == 2;
    daylight_refresh += dt;
    GameSettings* s = settings();
    if (!(s && s->mobile_economy()) || daylight_refresh >= day_clock::ECONOMY_REFRESH) {
        if (!looks_the_same(light_shown, light_now())) apply_daylight();
        daylight_refresh = 0.0;
    }
    if (r.days_passed > 0) events.emit(DayTurned{voyage.day_number});
}

World::LightShown World::light_now() const {
    LightShown now;
    now.daylight_time = voyage.daylight_time;
    now.weather = voyage.weather;
    now.day_number = voyage.day_number;
    now.minute = int(std::floor(voyage.world_time * 1440.0));
    now.phase = day_clock::phase_name(voyage.world_time);
    now.night = day_clock::is_night(voyage.world_time);
    const GameSettings* s = settings();
    if (s && s->values.stamp() != atmosphere_stamp_) {
        atmosphere_stamp_ = s->values.stamp();
        atmosphere_read_ = s->values.get_bool("atmosphere");
    }
    now.atmosphere = !s || atmosphere_read_;
    return now;
}

void World::apply_daylight() {
    light_shown = light_now();
    const day_clock::LightSample table = day_clock::sample(voyage.daylight_time);
    const float darkness = float(std::clamp(table.night, 0.0, 1.0));  // the lamps'
    const day_clock::LightSample light = table.in_afterglow();
    const float sky_dark = float(light.night);  // the sea's and sky's
    voyage.night = day_clock::is_night(voyage.world_time);
    const int w = std::clamp(voyage.weather, 0, 3);

    // The sun by day, the moon (never lower than 0.15) by night.
    const glm::vec3 sun_dir = day_clock::orbit(voyage.daylight_time);
    const double phase = std::fmod(double(voyage.day_number - 1) + voyage.daylight_time, 28.0) / 28.0;
    glm::vec3 moon_dir = day_clock::orbit(voyage.daylight_time - 0.5 - phase);
    glm::vec3 from = sun_dir;
    if (sun_dir.y <= 0.0f) {
        from = moon_dir;
        from.y = std::max(from.y, 0.15f);
        from = glm::normalize(from);
    }
    if (auto* sun = dynamic_cast<eng::DirectionalLight3D*>(find_child("Sun", false))) {
        sun->energy = float(light.sun * day_clock::SUN_WEATHER_FACTOR[size_t(w)]);
        sun->color = light.tint;
        sun->look_at_from_position(glm::vec3(0.0f), -from, {0.0f, 1.0f, 0.0f});
    }

    const bool lamps = voyage.night || w == 0 || w == 3;
    if (visual) {
        if (auto* cabin = dynamic_cast<eng::OmniLight3D*>(visual->find_child("CabinLight", true))) {
            cabin->set_visible(lamps);
            cabin->energy = lamps ? 0.7f + (1.6f - 0.7f) * darkness : 0.0f;
        }
    }

    GameSettings* s = settings();
    const bool atmosphere_on = !s || s->values.get_bool("atmosphere");
    if (environment) {
        eng::Environment& env = *environment;
        env.ambient_color = atmosphere_on ? glm::mix(hex(0xf0e3c9), hex(0x9fb7d1), sky_dark)
                                          : hex(0xc3d5cc);
        env.ambient_energy = (0.72f + (0.38f - 0.72f) * sky_dark) * (w == 2 ? 0.82f : 1.0f);
        env.fog_light_color = light.fog;
        env.sun_direction = -from;
        env.moon_direction = moon_dir;
        // The sky and the fog meet the sea in one colour: everything below the horizon and
        // the fog itself take the sky's horizon colour, greyed by the weather.
        const float grey = w == 1 ? 0.0f : (w == 2 ? 0.45f : 0.3f);
        const glm::vec3 overcast = glm::vec3(glm::dot(light.fog, glm::vec3(0.3f, 0.5f, 0.2f)));
        const glm::vec3 fog = glm::mix(light.fog, overcast, grey) * (w == 2 ? 0.82f : 1.0f);
        env.sky_top_color = glm::mix(light.top, overcast * 0.9f, grey);
        env.sky_horizon_color = fog;
        env.ground_horizon_color = fog;
        env.ground_bottom_color = fog;
        env.fog_color = fog;
        env.fog_enabled = true;
        // With an atmosphere the fog's density and its veil over the sky ease there.
        if (!component<Atmosphere>()) {
            env.fog_density = FOG_DENSITY[size_t(w)];
            env.fog_sky_affect = 0.6f;
        }
        env.sun_disc_color = light.tint * (sun_dir.y > 0.0f ? 1.0f : 0.0f) *
                             (w == 1 ? 1.0f : 0.35f);
    }

    if (water) {
        const float dusk = float(std::clamp(1.0 - std::abs(light.elevation) / 0.35, 0.0, 1.0)) *
                           (1.0f - sky_dark * 0.5f);
        water->set_param("sun_direction", from);
        water->set_param("twilight_amount", dusk);
        // In the afterglow the wave tops take some of the low sky's warmth; the troughs keep
        // the sea's own blue, so the water does not read as mud.
        const float warm = float(light.afterglow) * 0.2f;
        water->set_param("deep_color",
                         glm::mix(glm::vec3(0.035f, 0.165f, 0.225f), hex(0x0e202e), sky_dark));
        glm::vec3 crest = glm::mix(glm::vec3(0.1f, 0.32f, 0.36f), hex(0x203b50), sky_dark);
        water->set_param("crest_color", glm::mix(crest, light.horizon, 0.08f + warm));
    }

    phases.daylight.emit(DaylightChange{light, darkness, lamps});
    if (auto* rain = component<WeatherParticles>()) rain->emitting = w == 2;
    if (hud.day_label) hud.day_label->set_text(day_clock::day_line(voyage.day_number, voyage.world_time));
    if (hud.weather_label) {
        hud.weather_label->set_text(day_clock::weather_line(w, voyage.world_time));
        hud.weather_label->set_mouse_filter(eng::Control::MouseFilter::PASS);
        hud.weather_label->set_tooltip_text(day_clock::favored_tooltip(w));
    }
}

void World::toggle_night(bool value) {
    voyage.world_time = value ? 0.875 : 0.32;
    voyage.night = value;
}

void World::set_night(bool value) {
    voyage.world_time = value ? 0.92 : 0.5;
    voyage.daylight_time = voyage.world_time;
    apply_daylight();
}

void World::build_atmosphere_particles() {
    if (has<WeatherParticles>()) return;
    components.add(*add_child<WeatherParticles>());
    update_rain_view(camera);
}

void World::update_rain_view(eng::Camera3D* view) {
    if (!component<WeatherParticles>() || !view) return;
    component<WeatherParticles>()->follow(view->global_position(), voyage.weather);
}

void World::build_region_lights() {
    if (region_warning_light) return;
    auto* red = add_child<eng::OmniLight3D>("CoralWarningLight");
    red->set_position({-239.8f, 24.94f, 151.65f});
    red->color = hex(0xf04930);
    red->energy = 8.0f;
    red->range = 30.0f;
    region_warning_light = red;
}

}  // namespace game

namespace game {

void World::curve_update_origin() {
    if (auto* curve = component<WorldCurve>()) curve->update_origin();
    // Without an atmosphere to carry it, the rain follows the sailing camera from here.
    if (!component<Atmosphere>()) update_rain_view(camera);
}

}  // namespace game
