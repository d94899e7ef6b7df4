/*
 * Merges small opaque meshes below a branch into a few larger ones, to be drawn in their place.
 * build() chooses the branches; batch_branch() lists the meshes below one, sorts their surfaces
 * into groups and copies the vertices over in the branch's frame. It then adds one new mesh node
 * per group and hides the sources. The sources are read in full before the first of them is
 * hidden.
 */
#include "world/scenery_batch.h"

#include <cmath>
#include <map>
#include <tuple>
#include <memory>
#include <utility>
#include <vector>

#include "engine/core/scene_tree.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/scene/mesh_instance3d.h"
#include "world/world.h"

namespace game::scenery_batch {

namespace {

using Shadow = eng::MeshInstance3D::ShadowCasting;

// Takes part: shown by its own flag, has a mesh, and every surface draws an opaque standard
// material (one surface that does not keeps the whole mesh out).
bool takes_part(const eng::MeshInstance3D& mi) {
    if (!mi.visible() || !mi.mesh() || mi.mesh()->surface_count() == 0) return false;
    if (mi.transparency > 0.0f) return false;
    for (size_t i = 0; i < mi.mesh()->surface_count(); ++i) {
        auto* m = dynamic_cast<const eng::StandardMaterial*>(mi.active_material(i).get());
        if (!m || m->is_transparent() || m->transparency != eng::Transparency::OPAQUE)
            return false;
    }
    return true;
}

// Depth first, leaving out `node` itself. The list is complete before batch_branch() adds its own
// nodes, so new batches never enter the walk that makes them.
void collect(eng::Node* node, std::vector<eng::MeshInstance3D*>& out) {
    for (const auto& c : node->children()) {
        if (auto* mi = dynamic_cast<eng::MeshInstance3D*>(c.get())) out.push_back(mi);
        collect(c.get(), out);
    }
}

// One surface appended to a growing batch surface, moved by `xf` (normals by its inverse
// transpose, so scaled parts stay lit right).
void append(eng::SurfaceArrays& dst, const eng::SurfaceArrays& src, const eng::Transform3D& xf) {
    // Taken before any vertex is pushed: source indices count from the source's own first vertex,
    // so after 24 vertices already in the batch its index 0 must become 24.
    const uint32_t base = uint32_t(dst.positions.size());
    const glm::mat3 nm = glm::transpose(glm::inverse(xf.basis));
    for (size_t i = 0; i < src.positions.size(); ++i) {
        dst.positions.push_back(xf.xform(src.positions[i]));
        // Missing normals, uvs and colours are filled with defaults, so the four arrays stay
        // equally long when pieces with and without them share a batch.
        dst.normals.push_back(i < src.normals.size() ? glm::normalize(nm * src.normals[i])
                                                     : glm::vec3(0, 1, 0));
        dst.uvs.push_back(i < src.uvs.size() ? src.uvs[i] : glm::vec2(0.0f));
        dst.colors.push_back(i < src.colors.size() ? src.colors[i] : glm::vec4(1.0f));
    }
    // A surface without indices gets one per vertex in its own order, so it can share an indexed
    // batch.
    if (src.indices.empty()) {
        for (uint32_t i = 0; i < uint32_t(src.positions.size()); ++i) dst.indices.push_back(base + i);
    } else {
        for (uint32_t i : src.indices) dst.indices.push_back(base + i);
    }
}

}  // namespace

int batch_branch(eng::Node3D& branch) {
    std::vector<eng::MeshInstance3D*> meshes;
    collect(&branch, meshes);
    // Material, shadow mode and the ground cell the piece stands in.
    using Key = std::tuple<const eng::Material*, Shadow, int, int>;
    struct Group {
        eng::MaterialRef material;
        eng::SurfaceArrays arrays;
    };
    std::map<Key, Group> groups;
    std::vector<Key> order;
    std::vector<eng::MeshInstance3D*> merged;
    // The batches become children of the branch, so their vertices must be in its frame; world
    // positions would have the branch's transform applied twice.
    const eng::Transform3D to_branch = branch.global_transform().inverse();
    for (eng::MeshInstance3D* mi : meshes) {
        if (mi->meta_flag("batched_scenery") || !takes_part(*mi)) continue;
        const eng::Transform3D xf = to_branch * mi->global_transform();
        // The centre of the mesh's bounds picks one cell for all its surfaces, even if it reaches
        // into the next. Flooring keeps the cells equally wide across zero: x = -5 falls in cell
        // -1, where a plain cast would put it in cell 0 with x = 5.
        const glm::vec3 at = mi->global_transform().xform(mi->mesh()->aabb().center());
        const int cx = int(std::floor(at.x / CELL)), cz = int(std::floor(at.z / CELL));
        for (size_t i = 0; i < mi->mesh()->surface_count(); ++i) {
            eng::MaterialRef m = mi->active_material(i);
            const Key key{m.get(), mi->cast_shadow, cx, cz};
            auto [it, fresh] = groups.try_emplace(key);
            if (fresh) {
                // The key holds a bare pointer; this reference keeps the material alive for as
                // long as the group needs it.
                it->second.material = m;
                order.push_back(key);
            }
            append(it->second.arrays, mi->mesh()->surface_arrays(i), xf);
        }
        merged.push_back(mi);
    }
    // Walks the keys as they were first met, since the map sorts by material address, which can
    // differ from run to run. Each key is listed once, so moving its arrays out is sound.
    for (const Key& key : order) {
        Group& g = groups[key];
        auto mesh = std::make_shared<eng::Mesh>();
        mesh->name = "StaticIslandBatch";
        mesh->add_surface(std::move(g.arrays), g.material, "batch");
        auto* batch = branch.add_child<eng::MeshInstance3D>("StaticIslandBatch");
        batch->set_mesh(std::move(mesh));
        batch->cast_shadow = std::get<1>(key);
    }
    for (eng::MeshInstance3D* mi : merged) {
        // The flag makes a later call pass over these meshes, even if something has shown them
        // again.
        mi->hide();
        mi->set_meta("batched_scenery", true);
    }
    return int(order.size());
}

int build(World& world) {
    if (!world.tree() || world.tree()->headless()) return 0;
    int made = 0;
    if (auto* harbor = dynamic_cast<eng::Node3D*>(world.find_child("Harbor", false)))
        made += batch_branch(*harbor);
    if (eng::Node* regions = world.find_child("Regions", false))
        for (const auto& c : regions->children())
            if (auto* b = dynamic_cast<eng::Node3D*>(c.get())) made += batch_branch(*b);
    return made;
}

}  // namespace game::scenery_batch
