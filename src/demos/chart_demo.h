#pragma once
// `lingzhou --demo chart`: the sailing screen over the generated harbour with a scripted
// boat: the HUD, compass strip and weather badge, the minimap turning with the boat, the full
// chart with a route across the sea's seam, and a sea encounter panel. After "--":
// `--show sail|chart|encounter` picks what stands at the captured frame (default: sail, then
// the chart from frame 40, then an encounter from frame 80), `--encounter ID` the encounter,
// `--resolve` presses its action ten frames after it opened, `--touch-preview` the touch
// layout, `--capture PATH` and `--capture-frame N` as the other demos.
namespace eng {
class App;
}

namespace game {

int run_chart_demo(eng::App& app);

}  // namespace game
