/*
 * Rebuilds the struck object for the wreck film as mesh copies under film.obstacle, and chooses
 * where the close shot's camera stands. build() goes from the contact's collider to a source root,
 * filters the meshes beneath it, and carries their world poses into the obstacle's space through
 * film.world_to_shot. Materials pass through flat_material() on the way, and boxes made from
 * collision shapes fill in when no mesh was copied. camera_offset() goes the opposite way, taking
 * shot-space points back into the world to cast rays there, so both need world_to_shot set
 * beforehand.
 */
#include "rescue/wreck_obstacle_snapshot.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/physics_nodes.h"
#include "engine/physics/physics_world.h"
#include "engine/scene/mesh_instance3d.h"
#include "engine/scene/node3d.h"
#include "rescue/shipwreck_film.h"
#include "trade/sea_merchant.h"
#include "trade/sea_trade.h"
#include "world/world.h"
#include "world/world_curve.h"

namespace game::WreckObstacleSnapshot {

namespace {

// A node counts as holding itself, and a null n gives false.
bool holds(const eng::Node* root, const eng::Node* n) {
    for (; n; n = n->parent())
        if (n == root) return true;
    return false;
}

// The horizontal distance from p to a box's x-z rectangle.
float flat_distance(const eng::Aabb& box, const glm::vec3& p) {
    // Inside the box's span the zero wins; outside it one difference is positive. A box from x 10
    // to 20 gives 6 for p.x = 4, 0 for 15 and 5 for 25.
    const float dx = std::max({box.position.x - p.x, 0.0f, p.x - box.end().x});
    const float dz = std::max({box.position.z - p.z, 0.0f, p.z - box.end().z});
    return std::sqrt(dx * dx + dz * dz);
}

}  // namespace

eng::Node* source_root(World& world, eng::Node* collider) {
    if (!collider) return nullptr;
    // The climb at the end accepts whatever collider it is given, so the narrower owners have to
    // be tried before it.
    if (const SeaTrade* trade = world.component<SeaTrade>()) {
        const eng::Node* body = trade->merchant ? trade->merchant->body : nullptr;
        if (body && holds(body, collider)) return const_cast<eng::Node*>(body);
        for (eng::Node3D* post : trade->shop_nodes)
            if (post && holds(post, collider)) return post;
    }
    for (const char* name : {"Harbor", "Regions"}) {
        eng::Node* n = world.find_child(name, false);
        if (!n) continue;
        // The harbor is taken whole, but under Regions just the child holding the collider is
        // returned, which keeps its sibling regions out of the copy.
        if (std::string_view(name) == "Harbor") {
            if (holds(n, collider)) return n;
            continue;
        }
        for (const auto& region : n->children())
            if (holds(region.get(), collider)) return region.get();
    }
    // Otherwise the piece that holds the collider just below the world (or a lighthouse).
    const eng::Node* lights = nullptr;
    if (const ImpactHandler* impact = world.component<ImpactHandler>(); impact && impact->landmarks.lighthouses)
        lights = impact->landmarks.lighthouses();
    eng::Node* n = collider;
    // Stopping one level below the lighthouses' container returns a single lighthouse, not the
    // group. A collider outside the world ends at its topmost ancestor.
    while (n->parent() && n->parent() != &world) {
        if (lights && n->parent() == lights) return n;
        n = n->parent();
    }
    return n;
}

eng::MaterialRef flat_material(World& world, const eng::MaterialRef& material) {
    const WorldCurve* curve = world.component<WorldCurve>();
    auto* standard = dynamic_cast<eng::StandardMaterial*>(material.get());
    if (!curve || !standard || !standard->curved) return material;
    // A curved material that is not in the converted list is returned as it is, still curved and
    // still shared with the world.
    for (const auto& [flat, curved] : curve->converted)
        if (curved.get() == standard) {
            // The bend undone on a copy: the stage is a flat world of its own.
            auto copy = std::static_pointer_cast<eng::StandardMaterial>(standard->duplicate());
            copy->curved = false;
            return copy;
        }
    return material;
}

bool build(ShipwreckFilm& film, World& world) {
    if (!film.contact.has_collider || !film.obstacle) return false;
    eng::Node* collider = film.contact.collider.get();
    if (!collider) return false;
    eng::Node* root = source_root(world, collider);
    if (!root) return false;
    const glm::vec3 reference =
        !film.contact.empty ? film.contact.point : (world.boat ? world.boat->global_position() : glm::vec3(0.0f));
    // Multiplying this by a source's global transform gives the copy's local transform, so the
    // obstacle must already be placed when it is computed.
    const eng::Transform3D into = film.obstacle->transform().affine_inverse() * film.world_to_shot;
    std::vector<eng::Node*> candidates{root};
    for (eng::Node* n : root->find_children("*")) candidates.push_back(n);
    bool added = false;
    for (eng::Node* n : candidates) {
        auto* src = dynamic_cast<eng::MeshInstance3D*>(n);
        if (!src || !src->mesh()) continue;
        if (src->name().rfind("StaticIslandBatch", 0) == 0) continue;
        // A hidden mesh still qualifies when it carries the batched_scenery flag.
        if (!src->is_visible_in_tree() && !src->get_meta_as<bool>("batched_scenery", false)) continue;
        // Meshes above or below the collider in the tree skip the range test, so a large struck
        // object is kept even when its box lies far from the contact point.
        const bool struck = holds(src, collider) || holds(collider, src);
        if (!struck && flat_distance(src->global_aabb(), reference) > NEAR_RANGE) continue;
        auto* copy = film.obstacle->add_child<eng::MeshInstance3D>(std::string(src->name()));
        copy->set_mesh(src->mesh());
        copy->set_transform(into * src->global_transform());
        copy->cast_shadow = src->cast_shadow;
        copy->transparency = src->transparency;
        if (src->material_override) copy->material_override = flat_material(world, src->material_override);
        // Surface overrides are set on the copy, so the shared mesh and its own materials stay
        // untouched.
        for (size_t i = 0; i < src->mesh()->surface_count(); ++i)
            copy->set_surface_override_material(i, flat_material(world, src->active_material(i)));
        copy->set_meta("source_path", src->path());
        added = true;
    }
    if (added) return true;
    // Nothing drawn to copy: the struck object's box-shaped collision stands in for it.
    std::vector<eng::Node*> below{collider};
    for (eng::Node* n : collider->find_children("*")) below.push_back(n);
    for (eng::Node* n : below) {
        auto* body = dynamic_cast<eng::CollisionBody3D*>(n);
        if (!body) continue;
        for (const eng::ShapePiece& piece : body->shapes()) {
            if (piece.shape.type != eng::ConvexShape::Type::BOX) continue;
            const eng::Transform3D pose = body->global_transform() * eng::Transform3D(piece.local);
            // Half extents are doubled into a full size: (1, 0.5, 2) becomes a box of 2 by 1 by 4.
            eng::MeshInstance3D* b = film.box(film.obstacle, piece.shape.half_extents * 2.0f, glm::vec3(0.0f), "#778075");
            b->set_name("StruckShape");
            b->set_transform(into * pose);
            added = true;
        }
    }
    return added;
}

glm::vec3 camera_offset(ShipwreckFilm& film, World& world) {
    const float k = float(film.framing_scale);
    const glm::vec3 candidates[5] = {{17, 10, 10}, {-17, 10, 10}, {8, 10, 18}, {-8, 10, 18}, {0, 10, 20}};
    eng::PhysicsWorld* physics = world.boat ? world.boat->world() : nullptr;
    if (!physics) return candidates[0] * k;
    eng::QueryFilter filter;
    filter.exclude.push_back(world.boat->body());
    // Eye and aim points are in shot space, while the collision to test against is in world space.
    const eng::Transform3D back = film.world_to_shot.affine_inverse();
    const glm::mat3 turn = eng::rotation_y(float(film.heading));
    const float bow = float(film.bow);
    const glm::vec3 aims[3] = {turn * glm::vec3(0, 1, 0), turn * glm::vec3(0, 1, -0.65f * bow),
                               turn * glm::vec3(0, 1, 0.5f * bow)};
    int best = -1, best_clear = -1;
    for (int c = 0; c < 5; ++c) {
        const glm::vec3 eye = film.impact_target + candidates[c] * k;
        int clear = 0;
        for (const glm::vec3& aim : aims)
            if (!physics->intersect_ray(back.xform(eye), back.xform(aim), filter)) ++clear;
        // A tie keeps the earlier candidate, so the list order is also the order of preference.
        // With clear counts 1, 2, 2, 0, 1 the second offset is chosen.
        if (clear > best_clear) {
            best_clear = clear;
            best = c;
        }
        if (clear == 3) break;
    }
    return candidates[std::max(0, best)] * k;
}

}  // namespace game::WreckObstacleSnapshot
