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
#include "engine/scene/mesh_instance3d.h"
#include "world/world.h"

namespace game {

namespace {

constexpr double TAU = 6.283185307179586;

double smoothstep(double e0, double e1, double x) {
    const double u = std::clamp((x - e0) / (e1 - e0), 0.0, 1.0);
    return u * u * (3.0 - 2.0 * u);
}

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

double Atmosphere::uniform(double a, double b) {
    return std::uniform_real_distribution<double>(a, b)(rng_);
}

double Atmosphere::cloud_life(double age, double lifetime) {
    return smoothstep(0.0, 14.0, age) * (1.0 - smoothstep(lifetime - 18.0, lifetime, age));
}

double Atmosphere::lens_scale(double fov) {
    const double r = std::tan(fov * 0.5 * TAU / 360.0) / std::tan(27.5 * TAU / 360.0);
    return std::clamp(r, 1.0, 1.8);
}

void Atmosphere::update_cloud(Cloud& c, double dt) {
    c.age = std::fmod(c.age + dt, c.lifetime);
    if (c.age < 0.0) c.age += c.lifetime;
    if (!c.node) return;
    c.node->set_position(c.origin + c.wind * float(c.age - c.lifetime / 2.0));
    c.node->set_instance_uniform("cloud_life", float(cloud_life(c.age, c.lifetime)));
    c.node->transparency = 0.0f;
}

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
            const float a = float(i) * 2.399f;
            offset = {std::cos(a) * 6.5f, float(uniform(1.5, 4.2)), std::sin(a) * 3.4f};
            scale = {float(uniform(4.2, 6.5)), float(uniform(3.2, 5.4)), float(uniform(3.5, 5.5))};
        }
        if (i == 7) {
            offset = {float(uniform(-2.0, 2.0)), 4.4f, 0.0f};
            scale = {5.5f, 5.3f, 4.6f};
        }
        all.append(puff, eng::Transform3D(glm::mat3(scale.x * size, 0, 0, 0, scale.y * size, 0, 0, 0, scale.z * size), offset * size));
    }
    auto mesh = std::make_shared<eng::Mesh>();
    mesh->add_surface(std::move(all), solid_cloud);
    node->set_mesh(mesh);
    node->set_meta("curve_managed", true);
    node->extra_cull_margin = 1000.0f;
    const eng::Aabb box = mesh->aabb();
    node->set_instance_uniform("cloud_radius", glm::length(box.size) * 0.5f);
    node->set_instance_uniform("cloud_center", box.center());
    node->set_rotation({0.0f, float(uniform(-0.5, 0.5)), 0.0f});
    Cloud c;
    c.node = node;
    c.lifetime = uniform(200.0, 280.0);
    c.origin = centre;
    c.age = uniform(20.0, c.lifetime - 20.0);
    c.wind = {float(uniform(0.14, 0.22)), 0.0f, 0.04f};
    clouds.push_back(c);
    update_cloud(clouds.back(), 0.0);
    return clouds.back();
}

void Atmosphere::setup(World& world) {
    world_ = &world;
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
    solid_cloud->set_param("curved", world.world_curve != nullptr);
    horizon_cloud = std::static_pointer_cast<eng::ShaderMaterial>(solid_cloud->duplicate());
    horizon_cloud->set_param("curved", false);
    mist_material = mist(0.025f, {0.47f, 0.61f, 0.59f});

    for (size_t r = 0; r < World::REGIONS.size(); ++r) {
        const glm::vec3 c = World::REGIONS[r].center;
        auto* bank = add_child<eng::Node3D>(eng::format("Clouds_%d", int(r)));
        for (int i = 0; i < REGION_CLUSTERS; ++i) {
            const double angle = i * TAU / REGION_CLUSTERS + uniform(-0.18, 0.18);
            const double spread = uniform(60.0, 83.0);
            const float y = float(uniform(31.0, 40.0));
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
    }
    horizon_ring = add_child<eng::Node3D>("OpenSeaClouds");
    horizon_ring->set_meta("curve_managed", true);
    for (int i = 0; i < HORIZON_CLUSTERS; ++i) {
        const double angle = i * TAU / HORIZON_CLUSTERS + uniform(-0.025, 0.025);
        const double radius = uniform(220.0, 280.0);
        const float y = float(uniform(25.0, 37.0));
        Cloud& c = build_cluster(*horizon_ring, {float(std::cos(angle) * radius), y,
                                                 float(std::sin(angle) * radius)});
        c.node->mesh()->set_surface_material(0, horizon_cloud);
        c.node->set_scale(glm::vec3(float(uniform(1.05, 1.45))));
        c.wind = {0.3f, 0.0f, 0.09f};
        c.age = 35.0 + 6.0 * i;
        update_cloud(c, 0.0);
    }
    update_sky_origin();
    sea_mist.node = add_child<eng::Node3D>("SeaMist");
    sea_mist.size = {180.0f, 7.0f, 180.0f};
    sea_mist.material = mist_material;
    sea_mist.node->set_meta("fog_volume_size", sea_mist.size);
    sea_mist.node->set_position(world.boat_position() + glm::vec3(0.0f, 1.6f, 0.0f));
}

void Atmosphere::update_sky_origin() {
    if (!world_ || !horizon_ring) return;
    const glm::vec3 b = world_->boat_position();
    horizon_ring->set_global_position({b.x, 0.0f, b.z});
}

void Atmosphere::update(double dt) {
    if (!world_ || !world_->boat) return;
    update_sky_origin();
    eng::Camera3D* cam = tree() ? eng::Camera3D::find_current(tree()->root()) : nullptr;
    if (!cam) cam = world_->camera;
    if (cam && night_sky.material) {
        const float lens = float(lens_scale(cam->fov));
        night_sky.material->set_param("sun_lens_scale", lens);
        if (world_->water) world_->water->set_param("sun_lens_scale", lens);
    }
    const glm::vec3 target = world_->boat_position() + glm::vec3(0.0f, 1.6f, 0.0f);
    if (sea_mist.node) sea_mist.node->set_position(target);
    for (Cloud& c : clouds) update_cloud(c, dt);
    // The clouds take the sky's light; their colour eases with the weather elsewhere.
    for (auto* m : {solid_cloud.get(), horizon_cloud.get()}) {
        m->set_param("sun_direction", night_sky.sun_direction);
        m->set_param("twilight_amount", float(night_sky.twilight_amount));
        m->set_param("cloud_tint", cloud_material->albedo);
        m->set_param("night_amount", float(night_sky.night_amount));
    }
}

void Atmosphere::process(double dt) { update(dt); }

void Atmosphere::shift_world(const glm::vec3& d) {
    if (sea_mist.node) sea_mist.node->set_position(sea_mist.node->position() + d);
}

void Atmosphere::advance_sleep_clouds(double seconds) {
    for (Cloud& c : clouds) update_cloud(c, seconds);
    update_sky_origin();
}

}  // namespace game
