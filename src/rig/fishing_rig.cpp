/*
 * Loads the angler model, looks up its named nodes and places rod segments, guides, tip and both
 * arms from the rod's transform. start runs build once; build gathers the meshes, changes the
 * identity and ends with a first pose. From then on pose sets the rod and crank, and
 * update_attachments derives everything that follows them, handing each hand position to pose_arm.
 * Pieces absent from the model are skipped, so lookups may return null.
 */
#include "rig/fishing_rig.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/assets/asset_library.h"
#include "engine/core/log.h"
#include "rig/fisher_identity.h"

namespace game {

// Tests a child and then its whole subtree before the next sibling; root itself is not compared. A
// match that is not a Node3D does not end the search.
eng::Node3D* find_node3d(eng::Node* root, const std::string& name) {
    if (!root) return nullptr;
    for (const auto& c : root->children()) {
        if (c->name() == name)
            if (auto* n = dynamic_cast<eng::Node3D*>(c.get())) return n;
        if (auto* n = find_node3d(c.get(), name)) return n;
    }
    return nullptr;
}

bool FishingRig::start() {
    if (started_) return model != nullptr;
    // Set before build, so a failed load is not tried again and later calls keep returning false.
    started_ = true;
    build();
    return model != nullptr;
}

void FishingRig::gather_parts(eng::Node* n) {
    for (const auto& c : n->children()) {
        if (auto* m = dynamic_cast<eng::MeshInstance3D*>(c.get())) parts[m->name()] = m;
        gather_parts(c.get());
    }
}

void FishingRig::build() {
    std::string err = "no asset library on this rig's tree";
    eng::AssetLibrary* library = eng::AssetLibrary::of(this);
    auto inst = library ? library->instantiate(model_scene, &err) : nullptr;
    if (!inst) {
        eng::log_error("fishing rig: cannot load %s: %s", model_scene, err);
        return;
    }
    model = static_cast<eng::Node3D*>(add_child(std::move(inst)));
    rod = find_node3d(model, "Rod");
    tip = find_node3d(model, "RodTip");
    crank = find_node3d(model, "ReelCrank");
    head = find_node3d(model, "Head");
    gather_parts(model);
    // Needs head and the filled parts map, both of which it changes.
    FisherIdentity::apply(*this);
    if (auto* blank = part("RodBlank")) {
        blank_material = std::make_shared<eng::ShaderMaterial>();
        blank_material->name = "rod blank";
        blank->material_override = blank_material;
        // One bending blank stands in for the twelve straight segments, which are hidden but still
        // fitted in update_attachments.
        for (int i = 0; i < 12; ++i) {
            char n[16];
            std::snprintf(n, sizeof n, "RodSegment%02d", i);
            if (auto* s = part(n)) s->hide();
        }
    }
    // pose is virtual, so a derived class's override already runs here, before anything that class
    // builds afterwards.
    pose(0.0f, 0.0f, false, 0.0f);
}

eng::MeshInstance3D* FishingRig::part(const std::string& name) const {
    auto it = parts.find(name);
    return it == parts.end() ? nullptr : it->second;
}

void FishingRig::pose(float /*time*/, float /*tension*/, bool /*reeling*/, float /*delta*/) {
    if (!rod) return;
    rod->set_transform(eng::Transform3D(eng::basis_from_euler({-1.12f, -0.09f, -0.05f}),
                                        {0.19f, 0.99f, -0.5f}));
    // The crank must turn before update_attachments reads the position of its knob for the left
    // hand.
    if (crank) crank->set_basis(eng::rotation_x(reel_phase));
    update_attachments(0.06f);
    if (auto* coat = part("CoatBody")) coat->set_basis(eng::rotation_x(-0.04f));
}

void FishingRig::update_attachments(float bend, float support_weight) {
    if (!rod) return;
    eng::Transform3D rx = rod->global_transform();
    for (int i = 0; i < 12; ++i) {
        // The rod is a parabola in its own space, with a running from 0 at the base to 1 at the
        // tip. For bend 0.06, segment 5 ends at b = 0.5, which gives y = 1.29 and z = -0.015.
        float a = i / 12.0f, b = (i + 1) / 12.0f;
        glm::vec3 pa(0.0f, 0.24f + 2.1f * a, -bend * a * a);
        glm::vec3 pb(0.0f, 0.24f + 2.1f * b, -bend * b * b);
        char n[16];
        std::snprintf(n, sizeof n, "RodSegment%02d", i);
        if (auto* s = part(n)) fit_segment(s, rx.xform(pa), rx.xform(pb));
        // Segments 2, 5, 8 and 11 carry a guide at their far end, a quarter of the rod apart. The
        // guide's position is set in local space, so pb is not transformed.
        if (i % 3 == 2) {
            std::snprintf(n, sizeof n, "LineGuide%02d", i);
            if (auto* g = find_node3d(rod, n)) g->set_position(pb);
        }
    }
    // The same curve at a = 1: 0.24 + 2.1 = 2.34. Change these numbers together or the tip leaves
    // the last segment.
    if (tip) tip->set_global_position(rx.xform({0.0f, 2.34f, -bend}));
    if (blank_material) blank_material->set_param("bend", bend);
    glm::vec3 right = rx.origin;
    glm::vec3 left = right;
    if (auto* knob = part("CrankKnob")) left = knob->global_position();
    glm::vec3 support = rx.xform({-0.035f, -0.18f, 0.01f});
    // Weight 0 leaves the left hand on the knob, 1 puts it on the rod's support point, and values
    // between slide it along the line. The weight is not clamped.
    left += (support - left) * support_weight;
    pose_arm("R", right, 1.0f);
    pose_arm("L", left, -1.0f);
}

glm::vec3 FishingRig::solve_elbow(const glm::vec3& shoulder, const glm::vec3& hand,
                                  const glm::vec3& pole, float bone, float min_sq) {
    glm::vec3 span = hand - shoulder;
    float len2 = glm::dot(span, span);
    glm::vec3 p = pole;
    // Removing the part of the pole along the span keeps the elbow equally far from shoulder and
    // hand. If nothing is left, the next lines fall back to straight down.
    if (len2 > 1e-10f) p -= span * (glm::dot(p, span) / len2);
    float pl = glm::length(p);
    p = pl > 1e-6f ? p / pl : glm::vec3(0.0f, -1.0f, 0.0f);
    // With bone 0.34 and a hand 0.5 away, h = √(0.1156 - 0.0625), about 0.23. For a hand out of
    // reach the root would go negative; min_sq prevents that and keeps a slight bend, and
    // fit_segment stretches the arm meshes to cover the distance.
    float h = std::sqrt(std::max(min_sq, bone * bone - len2 / 4.0f));
    return (shoulder + hand) * 0.5f + p * h;
}

void FishingRig::pose_arm(const std::string& side, const glm::vec3& hand, float sign_value) {
    eng::Transform3D g = global_transform();
    glm::vec3 shoulder = g.xform(shoulder_position(sign_value));
    // Elbows point outward and down in the rig's own axes, mirrored by sign_value.
    glm::vec3 pole = g.basis * glm::vec3(0.7f * sign_value, -0.7f, 0.15f);
    glm::vec3 elbow = solve_elbow(shoulder, hand, pole, ARM_BONE, 0.005f);
    fit_segment(part("UpperArm" + side), shoulder, elbow);
    fit_segment(part("Forearm" + side), elbow, hand);
    if (auto* glove = part("Glove" + side)) glove->set_global_position(hand);
}

glm::vec3 FishingRig::shoulder_position(float sign_value) const {
    return {0.24f * sign_value, 0.98f, 0.015f};
}

glm::mat3 FishingRig::shortest_arc(const glm::vec3& from, const glm::vec3& to) {
    glm::vec3 axis = glm::cross(from, to);
    float c = std::clamp(glm::dot(from, to), -1.0f, 1.0f);
    float s = glm::length(axis);
    // Parallel and opposite vectors both give a zero cross product, so the dot product tells them
    // apart. For the half turn, the helper axis is chosen so that it cannot lie along from.
    if (s < 1e-6f) {
        if (c > 0.0f) return glm::mat3(1.0f);
        // Half a turn about any axis square to `from`.
        glm::vec3 o = std::fabs(from.x) < 0.9f ? glm::vec3(1, 0, 0) : glm::vec3(0, 1, 0);
        return eng::rotation_axis(glm::normalize(glm::cross(from, o)), eng::PI);
    }
    return eng::rotation_axis(axis / s, std::atan2(s, c));
}

void FishingRig::fit_segment(eng::Node3D* mesh, const glm::vec3& start, const glm::vec3& finish) {
    if (!mesh) return;
    eng::Aabb box;
    if (auto* v = mesh->as_visual()) box = v->aabb();
    int axis = 0;
    for (int i = 1; i < 3; ++i)
        if (box.size[i] > box.size[axis]) axis = i;
    // A mesh with no extent counts as length 1 to avoid dividing by zero.
    float size = box.size[axis] > 1e-6f ? box.size[axis] : 1.0f;
    glm::vec3 d = finish - start;
    float dist = glm::length(d);
    glm::vec3 from(0.0f);
    from[axis] = 1.0f;
    glm::mat3 r = dist > 1e-6f ? shortest_arc(from, d / dist) : glm::mat3(1.0f);
    glm::mat3 s(1.0f);
    // Scaling comes first, along the mesh's own axis, then rotation: a mesh 0.5 long spanning 0.34
    // gets 0.68. The whole transform is replaced, so any earlier rotation or scale of the mesh is
    // lost.
    s[axis][axis] = dist / size;
    mesh->set_global_transform(eng::Transform3D(r * s, (start + finish) * 0.5f));
}

}  // namespace game
