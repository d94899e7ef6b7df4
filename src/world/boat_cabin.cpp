/*
 * Turns the closed cabin boxes of a boat model into shells of thin panels with an opening in the
 * low-z end, and narrows and shifts the window parts to suit. The mesh parts are gathered first
 * and then handled by their label. A metadata flag on each handled part, along with the shell
 * names skipped during gathering, lets the remodel run again without changing anything.
 */
#include "world/boat_cabin.h"

#include <cmath>
#include <vector>

#include "engine/render/mesh.h"
#include "engine/render/primitives.h"
#include "engine/scene/mesh_instance3d.h"
#include "world/collision_build.h"

namespace game::boat_cabin {

namespace {

void collect(eng::Node* node, std::vector<eng::MeshInstance3D*>& out) {
    if (auto* m = dynamic_cast<eng::MeshInstance3D*>(node)) out.push_back(m);
    for (const auto& c : node->children()) {
        // A shell made by an earlier remodel is not remodelled again.
        if (c->name() == "OpenCabinShell" || c->name() == "SplitCabinSill") continue;
        collect(c.get(), out);
    }
}

std::string trimmed(std::string s) {
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

bool starts_with(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

// Lowers the upper vertices of a side wall toward the stern and rebuilds its normals.
void sweep_wall(eng::MeshInstance3D& wall, float depth) {
    if (!wall.mesh() || wall.mesh()->surface_count() == 0) return;
    eng::SurfaceArrays& a = wall.mesh()->edit_surface_arrays(0);
    const float low_z = -depth * 0.5f;
    // The box is centred on its own origin, so positive y picks out its top corners. The drop is 0
    // at the low-z end and the full SWEEP_DROP of 0.42 at the high-z end.
    for (glm::vec3& p : a.positions)
        if (p.y > 0.0f) p.y -= SWEEP_DROP * (p.z - low_z) / depth;
    a.normals.clear();
    a.generate_flat_normals();
}

void open_shell(eng::MeshInstance3D& mesh, const std::string& label) {
    auto* parent = dynamic_cast<eng::Node3D*>(mesh.parent());
    if (!parent || !mesh.mesh()) return;
    // The bounds are taken in the parent's frame, because the shell hangs beside the old mesh
    // rather than under it.
    const eng::Aabb box = mesh.transform().xform(mesh.aabb());
    const glm::vec3 low = box.position, high = box.end(), centre = box.center(),
                    size = box.size;
    eng::MaterialRef material = mesh.active_material(0);
    auto* shell = parent->add_child<eng::Node3D>(label == "cabin red sill" ? "SplitCabinSill"
                                                                           : "OpenCabinShell");
    // Width left on each side of the opening: a cabin reaching x = 0.9 gets jambs 0.44 wide
    // centred at 0.68. One no wider than the opening gets none.
    const float jamb = high.x - OPENING_HALF;
    for (float side : {-1.0f, 1.0f}) {
        auto* wall = panel(*shell, "SideWall", {WALL, size.y, size.z},
                           {side * (high.x - WALL * 0.5f), centre.y, centre.z}, material);
        if (label == "swept pilothouse") sweep_wall(*wall, size.z);
        if (jamb > 0.0f)
            panel(*shell, "HatchJamb", {jamb, size.y, WALL},
                  {side * (OPENING_HALF + jamb * 0.5f), centre.y, low.z + WALL * 0.5f}, material);
    }
    panel(*shell, "BackWall", {size.x, size.y, WALL}, {0.0f, centre.y, high.z - WALL * 0.5f},
          material);
    if (high.y > OPENING_TOP)
        panel(*shell, "HatchLintel", {OPENING_HALF * 2.0f, high.y - OPENING_TOP, WALL},
              {0.0f, (high.y + OPENING_TOP) * 0.5f, low.z + WALL * 0.5f}, material);
    // The old mesh is hidden, not removed, so it keeps the flag that stops a second shell.
    mesh.hide();
    mesh.set_meta("cabin_opened", true);
}

}  // namespace

eng::MeshInstance3D* panel(eng::Node3D& parent, const std::string& label, const glm::vec3& size,
                           const glm::vec3& point, eng::MaterialRef material) {
    auto mesh = std::make_shared<eng::Mesh>();
    mesh->add_surface(eng::primitives::box(size), std::move(material));
    auto* part = parent.add_child<eng::MeshInstance3D>(label);
    part->set_mesh(std::move(mesh));
    part->set_position(point);
    return part;
}

void remodel(eng::Node3D& model) {
    std::vector<eng::MeshInstance3D*> meshes;
    // Collected before any change, since open_shell adds nodes to the tree being walked.
    collect(&model, meshes);
    for (eng::MeshInstance3D* m : meshes) {
        if (m->meta_flag("cabin_opened")) continue;
        const std::string l = trimmed(collision_build::label(m->name()));
        if (l == "wheelhouse" || l == "high bridge" || l == "swept pilothouse" ||
            l == "cabin red sill") {
            open_shell(*m, l);
        } else if (starts_with(l, "forward window") || starts_with(l, "window visor")) {
            glm::vec3 p = m->position();
            p.x = std::copysign(0.665f, p.x);
            m->set_position(p);
            glm::vec3 s = m->scale();
            m->set_scale({s.x * 0.43f, s.y, s.z});
            // Without this flag another run would shrink the width again, from 0.43 to about 0.18
            // of the original.
            m->set_meta("cabin_opened", true);
        }
    }
}

}  // namespace game::boat_cabin
