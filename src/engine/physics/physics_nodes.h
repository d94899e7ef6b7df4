#pragma once
// Collision bodies as scene nodes. A body node joins the PhysicsWorld of the nearest
// PhysicsSpace above it (or the tree's service of that name) when it enters the tree and leaves
// it on exit; contacts report the body node itself, so tags such as `impact_kind` go on it.
#include <string>
#include <vector>

#include "engine/physics/physics_world.h"
#include "engine/scene/node3d.h"

namespace eng {

// Owns a collision world for the bodies under it; flushes deferred changes at the end of frames.
class PhysicsSpace : public Node {
  public:
    static constexpr const char* SERVICE_NAME = "PhysicsSpace";
    explicit PhysicsSpace(std::string name = "PhysicsSpace") : Node(std::move(name)) {}
    PhysicsWorld world;
    void enter_tree() override;

    // The world a node's bodies belong to, or null.
    static PhysicsWorld* world_of(const Node* node);
};

class CollisionBody3D : public Node3D {
  public:
    explicit CollisionBody3D(std::string name = "CollisionBody3D") : Node3D(std::move(name)) {}
    ~CollisionBody3D() override;

    // Pieces set before the body joins its world; changing them afterwards rebuilds the body.
    void add_shape(const ConvexShape& shape, const Transform3D& local = {});
    void set_triangles(std::vector<glm::vec3> positions, std::vector<uint32_t> indices);
    void clear_shapes();
    const std::vector<ShapePiece>& shapes() const { return pieces_; }

    uint32_t collision_layer() const { return layer_; }
    uint32_t collision_mask() const { return mask_; }
    void set_collision_layer(uint32_t layer);
    void set_collision_mask(uint32_t mask);
    // Disabling takes effect at the end of the frame.
    void set_disabled(bool disabled);
    bool disabled() const { return disabled_; }

    // Pushes the node's global transform to its body each fixed step (for bodies that code
    // moves through the node); otherwise call sync_transform() after moving it.
    bool follow_node = false;
    void sync_transform();

    BodyId body() const { return body_; }
    // Null once the world has gone (a freed space service), so moves cannot reach it.
    PhysicsWorld* world() const { return world_life_.expired() ? nullptr : world_; }

    void enter_tree() override;
    void exit_tree() override;
    void physics_process(double dt) override;

  protected:
    void rebuild();

  private:
    std::vector<ShapePiece> pieces_;
    std::vector<glm::vec3> mesh_positions_;
    std::vector<uint32_t> mesh_indices_;
    uint32_t layer_ = 1;
    uint32_t mask_ = 1;
    bool disabled_ = false;
    PhysicsWorld* world_ = nullptr;
    std::weak_ptr<void> world_life_;
    BodyId body_;
};

// A body that code moves, stopping at or sliding along what it meets. Its node follows the moves.
class KinematicBody3D : public CollisionBody3D {
  public:
    explicit KinematicBody3D(std::string name = "KinematicBody3D")
        : CollisionBody3D(std::move(name)) {}

    glm::vec3 velocity{0.0f};

    Collision move_and_collide(glm::vec3 motion, bool test_only = false);
    bool test_move(const Transform3D& from, glm::vec3 motion, Collision* out = nullptr);
    // Moves by `velocity` × dt and slides; `velocity` keeps what is left of it.
    SlideResult move_and_slide(float dt, int max_slides = 4);

  private:
    void take_position();
};

}  // namespace eng
