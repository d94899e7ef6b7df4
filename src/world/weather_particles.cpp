#include "world/weather_particles.h"

#include <memory>

#include "engine/render/material.h"

namespace game {

WeatherParticles::WeatherParticles() : eng::Particles3D("WeatherParticles") {
    amount = 1400;
    lifetime = 1.5f;
    preprocess = 1.5f;
    emitting = false;
    local_coords = false;
    fixed_fps = 0;
    visibility_aabb = {{-32, -65, -32}, {64, 95, 64}};
    emission_shape = EmissionShape::BOX;
    emission_box_extents = {24, 12, 24};
    direction = glm::normalize(glm::vec3(0.06f, -1.0f, 0.02f));
    spread = 4.0f;
    initial_velocity_min = 17.0f;
    initial_velocity_max = 25.0f;
    gravity = {0, -9, 0};
    quad_size = {0.025f, 0.65f};
    // Thin screen-upright streaks, no wider than a few pixels however near: the colour and
    // strength of the plain billboards they replace.
    auto m = std::make_shared<eng::ShaderMaterial>();
    m->shader = "rain_streak.glsl";
    m->transparent = true;
    m->depth_write = false;
    m->casts_shadow = false;
    m->cull = eng::CullMode::DISABLED;
    m->set_param("tint", glm::vec4(0.7f, 0.82f, 0.9f, 0.48f));
    m->set_param("streak_size", quad_size);
    material = m;
    hide();
}

void WeatherParticles::follow(const glm::vec3& camera_position, int weather) {
    set_position(camera_position + glm::vec3(0.0f, 12.0f, 0.0f));
    set_rotation(glm::vec3(0.0f));
    const bool rain = weather == 2;
    emitting = rain;
    if (rain && !visible()) {
        show();
        restart();
        // Pre-simulated, so the drops already fill the box when it starts.
        for (int i = 0; i < 45; ++i) simulate(1.0 / 30.0);
    } else if (!rain && visible()) {
        hide();
    }
}

void WeatherParticles::shift_world(const glm::vec3& d) {
    set_position(position() + d);
    shift_particles(d);
}

}  // namespace game
