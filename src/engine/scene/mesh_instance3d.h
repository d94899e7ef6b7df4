#pragma once
// Draws a Mesh: per-surface and whole-instance material overrides, shadow casting, morph
// weights, a fade for opaque meshes, per-instance shader uniforms.
#include <map>
#include <string>
#include <vector>

#include "engine/render/mesh.h"
#include "engine/scene/node3d.h"

namespace eng {

class MeshInstance3D : public VisualInstance3D {
  public:
    enum class ShadowCasting { OFF, ON, SHADOWS_ONLY };

    explicit MeshInstance3D(std::string name = "MeshInstance3D")
        : VisualInstance3D(std::move(name)) {}
    ~MeshInstance3D() override;

    const MeshRef& mesh() const { return mesh_; }
    void set_mesh(MeshRef m);

    // Per-surface override (null clears); the whole-instance override beats both.
    void set_surface_override_material(size_t surface, MaterialRef m);
    MaterialRef surface_override_material(size_t surface) const;
    MaterialRef material_override;
    // What a surface draws with: instance override, surface override, the mesh's own.
    MaterialRef active_material(size_t surface) const;

    ShadowCasting cast_shadow = ShadowCasting::ON;
    // Coarser stand-ins, in ascending distance: drawn (with their own materials, without
    // morphs) once the camera is at least `distance` metres away.
    struct Lod {
        MeshRef mesh;
        float distance = 0.0f;
    };
    std::vector<Lod> lods;
    float extra_cull_margin = 0.0f;
    bool use_custom_aabb = false;
    Aabb custom_aabb;
    // 0 = opaque as authored, 1 = invisible; above 0 an opaque mesh draws blended.
    float transparency = 0.0f;

    // Morph weights by target name; unknown names are ignored (returns false).
    bool set_blend_shape_value(const std::string& name, float weight);
    float blend_shape_value(const std::string& name) const;
    const std::vector<float>& blend_shape_weights() const { return weights_; }

    void set_instance_uniform(const std::string& name, UniformValue v) {
        instance_uniforms_[name] = std::move(v);
    }
    const std::map<std::string, UniformValue>& instance_uniforms() const {
        return instance_uniforms_;
    }

    Aabb aabb() const override;

    // Renderer side: a GPU copy with morph weights applied (rebuilt when weights change).
    Mesh::GpuSurface* morphed_surface(size_t surface);

  private:
    void release_morph_gpu();
    MeshRef mesh_;
    std::vector<MaterialRef> overrides_;
    std::vector<float> weights_;
    std::map<std::string, UniformValue> instance_uniforms_;
    std::vector<Mesh::GpuSurface> morph_gpu_;
    bool morph_dirty_ = true;
};

}  // namespace eng
