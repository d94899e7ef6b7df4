#pragma once
// `lingzhou --demo world`: a free camera over the archipelago in the scene's fog and light.
// WASD or the arrow keys move, Q/E sink and climb, Shift is faster, dragging with a mouse
// button looks around, Escape quits. After "--": `--view NAME` starts at a named view
// (overview, harbor, home, town, industry, transit, reef, tunnel, lighthouse, boat), `--capture
// PATH` saves frame
// `--capture-frame N` (default 20) as a PNG and quits.
#include "content/world/world_views.h"

namespace eng {
class App;
}  // namespace eng

namespace game {

int run_world_demo(eng::App& app);

}  // namespace game
