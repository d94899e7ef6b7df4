#pragma once
// Small collision worlds for tests: an island of static mesh, a pier of boxes on piles, a boat.
// Every body is owned by a named node under `root`, as the game's colliders are.
#include <glm/gtc/matrix_transform.hpp>
#include <glm/vec3.hpp>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/node.h"
#include "engine/physics/physics_world.h"

namespace eng::test_support {

struct MeshArrays {
    std::vector<glm::vec3> positions;
    std::vector<uint32_t> indices;
};

// A closed box of twelve outward-facing triangles.
inline MeshArrays box_mesh(glm::vec3 h) {
    MeshArrays m;
    for (int i = 0; i < 8; ++i) {
        m.positions.push_back({(i & 1) ? h.x : -h.x, (i & 2) ? h.y : -h.y, (i & 4) ? h.z : -h.z});
    }
    // Two triangles a face, wound counter-clockwise seen from outside.
    const uint32_t faces[6][4] = {
        {0, 4, 6, 2},  // -x
        {1, 3, 7, 5},  // +x
        {0, 1, 5, 4},  // -y
        {2, 6, 7, 3},  // +y
        {0, 2, 3, 1},  // -z
        {4, 5, 7, 6},  // +z
    };
    for (const auto& f : faces) {
        m.indices.insert(m.indices.end(), {f[0], f[1], f[2], f[0], f[2], f[3]});
    }
    return m;
}

// A flat square of two triangles facing up, centred on the origin.
inline MeshArrays quad_mesh(float s) {
    MeshArrays m;
    m.positions = {{-s, 0, -s}, {s, 0, -s}, {s, 0, s}, {-s, 0, s}};
    m.indices = {0, 2, 1, 0, 3, 2};
    return m;
}

class TestWorld {
  public:
    PhysicsWorld world;
    Node root{"TestWorld"};

    // A static box-shaped mesh from `min` to `max`, owned by a node of that name.
    BodyId add_island(glm::vec3 min, glm::vec3 max, const std::string& name = "Island") {
        Node* n = root.add_child<Node>(name);
        MeshArrays m = box_mesh((max - min) * 0.5f);
        glm::mat4 at = glm::translate(glm::mat4(1.0f), (min + max) * 0.5f);
        BodyOptions o;
        o.owner = n;
        return world.add_triangle_mesh(m.positions, m.indices, at, o);
    }

    // A deck box from `min` to `max` owned by `name`, standing on four piles (children
    // "Pile1".."Pile4") that reach from the deck down to `floor_y`.
    struct Pier {
        Node* node = nullptr;
        BodyId deck;
        std::vector<BodyId> piles;
    };
    Pier add_pier(glm::vec3 min, glm::vec3 max, float floor_y = -3.0f,
                  const std::string& name = "Pier") {
        Pier p;
        p.node = root.add_child<Node>(name);
        BodyOptions o;
        o.owner = p.node;
        glm::vec3 centre = (min + max) * 0.5f;
        p.deck = world.add_box((max - min) * 0.5f, glm::translate(glm::mat4(1.0f), centre), o);
        const float r = 0.15f;
        float pile_top = min.y;
        if (pile_top > floor_y) {
            const glm::vec2 corners[4] = {{min.x + r, min.z + r},
                                          {max.x - r, min.z + r},
                                          {min.x + r, max.z - r},
                                          {max.x - r, max.z - r}};
            for (int i = 0; i < 4; ++i) {
                Node* pile = p.node->add_child<Node>("Pile" + std::to_string(i + 1));
                BodyOptions po;
                po.owner = pile;
                glm::vec3 c(corners[i].x, (pile_top + floor_y) * 0.5f, corners[i].y);
                p.piles.push_back(world.add_box({r, (pile_top - floor_y) * 0.5f, r},
                                                glm::translate(glm::mat4(1.0f), c), po));
            }
        }
        return p;
    }

    // A kinematic box, the size of a small boat, centred at `centre`.
    BodyId add_boat(glm::vec3 centre, glm::vec3 half_extents = {1.1f, 0.6f, 2.5f},
                    const std::string& name = "Boat") {
        Node* n = root.add_child<Node>(name);
        BodyOptions o;
        o.owner = n;
        return world.add_box(half_extents, glm::translate(glm::mat4(1.0f), centre), o);
    }

    // The node that owns each body made here.
    Node* node(const std::string& name) const { return root.find_child(name); }
};

}  // namespace eng::test_support
