/*
 * Draws a swarm of glowing instances that circle a rod and climb it again and again. The mesh and
 * material are built once, on entering the tree or on the first tick; after that each tick eases
 * the strength, then either hides the swarm or places and colours each instance from the clock.
 * The places are computed afresh from the rod's current bend, so no state is kept per mote.
 */
#include "rig/rod_night_glow.h"

#include <cmath>

#include "engine/render/primitives.h"
#include "engine/render/texture.h"
#include "rig/casting_rig.h"

namespace game {

RodNightGlow::RodNightGlow(std::string name) : eng::MultiMeshInstance3D(std::move(name)) {
    set_layers(2);
    cast_shadow = false;
    hide();
}

void RodNightGlow::enter_tree() {
    build();
}

void RodNightGlow::build() {
    // Both enter_tree and tick come here, and only the first call builds. A later change of
    // soft_glow or emission_tint therefore has no effect, while tint, particle_scale and tip_limit
    // are read on each tick.
    if (built_) return;
    built_ = true;
    auto mat = std::make_shared<eng::StandardMaterial>();
    mat->name = soft_glow ? "glow mote" : "glow spark";
    mat->unshaded = true;
    mat->vertex_color = true;
    mat->transparency = eng::Transparency::ALPHA;
    mat->emission = emission_tint;
    mat->emission_energy = 0.35f;
    eng::SurfaceArrays shape;
    if (soft_glow) {
        shape = eng::primitives::quad({0.036f, 0.036f});
        mat->billboard = true;
        // 32 × 32 radial gradient: white, 0.85 at 0.2, 0.24 at 0.6, clear at the edge.
        std::vector<uint8_t> px(32 * 32 * 4);
        for (int y = 0; y < 32; ++y) {
            for (int x = 0; x < 32; ++x) {
                float r = std::hypot(x + 0.5f - 16.0f, y + 0.5f - 16.0f) / 16.0f;
                float a = r < 0.2f ? 1.0f - 0.75f * r
                        : r < 0.6f ? 0.85f + (0.24f - 0.85f) * (r - 0.2f) / 0.4f
                        : r < 1.0f ? 0.24f * (1.0f - (r - 0.6f) / 0.4f)
                                   : 0.0f;
                uint8_t* p = &px[size_t(y * 32 + x) * 4];
                p[0] = p[1] = p[2] = 255;
                p[3] = uint8_t(std::lround(a * 255.0f));
            }
        }
        auto tex = eng::make_texture(32, 32, px.data());
        mat->albedo_texture = tex;
        mat->emission_texture = tex;
    } else {
        shape = eng::primitives::sphere(0.012f, 0.035f, 4, 1, true);
    }
    multimesh = std::make_shared<eng::MultiMesh>();
    multimesh->use_colors = true;
    multimesh->mesh = eng::primitives::make_mesh(std::move(shape), mat);
    multimesh->set_instance_count(COUNT);
    material_override = mat;
}

void RodNightGlow::stop() {
    strength = 0.0f;
    hide();
}

void RodNightGlow::tick(const CastingRig& rig, float delta, float amount) {
    build();
    clock += delta;
    // The gap to the wanted amount shrinks by exp(−3 × delta), so two ticks of 0.1 seconds ease as
    // far as one of 0.2.
    strength += (amount - strength) * (1.0f - std::exp(-3.0f * delta));
    if (strength <= 0.015f || !rig.rod) {
        hide();
        return;
    }
    show();
    eng::Transform3D rod_to_local = global_transform().affine_inverse() * rig.rod->global_transform();
    for (int i = 0; i < COUNT; ++i) {
        // The motes are spaced by 1/24 of the climb, and one pass takes 1 / 0.14, about 7.1
        // seconds. fmod keeps the sign of the clock, hence the correction for a negative one.
        float progress = std::fmod(0.14f * clock + float(i) / COUNT, 1.0f);
        if (progress < 0.0f) progress += 1.0f;
        float t = progress * tip_limit;
        float a = 2.4f * i + 0.8f * clock;
        // The circle is 0.045 wide in radius at the foot and widens to 0.08 at the middle of the
        // shaft.
        glm::vec3 p = rig.rod_point(t, rig.current_bend) +
                      glm::vec3(std::cos(a), 0.0f, std::sin(a)) * (0.045f + 0.035f * std::sin(eng::PI * t));
        float fade = std::sin(eng::PI * progress) * strength;
        float s = (0.55f + 0.5f * fade) * particle_scale;
        multimesh->set_instance_transform(size_t(i), eng::Transform3D(glm::mat3(s), rod_to_local.xform(p)));
        multimesh->set_instance_color(size_t(i), glm::vec4(tint, 0.7f * fade));
    }
}

}  // namespace game
