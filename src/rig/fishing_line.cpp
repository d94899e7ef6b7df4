/*
 * Samples a sagging curve between two points, cuts it at the water and turns it into a strip of
 * triangles for a shader to widen. update_path calls trace for world points, converts them to the
 * node's space and replaces the mesh. The material is made once and shared by each new mesh, so a
 * change of night colour needs no rebuild.
 */
#include "rig/fishing_line.h"

#include <algorithm>
#include <cmath>

namespace game {

FishingLine::FishingLine(std::string name) : eng::MeshInstance3D(std::move(name)) {
    material_ = std::make_shared<eng::ShaderMaterial>();
    material_->name = "fishing line";
    material_->shader = "fishing_line.glsl";
    material_->transparent = true;
    material_->cull = eng::CullMode::DISABLED;
    material_->depth_write = false;
    material_->casts_shadow = false;
    material_->set_param("line_color", color_at(0.0f));
    material_->set_param("line_width", 0.0025f);
    cast_shadow = ShadowCasting::OFF;
    extra_cull_margin = 0.2f;
    set_layers(2);
}

std::vector<glm::vec3> FishingLine::trace(const glm::vec3& start, const glm::vec3& finish,
                                          const SeaLevel& sea_level, int samples) {
    std::vector<glm::vec3> out;
    glm::vec3 d = finish - start;
    if (glm::dot(d, d) < 0.00001f || samples < 1) return out;
    float length = glm::length(d);
    float sag = samples > 1 ? std::min(0.12f, 0.001f * length) : 0.0f;
    float last_level = 0.0f;
    for (int i = 0; i <= samples; ++i) {
        float t = float(i) / float(samples);
        glm::vec3 p = start + d * t;
        if (samples > 1) {
            // The squared sine is 0 at both ends and 1 in the middle, so the ends stay exactly on
            // start and finish.
            float s = std::sin(3.14159265f * t);
            p.y -= sag * s * s;
        }
        // Without a sea level function the water lies too deep for a cut.
        float level = sea_level ? sea_level(p) : -1e9f;
        if (p.y < level && !out.empty()) {
            const glm::vec3 q = out.back();
            // Finds the crossing from the heights on either side: 0.3 above and then 0.1 below
            // gives f = 0.3 / 0.4 = 0.75. When the first point is already under water, f clamps to
            // 0 and that point is simply repeated.
            float above = q.y - last_level;
            float f = above / std::max(0.0001f, above + (level - p.y));
            out.push_back(q + (p - q) * std::clamp(f, 0.0f, 1.0f));
            break;
        }
        out.push_back(p);
        last_level = level;
    }
    return out;
}

void FishingLine::update_path(const glm::vec3& start, const glm::vec3& finish,
                              const eng::Camera3D* /*camera*/, const SeaLevel& sea_level,
                              int samples) {
    sampled_points = trace(start, finish, sea_level, samples);
    if (sampled_points.size() < 2) {
        set_mesh(nullptr);
        return;
    }
    eng::Transform3D to_local = global_transform().affine_inverse();
    eng::SurfaceArrays a;
    for (size_t i = 0; i + 1 < sampled_points.size(); ++i) {
        glm::vec3 pa = to_local.xform(sampled_points[i]);
        glm::vec3 pb = to_local.xform(sampled_points[i + 1]);
        glm::vec3 dir = pb - pa;
        float len = glm::length(dir);
        // A repeated point has no direction, so a fixed one avoids dividing by zero.
        dir = len > 1e-6f ? dir / len : glm::vec3(0, 1, 0);
        // Both edges share one position; the side goes into uv.x as -1 or 1 and the segment's
        // direction into the normal, as the strip has no width of its own yet.
        auto vert = [&](const glm::vec3& p, float edge) {
            a.positions.push_back(p);
            a.normals.push_back(dir);
            a.uvs.push_back({edge, 0.0f});
            a.colors.push_back(glm::vec4(1.0f));
        };
        vert(pa, -1.0f);
        vert(pa, 1.0f);
        vert(pb, -1.0f);
        vert(pb, -1.0f);
        vert(pa, 1.0f);
        vert(pb, 1.0f);
    }
    auto mesh = std::make_shared<eng::Mesh>();
    mesh->name = "FishingLine";
    mesh->add_surface(std::move(a), material_, "fishing line");
    set_mesh(mesh);
}

glm::vec4 FishingLine::color_at(float night) {
    const float n = std::clamp(night, 0.0f, 1.0f);
    const glm::vec3 day(0.92f, 0.93f, 0.86f), dark(0.2f, 0.23f, 0.25f);
    return {glm::mix(day, dark, n), 0.85f - 0.3f * n};
}

void FishingLine::set_night(float night) {
    // night_ starts at -1, so a first call with 0 still gets through.
    if (night == night_) return;
    night_ = night;
    material_->set_param("line_color", color_at(night));
}

}  // namespace game
