// The world's side of the boat's feel: it builds the collision handler, the hull feedback, the
// stern wake and the engine at their steps and reaches them through the loop's hooks.
#include <algorithm>

#include "engine/physics/physics_nodes.h"
#include "engine/scene/camera3d.h"
#include "engine/ui/range.h"
#include "engine/ui/style_box.h"
#include "shell/game_settings.h"
#include "world/boat_collision.h"
#include "world/boat_exhaust.h"
#include "world/hull_feedback.h"
#include "world/stern_wake.h"
#include "world/weather_particles.h"
#include "world/world.h"

namespace game {

void World::build_boat_feel(int step) {
    switch (step) {
    case 5:
        if (!impact) impact = add_child<ImpactHandler>();
        break;
    case 7:
        if (!stern_wake) {
            stern_wake = add_child<SternWake>();
            stern_wake->setup(boat);
        }
        break;
    case 17:
        if (!hull_feedback) {
            auto owned = std::make_unique<HullFeedback>();
            hull_feedback = owned.get();
            (visual ? static_cast<eng::Node*>(visual) : this)->add_child(std::move(owned));
            hull_feedback->setup(nullptr);
            hull_feedback->update_condition(hull_max > 0.0 ? hull / hull_max : 0.0, 0.0, true);
        }
        break;
    case 34:
        // The voyage activities hold the engine once they exist; until then the world does.
        if (!exhaust) {
            exhaust = add_child<BoatExhaust>();
            exhaust->setup(this);
        }
        break;
    default:
        break;
    }
}

void World::impact_tick(double delta) {
    if (impact) impact->tick(delta);
}

double World::drive_factor() const { return impact ? impact->drive_factor() : 1.0; }

void World::hull_apply_pose() {
    if (hull_feedback) hull_feedback->apply_pose(visual, clock, fishing);
}

double World::hull_flooding() const { return hull_feedback ? hull_feedback->flooding : 0.0; }

void World::clear_stern_wake() {
    if (stern_wake) stern_wake->clear_trail();
}

void World::shift_world_components(const glm::vec3& displacement) {
    if (stern_wake) stern_wake->shift_world(displacement);
    if (weather_particles) weather_particles->shift_world(displacement);
    if (exhaust) exhaust->shift_world(displacement);
}

void World::reset_impact() {
    if (impact) impact->reset(*this);
}

void World::update_hull_condition(double delta) {
    if (!hull_feedback) return;
    hull_feedback->resting = false;  // sleeping aboard comes with the voyage activities
    const double ratio = hull_max > 0.0 ? hull / hull_max : 0.0;
    hull_feedback->update_condition(ratio, delta);
    if (eng::ProgressBar* bar = resource_bar("船体")) {
        auto fill = std::dynamic_pointer_cast<eng::StyleBoxFlat>(bar->get_theme_stylebox("fill"));
        if (fill) fill->bg_color = HullFeedback::condition_color(ratio);
    }
}

void World::apply_impact_shake() {
    if (!impact || !camera) return;
    GameSettings* s = settings();
    impact->apply_camera(*camera, s ? s->values.get_real("shake") : 1.0);
}

}  // namespace game
