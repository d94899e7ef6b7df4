/*
 * Steps the world through a fixed list of times, weathers and camera angles so that a picture can
 * be taken of each. process() starts the first shot by itself, relights the scene and holds the
 * camera on every step, and raises capture_due once the settle time has passed. From then on it
 * does nothing until the flag is cleared, which start_shot() does not do: whoever takes the
 * picture clears it and calls advance().
 */
#include "voyage/sky_timelapse.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/physics_nodes.h"
#include "engine/render/environment.h"
#include "engine/render/material.h"
#include "engine/scene/light3d.h"
#include "sea/atmosphere.h"
#include "sea/island_lighthouses.h"
#include "sea/night_sky.h"
#include "sea/settlement_lighting.h"
#include "voyage/voyage_world.h"

namespace game {

void relight_for_demo(VoyageWorld& w) {
    w.apply_daylight();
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
    // Empty before the first shot, when the index is -1, and again once the list has run out.
    return shot >= 0 && shot < int(shots().size()) ? shots()[size_t(shot)].name : "";
}

void SkyTimeLapse::start_shot(int index) {
    shot = index;
    timer_ = 0.0;
    // With eight shots, advancing from index 7 passes 8 here and ends the run before the list is
    // read out of range.
    if (index >= int(shots().size())) {
        finished = true;
        return;
    }
    const SkyShot& s = shots()[size_t(index)];
    world_->voyage.world_time = s.time;
    world_->voyage.daylight_time = s.time;
    world_->voyage.weather = s.weather;
    world_->yaw = s.yaw;
    world_->pitch = s.pitch;
    world_->distance = s.distance;
    if (world_->boat) {
        world_->boat->set_position({s.x, 0.0f, s.z});
        world_->boat->sync_transform();
    }
    relight_for_demo(*world_);
    // Each shot shows its weather and darkness settled, not easing in from the last one.
    if (auto* air = world_->component<Atmosphere>()) air->update_effects(1.0);
}

void SkyTimeLapse::process(double dt) {
    if (finished || capture_due) return;
    // The step that starts the first shot also counts its own dt towards the settle time.
    if (shot < 0) start_shot(0);
    timer_ += dt;
    relight_for_demo(*world_);
    world_->update_camera(0.0);
    if (timer_ >= SETTLE_SECONDS) capture_due = true;
}

}  // namespace game
