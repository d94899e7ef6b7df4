/*
 * Lifts one hand out of a loaded arms model and lets the caller pose it through blend shapes and
 * small part offsets. setup has to succeed first: it keeps the hand's subtree, drops the rest of
 * the model and fills the lists that the later calls walk. Opening and support set weights on the
 * deforming meshes, while the grip switch moves thumb and wrist away from their stored rest
 * positions.
 */
#include "rig/fisher_hand.h"

#include <algorithm>

#include "engine/assets/asset_library.h"
#include "engine/core/log.h"

namespace game {

namespace {

bool ends_with(const std::string& s, const char* suffix) {
    std::string x(suffix);
    return s.size() >= x.size() && s.compare(s.size() - x.size(), x.size(), x) == 0;
}

void collect(eng::Node* n, std::vector<eng::MeshInstance3D*>& out) {
    if (auto* m = dynamic_cast<eng::MeshInstance3D*>(n)) out.push_back(m);
    for (const auto& c : n->children()) collect(c.get(), out);
}

}  // namespace

// The part lists are appended to and not cleared here, so call this once per hand. A model without
// the grip mesh gives false even though the hand is already attached by then.
bool FisherHand::setup(bool left) {
    mirror = left ? -1.0f : 1.0f;
    std::string side = left ? "L" : "R";
    eng::AssetLibrary* library = eng::AssetLibrary::of(this);
    auto model = library ? library->instantiate(ARM_MODEL) : nullptr;
    if (!model) {
        eng::log_error("fisher hand: cannot load %s", ARM_MODEL);
        return false;
    }
    auto* src = dynamic_cast<eng::Node3D*>(model->find_child("Hand" + side));
    if (!src || !src->parent()) return false;
    // Ownership leaves the model here, before model.reset() below destroys what remains of it.
    std::unique_ptr<eng::Node> taken = src->parent()->remove_child(src);
    src->set_transform({});
    hand_root = static_cast<eng::Node3D*>(add_child(std::move(taken)));
    model.reset();
    mitten = dynamic_cast<eng::MeshInstance3D*>(hand_root->find_child("Hand" + side + "_Grip"));
    if (mitten) default_mitten = mitten->mesh();
    wrist_anchor = dynamic_cast<eng::Node3D*>(hand_root->find_child("Hand" + side + "_WristAnchor"));
    std::vector<eng::MeshInstance3D*> meshes;
    collect(hand_root, meshes);
    for (auto* m : meshes) {
        m->set_layers(2);
        if (m->mesh() && !m->mesh()->morph_targets().empty()) deforming_parts.push_back(m);
        if (ends_with(m->name(), "_Thumb") || ends_with(m->name(), "_Wrist"))
            contact_parts.push_back({m, m->position()});
    }
    // The anchor's name ends in "_WristAnchor", which the suffix test above does not match, so it
    // is added separately.
    if (wrist_anchor) contact_parts.push_back({wrist_anchor, wrist_anchor->position()});
    return mitten != nullptr;
}

void FisherHand::set_henglan_grip(bool enabled) {
    if (mitten && default_mitten) mitten->set_mesh(default_mitten);
    for (auto& [node, rest] : contact_parts) {
        glm::vec3 p = rest;
        // The thumb takes a fixed x and y and keeps its rest z, while the other parts are shifted
        // in x: a right wrist resting at x 0.01 goes to 0.045.
        if (enabled) {
            if (ends_with(node->name(), "_Thumb")) {
                p.x = mirror > 0 ? 0.083f : -0.073f;
                p.y = 0.045f;
            } else {
                p.x += mirror > 0 ? 0.035f : -0.053f;
            }
        }
        node->set_position(p);
    }
}

void FisherHand::set_shape(const std::string& shape, float amount) {
    float a = std::clamp(amount, 0.0f, 1.0f);
    for (auto* m : deforming_parts) m->set_blend_shape_value(shape, a);
}

void FisherHand::set_opening(float amount) {
    set_shape("Release", amount);
}

void FisherHand::set_support(float amount) {
    set_shape("Support", amount);
}

glm::vec3 FisherHand::wrist_position() const {
    if (!hand_root || !wrist_anchor) return glm::vec3(0.0f);
    // Uses the anchor's current position, so a grip shift is included.
    return hand_root->transform().xform(wrist_anchor->position());
}

}  // namespace game
