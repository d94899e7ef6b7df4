/*
 * Builds a canvas hood shell sized to the head it hangs under and raises or lowers it with the
 * weather. setup measures the head's meshes, makes the shell and remembers the hair and the folded
 * hood; process then moves one amount between 0 and 1 that drives the shell's scale, offset and
 * visibility and hides the other two. The node must already have its parent when setup runs.
 */
#include "rig/rain_hood.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "engine/render/material.h"
#include "rig/fishing_rig.h"

namespace game {

namespace {

std::string lower(std::string s) {
    for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

void gather(eng::Node* n, const eng::Node* skip, std::vector<eng::MeshInstance3D*>& out) {
    if (n == skip) return;
    if (auto* m = dynamic_cast<eng::MeshInstance3D*>(n)) out.push_back(m);
    for (const auto& c : n->children()) gather(c.get(), skip, out);
}

// A power below 1 pushes values toward 1 and keeps the sign: 0.5 becomes about 0.72. This squares
// off the round shell.
float shaped(float c) {
    return (c < 0 ? -1.0f : 1.0f) * std::pow(std::fabs(c), 0.48f);
}

}  // namespace

void RainHood::setup(FishingRig* owner_rig) {
    rig = owner_rig;
    auto* head = parent_3d();
    if (!rig || !head) return;
    auto* coat = rig->part("CoatBody");
    folded = coat ? dynamic_cast<eng::Node3D*>(coat->find_child("LoweredRainHood", false)) : nullptr;
    // Bound the face in head space.
    std::vector<eng::MeshInstance3D*> meshes;
    // Skips this node, so the hood never counts toward the head it is fitted to.
    gather(head, this, meshes);
    eng::Transform3D to_head = head->global_transform().affine_inverse();
    eng::Aabb box;
    bool any = false;
    for (auto* m : meshes) {
        if (!m->mesh()) continue;
        eng::Aabb b = (to_head * m->global_transform()).xform(m->aabb());
        box = any ? box.merged(b) : b;
        any = true;
        if (lower(m->name()).find("hair") != std::string::npos) hair.push_back(m);
    }
    if (!any) box = {glm::vec3(-0.1f, 0.0f, -0.1f), glm::vec3(0.2f, 0.25f, 0.2f)};
    center = box.center();
    // The extent is measured from the centre, so factors above 0.5 leave room round the head: a
    // width of 0.2 gives 0.122 to each side. The floors hold for very small heads.
    extent = glm::max(box.size * glm::vec3(0.61f, 0.63f, 0.7f), glm::vec3(0.12f, 0.16f, 0.12f));
    // Five rings of fourteen quads, open at the face, pushed toward a box.
    eng::SurfaceArrays a;
    auto corner = [&](int r, int k) {
        float az = eng::TAU * float(k) / 14.0f;
        float pol = 0.88f * eng::PI * float(r) / 5.0f;
        glm::vec3 d(std::sin(az) * std::sin(pol), std::cos(pol), -std::cos(az) * std::sin(pol));
        d = glm::vec3(shaped(d.x), shaped(d.y), shaped(d.z));
        return center + d * extent;
    };
    const glm::vec4 white(1.0f);
    for (int r = 0; r < 5; ++r) {
        for (int k = 0; k < 14; ++k) {
            float mid = eng::TAU * (k + 0.5f) / 14.0f;
            // Leaves the face open toward -z: from the third ring down, quads whose middle lies
            // within 60 degrees of it are dropped, four per ring.
            if (r >= 2 && std::cos(mid) > 0.5f) continue;
            glm::vec3 q[4] = {corner(r, k), corner(r, k + 1), corner(r + 1, k + 1), corner(r + 1, k)};
            // Two triangles share the diagonal 0 to 2, and corners are repeated rather than
            // indexed so each face can have its own flat normal.
            for (int i : {0, 2, 1, 0, 3, 2}) {
                a.positions.push_back(q[i]);
                a.colors.push_back(white);
            }
        }
    }
    a.generate_flat_normals();
    eng::MaterialRef mat;
    if (coat && coat->mesh() && coat->mesh()->surface_count() > 0) {
        eng::MaterialRef m = coat->active_material(0);
        // Duplicated because the lines below change it; the coat keeps its own sidedness and
        // roughness.
        if (m) mat = m->duplicate();
    }
    if (auto* sm = dynamic_cast<eng::StandardMaterial*>(mat.get())) {
        sm->set_double_sided(true);
        sm->roughness = 0.79f;
    } else if (!mat) {
        auto sm2 = std::make_shared<eng::StandardMaterial>();
        sm2->albedo = glm::vec4(0.86f, 0.62f, 0.2f, 1.0f);
        sm2->set_double_sided(true);
        sm2->roughness = 0.79f;
        mat = sm2;
    }
    auto mesh = std::make_shared<eng::Mesh>();
    mesh->name = "WaxedCanvasHood";
    mesh->add_surface(std::move(a), mat, "waxed canvas");
    shell = add_child<eng::MeshInstance3D>("WaxedCanvasHood");
    shell->set_mesh(mesh);
    shell->set_layers(2);
    hide();
}

void RainHood::set_rain(bool rain, float delta) {
    // A full raise or lowering takes 1 / 1.6 = 0.625 s, and a change of weather midway turns back
    // from the current amount.
    amount = std::clamp(amount + (rain ? 1.6f : -1.6f) * delta, 0.0f, 1.0f);
    set_visible(amount > 0.01f);
    if (shell) {
        float s = 0.78f + (1.0f - 0.78f) * amount;
        shell->set_transform(eng::Transform3D(glm::mat3(s), glm::vec3(0, -0.1f, 0.1f) * (1.0f - amount)));
    }
    // Going up, the folded hood vanishes at 0.55, about 0.34 s in, and the hair at 0.65, when the
    // shell is already large enough to stand in for it.
    if (folded) folded->set_visible(amount < 0.55f);
    for (auto* h : hair) h->set_visible(amount < 0.65f);
}

void RainHood::process(double dt) {
    if (rig && rig->weather_source) set_rain(rig->weather_source() == 2, float(dt));
}

}  // namespace game
