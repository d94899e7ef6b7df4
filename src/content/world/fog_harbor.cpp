/*
 * Builds a harbour scene as one node tree: sky and fog, lights, ocean, harbour, regions, a boat, a
 * camera and a HUD layer. build_fog_harbor owns the root until it returns it, and the helpers hang
 * their nodes under the node they are given. Positions come from world_layout, so boat and camera
 * share one spawn point and the beacon stands on the lighthouse base. The boat's collision hull
 * comes from starter_hull_points, separately from its visible model.
 */
#include "content/world/fog_harbor.h"

#include "content/models/boats.h"
#include "content/world/world_layout.h"
#include "engine/assets/asset_library.h"
#include "engine/core/log.h"
#include "engine/physics/physics_nodes.h"
#include "engine/scene/camera3d.h"
#include "engine/scene/light3d.h"
#include "engine/scene/mesh_instance3d.h"
#include "engine/scene/world_environment.h"
#include "engine/ui/control.h"

namespace game {

namespace {

void add_environment(eng::Node* root) {
    auto* holder = root->add_child<eng::WorldEnvironment>("Environment");
    eng::Environment& env = *holder->environment;
    env.background = eng::Environment::Background::SKY;
    env.sky_top_color = {0.46f, 0.58f, 0.66f};
    env.sky_horizon_color = {0.74f, 0.78f, 0.78f};
    env.ground_bottom_color = {0.16f, 0.24f, 0.28f};
    env.ground_horizon_color = {0.62f, 0.68f, 0.70f};
    // The same vector aims the Sun light in add_lights; change both together so that sky and light
    // agree. Its length is about 0.86 before normalizing, and it comes down at about 54 degrees.
    env.sun_direction = glm::normalize(glm::vec3(-0.4f, -0.7f, -0.3f));
    env.ambient_color = {0.94f, 0.89f, 0.79f};
    env.ambient_energy = 0.72f;
    env.ambient_sky_contribution = 0.5f;
    env.fog_enabled = true;
    env.fog_color = {0.70f, 0.75f, 0.76f};
    env.fog_density = 0.0042f;
    env.fog_light_color = {1.0f, 0.88f, 0.7f};
    env.fog_light_energy = 0.3f;
    env.fog_sky_affect = 0.6f;
    env.tonemap = eng::Environment::Tonemap::FILMIC;
}

void add_lights(eng::Node* root) {
    auto* sun = root->add_child<eng::DirectionalLight3D>("Sun");
    sun->look_at_from_position({0, 0, 0}, glm::normalize(glm::vec3(-0.4f, -0.7f, -0.3f)),
                               {0, 0, 1});
    sun->color = {1.0f, 0.95f, 0.86f};
    sun->energy = 1.0f;
    sun->shadow_enabled = true;

    // The harbour beacon sits at the centre of the lantern glass.
    glm::vec3 lamp = world_layout::HARBOR_LIGHTHOUSE_BASE + glm::vec3(0, 12.25f, 0);
    // The pivot stands at the lamp and the beam is its child, so turning the pivot swings the beam
    // round the lantern.
    auto* sweep = root->add_child<eng::Node3D>("LighthouseSweep");
    sweep->set_position(lamp);
    auto* beam = sweep->add_child<eng::SpotLight3D>("Beacon");
    beam->set_position({0, 0, -world_layout::LANTERN_RADIUS});
    beam->set_rotation({-0.052f, 0.0f, 0.0f});
    beam->color = {1.0f, 0.88f, 0.64f};
    // The beam starts dark; of the two lighthouse lights only the glow below has energy at first.
    beam->energy = 0.0f;
    beam->range = 220.0f;
    beam->spot_angle = 9.0f;
    beam->attenuation = 0.5f;
    auto* glow = root->add_child<eng::OmniLight3D>("LighthouseLight");
    glow->set_position(lamp);
    glow->color = {1.0f, 0.83f, 0.55f};
    glow->energy = 0.65f;
    glow->range = 18.0f;
}

void add_boat(eng::AssetLibrary& library, eng::Node* root) {
    auto* boat = root->add_child<eng::KinematicBody3D>("Boat");
    boat->set_position({world_layout::SPAWN.x, 0.0f, world_layout::SPAWN.z});
    boat->set_rotation({0.0f, world_layout::SPAWN_HEADING, 0.0f});
    std::string err;
    std::unique_ptr<eng::Node3D> visual =
        library.instantiate(STARTER_BOAT_MODEL, &err);
    if (!visual) {
        // Not registered (a bare library): build the same model directly.
        eng::log_info("fog harbor: %s not loaded (%s); building the starter model",
                      STARTER_BOAT_MODEL, err);
        visual = boat_models::build_boat("starter");
    }
    // Both ways of getting a model can fail; an empty node then stands in, because the steps below
    // dereference visual.
    if (!visual) {
        eng::log_error("fog harbor: no starter boat model");
        visual = std::make_unique<eng::Node3D>();
    }
    visual->set_name("Visual");
    // The lights are added before adopt, since the move leaves visual null.
    boat_models::add_boat_lights(*visual);
    boat->adopt(std::move(visual));
    // The hull the fleet replaces when the boat changes; the body carries the same shape.
    eng::ConvexShape hull = eng::ConvexShape::hull(starter_hull_points());
    boat->add_shape(hull);
    auto* shape = boat->add_child<eng::Node3D>("CollisionShape");
    shape->set_meta("hull_points", hull.points);
}

}  // namespace

// Returns the starter hull's points, each multiplied by MODEL_SCALE, or an empty list when there
// is no starter hull.
std::vector<glm::vec3> starter_hull_points() {
    std::vector<glm::vec3> pts;
    if (const auto* hull = boat_models::hull_shape("starter")) {
        for (const auto& p : boat_models::hull_points(*hull))
            pts.push_back(p * boat_models::MODEL_SCALE);
    }
    return pts;
}

std::unique_ptr<eng::Node> build_fog_harbor(eng::AssetLibrary& library) {
    auto root = std::make_unique<eng::Node3D>("FogHarbor");
    add_environment(root.get());
    add_lights(root.get());
    root->adopt(build_ocean());

    auto* harbor = root->add_child<eng::Node3D>("Harbor");
    build_harbor(harbor);
    auto* regions = root->add_child<eng::Node3D>("Regions");
    build_regions(regions);

    add_boat(library, root.get());
    // The sailing camera starts behind and above the boat at the spawn.
    auto* cam = root->add_child<eng::Camera3D>("Camera");
    glm::vec3 spawn = world_layout::SPAWN;
    // The offsets follow the world axes and do not turn with SPAWN_HEADING: 4 to the side, 7 up
    // and 13 back along z, looking at a point 6 ahead.
    cam->look_at_from_position(spawn + glm::vec3(-4.0f, 7.0f, -13.0f),
                               spawn + glm::vec3(0, 1.5f, 6));
    cam->fov = 60.0f;
    cam->far = 1200.0f;
    root->add_child<eng::CanvasLayer>(1, "HUD");
    return root;
}

}  // namespace game
