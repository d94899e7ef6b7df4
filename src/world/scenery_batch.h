#pragma once
// Scenery batching: once, at the world's build, the static opaque scenery of each island group
// is merged into one mesh per material, shadow mode and CELL-metre square of ground
// ("StaticIslandBatch"): a batch the size of a town would take every lamp in it into each of
// its pixels, one that size of a few houses only the lamps near them. The merged
// meshes stay in the scene, hidden and tagged `batched_scenery`, so collisions and hit names
// keep working.
#include "engine/core/node.h"

namespace eng {
class Node3D;
}

namespace game {
class World;
}

namespace game::scenery_batch {

inline constexpr float CELL = 24.0f;

// Merges the meshes below one branch; returns the number of batches made.
int batch_branch(eng::Node3D& branch);
// "Harbor" as one branch and every child of "Regions" as one; nothing when headless.
int build(World& world);

}  // namespace game::scenery_batch
