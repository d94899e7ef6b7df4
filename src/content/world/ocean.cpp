#include <cmath>

#include "content/world/fog_harbor.h"
#include "engine/render/material.h"
#include "engine/scene/mesh_instance3d.h"

namespace game {

std::shared_ptr<eng::ShaderMaterial> make_ocean_material() {
    auto m = std::make_shared<eng::ShaderMaterial>();
    m->name = "ocean";
    m->shader = "ocean.glsl";
    m->casts_shadow = false;
    // After the rest of the opaque world: the sea is most of the picture and dear per pixel,
    // and drawn first it would be shaded under every island, hull and quay drawn over it.
    m->render_priority = 1;
    m->set_param("sun_direction", glm::normalize(glm::vec3(0.4f, 0.7f, 0.3f)));
    m->set_param("twilight_amount", 0.0f);
    m->set_param("deep_color", glm::vec3(0.035f, 0.165f, 0.225f));
    m->set_param("crest_color", glm::vec3(0.1f, 0.32f, 0.36f));
    // The curved world's bend; the same numbers as its surface height.
    m->set_param("curve_strength", 0.0012f);
    m->set_param("curve_flat_radius", 60.0f);
    m->set_param("wave_scale", 1.0f);
    // A clear day's sea until the atmosphere says otherwise.
    m->set_param("sea_state", 0.2f);
    m->set_param("rain_amount", 0.0f);
    m->set_param("sky_clarity", 1.0f);
    // A sheet with an edge in view says where it is (the curved world's disc).
    m->set_param("sea_radius", 0.0f);
    return m;
}

std::unique_ptr<eng::MeshInstance3D> build_ocean(float half_size) {
    // Cells shrink toward the middle so the bend near the boat stays smooth; the rest of the
    // detail is in the fragment stage.
    constexpr int N = 40;
    std::vector<float> coord(N + 1);
    for (int i = 0; i <= N; ++i) {
        float u = -1.0f + 2.0f * float(i) / N;
        coord[i] = std::copysign(std::pow(std::abs(u), 1.6f), u) * half_size;
    }
    eng::SurfaceArrays a;
    for (int j = 0; j <= N; ++j) {
        for (int i = 0; i <= N; ++i) {
            a.positions.push_back({coord[i], 0.0f, coord[j]});
            a.normals.push_back({0, 1, 0});
            a.uvs.push_back({float(i) / N, float(j) / N});
            a.colors.push_back({1, 1, 1, 1});
        }
    }
    for (int j = 0; j < N; ++j) {
        for (int i = 0; i < N; ++i) {
            uint32_t k = uint32_t(j * (N + 1) + i);
            uint32_t r = k + 1, d = k + N + 1, dr = d + 1;
            a.indices.insert(a.indices.end(), {k, d, r, r, d, dr});
        }
    }
    auto mesh = std::make_shared<eng::Mesh>();
    mesh->name = "Ocean";
    mesh->add_surface(std::move(a), make_ocean_material(), "ocean");
    auto inst = std::make_unique<eng::MeshInstance3D>("Ocean");
    inst->set_mesh(std::move(mesh));
    inst->cast_shadow = eng::MeshInstance3D::ShadowCasting::OFF;
    // The bend lowers far vertices; never cull the sea by its flat bounds.
    inst->extra_cull_margin = 1000.0f;
    return inst;
}

}  // namespace game
