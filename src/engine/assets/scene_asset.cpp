/*
 * Converts between a flat list of node descriptions, linked by index, and a live node tree.
 * Building goes depth first from the roots and ends by adding the clips to a player node;
 * capturing walks a tree in the same order, so a parent's index is lower than its children's. Path
 * lookup climbs the parent links instead.
 */
#include "engine/assets/scene_asset.h"

#include <functional>

#include "engine/scene/mesh_instance3d.h"

namespace eng {

std::unique_ptr<Node3D> SceneAsset::instantiate() const {
    std::function<std::unique_ptr<Node3D>(int)> build = [&](int i) -> std::unique_ptr<Node3D> {
        const SceneNodeDesc& d = nodes[size_t(i)];
        std::unique_ptr<Node3D> n;
        if (d.mesh) {
            auto mi = std::make_unique<MeshInstance3D>(d.name);
            mi->set_mesh(d.mesh);
            const auto& targets = d.mesh->morph_targets();
            // Weights pair with targets by position and the shorter list ends the loop, so surplus
            // weights are ignored.
            for (size_t k = 0; k < d.morph_weights.size() && k < targets.size(); ++k)
                mi->set_blend_shape_value(targets[k].name, d.morph_weights[k]);
            n = std::move(mi);
        } else {
            n = std::make_unique<Node3D>(d.name);
        }
        n->set_transform(d.transform);
        for (int c : d.children)
            if (c >= 0 && size_t(c) < nodes.size()) n->add_child(build(c));
        return n;
    };
    std::unique_ptr<Node3D> top;
    if (roots.size() == 1) {
        top = build(roots[0]);
    } else {
        top = std::make_unique<Node3D>(name.empty() ? "Scene" : name);
        for (int r : roots) top->add_child(build(r));
    }
    if (!clips.empty()) {
        auto* player = top->add_child<AnimationPlayer>("AnimationPlayer");
        for (const auto& c : clips) player->add_clip(c);
    }
    return top;
}

std::shared_ptr<SceneAsset> SceneAsset::from_tree(const Node3D& root,
                                                  std::vector<AnimationClipRef> clips) {
    auto a = std::make_shared<SceneAsset>();
    a->name = root.name();
    std::function<int(const Node3D&, int)> walk = [&](const Node3D& n, int parent) {
        SceneNodeDesc d;
        d.name = n.name();
        d.transform = n.transform();
        d.parent = parent;
        if (auto* mi = dynamic_cast<const MeshInstance3D*>(&n)) {
            d.mesh = mi->mesh();
            d.morph_weights = mi->blend_shape_weights();
        }
        // The index is fixed before the children are walked, because they store it as their
        // parent.
        int idx = int(a->nodes.size());
        a->nodes.push_back(std::move(d));
        for (const auto& c : n.children())
            if (auto* c3 = dynamic_cast<const Node3D*>(c.get())) {
                int ci = walk(*c3, idx);
                // The node is looked up again by index: the recursive walk appends to the vector,
                // which can reallocate it and would leave an earlier reference dangling.
                a->nodes[size_t(idx)].children.push_back(ci);
            }
        return idx;
    };
    a->roots.push_back(walk(root, -1));
    a->clips = std::move(clips);
    return a;
}

std::string SceneAsset::node_path(int i) const {
    std::string p;
    bool single = roots.size() == 1;
    while (i >= 0 && size_t(i) < nodes.size()) {
        const auto& d = nodes[size_t(i)];
        if (d.parent < 0 && single) break;  // the single root is the instance's top
        // Names are prepended while climbing. For Car > Body > Wheel, Wheel gives "Body/Wheel"
        // when Car is the single root and "Car/Body/Wheel" when there are several roots.
        p = p.empty() ? d.name : d.name + "/" + p;
        i = d.parent;
    }
    return p;
}

int SceneAsset::find(const std::string& n) const {
    for (size_t i = 0; i < nodes.size(); ++i)
        if (nodes[i].name == n) return int(i);
    // With duplicate names the lowest index wins; -1 means no match.
    return -1;
}

}  // namespace eng
