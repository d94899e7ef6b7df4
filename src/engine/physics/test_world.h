#pragma once
// Small collision worlds for tests: an island of static mesh, a pier of boxes on piles, a boat.
// Every body is owned by a named node under `root`, as the game's colliders are.
#include <glm/vec3.hpp>

#include <string>
#include <vector>

#include "engine/core/node.h"
#include "engine/physics/physics_world.h"

namespace eng {

struct MeshArrays {
    std::vector<glm::vec3> positions;
    std::vector<uint32_t> indices;
};

// A closed box of twelve outward-facing triangles.
MeshArrays box_mesh(glm::vec3 half_extents);
// A flat square of two triangles facing up, centred on the origin.
MeshArrays quad_mesh(float half_size);

class TestWorld {
  public:
    TestWorld();

    PhysicsWorld world;
    Node root{"TestWorld"};

    // A static box-shaped mesh from `min` to `max`, owned by a node of that name.
    BodyId add_island(glm::vec3 min, glm::vec3 max, const std::string& name = "Island");
    // A deck box from `min` to `max` owned by `name`, standing on four piles (children
    // "Pile1".."Pile4") that reach from the deck down to `floor_y`.
    struct Pier {
        Node* node = nullptr;
        BodyId deck;
        std::vector<BodyId> piles;
    };
    Pier add_pier(glm::vec3 min, glm::vec3 max, float floor_y = -3.0f,
                  const std::string& name = "Pier");
    // A kinematic box, the size of a small boat, centred at `centre`.
    BodyId add_boat(glm::vec3 centre, glm::vec3 half_extents = {1.1f, 0.6f, 2.5f},
                    const std::string& name = "Boat");

    // The node that owns each body made here.
    Node* node(const std::string& name) const { return root.find_child(name); }
};

}  // namespace eng
