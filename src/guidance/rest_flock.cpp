/*
 * Flies five gulls across the sleeping player's view, reading the rest's mode, its camera
 * direction and the world clock from the activity each frame. The mode and hour set a wanted
 * opacity that the shown one follows at a limited rate, and the models load only when that first
 * rises above the threshold. Places, wing angles and fades then all come from one running clock,
 * so no bird keeps motion state of its own.
 */
#include "guidance/rest_flock.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/scene/math3d.h"
#include "engine/assets/asset_library.h"
#include "engine/core/format.h"
#include "engine/core/log.h"
#include "engine/scene/mesh_instance3d.h"
#include "guidance/rest_activity.h"
#include "world/world.h"

namespace game {

namespace {

constexpr double PI = 3.14159265358979323846;

void collect_meshes(eng::Node* n, std::vector<eng::MeshInstance3D*>& out) {
    if (auto* m = dynamic_cast<eng::MeshInstance3D*>(n)) out.push_back(m);
    for (const auto& c : n->children()) collect_meshes(c.get(), out);
}

}  // namespace

RestFlock::RestFlock() : eng::Node3D("RestFlock") {
    set_meta("curve_managed", true);
    hide();
}

// Both ramps are half way at 6:30 and 18:15, and from 7:00 to 17:30 the product is 1.
double RestFlock::daylight(double hour) { return eng::smoothstep(6.0, 7.0, hour) * (1.0 - eng::smoothstep(17.5, 19.0, hour)); }

void RestFlock::build() {
    // Set before loading, so a missing model is logged once and not retried every frame.
    built_ = true;
    eng::AssetLibrary* library = eng::AssetLibrary::of(this);
    std::string err = "no asset library";
    for (int i = 0; i < COUNT; ++i) {
        std::unique_ptr<eng::Node3D> model = library ? library->instantiate(MODEL, &err) : nullptr;
        if (!model) {
            eng::log_error("rest flock: %s not loaded (%s); no gulls cross the rest", MODEL, err);
            return;
        }
        model->set_name(eng::format("RestGull%d", i));
        model->set_scale(glm::vec3(1.3f + 0.08f * float(i)));
        Bird& b = birds[size_t(i)];
        b.node = adopt(std::move(model));
        b.left = dynamic_cast<eng::Node3D*>(b.node->find_child("WingL"));
        b.right = dynamic_cast<eng::Node3D*>(b.node->find_child("WingR"));
        collect_meshes(b.node, b.parts);
    }
}

void RestFlock::process(double dt) {
    World* world = activity ? activity->world : nullptr;
    if (!world) return;
    const double hour = world->voyage.world_time * 24.0;
    const double wanted = activity->mode == "sleep" ? daylight(hour) : 0.0;
    const double step = FADE_RATE * std::max(0.0, dt);
    // Moves at most one step towards the wanted value: at 0.7 per second a full fade takes about
    // 1.4 s. A negative dt would swap the clamp's bounds, hence the max above.
    opacity = std::clamp(wanted, opacity - step, opacity + step);
    set_visible(opacity > 0.005);
    if (!visible()) return;
    if (!built_) build();
    clock += dt;
    const glm::vec3 up(0.0f, 1.0f, 0.0f);
    glm::vec3 across = glm::cross(activity->sleep_direction, up);
    // A vertical sleep direction has no cross product with up, and normalizing zero would give
    // NaN.
    across = glm::length(across) > 1e-5f ? glm::normalize(across) : glm::vec3(1.0f, 0.0f, 0.0f);
    const glm::vec3 forward = -activity->sleep_direction;
    const glm::vec3 origin = world->boat_position() + forward * 12.0f + up * 18.0f;
    const float heading = std::atan2(across.x, across.z);
    for (int i = 0; i < COUNT; ++i) {
        Bird& b = birds[size_t(i)];
        if (!b.node) continue;
        double whole;
        // A crossing lasts 1 / 0.105, about 9.5 s, and each gull runs 0.09 of it, or 8.6 m, ahead
        // of the one before.
        const double t = std::modf(0.105 * clock + 0.09 * i, &whole);
        // Zero at both ends of the path, which hides the jump from +48 m back to -48 m.
        const double fade = eng::smoothstep(0.0, 0.15, t) * (1.0 - eng::smoothstep(0.8, 1.0, t)) * opacity;
        b.node->set_position(origin + across * float(-48.0 + 96.0 * t) + forward * (2.5f * float(i)) +
                             up * float(5.0 * std::sin(PI * t) + 0.5 * i));
        b.node->set_rotation({-0.04f, heading, float(0.07 * std::sin(2.0 * PI * t))});
        const float f = float(0.25 * std::sin(6.0 * clock + 0.8 * i));
        if (b.left) b.left->set_rotation({0.0f, 0.0f, f});
        if (b.right) b.right->set_rotation({0.0f, 0.0f, -f});
        for (eng::MeshInstance3D* m : b.parts) m->transparency = float(1.0 - fade);
    }
}

}  // namespace game
