#pragma once
// A model or packed scene as data: named nodes with transforms and meshes, plus animation
// clips. Instancing builds a fresh node tree each time; meshes and materials are shared.
#include <memory>
#include <string>
#include <vector>

#include "engine/render/mesh.h"
#include "engine/scene/animation.h"
#include "engine/scene/node3d.h"

namespace eng {

struct SceneNodeDesc {
    std::string name;
    Transform3D transform;
    MeshRef mesh;  // null: a plain Node3D
    std::vector<float> morph_weights;
    int parent = -1;
    std::vector<int> children;
};

class SceneAsset {
  public:
    std::string name;
    std::vector<SceneNodeDesc> nodes;
    std::vector<int> roots;
    std::vector<AnimationClipRef> clips;

    // One root: that node is the top of the instance; several: they go under a Node3D
    // named after the asset. Clips come in an "AnimationPlayer" child of the top node.
    std::unique_ptr<Node3D> instantiate() const;

    // Captures a tree built in code (Node3D and MeshInstance3D; other nodes are skipped
    // with their subtrees). Clips' node paths are relative to `root`.
    static std::shared_ptr<SceneAsset> from_tree(const Node3D& root,
                                                 std::vector<AnimationClipRef> clips = {});

    // Path of node i from the top of an instance ("" for a single root).
    std::string node_path(int i) const;
    int find(const std::string& name) const;
};
using SceneAssetRef = std::shared_ptr<const SceneAsset>;

}  // namespace eng
