/*
 * Derives global transforms on demand by walking up the parents, so the local transform is the
 * only one stored and there is no cache to invalidate. Global setters convert back into the
 * parent's space before storing. Scale lives in the lengths of the basis columns, which is why the
 * rotation and scale setters take the basis apart and rebuild it.
 */
#include "engine/scene/node3d.h"

#include "engine/scene/sub_viewport.h"

namespace eng {

// Walked for every global transform: the kind says it without a dynamic_cast.
Node3D* Node3D::parent_3d() const {
    Node* p = parent();
    return p && p->is_node3d() ? static_cast<Node3D*>(p) : nullptr;
}

Transform3D Node3D::global_transform() const {
    if (top_level_) return xf_;
    Transform3D g = xf_;
    const Node3D* p = parent_3d();
    while (p) {
        // Each ancestor multiplies from the left: a node N under P under Q ends as Q * (P * N).
        g = p->xf_ * g;
        // A top-level ancestor still contributes its own transform, but nothing above it does.
        if (p->top_level_) break;
        p = p->parent_3d();
    }
    return g;
}

void Node3D::set_global_transform(const Transform3D& t) {
    Node3D* p = top_level_ ? nullptr : parent_3d();
    // Solves parent * local = t for the local transform.
    xf_ = p ? p->global_transform().inverse() * t : t;
}

void Node3D::set_global_position(const glm::vec3& pos) {
    Transform3D g = global_transform();
    g.origin = pos;
    set_global_transform(g);
}

glm::vec3 Node3D::rotation(EulerOrder order) const {
    return euler_from_basis(xf_.basis, order);
}

void Node3D::set_rotation(const glm::vec3& e, EulerOrder order) {
    // The scale has to be read before the basis is overwritten.
    glm::vec3 s = scale();
    glm::mat3 b = basis_from_euler(e, order);
    b[0] *= s.x;
    b[1] *= s.y;
    b[2] *= s.z;
    xf_.basis = b;
}

void Node3D::set_scale(const glm::vec3& s) {
    // Stripping the old scale first makes this a replacement: going from 2 to 3 gives 3, not 6.
    glm::mat3 b = orthonormalized(xf_.basis);
    b[0] *= s.x;
    b[1] *= s.y;
    b[2] *= s.z;
    xf_.basis = b;
}

void Node3D::rotate(const glm::vec3& axis, float angle) {
    glm::mat3 r = rotation_axis(axis, angle);
    xf_.basis = r * xf_.basis;
}

void Node3D::rotate_object_local(const glm::vec3& axis, float angle) {
    xf_.basis = xf_.basis * rotation_axis(axis, angle);
}

void Node3D::look_at(const glm::vec3& target, const glm::vec3& up) {
    Transform3D g = global_transform();
    look_at_from_position(g.origin, target, up);
}

void Node3D::look_at_from_position(const glm::vec3& pos, const glm::vec3& target,
                                   const glm::vec3& up) {
    glm::vec3 s = glm::abs(scale());
    Transform3D t = Transform3D::looking_at(pos, target, up);
    t.basis[0] *= s.x;
    t.basis[1] *= s.y;
    t.basis[2] *= s.z;
    set_global_transform(t);
}

bool Node3D::is_visible_in_tree() const {
    for (const Node* n = this; n; n = n->parent()) {
        auto* n3 = dynamic_cast<const Node3D*>(n);
        if (n3 && !n3->visible_) return false;
    }
    return true;
}

void Node3D::reparent(Node* new_parent, bool keep_global) {
    if (!new_parent || new_parent == parent() || !parent()) return;
    // Moving under itself or a descendant would close a loop in the tree.
    if (is_ancestor_of(new_parent) || new_parent == this) return;
    // Must be read before removal, while the old ancestors still count.
    Transform3D g = global_transform();
    std::unique_ptr<Node> self = parent()->remove_child(this);
    if (!self) return;
    new_parent->add_child(std::move(self));
    if (keep_global) set_global_transform(g);
}

void VisualInstance3D::set_layer(int index, bool on) {
    if (index < 1 || index > 20) return;
    // Layers 1 to 20 map to bits 0 to 19, so layer 3 is mask 4.
    uint32_t bit = 1u << (index - 1);
    layers_ = on ? (layers_ | bit) : (layers_ & ~bit);
}

Node* world_owner(const Node* n) {
    const Node* top = n;
    // The search starts at the parent, so a SubViewport passed as n is placed in the world around
    // it, not its own.
    for (const Node* p = n ? n->parent() : nullptr; p; p = p->parent()) {
        if (auto* vp = dynamic_cast<const SubViewport*>(p); vp && vp->own_world()) {
            return const_cast<Node*>(p);
        }
        top = p;
    }
    return const_cast<Node*>(top);
}

}  // namespace eng
