#pragma once
// `lingzhou --demo world`: a free camera over the archipelago in the scene's fog and light.
// WASD or the arrow keys move, Q/E sink and climb, Shift is faster, dragging with a mouse
// button looks around, Escape quits. After "--": `--view NAME` starts at a named view
// (overview, harbor, home, town, industry, transit, reef, tunnel, lighthouse, boat), `--capture
// PATH` saves frame
// `--capture-frame N` (default 20) as a PNG and quits.
#include <glm/glm.hpp>

#include <string>
#include <vector>

namespace eng {
class App;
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

int run_world_demo(eng::App& app);

}  // namespace game
