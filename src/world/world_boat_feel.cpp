// The world's side of the boat's feel: it builds the collision handler, the hull feedback, the
// stern wake and the engine at their steps and reaches them through the component table.
#include <algorithm>

#include "engine/physics/physics_nodes.h"
#include "engine/scene/camera3d.h"
#include "engine/ui/range.h"
#include "engine/ui/style_box.h"
#include "shell/game_settings.h"
#include "world/boat_collision.h"
#include "world/boat_exhaust.h"
#include "world/impact_sound.h"
#include "world/hull_feedback.h"
#include "world/stern_wake.h"
#include "world/weather_particles.h"
#include "world/world.h"

namespace game {

void World::build_impact() {
    if (has<ImpactHandler>()) return;
    auto* impact = add_child<ImpactHandler>();
    components.add(*impact);
    // The knock's player is built (and its clips decoded) with the world, not at the first
    // hit, which comes inside a physics step.
    impact->audio = add_child<BoatImpactAudio>();
}

void World::build_stern_wake() {
    if (has<SternWake>()) return;
    auto* wake = add_child<SternWake>();
    components.add(*wake);
    wake->setup(boat);
}

void World::build_hull_feedback() {
    if (has<HullFeedback>()) return;
    auto owned = std::make_unique<HullFeedback>();
    HullFeedback* feedback = owned.get();
    (visual ? static_cast<eng::Node*>(visual) : this)->add_child(std::move(owned));
    components.add(*feedback);
    feedback->setup(nullptr);
    feedback->update_condition(voyage.hull_max > 0.0 ? voyage.hull / voyage.hull_max : 0.0, 0.0,
                               true);
}

// The voyage activities hold the engine once they exist; until then the world does.
void World::build_engine() {
    if (has<BoatExhaust>()) return;
    auto* exhaust = add_child<BoatExhaust>();
    components.add(*exhaust);
    exhaust->setup(this);
}

void World::impact_tick(double delta) {
    if (auto* impact = component<ImpactHandler>()) impact->tick(delta);
}

double World::drive_factor() const { return component<ImpactHandler>() ? component<ImpactHandler>()->drive_factor() : 1.0; }

void World::hull_apply_pose() {
    if (auto* feedback = component<HullFeedback>()) feedback->apply_pose(visual, clock, fishing);
}

double World::hull_flooding() const { return component<HullFeedback>() ? component<HullFeedback>()->flooding : 0.0; }

void World::clear_stern_wake() {
    if (auto* wake = component<SternWake>()) wake->clear_trail();
}

void World::shift_world_components(const glm::vec3& displacement) {
    if (auto* wake = component<SternWake>()) wake->shift_world(displacement);
    if (auto* rain = component<WeatherParticles>()) rain->shift_world(displacement);
    if (auto* exhaust = component<BoatExhaust>()) exhaust->shift_world(displacement);
    phases.wrap_shift.emit(displacement);
}

void World::reset_impact() {
    if (auto* impact = component<ImpactHandler>()) impact->reset(*this);
}

void World::update_hull_condition(double delta) {
    if (!component<HullFeedback>()) return;
    component<HullFeedback>()->resting = false;  // sleeping aboard comes with the voyage activities
    const double ratio = voyage.hull_max > 0.0 ? voyage.hull / voyage.hull_max : 0.0;
    component<HullFeedback>()->update_condition(ratio, delta);
    eng::ProgressBar* bar = hud.resource_bar("船体");
    SupplyLinesShown& shown = supply_lines_shown;
    if (!bar || (bar == shown.hull_fill_bar && ratio == shown.hull_fill_ratio)) return;
    shown.hull_fill_bar = bar;
    shown.hull_fill_ratio = ratio;
    auto fill = std::dynamic_pointer_cast<eng::StyleBoxFlat>(bar->get_theme_stylebox("fill"));
    if (fill) fill->bg_color = HullFeedback::condition_color(ratio);
}

void World::apply_impact_shake() {
    if (!component<ImpactHandler>() || !camera) return;
    GameSettings* s = settings();
    component<ImpactHandler>()->apply_camera(*camera, s ? s->values.get_real("shake") : 1.0);
}

}  // namespace game
