/*
 * Replaces whatever hangs below the rig's head with a face taken from another model, then adds the
 * two hoods: a lowered dome on the coat and a RainHood node on the head. It edits rig.parts as it
 * goes, so the map must already be filled, and its entries have to follow the nodes that are
 * removed and added. A rig without a head is left untouched, and a missing coat or face model
 * skips just that step.
 */
#include "rig/fisher_identity.h"

#include <vector>

#include <algorithm>

#include "engine/render/primitives.h"
#include "engine/assets/asset_library.h"
#include "engine/core/log.h"
#include "rig/fishing_rig.h"
#include "rig/rain_hood.h"

namespace game::FisherIdentity {

namespace {

void meshes_below(eng::Node* n, std::vector<eng::MeshInstance3D*>& out) {
    if (auto* m = dynamic_cast<eng::MeshInstance3D*>(n)) out.push_back(m);
    for (const auto& c : n->children()) meshes_below(c.get(), out);
}

}  // namespace

void apply(FishingRig& rig) {
    eng::Node3D* head = rig.head;
    if (!head) return;
    // Entries pointing at meshes below the head are erased before the nodes are removed, because
    // the removed children are destroyed at once and their pointers would dangle in the map.
    std::vector<eng::MeshInstance3D*> old;
    meshes_below(head, old);
    for (auto it = rig.parts.begin(); it != rig.parts.end();) {
        bool gone = std::find(old.begin(), old.end(), it->second) != old.end();
        it = gone ? rig.parts.erase(it) : std::next(it);
    }
    while (head->child_count() > 0) head->remove_child(head->child(head->child_count() - 1));
    eng::AssetLibrary* library = eng::AssetLibrary::of(&rig);
    if (auto face_model = library ? library->instantiate(FACE_MODEL) : nullptr) {
        if (auto* pivot = dynamic_cast<eng::Node3D*>(face_model->find_child("HeadPivot"))) {
            std::unique_ptr<eng::Node> taken = pivot->parent()->remove_child(pivot);
            pivot->set_name("ProtagonistFace");
            // Half a turn about y, 1.12 times the size and 0.18 lower, replacing the pivot's
            // placement in its own model.
            pivot->set_transform(eng::Transform3D(eng::rotation_y(eng::PI) * glm::mat3(1.12f),
                                                  glm::vec3(0.0f, -0.18f, 0.0f)));
            head->add_child(std::move(taken));
            std::vector<eng::MeshInstance3D*> face;
            meshes_below(pivot, face);
            // The rig gathered its parts before this ran, so the new meshes have to be registered
            // here for part() to find them.
            for (auto* m : face) rig.parts[m->name()] = m;
        }
    } else {
        eng::log_error("fisher identity: cannot load %s", FACE_MODEL);
    }
    if (auto* coat = rig.part("CoatBody")) {
        // A squashed sphere: radius 0.18, height 0.18, 10 radial segments, 4 rings.
        eng::SurfaceArrays dome = eng::primitives::sphere(0.18f, 0.18f, 10, 4);
        glm::vec4 tint(1.0f);
        // The dome takes the coat's first vertex colour on all its vertices, or white when the
        // coat has none, so that it matches under the shared coat material.
        if (coat->mesh() && coat->mesh()->surface_count() && !coat->mesh()->surface_arrays(0).colors.empty())
            tint = coat->mesh()->surface_arrays(0).colors.front();
        dome.colors.assign(dome.positions.size(), tint);
        auto mesh = std::make_shared<eng::Mesh>();
        mesh->name = "LoweredRainHood";
        eng::MaterialRef mat = coat->mesh() && coat->mesh()->surface_count() ? coat->active_material(0) : nullptr;
        mesh->add_surface(std::move(dome), mat, "coat");
        auto* lowered = coat->add_child<eng::MeshInstance3D>("LoweredRainHood");
        lowered->set_mesh(mesh);
        lowered->set_position(glm::vec3(0.0f, 0.27f, 0.14f));
    }
    // Added after the head was emptied, or the clearing loop would have removed it too.
    auto* hood = head->add_child<RainHood>();
    hood->setup(&rig);
}

}  // namespace game::FisherIdentity
