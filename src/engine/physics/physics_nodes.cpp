/*
 * Ties collision bodies to the scene tree. On entering, a body node finds its world, keeps a token
 * of that world's lifetime and builds a body from the shapes stored in the node; leaving removes
 * the body but keeps the shapes. Shapes, layer, mask and disabled flag live in the node, so the
 * body can be rebuilt from them at any time. Kinematic moves push the node's transform to the
 * body, let the world move it, then copy the position back.
 */
#include "engine/physics/physics_nodes.h"

#include "engine/core/log.h"
#include "engine/core/scene_tree.h"

namespace eng {

void PhysicsSpace::enter_tree() {
    if (tree()) world.attach(*tree());
}

// The search starts at the node itself, so a PhysicsSpace finds its own world and the nearest of
// nested spaces wins. The tree's service is asked only when no ancestor is one.
PhysicsWorld* PhysicsSpace::world_of(const Node* node) {
    for (const Node* n = node; n; n = n->parent()) {
        if (auto* space = dynamic_cast<const PhysicsSpace*>(n)) {
            return const_cast<PhysicsWorld*>(&space->world);
        }
    }
    if (node && node->tree()) {
        if (auto* space = node->tree()->service_as<PhysicsSpace>(SERVICE_NAME)) {
            return &space->world;
        }
    }
    return nullptr;
}

CollisionBody3D::~CollisionBody3D() {
    // The token expires with the world, so a node that outlives it does not touch the dangling
    // pointer.
    if (world_ && !world_life_.expired()) world_->remove_body(body_);
}

void CollisionBody3D::add_shape(const ConvexShape& shape, const Transform3D& local) {
    pieces_.push_back({shape, local.to_mat4()});
    rebuild();
}

void CollisionBody3D::set_triangles(std::vector<glm::vec3> positions,
                                    std::vector<uint32_t> indices) {
    mesh_positions_ = std::move(positions);
    mesh_indices_ = std::move(indices);
    rebuild();
}

void CollisionBody3D::clear_shapes() {
    pieces_.clear();
    mesh_positions_.clear();
    mesh_indices_.clear();
    rebuild();
}

void CollisionBody3D::set_collision_layer(uint32_t layer) {
    layer_ = layer;
    if (world_ && !world_life_.expired()) world_->set_layer(body_, layer);
}

void CollisionBody3D::set_collision_mask(uint32_t mask) {
    mask_ = mask;
    if (world_ && !world_life_.expired()) world_->set_mask(body_, mask);
}

// The flag is kept even without a body, and rebuild() applies it when one is made.
void CollisionBody3D::set_disabled(bool disabled) {
    disabled_ = disabled;
    if (world_ && !world_life_.expired() && body_) world_->set_enabled_deferred(body_, !disabled);
}

void CollisionBody3D::sync_transform() {
    if (world_ && !world_life_.expired() && body_) {
        world_->set_transform(body_, global_transform());
    }
}

// Does nothing outside a world; enter_tree() calls it again once there is one. The body gets a new
// id, so ids taken earlier must not be kept.
void CollisionBody3D::rebuild() {
    if (!world_ || world_life_.expired()) return;
    world_->remove_body(body_);
    // Without shapes neither branch below runs, and the id must then read as no body.
    body_ = {};
    BodyOptions o;
    o.owner = this;
    o.layer = layer_;
    o.mask = mask_;
    o.enabled = !disabled_;
    if (!mesh_positions_.empty()) {
        // The mesh wins: the convex pieces stay stored but are left out of the body.
        if (!pieces_.empty()) log_error("physics: %s mixes a mesh with convex pieces", path());
        body_ = world_->add_triangle_mesh(mesh_positions_, mesh_indices_, global_transform(), o);
    } else if (!pieces_.empty()) {
        body_ = world_->add_body(pieces_, global_transform(), o);
    }
}

void CollisionBody3D::enter_tree() {
    world_ = PhysicsSpace::world_of(this);
    if (!world_) {
        log_error("physics: %s has no PhysicsSpace to join", path());
        return;
    }
    // Must come before rebuild(), which gives up when the token is expired.
    world_life_ = world_->lifetime();
    rebuild();
}

void CollisionBody3D::exit_tree() {
    if (world_ && !world_life_.expired()) world_->remove_body(body_);
    body_ = {};
    world_ = nullptr;
    world_life_.reset();
}

void CollisionBody3D::physics_process(double) {
    if (follow_node) sync_transform();
}

// ---------------------------------------------------------------------------------------------

void KinematicBody3D::take_position() {
    // The body moves by translation only, so only the node's position changes.
    set_global_position(world()->position(body()));
}

Collision KinematicBody3D::move_and_collide(glm::vec3 motion, bool test_only) {
    if (!world() || !body()) {
        // Without a body nothing moves, so the whole motion is handed back as the remainder.
        Collision none;
        none.remainder = motion;
        return none;
    }
    // Takes in any change made to the node since the last move, which the body would otherwise not
    // start from.
    sync_transform();
    Collision c = world()->move_and_collide(body(), motion, test_only);
    if (!test_only) take_position();
    return c;
}

bool KinematicBody3D::test_move(const Transform3D& from, glm::vec3 motion, Collision* out) {
    if (!world() || !body()) return false;
    return world()->test_move(body(), from, motion, out);
}

SlideResult KinematicBody3D::move_and_slide(float dt, int max_slides) {
    if (!world() || !body()) return {velocity, {}, {}};
    sync_transform();
    SlideResult r = world()->move_and_slide(body(), velocity, dt, max_slides);
    // Fed back so that the next call starts from the velocity left after sliding.
    velocity = r.velocity;
    take_position();
    return r;
}

}  // namespace eng
