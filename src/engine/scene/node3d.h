#pragma once
// A node with a place in 3D space. A Node3D's transform is relative to its nearest
// ancestor that is a Node3D (none: relative to the world).
#include <string>

#include "engine/core/node.h"
#include "engine/scene/math3d.h"

namespace eng {

class VisualInstance3D;
class Light3D;

class Node3D : public Node {
  public:
    explicit Node3D(std::string name = "Node3D") : Node(std::move(name)) { set_kind(NodeKind::NODE3D); }

    const Transform3D& transform() const { return xf_; }
    void set_transform(const Transform3D& t) { xf_ = t; }
    Transform3D global_transform() const;
    void set_global_transform(const Transform3D& t);

    glm::vec3 position() const { return xf_.origin; }
    void set_position(const glm::vec3& p) { xf_.origin = p; }
    glm::vec3 global_position() const { return global_transform().origin; }
    void set_global_position(const glm::vec3& p);
    const glm::mat3& basis() const { return xf_.basis; }
    void set_basis(const glm::mat3& b) { xf_.basis = b; }
    // Euler angles (x = pitch, y = yaw, z = roll); setting keeps the scale.
    glm::vec3 rotation(EulerOrder order = EulerOrder::YXZ) const;
    void set_rotation(const glm::vec3& euler, EulerOrder order = EulerOrder::YXZ);
    glm::vec3 scale() const { return basis_scale(xf_.basis); }
    void set_scale(const glm::vec3& s);

    // Rotates about an axis given in the parent's space / in this node's own space.
    void rotate(const glm::vec3& axis, float angle);
    void rotate_object_local(const glm::vec3& axis, float angle);
    void translate_object_local(const glm::vec3& offset) { xf_.origin += xf_.basis * offset; }
    // Turns -z toward a global target point (keeps position and scale).
    void look_at(const glm::vec3& target, const glm::vec3& up = {0, 1, 0});
    void look_at_from_position(const glm::vec3& pos, const glm::vec3& target,
                               const glm::vec3& up = {0, 1, 0});

    bool visible() const { return visible_; }
    void set_visible(bool v) { visible_ = v; }
    void show() { visible_ = true; }
    void hide() { visible_ = false; }
    // False when this or any Node3D ancestor is hidden.
    bool is_visible_in_tree() const;

    // Ignores the parent's transform (global == local).
    bool top_level() const { return top_level_; }
    void set_top_level(bool t) { top_level_ = t; }

    Node3D* parent_3d() const;
    // Moves under another parent, keeping the global transform unless told otherwise.
    void reparent(Node* new_parent, bool keep_global_transform = true);

    // Cheap type dispatch for the renderer's tree walk.
    virtual VisualInstance3D* as_visual() { return nullptr; }
    virtual Light3D* as_light() { return nullptr; }

  private:
    Transform3D xf_;
    bool visible_ = true;
    bool top_level_ = false;
};

// A Node3D that the renderer draws: render layers and bounds.
class VisualInstance3D : public Node3D {
  public:
    static constexpr uint32_t ALL_LAYERS = (1u << 20) - 1;
    explicit VisualInstance3D(std::string name) : Node3D(std::move(name)) {}
    VisualInstance3D* as_visual() override { return this; }

    uint32_t layers() const { return layers_; }
    void set_layers(uint32_t mask) { layers_ = mask & ALL_LAYERS; }
    bool layer(int index) const {
        return index >= 1 && index <= 20 && (layers_ >> (index - 1)) & 1;
    }
    void set_layer(int index, bool on);

    // Bounds in local space.
    virtual Aabb aabb() const { return {}; }
    Aabb global_aabb() const { return global_transform().xform(aabb()); }

  private:
    uint32_t layers_ = 1;
};

// The node that owns the 3D world `n` draws in: the nearest SubViewport ancestor with a
// world of its own, else the topmost ancestor.
Node* world_owner(const Node* n);

}  // namespace eng
