#pragma once
// Which authored meshes are solid, and which are coast pieces on the chart, decided by the
// words of their names. The label of a name is its lower-case form with "_" read as a blank.
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "engine/scene/math3d.h"

namespace eng {
class Node;
class MeshInstance3D;
class PhysicsWorld;
}  // namespace eng

namespace game::collision_build {

enum class SolidKind {
    NONE,       // never solid
    BUILDING,   // always solid: walls, warehouses, containers, towers
    WATERLINE,  // solid only when its world box reaches the water line
    ALWAYS,     // terrain and explicit colliders
};

// Band of heights a water-line mesh must overlap to be solid.
inline constexpr float WATERLINE_LOW = -0.4f;
inline constexpr float WATERLINE_HIGH = 3.0f;

std::string label(std::string_view name);
// The rule a name selects; "surf" and "foam" beat every other word.
SolidKind solid_kind(std::string_view name);
// Whether a mesh of this name whose world-space bounds are `world_box` gets a body.
bool is_solid(std::string_view name, const eng::Aabb& world_box);
// Whether a mesh of this name is a coast piece of the chart.
bool is_coast_piece(std::string_view name);

// Gives every solid mesh under `node` (itself included) a static body of its own triangles
// in `world`, owned by the mesh. Collision body nodes already in the tree are not entered.
// Returns the number of bodies made.
int build_collisions(eng::Node* node, eng::PhysicsWorld& world);

// The convex hull (counter-clockwise, world x and z) of a mesh's vertices; empty with fewer
// than three distinct points.
std::vector<glm::vec2> coast_hull(const eng::MeshInstance3D& mesh);
// The hulls of every coast piece under `node` (itself included), depth first, a node before its
// children; collision body nodes are not entered.
std::vector<std::vector<glm::vec2>> collect_coasts(const eng::Node* node);

}  // namespace game::collision_build
