#include "voyage/sky_timelapse.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/physics_nodes.h"
#include "engine/render/environment.h"
#include "engine/render/material.h"
#include "engine/scene/light3d.h"
#include "sea/day_cycle.h"
#include "sea/island_lighthouses.h"
#include "sea/night_sky.h"
#include "sea/settlement_lighting.h"
#include "voyage/voyage_world.h"

namespace game {

namespace {
glm::vec3 rgb(unsigned hex) { return glm::vec3(DayCycle::hex(hex)); }
}  // namespace

void relight_for_demo(VoyageWorld& w) {
    const LightSample s = DayCycle::sample(w.daylight_time);
    const float dark = float(s.night);
    const double hour = DayCycle::wrap_time(w.world_time) * 24.0;
    w.night = hour < 5.0 || hour >= 20.0;
    const bool lamps = w.night || w.weather == 0 || w.weather == 3;
    static constexpr float WEATHER_SUN[4] = {0.85f, 1.0f, 0.4f, 0.65f};
    const glm::vec3 sun_dir = NightSky::orbit(w.daylight_time);
    const double phase = NightSky::phase_of(w.daylight_time, w.day_number);
    glm::vec3 from = sun_dir;
    if (from.y <= 0.0f) {
        from = NightSky::orbit(w.daylight_time - 0.5 - phase);
        from.y = std::max(from.y, 0.15f);
        from = glm::normalize(from);
    }
    if (auto* sun = dynamic_cast<eng::DirectionalLight3D*>(w.find_child("Sun", false))) {
        sun->energy = float(s.sun) * WEATHER_SUN[std::clamp(w.weather, 0, 3)];
        sun->color = glm::vec3(s.tint);
        sun->look_at_from_position({0, 0, 0}, -from, {0, 0, 1});
    }
    if (eng::Environment* env = w.environment) {
        env->ambient_color = glm::mix(rgb(0xf0e3c9), rgb(0x9fb7d1), dark);
        env->ambient_energy = (0.72f + (0.38f - 0.72f) * dark) * (w.weather == 2 ? 0.82f : 1.0f);
        env->fog_light_color = glm::vec3(s.fog);
        env->fog_color = glm::mix(glm::vec3(s.fog), glm::vec3(s.horizon), 0.35f);
        env->sun_direction = -from;
    }
    if (NightSky* sky = w.night_sky()) {
        sky->set_daylight(s, w.daylight_time, w.day_number);
        sky->set_weather(w.weather, 1.0);
    }
    if (w.water) {
        w.water->set_param("sun_direction", sun_dir);
        w.water->set_param("twilight_amount", float(NightSky::twilight(sun_dir)));
        w.water->set_param("deep_color", glm::mix(glm::vec3(0.035f, 0.165f, 0.225f), rgb(0x0e202e), dark));
        glm::vec3 crest = glm::mix(glm::vec3(0.1f, 0.32f, 0.36f), rgb(0x203b50), dark);
        w.water->set_param("crest_color", glm::mix(crest, glm::vec3(s.horizon), 0.08f));
    }
    if (w.settlement_lighting) w.settlement_lighting->set_darkness(dark, lamps);
    if (w.lighthouses) w.lighthouses->set_darkness(dark, 1.0);
    if (auto* visual = w.visual)
        if (auto* cabin = dynamic_cast<eng::OmniLight3D*>(visual->find_child("CabinLight", false))) {
            cabin->set_visible(lamps);
            cabin->energy = lamps ? 0.7f + (1.6f - 0.7f) * dark : 0.0f;
        }
}

const std::vector<SkyShot>& SkyTimeLapse::shots() {
    static const std::vector<SkyShot> list = {
        {"dawn", 6.1 / 24.0, 1, -1.5708, 0.16, 40.0, -5.0f, 30.0f},
        {"noon", 0.5, 1, -0.75, 0.14, 40.0, -45.0f, 30.0f},
        {"gulls", 9.0 / 24.0, 1, 2.39, 0.05, 18.0, -55.0f, 0.0f},
        {"dusk", 18.2 / 24.0, 1, 1.5708, 0.16, 40.0, -45.0f, 30.0f},
        {"moonrise", 20.25 / 24.0, 1, -1.39, 0.06, 40.0, -5.0f, 30.0f},
        {"night", 22.0 / 24.0, 1, -0.26, 0.18, 40.0, -45.0f, 30.0f},
        {"beacon", 21.5 / 24.0, 1, 1.5708, 0.12, 30.0, 70.0f, -34.0f},
        {"mist", 17.0 / 24.0, 0, -0.26, 0.18, 40.0, -45.0f, 30.0f},
    };
    return list;
}

SkyTimeLapse::SkyTimeLapse(VoyageWorld* world) : eng::Node("SkyTimeLapse"), world_(world) {
    set_process_mode(ProcessMode::ALWAYS);
}

std::string SkyTimeLapse::shot_name() const {
    return shot >= 0 && shot < int(shots().size()) ? shots()[size_t(shot)].name : "";
}

void SkyTimeLapse::start_shot(int index) {
    shot = index;
    timer_ = 0.0;
    if (index >= int(shots().size())) {
        finished = true;
        return;
    }
    const SkyShot& s = shots()[size_t(index)];
    world_->world_time = s.time;
    world_->daylight_time = s.time;
    world_->weather = s.weather;
    world_->yaw = s.yaw;
    world_->pitch = s.pitch;
    world_->distance = s.distance;
    if (world_->boat) {
        world_->boat->set_position({s.x, 0.0f, s.z});
        world_->boat->sync_transform();
    }
    relight_for_demo(*world_);
}

void SkyTimeLapse::process(double dt) {
    if (finished || capture_due) return;
    if (shot < 0) start_shot(0);
    timer_ += dt;
    relight_for_demo(*world_);
    world_->update_camera(0.0);
    if (timer_ >= SETTLE_SECONDS) capture_due = true;
}

}  // namespace game
