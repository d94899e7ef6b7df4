/*
 * Bends the world around the boat by squared distance past a flat middle. Setup swaps the flat sea
 * sheet for a disc, then walks the world's children, giving meshes curved material copies and
 * listing lights; nodes added later wait in a queue. Each rendered frame publishes the boat's
 * position, places the sea, describes it to the environment as ground, drains the queue, copies
 * changed glow to the curved materials and re-places lights. Materials and lights use the same
 * strength and flat radius, so a lamp sinks with the mesh beside it.
 */
#include "world/world_curve.h"

#include <algorithm>
#include <cmath>

#include "engine/core/format.h"
#include "engine/core/scene_tree.h"
#include "engine/physics/physics_nodes.h"
#include "engine/render/environment.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/scene/light3d.h"
#include "engine/scene/mesh_instance3d.h"
#include "engine/scene/sub_viewport.h"
#include "engine/ui/control.h"
#include "world/world.h"

namespace game {

namespace {

bool is_light(const eng::Node* n) {
    return dynamic_cast<const eng::OmniLight3D*>(n) || dynamic_cast<const eng::SpotLight3D*>(n);
}

}  // namespace

std::vector<float> WorldCurve::sea_ring_radii() {
    // Two rings over the flat middle (its detail is in the fragment stage), then rings that
    // widen slowly outward: about 6 m apart past the flat edge, 18 m at the disc's rim.
    std::vector<float> r = {0.0f, FLAT_RADIUS * 0.5f, FLAT_RADIUS};
    // The power 1.25 makes the steps grow: the first ring past the edge lies at about 66.5 m, and
    // the last step, at j = 26, lands exactly on 440 m. With the three inner radii that makes 29
    // entries.
    for (int j = 1; j <= SEA_RINGS; ++j)
        r.push_back(FLAT_RADIUS +
                    (SEA_RADIUS - FLAT_RADIUS) * std::pow(float(j) / float(SEA_RINGS), 1.25f));
    return r;
}

// Builds one centre vertex and 28 rings of 96, 2689 vertices in all, then a fan around the centre
// and two triangles per cell between neighbouring rings.
eng::SurfaceArrays WorldCurve::sea_disc() {
    const std::vector<float> radii = sea_ring_radii();
    eng::SurfaceArrays a;
    auto vertex = [&](glm::vec3 p) {
        a.positions.push_back(p);
        a.normals.push_back({0.0f, 1.0f, 0.0f});
        a.uvs.push_back({0.5f + p.x / (2.0f * SEA_RADIUS), 0.5f + p.z / (2.0f * SEA_RADIUS)});
        a.colors.push_back({1.0f, 1.0f, 1.0f, 1.0f});
    };
    // Counter-clockwise seen from above, so the sea's front faces the sky.
    auto triangle = [&](uint32_t i, uint32_t j, uint32_t k) {
        // The sign of the normal's y decides the winding, so callers may pass corners in either
        // order.
        const glm::vec3 n = glm::cross(a.positions[j] - a.positions[i], a.positions[k] - a.positions[i]);
        if (n.y >= 0.0f) a.indices.insert(a.indices.end(), {i, j, k});
        else a.indices.insert(a.indices.end(), {i, k, j});
    };
    vertex(glm::vec3(0.0f));
    const int n = SEA_SEGMENTS;
    for (size_t ring = 1; ring < radii.size(); ++ring)
        for (int s = 0; s < n; ++s) {
            const float t = 6.2831853f * float(s) / float(n);
            vertex({radii[ring] * std::cos(t), 0.0f, radii[ring] * std::sin(t)});
        }
    // Vertex 0 is the centre, so ring 1 starts at 1 and ring 2 at 97. The modulo closes the
    // circle: at(1, 96) is at(1, 0), with no doubled seam vertex.
    auto at = [n](size_t ring, int s) { return uint32_t(1 + (ring - 1) * size_t(n) + size_t(s % n)); };
    for (int s = 0; s < n; ++s) triangle(0, at(1, s), at(1, s + 1));
    for (size_t ring = 1; ring + 1 < radii.size(); ++ring)
        for (int s = 0; s < n; ++s) {
            triangle(at(ring, s), at(ring + 1, s), at(ring, s + 1));
            triangle(at(ring, s + 1), at(ring + 1, s), at(ring + 1, s + 1));
        }
    return a;
}

WorldCurve::WorldCurve() : eng::Node("WorldCurve") {}

WorldCurve::~WorldCurve() {
    if (added_conn_ && tree()) tree()->node_added.disconnect(added_conn_);
}

float WorldCurve::surface_height(const glm::vec3& point, const glm::vec3& origin) {
    // Height is ignored, and the clamp keeps the drop at zero inside the flat radius. At 160 m, d
    // is 100 and the result is -12 m.
    const float d = std::max(0.0f, glm::length(glm::vec2(point.x - origin.x, point.z - origin.z)) -
                                       FLAT_RADIUS);
    return -d * d * STRENGTH;
}

void WorldCurve::update_ground() {
    if (!host->environment) return;
    eng::Environment::CurvedGround& g = host->environment->curved_ground;
    // Switched off first, so each early return below leaves the ground disabled rather than
    // holding last frame's values.
    g.enabled = false;
    if (!ocean) ocean = dynamic_cast<eng::MeshInstance3D*>(host->find_child("Ocean", false));
    const eng::MeshInstance3D* sea = ocean.get();
    if (!sea || !sea->visible() || !sea->mesh() || !host->water) return;
    const auto* k = host->water->param("curve_strength");
    const auto* r = host->water->param("curve_flat_radius");
    const float* kf = k ? std::get_if<float>(k) : nullptr;
    const float* rf = r ? std::get_if<float>(r) : nullptr;
    if (!kf || !rf || *kf <= 0.0f) return;
    const eng::Aabb box = sea->global_transform().xform(sea->mesh()->aabb());
    const glm::vec3 o = host->boat_position();
    g.enabled = true;
    g.origin = o;
    // The sheet is coarse toward its edge: its flat cells sag under the true bend by up to a
    // couple of metres, so the ground counts from a little lower.
    g.surface_y = box.end().y - GROUND_SLACK;
    g.flat_radius = *rf;
    g.k = *kf;
    // Distance from the boat to the nearest side of the sea's box, so a circle of this radius
    // around the boat stays inside the box.
    g.extent = std::min({o.x - box.position.x, box.end().x - o.x, o.z - box.position.z,
                         box.end().z - o.z});
}

std::string WorldCurve::variant_key(const eng::StandardMaterial& flat) {
    const bool cloud = flat.name == "solid_cloud";
    return eng::format("%d_%d_%d_%s", int(flat.transparency), flat.unshaded ? 1 : 0,
                       int(flat.cull), cloud ? "true" : "false");
}

void WorldCurve::setup(World& world, bool render) {
    host = &world;
    render_enabled = render;
    if (!eng::shader_globals::has("ocean_travel"))
        eng::shader_globals::set("ocean_travel", glm::vec3(0.0f));
    // Comes before the headless return, because the origin must be published in that mode too.
    update_origin();
    ocean_travel = glm::vec3(0.0f);
    eng::shader_globals::set("ocean_travel", ocean_travel);
    if (!render_enabled) return;
    adopt_sea_disc();
    for (const auto& c : world.children()) {
        eng::Node* n = c.get();
        // Passing over these here saves walking their whole subtrees; is_world_node would refuse
        // their nodes anyway.
        if (n == world.boat || n == this || dynamic_cast<eng::CanvasLayer*>(n)) continue;
        convert_tree(n);
    }
    // The connection test keeps a second setup from queueing each new node twice.
    if (eng::SceneTree* t = world.tree(); t && !added_conn_)
        added_conn_ = t->node_added.connect(this, [this](eng::Node* n) {
            // Only queued here; frame_update converts it later, when its mesh, material and place
            // may have been filled in. The weak reference lets the node be freed meanwhile.
            if (dynamic_cast<eng::MeshInstance3D*>(n) || is_light(n)) pending_nodes.emplace_back(n);
        });
}

void WorldCurve::adopt_sea_disc() {
    auto* sea = dynamic_cast<eng::MeshInstance3D*>(host->find_child("Ocean", false));
    if (!sea || !sea->mesh() || sea->mesh()->surface_count() == 0 || !host->water) return;
    // This refers into the old mesh, so it must be used before set_mesh replaces that mesh.
    const eng::MaterialRef& water = sea->mesh()->surface_material(0);
    if (water.get() != host->water) return;
    const auto* k = host->water->param("curve_strength");
    const float* kf = k ? std::get_if<float>(k) : nullptr;
    if (!kf || *kf <= 0.0f) return;
    // A square sheet round the world's middle ends in corners and coarse cells where the rim
    // falls; a disc that travels with the boat ends in one round, fine rim at every position.
    auto mesh = std::make_shared<eng::Mesh>();
    mesh->name = sea->mesh()->name;
    mesh->add_surface(sea_disc(), water, "ocean");
    host->water->set_param("sea_radius", SEA_RADIUS);
    sea->set_mesh(std::move(mesh));
    // Both the reference and the flag must be set before place_sea, which otherwise returns
    // without moving anything.
    ocean = sea;
    sea_follows_boat = true;
    place_sea();
}

void WorldCurve::place_sea() {
    eng::MeshInstance3D* sea = ocean.get();
    if (!sea_follows_boat || !sea || !host) return;
    const glm::vec3 boat = host->boat_position();
    // Only x and z follow the boat; the sea keeps its own height.
    sea->set_global_position({boat.x, sea->global_position().y, boat.z});
}

void WorldCurve::update_origin() {
    if (!host) return;
    const glm::vec3 p = host->boat_position();
    // last_origin starts at infinity, so the first call gets past this test and publishes.
    if (p == last_origin) return;
    last_origin = p;
    eng::shader_globals::set("curve_origin", p);
    place_sea();
}

void WorldCurve::shift_world(const glm::vec3& displacement) {
    // Displacements of -400 and then +100 along an axis leave 300 here.
    ocean_travel -= displacement;
    eng::shader_globals::set("ocean_travel", ocean_travel);
    update_origin();
}

// Climbs from the node towards the host. An excluded ancestor anywhere on the way rules out the
// whole branch, and a node that never reaches the host, such as a detached one, is refused. The
// host itself does not count.
bool WorldCurve::is_world_node(const eng::Node* node) const {
    if (!host || !node) return false;
    for (const eng::Node* n = node; n; n = n->parent()) {
        if (n == host) return node != host;
        if (n == this || n == host->boat || dynamic_cast<const eng::CanvasLayer*>(n) ||
            dynamic_cast<const eng::SubViewport*>(n) || n->meta_flag("curve_managed") ||
            n->name() == "BoatFishing")
            return false;
    }
    return false;
}

void WorldCurve::convert_tree(eng::Node* node) {
    if (!node) return;
    if (is_world_node(node)) convert_node(node);
    for (const auto& c : node->children()) convert_tree(c.get());
}

void WorldCurve::convert_node(eng::Node* node) {
    // Skips this node alone; convert_tree still visits its children.
    if (node->meta_flag("batched_scenery")) return;
    if (is_light(node)) {
        auto* l = static_cast<eng::Node3D*>(node);
        // The set admits a light once. Recording it again would take its already lowered position
        // as the unbent one, and it would sink further each time.
        if (attached_lights.insert(l).second) {
            Attachment a;
            a.node = l;
            a.local = l->position();
            // Kept as a plain address for erasing from the set once the weak reference reads null;
            // it is not dereferenced.
            a.key = l;
            curved_attachments.push_back(std::move(a));
        }
        return;
    }
    auto* mi = dynamic_cast<eng::MeshInstance3D*>(node);
    if (!mi || !mi->mesh()) return;
    if (auto flat = std::dynamic_pointer_cast<eng::StandardMaterial>(mi->material_override)) {
        // The curved flag makes converting a node twice harmless.
        if (!flat->curved) mi->material_override = curved_material(flat);
    } else {
        for (size_t i = 0; i < mi->mesh()->surface_count(); ++i) {
            auto flat = std::dynamic_pointer_cast<eng::StandardMaterial>(mi->active_material(i));
            if (!flat || flat->curved) continue;
            // Set on the instance, so other users of the same mesh keep their materials.
            mi->set_surface_override_material(i, curved_material(flat));
        }
    }
}

std::shared_ptr<eng::StandardMaterial> WorldCurve::curved_material(
    const std::shared_ptr<eng::StandardMaterial>& flat) {
    if (!flat) return nullptr;
    // Meshes that share a flat material also share its curved copy.
    auto it = converted.find(flat.get());
    if (it != converted.end()) return it->second;
    shaders.insert(variant_key(*flat));
    auto curved = std::static_pointer_cast<eng::StandardMaterial>(flat->duplicate());
    curved->curved = true;
    curved->curve_flat_radius = FLAT_RADIUS;
    curved->curve_k = STRENGTH;
    converted[flat.get()] = curved;
    // Only materials with some emission colour at conversion are followed later; the flat one is
    // held here so its changes can be read.
    if (glm::length(flat->emission) > 0.0f)
        emissive_materials.push_back({flat, flat->emission * flat->emission_energy});
    return curved;
}

void WorldCurve::frame_update() {
    update_origin();
    if (!render_enabled || !host) return;
    // update_origin places the sea only when the boat has moved. This call covers the other
    // frames, and must precede update_ground, which reads the sea's transform.
    place_sea();
    update_ground();
    std::vector<eng::WeakRef<eng::Node>> pending;
    // Swapping first means nodes added during conversion land in the next frame's queue instead of
    // growing the list being walked.
    pending.swap(pending_nodes);
    for (auto& ref : pending)
        if (eng::Node* n = ref.get(); n && is_world_node(n)) convert_node(n);
    for (Emissive& e : emissive_materials) {
        // Compares the product: emission 0.5 at energy 2 equals 1.0 at energy 1, so such a change
        // is not copied.
        const glm::vec3 now = e.flat->emission * e.flat->emission_energy;
        if (now == e.color) continue;
        e.color = now;
        auto it = converted.find(e.flat.get());
        if (it == converted.end()) continue;
        it->second->emission = e.flat->emission;
        it->second->emission_energy = e.flat->emission_energy;
    }
    const glm::vec3 boat = host->boat_position();
    // The lights hang from a few holders, listed together: a holder's place is worked out up
    // the tree once for its run of lights. Placing a light moves only what hangs below it, never
    // its own holder.
    const eng::Node* held_by = nullptr;
    eng::Transform3D holder_xf;
    for (size_t i = 0; i < curved_attachments.size();) {
        Attachment& a = curved_attachments[i];
        eng::Node3D* n = a.node.get();
        if (!n) {
            // Without this, a new light allocated at the same address would be taken for one
            // already listed.
            attached_lights.erase(a.key);
            // The last entry fills the gap and the index stays put, so the moved entry is handled
            // next. The test avoids moving an entry onto itself.
            if (&a != &curved_attachments.back()) a = std::move(curved_attachments.back());
            curved_attachments.pop_back();
            continue;
        }
        ++i;
        const eng::Node* up = n->parent();
        if (up != held_by) {
            const auto* holder = up && up->is_node3d() ? static_cast<const eng::Node3D*>(up) : nullptr;
            // A light whose parent has no 3D transform is treated as standing directly in world
            // space.
            holder_xf = holder ? holder->global_transform() : eng::Transform3D();
            held_by = up;
        }
        const eng::Transform3D& pxf = holder_xf;
        // If other code has moved the light, its position differs from the one written, and it is
        // placed again from its recorded local position.
        if (up == a.parent && boat == a.origin && n->position() == a.written && pxf.origin == a.parent_xf.origin &&
            pxf.basis == a.parent_xf.basis)
            continue;
        glm::vec3 p = pxf.xform(a.local);
        p = boat + World::navigation_offset(boat, p);
        // A light 110 m from the boat and 10 m up drops by 50 * 50 * 0.0012 = 3 m, to 7 m.
        p.y += surface_height(p, boat);
        n->set_position(pxf.inverse().xform(p));
        a.parent = up;
        a.parent_xf = pxf;
        a.origin = boat;
        // Read back from the node, so next frame's exact comparison is against what the node
        // really returns.
        a.written = n->position();
    }
}

}  // namespace game
