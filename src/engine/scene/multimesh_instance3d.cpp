/*
 * Keeps per-instance data on the CPU and puts off two derived results, the GPU buffer and the
 * merged bounds, until they are asked for. A transform or count change outdates both, while a
 * colour or custom value outdates only the buffer.
 */
#include "engine/scene/multimesh_instance3d.h"

#include <algorithm>

namespace eng {

void MultiMesh::set_instance_count(size_t n) {
    InstanceData d;
    d.set_transform(Transform3D{});
    // Only added slots receive the identity transform; existing instances keep their data.
    data_.resize(n, d);
    dirty_ = aabb_dirty_ = true;
}

size_t MultiMesh::drawn_count() const {
    if (visible_instance_count < 0) return data_.size();
    return std::min(data_.size(), size_t(visible_instance_count));
}

void MultiMesh::set_instance_transform(size_t i, const Transform3D& t) {
    data_.at(i).set_transform(t);
    dirty_ = aabb_dirty_ = true;
}

void MultiMesh::set_instance_color(size_t i, const glm::vec4& c) {
    data_.at(i).color = c;
    dirty_ = true;
}

void MultiMesh::set_instance_custom_data(size_t i, const glm::vec4& c) {
    data_.at(i).custom = c;
    dirty_ = true;
}

Aabb MultiMesh::aabb() const {
    if (aabb_dirty_) {
        Aabb local = mesh ? mesh->aabb() : Aabb{};
        size_t n = drawn_count();
        for (size_t i = 0; i < n; ++i) {
            Aabb b = data_[i].transform().xform(local);
            // The first box replaces the stale cached one, since merging with it would keep old
            // bounds alive.
            aabb_ = i == 0 ? b : aabb_.merged(b);
        }
        if (n == 0) aabb_ = {};
        aabb_dirty_ = false;
    }
    return aabb_;
}

InstanceBuffer& MultiMesh::gpu() {
    if (dirty_ || buffer_.count() != data_.size()) {
        buffer_.upload(data_.data(), data_.size());
        dirty_ = false;
    }
    return buffer_;
}

}  // namespace eng
