#pragma once
// Many copies of one mesh in one draw: per-instance transform, colour and custom data,
// updated in place every step.
#include <memory>
#include <vector>

#include "engine/render/instance_buffer.h"
#include "engine/render/mesh.h"
#include "engine/scene/node3d.h"

namespace eng {

class MultiMesh {
  public:
    MeshRef mesh;
    bool use_colors = false;
    bool use_custom_data = false;

    void set_instance_count(size_t n);
    size_t instance_count() const { return data_.size(); }
    // -1 draws all.
    int visible_instance_count = -1;
    size_t drawn_count() const;

    void set_instance_transform(size_t i, const Transform3D& t);
    Transform3D instance_transform(size_t i) const { return data_.at(i).transform(); }
    void set_instance_color(size_t i, const glm::vec4& c);
    glm::vec4 instance_color(size_t i) const { return data_.at(i).color; }
    void set_instance_custom_data(size_t i, const glm::vec4& c);
    glm::vec4 instance_custom_data(size_t i) const { return data_.at(i).custom; }

    Aabb aabb() const;  // of every drawn instance's mesh bounds
    const std::vector<InstanceData>& data() const { return data_; }
    // Uploads if changed since the last call.
    InstanceBuffer& gpu();

  private:
    std::vector<InstanceData> data_;
    InstanceBuffer buffer_;
    bool dirty_ = true;
    mutable bool aabb_dirty_ = true;
    mutable Aabb aabb_;
};
using MultiMeshRef = std::shared_ptr<MultiMesh>;

class MultiMeshInstance3D : public VisualInstance3D {
  public:
    explicit MultiMeshInstance3D(std::string name = "MultiMeshInstance3D")
        : VisualInstance3D(std::move(name)) {}
    MultiMeshRef multimesh;
    MaterialRef material_override;
    bool cast_shadow = true;
    Aabb aabb() const override { return multimesh ? multimesh->aabb() : Aabb{}; }
};

}  // namespace eng
