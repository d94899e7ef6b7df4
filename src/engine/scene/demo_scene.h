#pragma once
// The render demo's world (also used by its picture test and the render benchmark): lit,
// fogged and shadowed primitives, an instanced field, a particle fountain, a billboard
// label and a picture-in-picture view with its own world.
#include <memory>

#include "engine/core/node.h"

namespace eng {

struct DemoSceneLayout {
    // Probe points in world space for picture checks.
    static constexpr float PILLAR_X = 3.0f, PILLAR_HEIGHT = 4.0f;
    static constexpr float NEAR_TOWER_Z = 2.0f, FAR_TOWER_Z = -70.0f;
};

// Node names: "Camera", "Sun", "Ground", "Pillar", "NearTower", "FarTower", "Field",
// "Fountain", "Title", "PipView" (SubViewport) and "PipScreen" (the quad showing it).
std::unique_ptr<Node> build_render_demo_scene();

}  // namespace eng
