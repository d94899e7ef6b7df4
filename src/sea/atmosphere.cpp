/*
 * Builds and runs the air around the boat: drifting cloud clusters, light shafts, low fog, mist
 * and spray. setup creates the nodes and materials and then connects to settings, world wraps and
 * daylight changes. After that process advances the local clock and update works through each
 * frame: it brings the horizon ring, mist and spray to the boat, drifts the clouds and sets their
 * transparency from cloud_presence. Region clouds stay around their region's centre, while the
 * horizon ring travels with the boat and is drawn without the world's curve. Random values come
 * from one shared generator, except for the noise texture, so the order of the building steps
 * shapes the result.
 */
#include "sea/atmosphere.h"

#include <algorithm>
#include <cmath>

#include "engine/core/format.h"
#include "engine/core/scene_tree.h"
#include "engine/physics/physics_nodes.h"
#include "engine/render/environment.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/primitives.h"
#include "engine/scene/camera3d.h"
#include "engine/render/texture.h"
#include "engine/scene/light3d.h"
#include "engine/scene/mesh_instance3d.h"
#include "engine/scene/particles3d.h"
#include "sea/island_lighthouses.h"
#include "shell/game_settings.h"
#include "shell/mobile_controls.h"
#include "world/world.h"
#include "world/world_curve.h"
#include "world/day_clock.h"

namespace game {

namespace {

constexpr double TAU = 6.283185307179586;
constexpr float DEG = 0.017453292519943295f;

// The two cloud-break shafts of a region, offsets from its centre.
constexpr std::array<glm::vec3, 2> SHAFT_OFFSETS = {glm::vec3(-24.0f, 58.0f, -6.0f),
                                                    glm::vec3(22.0f, 64.0f, -18.0f)};

// Rotation that turns a node's forward (-z) along `dir`.
glm::vec3 aim_euler(const glm::vec3& dir) {
    // The direction must not be zero, as it is normalised here.
    const glm::vec3 d = glm::normalize(dir);
    const float pitch = std::asin(std::clamp(d.y, -1.0f, 1.0f));
    // Both signs are flipped because forward is -z: (0, 0, -1) gives yaw 0 and (1, 0, 0) gives -90
    // degrees.
    const float yaw = std::atan2(-d.x, -d.z);
    return {pitch, yaw, 0.0f};
}

// Gives 0 up to e0, 1 from e1 on and 0.5 halfway, with no sudden change of slope at the ends. The
// two edges must differ; callers take 1 minus the result for a fade out.
double smoothstep(double e0, double e1, double x) {
    const double u = std::clamp((x - e0) / (e1 - e0), 0.0, 1.0);
    return u * u * (3.0 - 2.0 * u);
}

// Each call makes a new material, so one fog volume's density can change without touching the
// others.
std::shared_ptr<eng::ShaderMaterial> mist(float density, glm::vec3 tint) {
    auto m = std::make_shared<eng::ShaderMaterial>();
    m->shader = "sea_mist.glsl";
    m->transparent = true;
    m->depth_write = false;
    m->set_param("density", density);
    m->set_param("tint", tint);
    return m;
}

}  // namespace

Atmosphere::Atmosphere() : eng::Node3D("Atmosphere") {}
Atmosphere::~Atmosphere() = default;

// Each draw advances the shared generator, so an added or reordered call changes the values that
// come after it.
double Atmosphere::uniform(double a, double b) {
    return std::uniform_real_distribution<double>(a, b)(rng_);
}

// Fades in over the first 14 seconds and out over the last 18. With a lifetime of 200, age 7 gives
// 0.5, age 100 gives 1 and age 191 gives 0.5. Both ends are 0, which hides the jump when the age
// wraps.
double Atmosphere::cloud_life(double age, double lifetime) {
    return smoothstep(0.0, 14.0, age) * (1.0 - smoothstep(lifetime - 18.0, lifetime, age));
}

// Relative to a 55 degree view, whose half is the 27.5 here. A view of 55 or narrower gives 1; 90
// degrees would give about 1.92 and is held at 1.8.
double Atmosphere::lens_scale(double fov) {
    const double r = std::tan(fov * 0.5 * TAU / 360.0) / std::tan(27.5 * TAU / 360.0);
    return std::clamp(r, 1.0, 1.8);
}

void Atmosphere::update_cloud(Cloud& c, double dt) {
    c.age = std::fmod(c.age + dt, c.lifetime);
    // fmod keeps the sign of its first argument, so a negative step needs this to bring the age
    // back into range.
    if (c.age < 0.0) c.age += c.lifetime;
    if (!c.node) return;
    // The origin is the middle of the path, reached at half the lifetime. With lifetime 200 and a
    // wind of 0.2 the cluster drifts from -20 to +20 and then starts over.
    c.node->set_position(c.origin + c.wind * float(c.age - c.lifetime / 2.0));
}

// Looks up the node's global transform itself; update uses the other overload, with a transform it
// has already worked out.
double Atmosphere::cloud_presence(const Cloud& c, const glm::vec3& eye, const glm::vec3& origin,
                                  bool curved) {
    return cloud_presence(c, c.node ? c.node->global_transform() : eng::Transform3D(), eye, origin, curved);
}

double Atmosphere::cloud_presence(const Cloud& c, const eng::Transform3D& xf, const glm::vec3& eye,
                                  const glm::vec3& origin, bool curved) {
    const double life = cloud_life(c.age, c.lifetime);
    // Without a mesh there is no size or centre to measure, so only the age counts.
    if (!c.node || !c.node->mesh()) return life;
    const eng::Mesh* mesh = c.node->mesh().get();
    // The stored bounds hold only for the mesh they were taken from; for another mesh they are
    // computed afresh.
    const eng::Aabb box = mesh == c.bounds_of ? c.bounds : mesh->aabb();
    glm::vec3 centre = xf.xform(box.center());
    // The shader does the bending, so the node's own position lacks it. Adding the height here
    // measures distances to where the cluster is drawn.
    if (curved) centre.y += WorldCurve::surface_height(centre, origin);
    // Half the box diagonal, scaled by the length of the x axis alone, which suits the uniform
    // scales that setup gives the clusters. The floor of 1 keeps the two fade edges below apart.
    const double reach = std::max(double(glm::length(box.size)) * 0.5 * glm::length(xf.basis[0]), 1.0);
    // Hides a cluster as the eye comes close to it: with a reach of 10 it is gone at 11 units and
    // full from 22.
    const double near = smoothstep(reach * 1.1, reach * 2.2, double(glm::distance(centre, eye)));
    // Hides a cluster the eye looks down on: full until the eye is 2 units above its centre, gone
    // from 14.
    const double above = 1.0 - smoothstep(2.0, 14.0, double(eye.y - centre.y));
    return life * near * above;
}

// The returned reference points into clouds, so the caller should be done with it before the next
// cluster is added.
Atmosphere::Cloud& Atmosphere::build_cluster(eng::Node3D& parent, const glm::vec3& centre) {
    auto* node = parent.add_child<eng::MeshInstance3D>(eng::format("Cloud_%02d", int(clouds.size())));
    node->cast_shadow = eng::MeshInstance3D::ShadowCasting::OFF;
    // Eight puffs: a flat, wide base with heaped puffs on top.
    const float size = float(uniform(0.85, 1.4));
    eng::SurfaceArrays all;
    const eng::SurfaceArrays puff = eng::primitives::sphere(1.0f, 2.0f, 10, 5);
    for (int i = 0; i < 8; ++i) {
        glm::vec3 offset{0.0f}, scale{10.0f, 2.7f, 6.0f};
        if (i > 0) {
            // Steps of 2.399 radians, about 137 degrees, spread the puffs around the base without
            // lining them up.
            const float a = float(i) * 2.399f;
            offset = {std::cos(a) * 6.5f, float(uniform(1.5, 4.2)), std::sin(a) * 3.4f};
            scale = {float(uniform(4.2, 6.5)), float(uniform(3.2, 5.4)), float(uniform(3.5, 5.5))};
        }
        // The last puff replaces the values chosen above and becomes the crown. The draws of that
        // branch have been used up all the same, so skipping them would change the clusters that
        // follow.
        if (i == 7) {
            offset = {float(uniform(-2.0, 2.0)), 4.4f, 0.0f};
            scale = {5.5f, 5.3f, 4.6f};
        }
        // The puffs are joined into one surface, so a cluster is a single mesh with a single
        // material.
        all.append(puff, eng::Transform3D(glm::mat3(scale.x * size, 0, 0, 0, scale.y * size, 0, 0, 0, scale.z * size), offset * size));
    }
    auto mesh = std::make_shared<eng::Mesh>();
    mesh->add_surface(std::move(all), solid_cloud);
    node->set_mesh(mesh);
    node->set_meta("curve_managed", true);
    const eng::Aabb box = mesh->aabb();
    // Set per instance because many clusters share one material while each has its own size and
    // centre.
    node->set_instance_uniform("cloud_radius", glm::length(box.size) * 0.5f);
    node->set_instance_uniform("cloud_center", box.center());
    node->set_rotation({0.0f, float(uniform(-0.5, 0.5)), 0.0f});
    Cloud c;
    c.node = node;
    c.lifetime = uniform(200.0, 280.0);
    c.origin = centre;
    // Starting at least 20 seconds from either end keeps the cluster clear of both fades in
    // cloud_life, so the sky is filled from the first frame and the clusters are out of step.
    c.age = uniform(20.0, c.lifetime - 20.0);
    c.wind = {float(uniform(0.14, 0.22)), 0.0f, 0.04f};
    clouds.push_back(c);
    // A step of 0 only places the node where its random age puts it.
    update_cloud(clouds.back(), 0.0);
    return clouds.back();
}

// The same seed, size and frequency give the same picture. The result is size * size * 4 bytes,
// grey in three channels with alpha 255; size must be above zero.
std::vector<uint8_t> Atmosphere::noise_pixels(unsigned seed, int size, double frequency) {
    // Value noise on lattices that divide the texture, so every octave wraps at the edges.
    std::mt19937 gen(seed);
    std::vector<float> lattice(size_t(size) * size_t(size));
    for (float& v : lattice) v = std::uniform_real_distribution<float>(0.0f, 1.0f)(gen);
    const auto at = [&](int x, int y, int period) {
        // The second modulo brings negative cells into range: -1 with period 6 becomes 5. Cell 6
        // becomes 0, which is what joins the right edge to the left.
        x = ((x % period) + period) % period;
        y = ((y % period) + period) % period;
        return lattice[size_t(y) * size_t(size) + size_t(x)];
    };
    std::vector<float> sum(size_t(size) * size_t(size), 0.0f);
    float amp = 0.5f, total = 0.0f;
    // Size 256 at 0.023 gives 5.888, rounded to 6 cells; the octaves then use 6, 12, 24 and 48.
    // Whole numbers of cells are needed for the edges to meet.
    int cells = std::max(1, int(std::lround(size * frequency)));
    for (int octave = 0; octave < 4; ++octave) {
        // The lattice has only size entries per row, so a finer octave is held at that many cells.
        const int period = std::min(cells, size);
        const float step = float(period) / float(size);
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x) {
                const float fx = float(x) * step, fy = float(y) * step;
                const int x0 = int(std::floor(fx)), y0 = int(std::floor(fy));
                float tx = fx - float(x0), ty = fy - float(y0);
                // Eases the blend at the cell borders, where straight interpolation would show the
                // grid.
                tx = tx * tx * (3.0f - 2.0f * tx);
                ty = ty * ty * (3.0f - 2.0f * ty);
                const float a = at(x0, y0, period) + (at(x0 + 1, y0, period) - at(x0, y0, period)) * tx;
                const float b = at(x0, y0 + 1, period) +
                                (at(x0 + 1, y0 + 1, period) - at(x0, y0 + 1, period)) * tx;
                sum[size_t(y) * size_t(size) + size_t(x)] += (a + (b - a) * ty) * amp;
            }
        total += amp;
        amp *= 0.5f;
        cells *= 2;
    }
    std::vector<uint8_t> px(size_t(size) * size_t(size) * 4);
    for (size_t i = 0; i < sum.size(); ++i) {
        // The four weights add up to 0.9375, so dividing by them brings the sum back to 0..1. The
        // added 0.5 rounds to the nearest byte.
        const auto g = uint8_t(std::clamp(sum[i] / total, 0.0f, 1.0f) * 255.0f + 0.5f);
        px[i * 4] = px[i * 4 + 1] = px[i * 4 + 2] = g;
        px[i * 4 + 3] = 255;
    }
    return px;
}

void Atmosphere::build_shafts(const glm::vec3& c) {
    for (const glm::vec3& offset : SHAFT_OFFSETS) {
        auto* shaft = add_child<eng::SpotLight3D>("CloudBreakLight");
        const glm::vec3 base = c + offset + glm::vec3(0.0f, -18.0f, 0.0f);
        shaft->set_position(base);
        // The offsets cancel out, leaving the direction (22, -24, 22) for each shaft: down and to
        // one side, so the shafts are parallel.
        shaft->set_rotation(aim_euler(c + offset + glm::vec3(22.0f, -42.0f, 22.0f) - base));
        shaft->range = 100.0f;
        shaft->spot_angle = 17.0f;
        shaft->attenuation = 0.78f;
        shaft->color = {1.0f, 0.89f, 0.65f};
        shaft->energy = 4.5f;
        shaft->shadow_enabled = true;
        shaft->set_meta("volumetric_fog_energy", 7.0);
        // These three lists share one index, so they must be filled together and in the same
        // order.
        sun_shafts.push_back(shaft);
        shaft_bases.push_back(base);
        shaft_energy.push_back(4.5);
    }
}

void Atmosphere::build_motes() {
    auto* motes = add_child<eng::Particles3D>("SeaSprayMotes");
    motes->amount = MOTES;
    motes->quad_size = {0.07f, 0.07f};
    motes->emission_shape = eng::Particles3D::EmissionShape::BOX;
    motes->emission_box_extents = {24.0f, 5.0f, 24.0f};
    motes->lifetime = 12.0f;
    motes->preprocess = 4.0f;
    // Particles live in the node's space, so the spray travels with the boat instead of trailing
    // behind it.
    motes->local_coords = true;
    motes->fixed_fps = 20;
    motes->randomness = 0.8f;
    // Wide enough for the whole cloud of motes: they start within 24 units and drift at most 0.48
    // * 12 = 5.76 more.
    motes->visibility_aabb = {{-114.0f, -30.0f, -114.0f}, {228.0f, 60.0f, 228.0f}};
    motes->cast_shadow = false;
    motes->direction = glm::normalize(glm::vec3(1.0f, 0.0f, 0.25f));
    motes->spread = 10.0f;
    motes->gravity = glm::vec3(0.0f);
    motes->initial_velocity_min = 0.2f;
    motes->initial_velocity_max = 0.48f;
    motes->scale_min = 0.65f;
    motes->scale_max = 1.45f;
    // Motes fade in over the first 16 percent of their life and out after 76 percent, so none pops
    // in or out.
    motes->color_ramp = {{0.0f, {1, 1, 1, 0}}, {0.16f, {1, 1, 1, 1}}, {0.76f, {1, 1, 1, 1}},
                         {1.0f, {1, 1, 1, 0}}};
    mote_material = std::make_shared<eng::ShaderMaterial>();
    mote_material->shader = "atmosphere_cloud.glsl";
    mote_material->transparent = true;
    mote_material->depth_write = false;
    mote_material->casts_shadow = false;
    mote_material->cull = eng::CullMode::DISABLED;
    mote_material->set_param("tint", glm::vec4(0.83f, 0.89f, 0.83f, 0.35f));
    mote_material->set_param("softness", 0.5f);
    // The texture exists only where GL is available, and setup has to make it before this method
    // runs.
    if (noise_texture) mote_material->textures["noise_texture"] = noise_texture;
    motes->material = mote_material;
    motes->set_position(world_->boat_position() + glm::vec3(0.0f, 2.0f, 0.0f));
    // On touch devices the node is built but kept off, so spray_motes is still set and can be
    // moved like elsewhere.
    if (touch) {
        motes->emitting = false;
        motes->hide();
    }
    spray_motes = motes;
}

void Atmosphere::build_screen_haze() {
    auto* haze = add_child<eng::MeshInstance3D>("MobileSeaHaze");
    auto mesh = std::make_shared<eng::Mesh>();
    haze_material = std::make_shared<eng::ShaderMaterial>();
    haze_material->shader = "mobile_sea_haze.glsl";
    haze_material->transparent = true;
    haze_material->depth_write = false;
    haze_material->casts_shadow = false;
    haze_material->render_priority = 90;
    // Without the depth test, the scene in front of the quad's own position does not cut holes in
    // the haze.
    haze_material->depth_test = false;
    haze_material->cull = eng::CullMode::DISABLED;
    haze_material->set_param("haze_color", glm::vec3(0.608f, 0.745f, 0.718f));
    haze_material->set_param("density", 0.004f);
    haze_material->set_param("darkness", 0.0f);
    mesh->add_surface(eng::primitives::quad({2.0f, 2.0f}), haze_material);
    haze->set_mesh(mesh);
    // The large margin keeps culling from dropping the quad when the camera looks away from its
    // node.
    haze->extra_cull_margin = 16384.0f;
    haze->cast_shadow = eng::MeshInstance3D::ShadowCasting::OFF;
    haze->set_meta("curve_managed", true);
    screen_haze = haze;
}

// The order matters. The touch flag and the materials are needed by the builders, the night sky is
// set up before its sun direction is read, and the shafts exist before apply_quality shows or
// hides them.
void Atmosphere::setup(World& world) {
    world_ = &world;
    if (auto* m = MobileControls::of(&world)) touch = m->enabled();
    if (GameSettings* s = world.settings()) economy = s->mobile_economy();
    // A clock supplied beforehand is kept; otherwise time comes from ms_, which process advances.
    if (!clock_ms) clock_ms = [this] { return ms_; };
    if (world.component<IslandLighthouses>() && !world.component<IslandLighthouses>()->beams.empty()) {
        beacon = world.component<IslandLighthouses>()->beams.front();
        // Only the pitch is set; the beam keeps the turn and roll it already has.
        beacon->set_rotation({-3.0f * DEG, beacon->rotation().y, beacon->rotation().z});
        beacon->spot_angle = 9.0f;
        beacon->range = 220.0f;
        beacon->attenuation = 0.5f;
        beacon->set_meta("volumetric_fog_energy", 2.4);
        beacon->set_meta("light_size", 0.18);
    }
    if (world.visual)
        searchlight = dynamic_cast<eng::SpotLight3D*>(world.visual->find_child("Searchlight", false));
    if (searchlight) {
        // The boat model decides the searchlight's shadow; the rest is the atmosphere's.
        const glm::vec3 p = searchlight->position();
        searchlight->set_position({p.x, p.y, -2.0f});
        searchlight->attenuation = 0.35f;
        searchlight->range = 32.0f;
        searchlight->spot_angle = 22.0f;
        searchlight->set_rotation({-18.0f * DEG, 0.0f, 0.0f});
        searchlight->set_meta("volumetric_fog_energy", 3.5);
    }
    if (eng::gl_available()) {
        const std::vector<uint8_t> px = noise_pixels(CLOUD_SEED, NOISE_SIZE, 0.023);
        noise_texture = eng::make_texture(NOISE_SIZE, NOISE_SIZE, px.data(), {true, true, true});
    }
    if (world.environment) {
        night_sky.setup(*world.environment);
        world.environment->glow_enabled = true;
        world.environment->glow_intensity = 0.55f;
        world.environment->glow_bloom = 0.035f;
        world.environment->glow_hdr_threshold = 1.15f;
    }
    cloud_material = std::make_shared<eng::StandardMaterial>();
    cloud_material->albedo = {0.94f, 0.92f, 0.84f, 1.0f};
    cloud_material->name = "solid_cloud";
    cloud_shadow_material = std::make_shared<eng::StandardMaterial>();
    cloud_shadow_material->albedo = {0.57f, 0.72f, 0.78f, 1.0f};
    cloud_shadow_material->transparency = eng::Transparency::ALPHA;
    cloud_accent_material = std::make_shared<eng::StandardMaterial>();
    cloud_accent_material->albedo = {0.94f, 0.72f, 0.78f, 1.0f};

    solid_cloud = std::make_shared<eng::ShaderMaterial>();
    solid_cloud->shader = "solid_sky_cloud.glsl";
    solid_cloud->casts_shadow = false;
    solid_cloud->set_param("cloud_tint", cloud_material->albedo);
    solid_cloud->set_param("sun_direction", night_sky.sun_direction);
    solid_cloud->set_param("twilight_amount", 0.0f);
    solid_cloud->set_param("curved", world.component<WorldCurve>() != nullptr);
    if (world.component<WorldCurve>()) {
        // The numbers the cloud shader bends by.
        solid_cloud->bend_k = WorldCurve::STRENGTH;
        solid_cloud->bend_flat = WorldCurve::FLAT_RADIUS;
    }
    // The ring moves with the boat, so it gets its own copy of the material with the bending
    // switched off. The copy is taken after the shared parameters are set and inherits them.
    horizon_cloud = std::static_pointer_cast<eng::ShaderMaterial>(solid_cloud->duplicate());
    horizon_cloud->set_param("curved", false);
    horizon_cloud->bend_k = 0.0f;
    mist_material = mist(0.025f, {0.47f, 0.61f, 0.59f});

    for (size_t r = 0; r < World::REGIONS.size(); ++r) {
        const glm::vec3 c = World::REGIONS[r].center;
        auto* bank = add_child<eng::Node3D>(eng::format("Clouds_%d", int(r)));
        for (int i = 0; i < REGION_CLUSTERS; ++i) {
            const double angle = i * TAU / REGION_CLUSTERS + uniform(-0.18, 0.18);
            const double spread = uniform(60.0, 83.0);
            const float y = float(uniform(31.0, 40.0));
            // The 0.8 flattens the circle of clusters along z: a spread of 80 reaches 80 units in
            // x and 64 in z.
            build_cluster(*bank, c + glm::vec3(float(std::cos(angle) * spread), y,
                                               float(std::sin(angle) * spread * 0.8)));
        }
        FogVolume fog;
        fog.node = add_child<eng::Node3D>("LowSeaFog");
        fog.node->set_position(c + glm::vec3(0.0f, 2.0f, 15.0f));
        fog.size = {120.0f, 7.0f, 110.0f};
        fog.material = mist(0.025f, {0.47f, 0.61f, 0.59f});
        fog.node->set_meta("fog_volume_size", fog.size);
        low_fog.push_back(fog);
        low_fog_density.push_back(0.025);
        build_shafts(c);
    }
    horizon_ring = add_child<eng::Node3D>("OpenSeaClouds");
    horizon_ring->set_meta("curve_managed", true);
    for (int i = 0; i < HORIZON_CLUSTERS; ++i) {
        const double angle = i * TAU / HORIZON_CLUSTERS + uniform(-0.025, 0.025);
        const double radius = uniform(220.0, 280.0);
        const float y = float(uniform(25.0, 37.0));
        Cloud& c = build_cluster(*horizon_ring, {float(std::cos(angle) * radius), y,
                                                 float(std::sin(angle) * radius)});
        // build_cluster gave the mesh the bending material. Each cluster has its own mesh, so
        // replacing it here leaves the region clouds alone.
        c.node->mesh()->set_surface_material(0, horizon_cloud);
        c.node->set_scale(glm::vec3(float(uniform(1.05, 1.45))));
        c.wind = {0.3f, 0.0f, 0.09f};
        // Staggers the ring in steps of 6 seconds instead of the random age. An age past the
        // lifetime is wrapped by update_cloud: 203 with a lifetime of 200 becomes 3.
        c.age = 35.0 + 6.0 * i;
        // Wind and age have changed since build_cluster placed the node, so it is placed again.
        update_cloud(c, 0.0);
    }
    update_sky_origin();
    sea_mist.node = add_child<eng::Node3D>("SeaMist");
    sea_mist.size = {180.0f, 7.0f, 180.0f};
    sea_mist.material = mist_material;
    sea_mist.node->set_meta("fog_volume_size", sea_mist.size);
    sea_mist.node->set_position(world.boat_position() + glm::vec3(0.0f, 1.6f, 0.0f));
    build_motes();
    if (GameSettings* s = world.settings()) {
        auto apply = [this, s] {
            look_atmosphere = s->values.get_bool("atmosphere");
            apply_quality(s->values.get_int("quality"));
        };
        // The signal only reports later changes, so the current settings are applied once by hand.
        apply();
        s->changed.connect(this, apply);
    }
    set_conditions(world.voyage.weather, world.voyage.night, true);
    if (touch) build_screen_haze();
    world.phases.wrap_shift.connect(this, [this](const glm::vec3& d) { shift_world(d); });
    world.phases.daylight.connect(this, [this](const DaylightChange& change) { follow_daylight(change); });
}

void Atmosphere::follow_daylight(const DaylightChange& change) {
    if (!world_) return;
    // Stored before the check of the sky's material, so the fog colour follows the daylight even
    // where there is no night sky.
    fog_light_base = change.light.fog;
    fog_light_known = true;
    if (night_sky.material) {
        night_sky.set_daylight(DayCycle::from(change.light), world_->voyage.daylight_time,
                               world_->voyage.day_number);
        // The water mirrors the glow for as long as the low sky holds it, past the sky's own
        // sunset band.
        if (world_->water)
            world_->water->set_param("twilight_amount",
                                     float(std::max(night_sky.twilight_amount, change.light.afterglow)));
    }
    // Comes after the sky has taken the new light, so that the sky is up to date when this runs.
    set_daylight(world_->voyage.weather, change.light.night);
}

// Tier 0 hides the light shafts and each tier above it shows them.
void Atmosphere::apply_quality(int tier) {
    quality_tier = tier;
    for (eng::SpotLight3D* s : sun_shafts) s->set_visible(tier > 0);
}

void Atmosphere::place_boat_pieces() {
    const glm::vec3 boat = world_->boat_position();
    const glm::vec3 target = boat + glm::vec3(0.0f, 1.6f, 0.0f);
    // Has to be tested before the mist is moved, since its old position is what reveals a jump.
    // After one the spray is restarted, as its motes belong to the place left behind; on touch
    // devices it stays off.
    if (sea_mist.node && glm::distance(sea_mist.node->position(), target) > JUMP_DISTANCE) {
        sea_mist.node->set_position(target);
        if (spray_motes) {
            spray_motes->set_position(boat + glm::vec3(0.0f, 2.0f, 0.0f));
            if (!touch) spray_motes->restart();
        }
    }
    if (sea_mist.node) sea_mist.node->set_position(target);
    if (spray_motes) spray_motes->set_position(boat + glm::vec3(0.0f, 2.0f, 0.0f));
}

void Atmosphere::update_sky_origin() {
    if (!world_ || !horizon_ring) return;
    const glm::vec3 b = world_->boat_position();
    // Height is fixed at 0, so the boat's rise and fall on the waves does not lift the horizon.
    horizon_ring->set_global_position({b.x, 0.0f, b.z});
}

void Atmosphere::update(double dt) {
    if (!world_ || !world_->boat) return;
    // Runs before the cloud loop, which reads the ring's global transform once and uses it for all
    // of the ring's clusters in a row.
    update_sky_origin();
    // The current camera of the tree comes first, then the world's own; with neither, the boat's
    // position stands in for the eye below.
    eng::Camera3D* cam = tree() ? eng::Camera3D::find_current(tree()->root()) : nullptr;
    if (!cam) cam = world_->camera;
    if (cam && night_sky.material) {
        const float lens = float(lens_scale(cam->fov));
        night_sky.material->set_param("sun_lens_scale", lens);
        if (world_->water) world_->water->set_param("sun_lens_scale", lens);
    }
    if (cam) world_->update_rain_view(cam);
    place_boat_pieces();
    const glm::vec3 eye = cam ? cam->global_position() : world_->boat_position();
    const bool curved = world_->component<WorldCurve>() != nullptr;
    // The clusters hang from a few banks, each listed together: a bank's place is worked out
    // once for its clusters, not up the whole tree for each one.
    const eng::Node* bank = nullptr;
    eng::Transform3D bank_place;
    const glm::vec3 boat = world_->boat_position();
    for (Cloud& c : clouds) {
        update_cloud(c, dt);
        // The bounds are taken again only when the node has a different mesh, not in every frame.
        if (c.node && c.node->mesh() && c.node->mesh().get() != c.bounds_of) {
            c.bounds_of = c.node->mesh().get();
            c.bounds = c.bounds_of->aabb();
        }
        // Has to agree with the materials: ring clusters use the one without bending, so their
        // centre must not be lowered either.
        const bool bent = curved && c.node && c.node->parent() != horizon_ring;
        eng::Transform3D placed;
        // A top-level node ignores its parent, so its own transform is already the global one.
        if (c.node && !c.node->top_level()) {
            if (c.node->parent() != bank) {
                bank = c.node->parent();
                bank_place = bank && bank->is_node3d() ? static_cast<const eng::Node3D*>(bank)->global_transform()
                                                       : eng::Transform3D();
            }
            placed = bank_place * c.node->transform();
        } else if (c.node) {
            placed = c.node->transform();
        }
        // Never quite gone: a cluster out of sight still draws (at a fade nobody can see), as
        // the dithered clouds did, so their program is linked with the world's first frame
        // and warmed with it, not compiled the first time a cluster drifts into view.
        const double shown = cloud_presence(c, placed, eye, boat, bent);
        // Transparency is the opposite of presence: 1 shows the cluster in full, and 0 ends at 1 -
        // 1/512, about 0.998.
        c.node->transparency = float(1.0 - std::max(shown, 1.0 / 512.0));
    }
    // The clouds' darkness for the shader's own night shading; tint, glow and sun come
    // from the effect update.
    for (auto* m : {solid_cloud.get(), horizon_cloud.get()}) m->set_param("night_amount", float(night_sky.night_amount));
    effect_cadence(dt);
}

void Atmosphere::process(double dt) {
    // A negative step does not turn the clock back, though update still receives it unchanged. The
    // clock moves first, so the work in update sees this frame's time.
    ms_ += std::max(dt, 0.0) * 1000.0;
    update(dt);
}

// Moves mist and spray by the same shift as the wrapped world. Left behind, they would look like a
// jump to place_boat_pieces and the spray would restart. The ring needs nothing here, as
// update_sky_origin sets it from the boat.
void Atmosphere::shift_world(const glm::vec3& d) {
    if (sea_mist.node) sea_mist.node->set_position(sea_mist.node->position() + d);
    if (spray_motes) spray_motes->set_position(spray_motes->position() + d);
}

}  // namespace game
