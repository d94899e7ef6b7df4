#pragma once
// Collision for the game, on Bullet's collision module: static meshes, boxes and convex hulls that
// carry their owning node, kinematic moves that stop at the first contact or slide, and ray,
// overlap and sweep queries filtered by layers. There is no dynamics: nothing moves unless code
// moves it. Everything works headless.
//
// Layers and masks: a body sits in the layers of `layer` and, when it moves, meets the bodies whose
// layer shares a bit with its `mask`. Queries take a mask of their own.
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "engine/core/node.h"
#include "engine/scene/math3d.h"

class btCollisionWorld;

namespace eng {

class SceneTree;
class Mesh;
class MeshInstance3D;

struct BodyId {
    uint32_t value = 0;
    explicit operator bool() const { return value != 0; }
    auto operator<=>(const BodyId&) const = default;
};

// A convex shape, in its own frame (centred on its origin; a capsule stands along y).
struct ConvexShape {
    enum class Type { SPHERE, BOX, CAPSULE, HULL };
    Type type = Type::SPHERE;
    float radius = 0.5f;            // SPHERE, CAPSULE
    float height = 0.0f;            // CAPSULE: length of the straight part
    glm::vec3 half_extents{0.5f};   // BOX
    std::vector<glm::vec3> points;  // HULL

    static ConvexShape sphere(float radius);
    static ConvexShape box(glm::vec3 half_extents);
    static ConvexShape capsule(float radius, float height);
    static ConvexShape hull(std::vector<glm::vec3> points);
};

// One convex piece of a body, placed in the body's frame.
struct ShapePiece {
    ConvexShape shape;
    glm::mat4 local{1.0f};
};

struct BodyOptions {
    Node* owner = nullptr;  // the node a contact reports; read through a weak reference
    uint32_t layer = 1;
    uint32_t mask = 1;
    bool enabled = true;
};

struct QueryFilter {
    uint32_t mask = 0xFFFFFFFFu;
    std::vector<BodyId> exclude;
};

// A contact of a move or a sweep.
struct Collision {
    bool hit = false;
    glm::vec3 point{0.0f};   // on the body that was hit, world space
    glm::vec3 normal{0.0f};  // unit, from the body that was hit towards the mover
    BodyId body;
    WeakRef<Node> collider;     // the owner of `body`; null when it had none or is gone
    glm::vec3 travel{0.0f};     // how far the mover went
    glm::vec3 remainder{0.0f};  // the part of the motion it did not make
    explicit operator bool() const { return hit; }
};

struct RayHit {
    bool hit = false;
    glm::vec3 point{0.0f};
    glm::vec3 normal{0.0f};  // facing the ray's start
    float fraction = 1.0f;   // along from..to
    BodyId body;
    WeakRef<Node> collider;
    explicit operator bool() const { return hit; }
};

struct Overlap {
    BodyId body;
    WeakRef<Node> collider;
};

// How far a shape can sweep: `safe` is the largest fraction of the motion free of contact,
// `unsafe` the smallest that touches. Both are 1 when nothing is in the way and 0 when the shape
// already overlaps something at the start.
struct MotionCast {
    float safe = 1.0f;
    float unsafe = 1.0f;
    Collision contact;  // the first contact, when there is one
};

struct SlideResult {
    glm::vec3 velocity{0.0f};  // what is left of the velocity after sliding
    std::vector<Collision> collisions;
    glm::vec3 travel{0.0f};
};

class PhysicsWorld {
  public:
    // Kept between a moving body and what it stops at, so the next move does not start touching.
    static constexpr float SAFE_MARGIN = 0.001f;

    PhysicsWorld();
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // --- bodies --------------------------------------------------------------------------
    // `transform` may carry scale: convex pieces are scaled, meshes have it baked in; the body's
    // own transform is always the rigid part. Each returns an empty id (and logs) on bad input.
    BodyId add_body(std::vector<ShapePiece> parts, const glm::mat4& transform,
                    const BodyOptions& options = {});
    BodyId add_box(glm::vec3 half_extents, const glm::mat4& transform,
                   const BodyOptions& options = {});
    BodyId add_sphere(float radius, const glm::mat4& transform, const BodyOptions& options = {});
    BodyId add_convex_hull(std::span<const glm::vec3> points, const glm::mat4& transform,
                           const BodyOptions& options = {});
    // A static triangle mesh from plain arrays (three indices a triangle; no indices: the
    // positions are a triangle list). Degenerate triangles are dropped; a mesh with none left is
    // refused.
    BodyId add_triangle_mesh(std::span<const glm::vec3> positions,
                             std::span<const uint32_t> indices, const glm::mat4& transform,
                             const BodyOptions& options = {});
    // Every triangle of every surface of a render mesh.
    BodyId add_mesh(const Mesh& mesh, const Transform3D& transform,
                    const BodyOptions& options = {});
    // A mesh instance's mesh where it stands now; the instance owns the body unless the options
    // name another owner.
    BodyId add_mesh_instance(const MeshInstance3D& instance, BodyOptions options = {});

    // The same with the scene's transform type.
    BodyId add_body(std::vector<ShapePiece> parts, const Transform3D& transform,
                    const BodyOptions& options = {}) {
        return add_body(std::move(parts), transform.to_mat4(), options);
    }
    BodyId add_box(glm::vec3 half_extents, const Transform3D& transform,
                   const BodyOptions& options = {}) {
        return add_box(half_extents, transform.to_mat4(), options);
    }
    BodyId add_triangle_mesh(std::span<const glm::vec3> positions,
                             std::span<const uint32_t> indices, const Transform3D& transform,
                             const BodyOptions& options = {}) {
        return add_triangle_mesh(positions, indices, transform.to_mat4(), options);
    }

    void remove_body(BodyId id);
    bool has_body(BodyId id) const;
    size_t body_count() const;

    // Moves a body; its bounds follow at once, so the next query sees it where it is.
    void set_transform(BodyId id, const glm::mat4& transform);
    void set_position(BodyId id, glm::vec3 position);
    void set_transform(BodyId id, const Transform3D& transform) {
        set_transform(id, transform.to_mat4());
    }
    glm::mat4 transform(BodyId id) const;
    Transform3D transform3d(BodyId id) const { return Transform3D(transform(id)); }
    glm::vec3 position(BodyId id) const;

    void set_layer(BodyId id, uint32_t layer);
    void set_mask(BodyId id, uint32_t mask);
    uint32_t layer(BodyId id) const;
    uint32_t mask(BodyId id) const;
    Node* owner(BodyId id) const;  // null when it had none or it is gone
    // Every body whose owner is `node` (a node may own several).
    std::vector<BodyId> bodies_of(const Node* node) const;

    // A disabled body takes part in nothing.
    void set_enabled(BodyId id, bool enabled);
    // Applied by flush_deferred(), which runs at the end of the frame once attach()ed to a tree.
    void set_enabled_deferred(BodyId id, bool enabled);
    bool is_enabled(BodyId id) const;
    void flush_deferred();
    void attach(SceneTree& tree);

    // --- kinematic moves -----------------------------------------------------------------
    // Moves a body of convex pieces along `motion` until its first contact, which it reports.
    // A body that starts overlapping something is pushed out of it first.
    Collision move_and_collide(BodyId id, glm::vec3 motion, bool test_only = false);
    // Whether the body, placed at `from`, would touch something moving along `motion`. The body
    // itself stays where it is.
    bool test_move(BodyId id, const glm::mat4& from, glm::vec3 motion, Collision* out = nullptr);
    bool test_move(BodyId id, const Transform3D& from, glm::vec3 motion, Collision* out = nullptr) {
        return test_move(id, from.to_mat4(), motion, out);
    }
    // Moves by velocity × dt, sliding along what it meets, at most `max_slides` contacts.
    SlideResult move_and_slide(BodyId id, glm::vec3 velocity, float dt, int max_slides = 4);

    // --- queries -------------------------------------------------------------------------
    RayHit intersect_ray(glm::vec3 from, glm::vec3 to, const QueryFilter& filter = {}) const;
    // Bodies overlapping the shape, at most `max_results`, each once.
    std::vector<Overlap> intersect_shape(const ConvexShape& shape, const glm::mat4& transform,
                                         const QueryFilter& filter = {},
                                         size_t max_results = 32) const;
    MotionCast cast_motion(const ConvexShape& shape, const glm::mat4& transform, glm::vec3 motion,
                           const QueryFilter& filter = {}) const;
    // The same questions with a body's own pieces at its current place; the body is excluded.
    std::vector<Overlap> intersect_body(BodyId id, const QueryFilter& filter,
                                        size_t max_results = 32) const;

    btCollisionWorld* bullet_world() const;
    // Expires with the world (for handles that may outlive it).
    std::weak_ptr<void> lifetime() const { return life_; }

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    std::shared_ptr<int> life_ = std::make_shared<int>(0);
};

// Removes its body when it goes, unless the world went first.
class ScopedBody {
  public:
    ScopedBody() = default;
    ScopedBody(PhysicsWorld& world, BodyId id);
    ~ScopedBody();
    ScopedBody(ScopedBody&& o) noexcept;
    ScopedBody& operator=(ScopedBody&& o) noexcept;
    ScopedBody(const ScopedBody&) = delete;
    ScopedBody& operator=(const ScopedBody&) = delete;
    BodyId id() const { return id_; }
    PhysicsWorld* world() const;
    void reset();

  private:
    friend class PhysicsWorld;
    PhysicsWorld* world_ = nullptr;
    std::weak_ptr<void> life_;
    BodyId id_;
};

}  // namespace eng
