#pragma once
// `lingzhou --demo fishing`: the fishing view hosted under the boat in the fog harbour scene,
// with a stand-in host, played through by the studio check: the camera flies in from the
// sailing view, casts, strikes, fights and lands. `--capture DIR` saves each phase as
// DIR/hosted_<phase>.png. `--scenario catch|rare|shark|snap` plays one picture run instead: a
// whole catch, a shiny rare fish, a great white taking the fish on the bamboo rod, a line
// break; its pictures are DIR/hosted_<scenario>_<shot>.png.
namespace eng {
class App;
}

namespace game {
int run_fishing_demo(eng::App& app);
}
