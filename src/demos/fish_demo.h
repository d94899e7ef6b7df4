#pragma once
// `lingzhou --demo fish`: every fish model of the catalog, normal and shiny side by side,
// turning in a grid with their names. After "--": `--species ID` shows one species close up
// (both forms), `--picture ID` shows its two pictures as the screens get them, `--capture
// PATH` saves frame `--capture-frame N` (default 12) as a PNG and quits. Escape quits.
namespace eng {
class App;
}

namespace game {

int run_fish_demo(eng::App& app);

}  // namespace game
