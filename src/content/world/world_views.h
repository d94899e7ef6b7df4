#pragma once
// The archipelago scene staged without the world root: its named views, a flat sea and the home
// island's model in its place. The world demo, the start-up film and the picture tests use them.
#include <glm/glm.hpp>

#include <string>
#include <vector>

namespace eng {
class Node;
}  // namespace eng

namespace game {

struct WorldView {
    std::string name;
    glm::vec3 eye;
    glm::vec3 target;
};
// The named starting views, the first being the default.
const std::vector<WorldView>& world_views();

// Without the world root's curved world the islands stay flat: make the sea flat to match.
void flatten_sea(eng::Node* scene);
// Stands in for the world root's home island: its model at its origin, named "HomeIsland".
void add_home_island(eng::Node* scene);
// Points the scene's camera along a view.
void aim_camera(eng::Node* scene, const WorldView& view);

}  // namespace game
