#pragma once
// `lingzhou --demo rig`: the angler with every rod in every fishing phase. After "--":
//   --phase NAME   start in that phase (intro, ready, inspect, special, charge, cast, wait,
//                  nibble, bite, hook, fight, land, result, recall)
//   --rod N        one angler close up with rod N (0..6) instead of the grid of all seven
//   --night        night glow on
//   --walk T       the crew walk on the boat, T seconds into the walk out of the cabin
//   --walk-back T  T seconds into the walk back after fishing
//   --capture PATH a PNG of frame --capture-frame N (as every demo); when PATH is a folder
//                  (it exists, or ends in '/'), every phase of the grid and of each rod close
//                  up plus the rod gallery pictures are written there, then the demo quits.
// Keys: Left/Right change the phase, Up/Down the rod (close up), G grid, N night, Esc quits.
namespace eng {
class App;
}

namespace game {

int run_rig_demo(eng::App& app);

}  // namespace game
