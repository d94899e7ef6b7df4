/*
 * Launches each splash by giving a pooled slot a velocity per droplet, then works out every
 * droplet and ring from the slot's age alone, so nothing is integrated from frame to frame. The
 * constructor builds all nodes, meshes and materials; burst fills a slot, tick ages the running
 * ones and advance writes their transforms and fades. The visibility of a slot's root is its
 * running flag: burst sets it, advance clears it at the end of the duration and clear drops it at
 * once.
 */
#include "fishing/fishing_splash.h"

#include <algorithm>
#include <cmath>

#include "data/fish_catalog.h"
#include "engine/render/material.h"
#include "engine/render/primitives.h"
#include "engine/scene/math3d.h"
#include "engine/scene/mesh_instance3d.h"
#include "engine/scene/multimesh_instance3d.h"

namespace game {

namespace {

// Needs the form "#rrggbb": the digit pairs are read at offsets 1, 3 and 5, so "#b9d8cf" gives
// 185, 216 and 207, each over 255.
glm::vec3 hex_rgb(std::string_view hex) {
    auto h = [&](size_t i) { return float(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16)) / 255.0f; };
    return {h(1), h(3), h(5)};
}

// A rotation that turns +y onto `dir`.
glm::mat3 y_onto(glm::vec3 dir) {
    float len = glm::length(dir);
    // A droplet with no speed has no direction; the identity avoids a division by zero.
    if (len < 1e-6f) return glm::mat3(1.0f);
    glm::vec3 y = dir / len;
    // The helper axis must not be parallel to y, or the cross product vanishes. For y = (0, 1, 0)
    // it is +x, which gives z = (0, 0, 1), x = (1, 0, 0) and so the identity.
    glm::vec3 ref = std::abs(y.x) < 0.9f ? glm::vec3(1, 0, 0) : glm::vec3(0, 0, 1);
    glm::vec3 z = glm::normalize(glm::cross(ref, y));
    glm::vec3 x = glm::cross(y, z);
    return glm::mat3(x, y, z);
}

}  // namespace

bool FishingSplash::Slot::running() const { return root && root->visible(); }

FishingSplash::FishingSplash() : eng::Node3D("Splash") { build(); }
FishingSplash::~FishingSplash() = default;

double FishingSplash::duration_for(double size) { return 1.6 + 0.22 * size; }

// Size 1 and force 1 give 39 droplets. The upper clamp also guards the per-droplet arrays, which
// hold MAX_DROPS entries.
int FishingSplash::amount_for(double size, double force) {
    double raw = 20.0 + 10.0 * size + 9.0 * force;
    return std::clamp(int(std::round(raw)), 20, MAX_DROPS);
}

eng::SurfaceArrays FishingSplash::foam_arc() {
    eng::SurfaceArrays a;
    constexpr int SEGMENTS = 40;
    // Whole-number frequencies make the wobble close on itself after a full turn, so the last
    // segment meets the first.
    auto outer = [](double ang) {
        double r = 1.0 + 0.06 * std::sin(5.0 * ang) + 0.025 * std::cos(9.0 * ang);
        return glm::vec3(float(std::cos(ang) * r), 0.0f, float(std::sin(ang) * r));
    };
    for (int i = 0; i < SEGMENTS; ++i) {
        // Cuts six gaps of two segments: 12 of the 40 are skipped and 28 drawn, 168 vertices in
        // all.
        if (i % 7 == 0 || i % 7 == 1) continue;
        double a0 = 2.0 * M_PI * i / SEGMENTS, a1 = 2.0 * M_PI * (i + 1) / SEGMENTS;
        glm::vec3 o0 = outer(a0), o1 = outer(a1);
        // The inner edge is raised by 0.05, so the y scale set in advance becomes the height of
        // the foam lip.
        glm::vec3 i0 = o0 * 0.92f + glm::vec3(0, 0.05f, 0), i1 = o1 * 0.92f + glm::vec3(0, 0.05f, 0);
        for (const glm::vec3& v : {o0, i0, o1, o1, i0, i1}) {
            a.positions.push_back(v);
            a.normals.push_back({0, 1, 0});
        }
    }
    return a;
}

void FishingSplash::build() {
    auto drop_mat = std::make_shared<eng::StandardMaterial>();
    drop_mat->albedo = glm::vec4(hex_rgb("#b9d8cf"), 1.0f);
    drop_mat->roughness = 0.28f;
    auto drop_mesh = eng::primitives::make_mesh(
        eng::primitives::sphere(0.021f, 0.068f, 6, 3), drop_mat);
    auto ring_mesh = eng::primitives::make_mesh(foam_arc());
    for (int s = 0; s < POOL_SIZE; ++s) {
        Slot& slot = slots_[size_t(s)];
        slot.root = add_child<eng::Node3D>("Slot" + std::to_string(s));
        // Top level keeps the view's own transform out of the slot, since burst places the root in
        // global coordinates.
        slot.root->set_top_level(true);
        slot.root->hide();
        slot.multimesh = std::make_shared<eng::MultiMesh>();
        slot.multimesh->mesh = drop_mesh;
        // Room for the largest burst is reserved once; later only the visible count changes.
        slot.multimesh->set_instance_count(MAX_DROPS);
        slot.multimesh->visible_instance_count = 0;
        slot.drops = slot.root->add_child<eng::MultiMeshInstance3D>("Drops");
        slot.drops->multimesh = slot.multimesh;
        slot.drops->cast_shadow = false;
        for (int k = 0; k < RINGS; ++k) {
            // One material per ring, because advance writes each ring's alpha; the mesh itself is
            // shared by all slots.
            auto mat = std::make_shared<eng::StandardMaterial>();
            mat->albedo = glm::vec4(hex_rgb("#c6e0d6"), 0.68f);
            mat->transparency = eng::Transparency::ALPHA;
            mat->cull = eng::CullMode::DISABLED;
            mat->roughness = 0.48f;
            slot.ring_materials[size_t(k)] = mat;
            auto* ring = slot.root->add_child<eng::MeshInstance3D>("Ring" + std::to_string(k));
            ring->set_mesh(ring_mesh);
            ring->material_override = mat;
            ring->cast_shadow = eng::MeshInstance3D::ShadowCasting::OFF;
            ring->hide();
            slot.rings[size_t(k)] = ring;
        }
    }
    hide();
}

void FishingSplash::burst(const glm::vec3& origin, double intensity, double length_cm,
                          double weight_kg, const glm::vec3& direction) {
    Slot& s = slots_[size_t(burst_count % POOL_SIZE)];
    s.size = length_cm > 0.0 ? FishCatalog::surface_size(length_cm, weight_kg) : 1.0;
    s.force = std::clamp(intensity, 0.15, 1.8);
    // The small lift keeps the foam from lying in the plane of the water. The height of `origin`
    // is not used for placing, only handed to water_height.
    float h = water_height ? water_height(origin) + 0.01f : 0.025f;
    s.root->set_transform(eng::Transform3D(glm::mat3(1.0f), {origin.x, h, origin.z}));
    s.age = 0.0;
    s.duration = duration_for(s.size);
    s.amount = amount_for(s.size, s.force);
    s.seed = 0.41 * burst_count;
    glm::vec3 push(direction.x, 0.0f, direction.z);
    for (int i = 0; i < s.amount; ++i) {
        // Each droplet is turned 2.39996 rad from the last, which scatters them all round; the
        // cycles of 7 and 5 below repeat as a pair only after 35 droplets.
        double a = 2.39996 * i + s.seed;
        double spread = (0.45 + 0.14 * (i % 7)) * s.size * std::sqrt(s.force);
        double up = std::min(4.8, (1.3 + 0.35 * (i % 5)) * std::sqrt(s.size * s.force));
        s.velocities[size_t(i)] =
            glm::vec3(float(std::cos(a) * spread), float(up), float(std::sin(a) * spread)) +
            push * float(0.35 * s.force);
    }
    s.multimesh->visible_instance_count = s.amount;
    s.root->show();
    burst_count += 1;
    show();
    // A step of zero places droplets and rings at once; otherwise the slot would show its previous
    // burst until the next tick.
    advance(s, 0.0);
}

void FishingSplash::advance(Slot& s, double delta) {
    s.age += delta;
    if (s.age >= s.duration) {
        s.root->hide();
        return;
    }
    // The index comes from the address, so `s` must be an element of slots_, never a copy.
    const size_t si = size_t(&s - slots_.data());
    const float age = float(s.age);
    glm::vec3 fall(0.0f, -4.9f * age * age, 0.0f);
    glm::vec3 dv(0.0f, -9.8f * age, 0.0f);
    // Droplets reach zero size at 1.5 s, before the 1.6 s base duration ends, so none pops out
    // when the slot hides.
    double shrink = 1.0 - eng::smoothstep(0.45, 1.5, s.age);
    float scale = float(std::min(3.0, std::sqrt(s.size) * (0.65 + 0.5 * s.force)) * shrink);
    for (int i = 0; i < s.amount; ++i) {
        glm::vec3 v = s.velocities[size_t(i)];
        glm::vec3 p = v * age + fall;
        // A droplet that has fallen back under the surface is hidden by a zero scale.
        float k = p.y < -0.01f ? 0.0f : scale;
        positions_[si][size_t(i)] = p;
        scales_[si][size_t(i)] = k;
        // `v + dv` is the velocity at this age, so the long axis of the drop follows its flight.
        glm::mat3 b = y_onto(v + dv) * k;
        s.multimesh->set_instance_transform(size_t(i), eng::Transform3D(b, p));
    }
    for (int k = 0; k < RINGS; ++k) {
        eng::MeshInstance3D* ring = s.rings[size_t(k)];
        // Ring k starts 0.14 s after the one before: 0, 0.14, 0.28 and 0.42 s.
        double tk = s.age - 0.14 * k;
        if (tk < 0.0) {
            ring->hide();
            continue;
        }
        ring->show();
        double radius = s.size * (0.16 + 0.2 * s.force + tk * (0.85 + 0.45 * s.force));
        // The lip rises and sinks within 0.65 s. With size and force 1 it peaks at 2.3, a scale of
        // 2.55 and so a height of about 0.13.
        double crest = std::sin(std::clamp(tk / 0.65, 0.0, 1.0) * M_PI) * s.size * s.force * 2.3;
        float sx = float(radius * (1.0 + 0.07 * std::sin(2.1 * k)));
        glm::mat3 scale(glm::vec3(sx, 0, 0), glm::vec3(0, float(0.25 + crest), 0),
                        glm::vec3(0, 0, float(radius)));
        glm::mat3 b = eng::rotation_y(float(s.seed + 0.95 * k)) * scale;
        ring->set_transform(eng::Transform3D(b, {0.0f, 0.007f * k, 0.0f}));
        // The fade follows the slot's age, not the ring's, so all four rings vanish together.
        s.ring_materials[size_t(k)]->albedo.a =
            float((1.0 - eng::smoothstep(0.25, s.duration, s.age)) * 0.68);
    }
}

glm::vec3 FishingSplash::droplet_position(int slot, int i) const {
    return positions_[size_t(slot)][size_t(i)];
}
float FishingSplash::droplet_scale(int slot, int i) const { return scales_[size_t(slot)][size_t(i)]; }

void FishingSplash::tick(double delta) {
    bool any = false;
    for (Slot& s : slots_) {
        if (!s.running()) continue;
        advance(s, delta);
        // Asked again after advance, which may just have ended the slot.
        any = any || s.running();
    }
    set_visible(any);
}

// burst_count is kept, so the next burst carries on round the pool with a new seed.
void FishingSplash::clear() {
    for (Slot& s : slots_) {
        s.age = 10.0;
        s.root->hide();
    }
    hide();
}

}  // namespace game
