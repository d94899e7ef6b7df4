/*
 * Poses the hammer and swings the camera for a hull repair, and tells the caller how long the
 * repair lasts. begin() stores the camera's start and the angler's visibility, tick() works out
 * the poses afresh from the elapsed time, and finish() hides the hammer and restores the angler.
 * The camera is left where the last tick put it.
 */
#include "guidance/repair_show.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/math3d.h"
#include "engine/scene/camera3d.h"
#include "engine/scene/node3d.h"
#include "rig/fishing_rig.h"
#include "world/boat_fleet.h"
#include "world/world.h"

namespace game {

namespace {

constexpr double PI = 3.14159265358979323846;

}  // namespace

// Squaring the positive half of a sine gives a rise and fall, then an equal rest on the hull. One
// cycle lasts about 0.417 s: 0 at 0.65 s, 1 near 0.754 s, and 0 from about 0.858 to 1.067 s.
double RepairShow::lift(double time) {
    const double s = std::max(0.0, std::sin((time - WORK_START) * 2.0 * PI * BLOWS_PER_SECOND));
    return s * s;
}

// The floor of 10 serves short boats: 2.5 + 2.5 would give only 9.5.
double RepairShow::reach(double bow, double stern) { return std::max(10.0, 1.9 * (bow + stern)); }

eng::Node3D* RepairShow::angler() const { return world ? world->component<FishingRig>() : nullptr; }

double RepairShow::begin(World& host, const std::string& shop, eng::Node3D* hammer) {
    world = &host;
    tool = hammer;
    from_shop = !shop.empty();
    if (world->camera) camera_start = world->camera->global_transform();
    if (eng::Node3D* rig = angler()) {
        saved_rig_visible = rig->visible();
        rig->hide();
    }
    if (tool) {
        tool->set_meta("curve_managed", true);
        tool->set_scale(glm::vec3(1.0f));
        tool->hide();
    }
    return from_shop ? SHOP_SECONDS : SCRAP_SECONDS;
}

bool RepairShow::tick(double time, double total) {
    if (!world || !world->visual) return false;
    const BoatFleet* fleet = world->component<BoatFleet>();
    const double beam = fleet ? fleet->record().beam : 2.2;
    const double bow = fleet ? fleet->record().bow : 2.5;
    const double stern = fleet ? fleet->record().stern : 2.5;
    const eng::Transform3D model = world->visual->global_transform();
    const glm::vec3 contact = model.xform(glm::vec3(float(0.65 * beam), 0.7f, float(-bow + 0.72)));
    const bool on = working(time, total);
    const double up = lift(time);
    const glm::mat3 orient = eng::orthonormalized(model.basis);
    if (tool) {
        const glm::vec3 fwd = orient * glm::vec3(0.0f, 0.0f, -1.0f);
        const float angle = float(PI + 0.65 * up);
        // Rodrigues' turn about the boat's forward axis.
        const glm::mat3 k(0.0f, fwd.z, -fwd.y, -fwd.z, 0.0f, fwd.x, fwd.y, -fwd.x, 0.0f);
        const glm::mat3 turn = glm::mat3(1.0f) + std::sin(angle) * k + (1.0f - std::cos(angle)) * (k * k);
        const glm::mat3 basis = turn * orient;
        const glm::vec3 head = contact + glm::vec3(0.0f, float(0.45 * up), 0.0f);
        // The head's centre sits 0.3 up the handle, so the origin is set back by that much to
        // bring the head, not the handle's end, to the contact point.
        tool->set_global_transform({basis, head - basis * glm::vec3(0.0f, 0.3f, 0.0f)});
        tool->set_visible(on);
    }
    if (world->camera) {
        const glm::vec3 boat = world->boat_position();
        const glm::vec3 focus = boat + (contact - boat) * 0.25f + glm::vec3(0.0f, 1.2f, 0.0f);
        const glm::vec3 eye = focus + orient * (glm::vec3(0.72f, 0.48f, -0.85f) * float(reach(bow, stern)));
        const eng::Transform3D to = eng::Transform3D::looking_at(eye, focus);
        // Blending from the stored start rather than the current pose keeps the one-second swing
        // independent of frame rate.
        world->camera->set_global_transform(camera_start.interpolate_with(to, float(eng::smoothstep(0.0, 1.0, time))));
    }
    return on;
}

void RepairShow::finish() {
    if (tool) {
        tool->hide();
        tool->set_scale(glm::vec3(1.0f));
    }
    if (eng::Node3D* rig = angler()) rig->set_visible(saved_rig_visible);
}

}  // namespace game
