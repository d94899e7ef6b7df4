#pragma once
// Copies what the boat really struck into the wreck film's stage, standing exactly where it
// stood relative to the boat at the hit, and picks the close shot's camera by testing sight
// lines through the live world's collision.
#include <glm/glm.hpp>

#include "engine/render/material.h"

namespace eng {
class Node;
}

namespace game {

class ShipwreckFilm;
class World;

namespace WreckObstacleSnapshot {

inline constexpr float NEAR_RANGE = 85.0f;

// True when at least one node was added under the film's obstacle.
bool build(ShipwreckFilm& film, World& world);
glm::vec3 camera_offset(ShipwreckFilm& film, World& world);
// The node whose meshes are copied for a collider.
eng::Node* source_root(World& world, eng::Node* collider);
// The material a copy draws with: the flat form of a curved-world material, else itself.
eng::MaterialRef flat_material(World& world, const eng::MaterialRef& material);

}  // namespace WreckObstacleSnapshot

}  // namespace game
