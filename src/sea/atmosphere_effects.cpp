// The atmosphere's effect update: every weather- and darkness-dependent value of the scene
// eases toward the conditions the world root last gave, at a weight that composes over time,
// so a change fades in the same way at any frame rate and under battery saver's batching.
#include <algorithm>
#include <cmath>

#include "engine/core/scene_tree.h"
#include "engine/render/environment.h"
#include "engine/render/material.h"
#include "engine/scene/camera3d.h"
#include "engine/scene/light3d.h"
#include "engine/scene/mesh_instance3d.h"
#include "sea/atmosphere.h"
#include "sea/day_cycle.h"
#include "sea/island_lighthouses.h"
#include "shell/game_settings.h"
#include "world/world.h"

namespace game {

namespace {

glm::vec3 rgb(unsigned hex) { return glm::vec3(DayCycle::hex(hex)); }

double toward(double a, double b, double f) { return a + (b - a) * f; }
glm::vec3 toward(const glm::vec3& a, const glm::vec3& b, double f) {
    return a + (b - a) * float(f);
}

// The game's distance fog is exponential-squared; the densities above are plain exponential.
// Both let the same share of the view through at this distance (which also gives the world's
// own fog table when there is no atmosphere).
constexpr double FOG_MATCH_METRES = 24.0;

constexpr double RINGS_FROM_RAIN = 0.01;

// Adds or removes a shader switch, leaving the list alone when it already says so (the
// renderer picks its compiled variant by the list).
void set_define(eng::ShaderMaterial& m, const char* name, bool on) {
    auto it = std::find(m.defines.begin(), m.defines.end(), name);
    if (on && it == m.defines.end()) m.defines.emplace_back(name);
    if (!on && it != m.defines.end()) m.defines.erase(it);
}

}  // namespace

void Atmosphere::set_daylight(int weather, double amount) {
    weather_index = std::clamp(weather, 0, 3);
    darkness = std::isfinite(amount) ? std::clamp(amount, 0.0, 1.0) : 0.0;
    is_night = darkness > 0.99;
}

void Atmosphere::set_conditions(int weather, bool night, bool instant) {
    set_daylight(weather, night ? 1.0 : 0.0);
    if (instant) update_effects(1.0);
}

void Atmosphere::effect_cadence(double dt) {
    effect_clock += std::max(dt, 0.0);
    if (economy && effect_clock < ECONOMY_STEP) return;
    const double weight = effect_weight(effect_clock);
    effect_clock = 0.0;
    update_effects(weight);
}

void Atmosphere::update_effects(double weight) {
    const double k = std::isfinite(weight) ? std::clamp(weight, 0.0, 1.0) : 0.0;
    const size_t w = size_t(weather_index);
    const double D = darkness;
    const int tier = quality_tier;
    const bool atmosphere_on = look_atmosphere;
    eng::ShaderMaterial* ocean = world_ ? world_->water : nullptr;

    // The sea, the rain on it and the sky's clarity.
    sea_state = toward(sea_state, SEA_STATE[w], k);
    rain_amount = toward(rain_amount, w == 2 ? 1.0 : 0.0, k);
    night_sky.set_weather(int(w), k);
    const double clarity = night_sky.clear_amount;
    if (ocean) {
        ocean->set_param("sea_state", float(sea_state));
        ocean->set_param("rain_amount", float(tier >= 2 ? rain_amount : 0.0));
        ocean->set_param("sky_clarity", float(clarity));
        // The raindrop rings are per-pixel work on every pixel of the sea: only the finest
        // quality compiles them in, and only while rain falls (below this amount a ring is
        // drawn in under one cell of a hundred, at a hundredth of its strength: none is seen).
        set_define(*ocean, "SEA_RAIN", tier >= 2 && rain_amount > RINGS_FROM_RAIN);
    }

    // The sunset glow only a clear sky shows.
    dusk = night_sky.twilight_amount * clarity;

    // Fog over the sky, distance fog, volumetric fog.
    static constexpr std::array<double, 4> SKY_FOG_DAY = {0.78, 0.28, 0.82, 0.95};
    static constexpr std::array<double, 4> SKY_FOG_NIGHT = {0.48, 0.12, 0.92, 0.86};
    const double sky_fog = toward(SKY_FOG_DAY[w], SKY_FOG_NIGHT[w], D) * (1.0 - 0.96 * dusk);
    fog_sky_affect = toward(fog_sky_affect, sky_fog, k);
    volumetric_sky_affect = toward(volumetric_sky_affect, sky_fog, k);
    const double fog_base = FOG_DENSITY[w] * (1.0 - 0.65 * dusk);
    fog_density = toward(fog_density, fog_base + 0.0005 * D, k);
    volumetric_density = toward(volumetric_density, VOLUME_DENSITY[w] * (1.0 - 0.7 * dusk), k);
    volumetric_emission = toward(glm::vec3(0.015f, 0.019f, 0.019f),
                                 glm::vec3(0.005f, 0.012f, 0.018f), D);
    if (eng::Environment* env = world_ ? world_->environment : nullptr) {
        env->fog_sky_affect = float(fog_sky_affect);
        const glm::vec3 fog_light = fog_light_known ? fog_light_base : env->fog_light_color;
        env->fog_light_color = toward(fog_light, rgb(0x843827), dusk * k);
        env->fog_density = float(std::sqrt(fog_density / FOG_MATCH_METRES));
    }

    // Cloud colour and cloud shadow colour.
    glm::vec3 cloud;
    if (w == 2)
        cloud = toward(rgb(0x788994), rgb(0x344650), D);
    else
        cloud = toward(atmosphere_on ? rgb(0xf3e6cb) : glm::vec3(0.78f, 0.83f, 0.78f),
                       glm::vec3(0.31f, 0.42f, 0.47f), D);
    cloud = toward(cloud, glm::vec3(0.94f, 0.57f, 0.34f), 0.38 * dusk);
    if (cloud_material) {
        const glm::vec3 now = toward(glm::vec3(cloud_material->albedo), cloud, k);
        const float alpha = float(toward(cloud_material->albedo.a, 0.96, k));
        cloud_material->albedo = glm::vec4(now, alpha);
        for (auto* m : {solid_cloud.get(), horizon_cloud.get()}) {
            if (!m) continue;
            m->set_param("cloud_tint", cloud_material->albedo);
            m->set_param("twilight_amount", float(dusk));
            m->set_param("sun_direction", night_sky.sun_direction);
        }
    }
    if (cloud_shadow_material) {
        const glm::vec4 target(toward(glm::vec3(0.57f, 0.72f, 0.78f), glm::vec3(0.3f, 0.46f, 0.55f), D),
                               float(CLOUD_OPACITY[w] * 0.48));
        glm::vec4& c = cloud_shadow_material->albedo;
        c = c + (target - c) * float(k);
    }

    // The boat's mist.
    const glm::vec3 mist_tint = toward(glm::vec3(0.47f, 0.61f, 0.59f), glm::vec3(0.3f, 0.43f, 0.47f), D);
    boat_mist_density = toward(boat_mist_density, SEA_MIST_DENSITY[w] * 0.5, k);
    if (mist_material) {
        mist_material->set_param("density", float(boat_mist_density));
        mist_material->set_param("tint", mist_tint);
    }

    // The sun shafts fade with rain and night and sway slowly while they shine.
    const double ms = clock_ms ? clock_ms() : 0.0;
    for (size_t i = 0; i < sun_shafts.size(); ++i) {
        const double target = w == 2 ? 0.0 : 7.0 * (1.0 - D);
        const double pulse = 0.78 + 0.22 * std::sin(ms * 0.00022 + 1.7 * double(i));
        shaft_energy[i] = toward(shaft_energy[i], target * pulse, k);
        sun_shafts[i]->energy = float(shaft_energy[i]);
        if (!is_night && w != 2) {
            const double ki = double(i);
            sun_shafts[i]->set_position(
                shaft_bases[i] + glm::vec3(float(0.12 * std::sin(ms * 0.000035 + ki)), 0.0f,
                                           float(0.1 * std::cos(ms * 0.000028 + 0.7 * ki))));
        }
    }

    // The regional low fog, twice the boat mist's thickness.
    for (size_t i = 0; i < low_fog.size(); ++i) {
        low_fog_density[i] = toward(low_fog_density[i], SEA_MIST_DENSITY[w], k);
        if (auto& m = low_fog[i].material) {
            m->set_param("density", float(low_fog_density[i]));
            m->set_param("tint", mist_tint);
        }
    }

    // The lighthouses.
    if (IslandLighthouses* beacons = world_ ? world_->component<IslandLighthouses>() : nullptr)
        beacons->set_darkness(D, k);

    // The searchlight burns with the lamps.
    if (searchlight) {
        const bool lamps = (world_ && world_->voyage.night) || w == 0 || w == 3;
        searchlight->set_visible(lamps);
        searchlight->energy = lamps ? float(toward(SEARCH_DAY, SEARCH_NIGHT, D)) : 0.0f;
    }

    // The touch devices' screen haze.
    if (screen_haze && haze_material) {
        screen_haze->set_visible(atmosphere_on);
        eng::Camera3D* cam = nullptr;
        if (eng::SceneTree* t = tree()) cam = eng::Camera3D::find_current(t->root());
        if (!cam && world_) cam = world_->camera;
        if (cam) screen_haze->set_global_position(cam->global_position());
        haze_material->set_param("density", float(HAZE_DENSITY[w] * (1.0 - 0.55 * dusk)));
        const glm::vec3 haze = toward(toward(rgb(0x9bbeb7), rgb(0x416778), D), rgb(0xb77c58), 0.55 * dusk);
        haze_material->set_param("haze_color", haze);
        haze_material->set_param("darkness", float(D));
    }
}

}  // namespace game
