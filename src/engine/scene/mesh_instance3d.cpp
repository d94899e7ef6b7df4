/*
 * Resolves what a mesh instance draws with and keeps its own GPU copies of the surfaces for use
 * while a morph weight is non-zero. Weight changes only raise a dirty flag; blending and upload
 * wait until morphed_surface asks for a surface. Replacing the mesh zeroes the weights and drops
 * the copies, because both are sized to the mesh they came from.
 */
#include "engine/scene/mesh_instance3d.h"

namespace eng {

MeshInstance3D::~MeshInstance3D() {
    release_morph_gpu();
}

void MeshInstance3D::set_mesh(MeshRef m) {
    mesh_ = std::move(m);
    weights_.assign(mesh_ ? mesh_->morph_targets().size() : 0, 0.0f);
    release_morph_gpu();
}

void MeshInstance3D::set_surface_override_material(size_t s, MaterialRef m) {
    if (overrides_.size() <= s) overrides_.resize(s + 1);
    overrides_[s] = std::move(m);
}

MaterialRef MeshInstance3D::surface_override_material(size_t s) const {
    return s < overrides_.size() ? overrides_[s] : nullptr;
}

MaterialRef MeshInstance3D::active_material(size_t s) const {
    if (material_override) return material_override;
    if (s < overrides_.size() && overrides_[s]) return overrides_[s];
    return mesh_ && s < mesh_->surface_count() ? mesh_->surface_material(s) : nullptr;
}

bool MeshInstance3D::set_blend_shape_value(const std::string& name, float w) {
    if (!mesh_) return false;
    int i = mesh_->find_morph_target(name);
    if (i < 0) return false;
    if (weights_.size() != mesh_->morph_targets().size())
        weights_.resize(mesh_->morph_targets().size(), 0.0f);
    // Setting the value already held leaves the flag alone, so repeated calls cause no rebuild.
    if (weights_[i] != w) {
        weights_[i] = w;
        morph_dirty_ = true;
    }
    return true;
}

float MeshInstance3D::blend_shape_value(const std::string& name) const {
    if (!mesh_) return 0.0f;
    int i = mesh_->find_morph_target(name);
    return i >= 0 && size_t(i) < weights_.size() ? weights_[i] : 0.0f;
}

Aabb MeshInstance3D::aabb() const {
    Aabb b = use_custom_aabb ? custom_aabb : (mesh_ ? mesh_->aabb() : Aabb{});
    return extra_cull_margin > 0 ? b.grown(extra_cull_margin) : b;
}

Mesh::GpuSurface* MeshInstance3D::morphed_surface(size_t s) {
    if (!mesh_) return nullptr;
    bool any = false;
    for (float w : weights_) any = any || w != 0.0f;
    if (!any) return nullptr;
    if (morph_gpu_.size() != mesh_->surface_count()) {
        release_morph_gpu();
        morph_gpu_.resize(mesh_->surface_count());
        morph_dirty_ = true;
    }
    if (morph_dirty_) {
        // The one flag is fanned out per surface because a call rebuilds only surface s; the
        // others stay marked until they are requested themselves.
        for (auto& g : morph_gpu_) g.dirty = true;
        morph_dirty_ = false;
    }
    Mesh::GpuSurface& g = morph_gpu_[s];
    // A copy whose gen fails gl_owns is rebuilt even if no weight changed.
    if (g.dirty || (g.vao && !gl_owns(g.gen))) {
        std::vector<glm::vec3> pos, nrm;
        mesh_->blended(s, weights_, pos, nrm);
        upload_surface(g, pos, nrm, mesh_->surface_arrays(s));
    }
    return &g;
}

void MeshInstance3D::release_morph_gpu() {
    // Handles that fail gl_owns are forgotten without any GL delete call.
    for (auto& g : morph_gpu_)
        if (g.vao && gl_owns(g.gen)) {
            glDeleteVertexArrays(1, &g.vao);
            glDeleteBuffers(1, &g.vbo);
            glDeleteBuffers(1, &g.ibo);
        }
    morph_gpu_.clear();
}

}  // namespace eng
